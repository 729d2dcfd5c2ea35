#include "gui/BvDeviceListTab/BvListItems.h"

#include "core/BvDeviceListTab/BvDeviceColumns.h"

#include <QIcon>
#include <QAbstractItemModel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QPixmap>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <utility>

void NumericSortItem::setData(int iRole, const QVariant& iValue)
{
    // An empty QVariant converts to 0, which is what a cell without a number is worth.
    if (iRole == Qt::UserRole)
        _sortNumber = iValue.toDouble();
    QTableWidgetItem::setData(iRole, iValue);
}

bool NumericSortItem::operator<(const QTableWidgetItem& iOther) const
{
    if (iOther.type() == ITEM_TYPE)
        return _sortNumber < static_cast<const NumericSortItem&>(iOther)._sortNumber;
    return _sortNumber < iOther.data(Qt::UserRole).toDouble();
}

int SortedInsertRow(const QTableWidget* iList, int iColumn, Qt::SortOrder iOrder, const QTableWidgetItem& iCell)
{
    int aFirst = 0;
    int aEnd = iList->rowCount();
    while (aFirst < aEnd)
    {
        const int aMiddle = aFirst + (aEnd - aFirst) / 2;
        const QTableWidgetItem* aAt = iList->item(aMiddle, iColumn);
        const bool aBefore = aAt && (iOrder == Qt::AscendingOrder ? *aAt < iCell : iCell < *aAt);
        if (aBefore)
            aFirst = aMiddle + 1;
        else
            aEnd = aMiddle;
    }
    return aFirst;
}

void PauseSorting(QTableWidget* iList)
{
    QHeaderView* aHeader = iList->horizontalHeader();
    QWidget* aViewport = aHeader->viewport();
    const bool aShown = aHeader->isSortIndicatorShown();
    // Updates are held by the attribute alone: turning them back on through setUpdatesEnabled()
    // would repaint the header all the same.
    const bool aHeld = aViewport->testAttribute(Qt::WA_UpdatesDisabled);
    aViewport->setAttribute(Qt::WA_UpdatesDisabled, true);
    iList->setSortingEnabled(false);
    aHeader->setSortIndicatorShown(aShown);
    aViewport->setAttribute(Qt::WA_UpdatesDisabled, aHeld);
}

void CenteredIconsDelegate::paint(QPainter* iPainter, const QStyleOptionViewItem& iOption,
                                  const QModelIndex& iIndex) const
{
    if (std::find(ICON_COLUMNS.begin(), ICON_COLUMNS.end(), iIndex.column()) == ICON_COLUMNS.end())
    {
        BvCellDelegate::paint(iPainter, iOption, iIndex);
        return;
    }
    // The base delegate would paint the icon at the left beside an empty text, and highlight it.
    const QVariant aDecoration = iIndex.data(Qt::DecorationRole);
    const QIcon aIcon = aDecoration.typeId() == QMetaType::QPixmap ? QIcon(qvariant_cast<QPixmap>(aDecoration))
                                                                     : qvariant_cast<QIcon>(aDecoration);
    if (!aIcon.isNull())
        aIcon.paint(iPainter, iOption.rect, Qt::AlignCenter);
}

BvRowIndex& BvRowIndex::of(const QTableWidget* iList)
{
    auto* aList = const_cast<QTableWidget*>(iList);
    if (auto* aIndex = aList->findChild<BvRowIndex*>(QString(), Qt::FindDirectChildrenOnly))
        return *aIndex;
    return *new BvRowIndex(aList);
}

BvRowIndex::BvRowIndex(QTableWidget* iList)
    : QObject(iList)
    , _list(iList)
{
    QAbstractItemModel* aModel = iList->model();
    const auto aDropKeys = [this] { _keysValid = false; };
    const auto aDropRows = [this] {
        _rowsValid = false;
        if (_twins)
            _keysValid = false;
    };
    connect(aModel, &QAbstractItemModel::rowsInserted, this, aDropKeys);
    connect(aModel, &QAbstractItemModel::rowsRemoved, this, aDropKeys);
    connect(aModel, &QAbstractItemModel::modelReset, this, aDropKeys);
    connect(aModel, &QAbstractItemModel::rowsMoved, this, aDropRows);
    connect(aModel, &QAbstractItemModel::layoutChanged, this, aDropRows);
    connect(aModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& iTopLeft, const QModelIndex&) {
                // Only the key column matters; the other cells change every second.
                if (iTopLeft.column() == 0)
                    _keysValid = false;
            });
}

