#include "gui/BvConfig/BvCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <QWidget>

namespace
{
// Texts the base delegate lays out on more than one line, or not as plain text.
bool IsOneLine(const QString& iText)
{
    for (const QChar aChar : iText)
    {
        const char16_t aCode = aChar.unicode();
        if (aCode == u'\n' || aCode == u'\r' || aCode == QChar::LineSeparator || aCode == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// Whether the style paints anything under a cell's text: a background of its own, the selection, the
// focus frame, the hover highlight, alternating rows, or a style sheet's rule for items. A cell with
// none of them shows the list's background, already painted, and the style is not asked to paint
// nothing (a twentieth of what a cell costs).
bool HasPanel(const QStyleOptionViewItem& iOption, const QWidget* iWidget)
{
    constexpr QStyle::State STATES = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver;
    const auto aItemRule = [](const QString& iSheet) { return iSheet.contains(QLatin1String("::item")); };
    return (iOption.state & STATES) || iOption.backgroundBrush.style() != Qt::NoBrush
        || (iOption.features & QStyleOptionViewItem::Alternate) || (iWidget && aItemRule(iWidget->styleSheet()))
        || aItemRule(qApp->styleSheet());
}
}

void BvCellDelegate::paint(QPainter* iPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const
{
    QStyleOptionViewItem aOption = iOption;
    initStyleOption(&aOption, iIndex);
    constexpr auto OTHER_FEATURES = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
    if (aOption.text.isEmpty() || (aOption.features & OTHER_FEATURES) || (aOption.state & QStyle::State_Editing)
        || !IsOneLine(aOption.text))
    {
        QStyledItemDelegate::paint(iPainter, iOption, iIndex);
        return;
    }
    const QWidget* aWidget = aOption.widget;
    QStyle* aStyle = aWidget ? aWidget->style() : QApplication::style();

    // The text's place as the style gives it, asked without the text (the style lays the text out just
    // to learn a size it then does not use), and the margins the style keeps around a cell's text.
    const QString aText = aOption.text;
    aOption.text.clear();
    aOption.features &= ~QStyleOptionViewItem::HasDisplay;
    const int aMargin = aStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, aWidget) + 1;
    const QRect aTextRect =
        aStyle->subElementRect(QStyle::SE_ItemViewItemText, &aOption, aWidget).adjusted(aMargin, 0, -aMargin, 0);

    const TextFormat aFormat { aOption.font, aTextRect.width(),
                               QStyle::visualAlignment(aOption.direction, aOption.displayAlignment),
                               aOption.direction, (iOption.features & QStyleOptionViewItem::WrapText) != 0 };
    const CachedText& aLayout = layoutFor(aText, aFormat);
    if (!aLayout.Fits)
    {
        QStyledItemDelegate::paint(iPainter, iOption, iIndex);
        return;
    }

    // Background, selection and focus frame, as the base delegate paints them.
    if (HasPanel(aOption, aWidget))
        aStyle->drawControl(QStyle::CE_ItemViewItem, &aOption, iPainter, aWidget);

    // The pen and the place the style gives a cell's text: centred (or as aligned) on the height of
    // its lines, rounded as the style rounds it.
    QPalette::ColorGroup aGroup = (aOption.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (aGroup == QPalette::Normal && !(aOption.state & QStyle::State_Active))
        aGroup = QPalette::Inactive;
    const QPalette::ColorRole aRole = (aOption.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    const QRect aLayoutRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, aOption.displayAlignment,
                                                  aLayout.Size, aTextRect);
    iPainter->save();
    iPainter->setClipRect(aOption.rect);
    iPainter->setPen(aOption.palette.color(aGroup, aRole));
    aLayout.Layout.draw(iPainter, QPointF(aTextRect.x(), aLayoutRect.top()));
    iPainter->restore();
}

const BvCellDelegate::CachedText& BvCellDelegate::layoutFor(const QString& iText, const TextFormat& iFormat) const
{
    qsizetype aFormat = 0;
    while (aFormat < qsizetype(_formats.size()) && !(_formats[aFormat] == iFormat))
        ++aFormat;
    if (aFormat == qsizetype(_formats.size()))
    {
        if (aFormat == MAX_TEXT_FORMATS)
        {
            _formats.clear();
            _texts.clear();
            aFormat = 0;
        }
        _formats.push_back(iFormat);
    }
    // The format's number, in a character no text of a list begins with, keys the text.
    QString aKey;
    aKey.reserve(iText.size() + 1);
    aKey.append(QChar(char16_t(0xE000 + aFormat))).append(iText);
    if (const CachedText* aCached = _texts.object(aKey))
        return *aCached;

    // Laid out as the style lays out a cell's text.
    auto* aText = new CachedText { QTextLayout(iText, iFormat.Font), QSize(), true };
    QTextOption aOption;
    aOption.setWrapMode(iFormat.Wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    aOption.setTextDirection(iFormat.Direction);
    aOption.setAlignment(iFormat.Alignment);
    aText->Layout.setTextOption(aOption);
    aText->Layout.setCacheEnabled(true);
    aText->Layout.beginLayout();
    qreal aHeight = 0;
    while (true)
    {
        QTextLine aLine = aText->Layout.createLine();
        if (!aLine.isValid())
            break;
        aLine.setLineWidth(iFormat.Width);
        aLine.setPosition(QPointF(0, aHeight));
        aHeight += aLine.height();
        aText->Fits = aText->Fits && aLine.naturalTextWidth() <= iFormat.Width;
    }
    aText->Layout.endLayout();
    aText->Fits = aText->Fits && aText->Layout.lineCount() == 1;
    aText->Size = aText->Layout.boundingRect().size().toSize();
    _texts.insert(aKey, aText);
    return *_texts.object(aKey);
}
