/*
 * Finds texts a Qt window does not show whole by filling in the style options the widgets would
 * paint with and asking the widget's style how much room each text gets. BvCutTexts does this for
 * one QTableWidget: header titles are measured against the header label rectangle less its margins
 * and sort mark, and cell texts against the item's text rectangle. BvCutWidgetTexts walks the
 * visible tables, labels, buttons and tab bars under a root and prefixes each finding with iWhere.
 * Each finding is one readable line, and an empty result means nothing was cut.
 */
#include "BvShownTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace
{
// The delegate's own reading of a cell (text, font, icon, alignment) into a style option.
class CellOption : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::initStyleOption;
};

// Row -1 is used for header titles. The column is named by its header text, or by its number when
// it has no header item.
std::string Where(const QTableWidget* iTable, const std::string& iList, int iRow, int iColumn)
{
    const QTableWidgetItem* aHeader = iTable->horizontalHeaderItem(iColumn);
    return iList + " row " + std::to_string(iRow) + " column \""
           + (aHeader ? aHeader->text().toStdString() : std::to_string(iColumn)) + "\"";
}

}

std::vector<std::string> BvCutTexts(const QTableWidget* iTable, const std::string& iList, const std::vector<int>& iFreeColumns)
{
    std::vector<std::string> aCut;
    // Wrapping rows are reported as a finding of their own, before any cell is measured.
    if (iTable->wordWrap())
        aCut.push_back(iList + ": rows wrap");
    const QHeaderView* aHeader = iTable->horizontalHeader();
    QStyle* aStyle = iTable->style();
    for (int aColumn = 0; aColumn < iTable->columnCount(); ++aColumn)
    {
        if (iTable->isColumnHidden(aColumn))
            continue;
        // Only columns with a non-empty header title are checked for a cut title.
        if (const QTableWidgetItem* aTitle = iTable->horizontalHeaderItem(aColumn); aTitle && !aTitle->text().isEmpty())
        {
            QStyleOptionHeader aOption;
            aOption.initFrom(aHeader);
            // The section's rectangle in the viewport, as the header would paint it.
            aOption.rect = QRect(aHeader->sectionViewportPosition(aColumn), 0, aHeader->sectionSize(aColumn),
                                 aHeader->height());
            aOption.section = aColumn;
            aOption.text = aTitle->text();
            aOption.textAlignment = aHeader->defaultAlignment();
            aOption.orientation = Qt::Horizontal;
            // As the header paints a section: the title elided to its label less the margins, and less
            // the sort mark when this section carries it beside the title.
            int aMargin = 2 * aStyle->pixelMetric(QStyle::PM_HeaderMargin, &aOption, aHeader);
            // The sort mark is set only on the section that shows it.
            if (aHeader->isSortIndicatorShown() && aHeader->sortIndicatorSection() == aColumn)
            {
                aOption.sortIndicator = aHeader->sortIndicatorOrder() == Qt::AscendingOrder
                                            ? QStyleOptionHeader::SortDown
                                            : QStyleOptionHeader::SortUp;
                // The mark's size counts against the title's room only when the style places the
                // arrow vertically centred, beside the title.
                if (Qt::Alignment(aStyle->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, aHeader)) & Qt::AlignVCenter)
                    aMargin += aStyle->pixelMetric(QStyle::PM_HeaderMarkSize, &aOption, aHeader);
            }
            const QRect aLabel = aStyle->subElementRect(QStyle::SE_HeaderLabel, &aOption, aHeader);
            // elidedText returns the text unchanged only when it fits in the label width less the
            // margins.
            if (aOption.fontMetrics.elidedText(aOption.text, Qt::ElideRight, aLabel.width() - aMargin) != aOption.text)
                aCut.push_back(Where(iTable, iList, -1, aColumn) + " title cut");
        }
        // Free columns still have their titles checked, but their cells are skipped.
        if (std::find(iFreeColumns.begin(), iFreeColumns.end(), aColumn) != iFreeColumns.end())
            continue;
        for (int aRow = 0; aRow < iTable->rowCount(); ++aRow)
        {
            const QTableWidgetItem* aItem = iTable->item(aRow, aColumn);
            // Missing or empty cells, and cells covered by a cell widget, have no painted text to
            // measure.
            if (!aItem || aItem->text().isEmpty() || iTable->cellWidget(aRow, aColumn))
                continue;
            const QModelIndex aIndex = iTable->model()->index(aRow, aColumn);
            QStyleOptionViewItem aOption;
            // Filled in the way the view fills in an item option before painting; initStyleOption
            // below then adds the cell's own text, font, icon and alignment from the model.
            aOption.initFrom(iTable);
            aOption.font = iTable->font();
            aOption.fontMetrics = QFontMetrics(aOption.font);
            aOption.textElideMode = iTable->textElideMode();
            aOption.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            aOption.decorationSize = iTable->iconSize().isValid()
                                         ? iTable->iconSize()
                                         : QSize(aStyle->pixelMetric(QStyle::PM_SmallIconSize),
                                                 aStyle->pixelMetric(QStyle::PM_SmallIconSize));
            aOption.rect = iTable->visualRect(aIndex);
            if (iTable->wordWrap())
                aOption.features |= QStyleOptionViewItem::WrapText;
            CellOption().initStyleOption(&aOption, aIndex);
            const QRect aText = aStyle->subElementRect(QStyle::SE_ItemViewItemText, &aOption, iTable);
            // The focus frame margin plus one pixel is taken off each side. For example, a metric
            // of 2 takes 3 pixels per side, 6 in all.
            const int aMargin = aStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, iTable) + 1;
            const qreal aRoom = aText.width() - 2 * aMargin;
            const qreal aWidth = QFontMetricsF(aOption.font).horizontalAdvance(aOption.text);
            // Compares the text's fractional width with the room. The message rounds the width up
            // and the room down, so it can read "needs 123 of 120 pixels".
            if (aWidth > aRoom)
                aCut.push_back(Where(iTable, iList, aRow, aColumn) + " \"" + aOption.text.toStdString() + "\" needs "
                               + std::to_string(static_cast<int>(std::ceil(aWidth))) + " of "
                               + std::to_string(static_cast<int>(aRoom)) + " pixels");
        }
    }
    return aCut;
}


