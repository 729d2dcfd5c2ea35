#pragma once
// The delegate of the lists: paints a cell's text from a layout made once per text, font and column
// width, instead of laying the text out anew on every paint.

#include <QCache>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <vector>

// Qt's item views shape every text they paint, and a list of a thousand devices repaints what it
// shows whenever events move its lines: shaping was most of the window's time under events. This
// delegate paints what the base one paints (background, selection and focus frame through the style,
// the text where and as the style puts it) and keeps the text's layout. A text that does not fit its
// cell (the style elides it) or spans lines, and a cell with an icon or a check box, are painted by the
// base delegate.
class BvCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* iPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;

    // Layouts kept, per list: a list shows a few hundred texts at a time, and a text that changes (a
    // rate) is laid out once per value. A layout with its glyphs costs about a kilobyte, and the rates
    // of a thousand devices fill any bound within minutes, so the bound is what the memory pays.
    static constexpr int MAX_CACHED_LAYOUTS = 1000;
    // Column widths, fonts and alignments met; past this (a user resizing columns at length) the
    // cache starts again.
    static constexpr int MAX_TEXT_FORMATS = 200;

private:
    // What a layout depends on besides its text.
    struct TextFormat
    {
        QFont Font;
        int Width = 0;
        Qt::Alignment Alignment;
        Qt::LayoutDirection Direction = Qt::LeftToRight;
        bool Wrap = false;

        bool operator==(const TextFormat&) const = default;
    };
    struct CachedText
    {
        QTextLayout Layout;
        // The lines' size, rounded as the style rounds it to place them.
        QSize Size;
        bool Fits = true;
    };

    // The layout of iText in iFormat, made on first use.
    const CachedText& layoutFor(const QString& iText, const TextFormat& iFormat) const;

    mutable std::vector<TextFormat> _formats;
    mutable QCache<QString, CachedText> _texts { MAX_CACHED_LAYOUTS };
};