int BvRowIndex::row(const QString& iKey)
{
    if (!_keysValid)
        rebuildKeys();
    const QTableWidgetItem* aCell = _cells.value(iKey, nullptr);
    if (!aCell)
        return -1;
    if (!_rowsValid)
        rebuildRows();
    return _rows.value(aCell, -1);
}

void BvRowIndex::rebuildKeys()
{
    _cells.clear();
    _twins = false;
    const int aRows = _list->rowCount();
    _cells.reserve(aRows);
    for (int aRow = 0; aRow < aRows; ++aRow)
        if (const QTableWidgetItem* aItem = _list->item(aRow, 0))
        {
            const auto aIt = _cells.constFind(aItem->text());
            if (aIt == _cells.cend())
                _cells.insert(aItem->text(), aItem);
            else
                _twins = true;
        }
    _keysValid = true;
    _rowsValid = false;
}

void BvRowIndex::rebuildRows()
{
    _rows.clear();
    const int aRows = _list->rowCount();
    _rows.reserve(aRows);
    for (int aRow = 0; aRow < aRows; ++aRow)
        if (const QTableWidgetItem* aItem = _list->item(aRow, 0))
            _rows.insert(aItem, aRow);
    _rowsValid = true;
}

BvSortedHeader::BvSortedHeader(QWidget* iParent)
    : QHeaderView(Qt::Horizontal, iParent)
{
}

void BvSortedHeader::setModel(QAbstractItemModel* iModel)
{
    QHeaderView::setModel(iModel);
    if (!iModel)
        return;
    // Connected after the view's own, which only asks for a layout to come.
    connect(iModel, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint iHint) {
                if (iHint == QAbstractItemModel::VerticalSortHint)
                    _rowsSorted = true;
                else
                    _otherChange = true;
            });
    const auto aOther = [this] { _otherChange = true; };
    connect(iModel, &QAbstractItemModel::columnsInserted, this, aOther);
    connect(iModel, &QAbstractItemModel::columnsRemoved, this, aOther);
    connect(iModel, &QAbstractItemModel::columnsMoved, this, aOther);
    connect(iModel, &QAbstractItemModel::headerDataChanged, this, aOther);
    connect(iModel, &QAbstractItemModel::modelReset, this, aOther);
}

void BvSortedHeader::doItemsLayout()
{
    // Rows sorted leave the columns and their titles as they were.
    const bool aRowsSortedOnly = _rowsSorted && !_otherChange;
    _rowsSorted = false;
    _otherChange = false;
    if (aRowsSortedOnly)
        return;
    QHeaderView::doItemsLayout();
}

BvSortedTable::BvSortedTable(QWidget* iParent)
    : QTableWidget(iParent)
{
    setUp();
}

BvSortedTable::BvSortedTable(int iRows, int iColumns, QWidget* iParent)
    : QTableWidget(iRows, iColumns, iParent)
{
    setUp();
}

void BvSortedTable::setUp()
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    auto* aHeader = new BvSortedHeader(this);
    // What the header the list makes for itself has set.
    aHeader->setSectionsClickable(true);
    aHeader->setHighlightSections(horizontalHeader()->highlightSections());
    setHorizontalHeader(aHeader);
}

void BvSortedTable::paintEvent(QPaintEvent* iEvent)
{
    // The background Qt paints under a view that is not opaque: its palette's brush, then its style
    // sheet's background. The painter is clipped to the region to repaint.
    {
        QWidget* aViewport = viewport();
        QPainter aPainter(aViewport);
        aPainter.fillRect(aViewport->rect(), aViewport->palette().brush(aViewport->backgroundRole()));
        if (aViewport->testAttribute(Qt::WA_StyledBackground))
        {
            QStyleOption aOption;
            aOption.initFrom(aViewport);
            aViewport->style()->drawPrimitive(QStyle::PE_Widget, &aOption, &aPainter, aViewport);
        }
    }
    // The view strokes its grid one line at a time through the painter's generic line stroker, a
    // fifth of what repainting a few lines costs; a solid grid is filled here instead, in rectangles,
    // the same pixels. The view is given no pen for its grid while it paints (its repaint for the
    // change is held: nothing else changed).
    QStyleOptionViewItem aOption;
    initViewItemOption(&aOption);
    const Qt::PenStyle aGridStyle = gridStyle();
    const bool aOwnGrid = showGrid() && aGridStyle == Qt::SolidLine && !isRightToLeft()
        && !style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &aOption, this);
    const auto aSetGridStyle = [this](Qt::PenStyle iStyle) {
        const bool aHeld = viewport()->testAttribute(Qt::WA_UpdatesDisabled);
        viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
        setGridStyle(iStyle);
        viewport()->setAttribute(Qt::WA_UpdatesDisabled, aHeld);
    };
    if (aOwnGrid)
        aSetGridStyle(Qt::NoPen);
    QTableWidget::paintEvent(iEvent);
    if (!aOwnGrid)
        return;
    aSetGridStyle(aGridStyle);
    paintGrid(iEvent->rect(),
              QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &aOption, this))));
}