namespace
{
// "&Save" is shown as "Save".
QString ShownText(const QString& iText)
{
    // "&&" is swapped for a placeholder, single ampersands are removed, then the placeholder
    // becomes "&": "Save && &Quit" reads "Save & Quit".
    QString aText = iText;
    return aText.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

std::string Name(const QWidget* iWidget, const QString& iText)
{
    return std::string(iWidget->metaObject()->className()) + " \"" + iText.toStdString() + "\"";
}

// A label lays its text out in its contents: one line wider than that, or wrapped lines higher, is cut.
void CheckLabel(const QLabel* iLabel, std::vector<std::string>& oCut)
{
    if (iLabel->text().isEmpty())
        return;
    // The size hint is used only for labels that do not wrap.
    const QSize aNeed = iLabel->sizeHint();
    if (iLabel->wordWrap())
    {
        // A wrapping label needs the height it would take at its current width.
        const int aHeight = iLabel->heightForWidth(iLabel->width());
        if (aHeight > iLabel->height())
            oCut.push_back(Name(iLabel, iLabel->text()) + " needs " + std::to_string(aHeight) + " pixels of height, has "
                           + std::to_string(iLabel->height()));
        return;
    }
    if (aNeed.width() > iLabel->width() || aNeed.height() > iLabel->height())
        oCut.push_back(Name(iLabel, iLabel->text()) + " needs " + std::to_string(aNeed.width()) + "x"
                       + std::to_string(aNeed.height()) + " pixels, has " + std::to_string(iLabel->width()) + "x"
                       + std::to_string(iLabel->height()));
}

// A button paints its icon and text in the contents rectangle the style gives it, clipped.
void CheckButton(const QAbstractButton* iButton, std::vector<std::string>& oCut)
{
    // Labels with no shown text are skipped. The style option keeps the raw text with its
    // ampersands, but the width is measured on the shown text.
    const QString aText = ShownText(iButton->text());
    if (aText.isEmpty())
        return;
    QStyleOptionButton aOption;
    aOption.initFrom(iButton);
    aOption.text = iButton->text();
    aOption.icon = iButton->icon();
    aOption.iconSize = iButton->iconSize();
    QStyle::SubElement aContents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(iButton))
        aContents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(iButton))
        aContents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(iButton))
        return;   // tool buttons: Qt's own dialogs' icons
    const QRect aRoom = iButton->style()->subElementRect(aContents, &aOption, iButton);
    // An icon adds its width plus 4 pixels of spacing to the text's width.
    qreal aNeed = QFontMetricsF(iButton->font()).horizontalAdvance(aText);
    if (!aOption.icon.isNull())
        aNeed += aOption.iconSize.width() + 4;
    if (aNeed > aRoom.width())
        oCut.push_back(Name(iButton, aText) + " needs " + std::to_string(static_cast<int>(std::ceil(aNeed))) + " of "
                       + std::to_string(aRoom.width()) + " pixels");
}

// A tab bar narrower than its tabs elides their titles or scrolls them out of sight.
void CheckTabBar(const QTabBar* iBar, std::vector<std::string>& oCut)
{
    // Only bars that have tabs are checked, against their size hint.
    if (iBar->count() > 0 && iBar->sizeHint().width() > iBar->width())
        oCut.push_back(std::string("tab bar with ") + std::to_string(iBar->count()) + " tabs needs "
                       + std::to_string(iBar->sizeHint().width()) + " of " + std::to_string(iBar->width()) + " pixels");
}
}

std::vector<std::string> BvCutWidgetTexts(const QWidget* iRoot, const std::string& iWhere,
                                          const std::vector<std::pair<const QTableWidget*, int>>& iFreeColumns)
{
    std::vector<std::string> aCut;
    // A widget counts as shown when it is visible relative to iRoot and has a width above zero.
    const auto Shown = [iRoot](const QWidget* iWidget) { return iWidget->isVisibleTo(iRoot) && iWidget->width() > 0; };
    for (const QTableWidget* aTable : iRoot->findChildren<QTableWidget*>())
    {
        if (!Shown(aTable))
            continue;
        std::vector<int> aFree;
        // Keeps only the free columns that belong to this table.
        for (const auto& [aList, aColumn] : iFreeColumns)
            if (aList == aTable)
                aFree.push_back(aColumn);
        for (std::string& aText : BvCutTexts(aTable, iWhere + ": list", aFree))
            aCut.push_back(std::move(aText));
    }
    // Widget findings are gathered apart and prefixed at the end, so every table finding comes
    // before them.
    std::vector<std::string> aWidgets;
    for (const QLabel* aLabel : iRoot->findChildren<QLabel*>())
        if (Shown(aLabel))
            CheckLabel(aLabel, aWidgets);
    for (const QAbstractButton* aButton : iRoot->findChildren<QAbstractButton*>())
        if (Shown(aButton))
            CheckButton(aButton, aWidgets);
    for (const QTabBar* aBar : iRoot->findChildren<QTabBar*>())
        if (Shown(aBar))
            CheckTabBar(aBar, aWidgets);
    for (std::string& aText : aWidgets)
        aCut.push_back(iWhere + ": " + aText);
    return aCut;
}