void BvSortedTable::paintGrid(const QRect& iArea, const QColor& iColour)
{
    // As the view draws it: under each line and right of each column, up to the end of the last line
    // and of the last column; the painter is clipped to what is repainted.
    QHeaderView* aRows = verticalHeader();
    QHeaderView* aColumns = horizontalHeader();
    if (aRows->count() == 0 || aColumns->count() == 0)
        return;
    QRect aArea = iArea;
    aArea.setRight(std::min(aArea.right(), aColumns->length() - aColumns->offset() - 1));
    aArea.setBottom(std::min(aArea.bottom(), aRows->length() - aRows->offset() - 1));
    if (!aArea.isValid())
        return;
    const auto aRange = [](const QHeaderView* iHeader, int iFrom, int iTo) {
        const int aFirst = iHeader->visualIndexAt(iFrom);
        const int aLast = iHeader->visualIndexAt(iTo);
        return std::pair { aFirst < 0 ? 0 : aFirst, aLast < 0 ? iHeader->count() - 1 : aLast };
    };
    QPainter aPainter(viewport());
    const auto [aTop, aBottom] = aRange(aRows, aArea.top(), aArea.bottom());
    for (int aVisual = aTop; aVisual <= aBottom; ++aVisual)
    {
        const int aRow = aRows->logicalIndex(aVisual);
        if (!aRows->isSectionHidden(aRow))
            aPainter.fillRect(QRect(aArea.left(), rowViewportPosition(aRow) + rowHeight(aRow) - 1, aArea.width(), 1), iColour);
    }
    const auto [aLeft, aRight] = aRange(aColumns, aArea.left(), aArea.right());
    for (int aVisual = aLeft; aVisual <= aRight; ++aVisual)
    {
        const int aColumn = aColumns->logicalIndex(aVisual);
        if (!aColumns->isSectionHidden(aColumn))
            aPainter.fillRect(QRect(columnViewportPosition(aColumn) + columnWidth(aColumn) - 1, aArea.top(), 1, aArea.height()), iColour);
    }
}

std::vector<const QTableWidgetItem*> BvSortedTable::linesInView() const
{
    std::vector<const QTableWidgetItem*> aLines;
    const int aTop = rowAt(0);
    if (aTop < 0)
        return aLines;
    const int aBottom = rowAt(viewport()->height() - 1);
    const int aLast = aBottom < 0 ? rowCount() - 1 : aBottom;
    for (int aRow = aTop; aRow <= aLast; ++aRow)
        aLines.push_back(item(aRow, 0));
    return aLines;
}

void BvSortedTable::enableSorting()
{
    const std::vector<const QTableWidgetItem*> aBefore = isVisible() ? linesInView() : std::vector<const QTableWidgetItem*> {};
    setSortingEnabled(true);
    // The sort asked for a layout of the view, still to come, which repaints all the view shows: only
    // the rows in view whose line changed are repainted instead (none when lines moved out of sight
    // only). A line that leaves the view from its middle moves up the lines under it, not those above.
    if (!aBefore.empty())
    {
        _keepView = true;
        const std::vector<const QTableWidgetItem*> aAfter = linesInView();
        const int aTop = rowAt(0);
        for (std::size_t aLine = 0; aLine < std::max(aBefore.size(), aAfter.size()); ++aLine)
            if (aLine >= aBefore.size() || aLine >= aAfter.size() || aBefore[aLine] != aAfter[aLine])
            {
                const int aRow = aTop + static_cast<int>(aLine);
                viewport()->update(0, rowViewportPosition(aRow), viewport()->width(), rowHeight(aRow));
            }
    }
    // Laid out now, not in a later turn of the event loop: the view then repaints once for the sort
    // and for the cells the same batch of events changed, not once for each.
    executeDelayedItemsLayout();
}

void BvSortedTable::doItemsLayout()
{
    if (!std::exchange(_keepView, false))
    {
        _laidOutRows = rowCount();
        QTableWidget::doItemsLayout();
        return;
    }
    // What the view's layout does, but for the repaint of all it shows; a sort that added no line
    // leaves the scroll range as it was, and the header's height too.
    if (rowCount() != std::exchange(_laidOutRows, rowCount()))
        updateGeometries();
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
}
