#include "gui/BvDeviceListTab/BvListItems.h"

#include "core/BvDeviceListTab/BvDeviceColumns.h"

#include <QIcon>
#include <QAbstractItemModel>
#include <QPainter>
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
    const auto aDrop = [this] { _valid = false; };
    connect(aModel, &QAbstractItemModel::rowsInserted, this, aDrop);
    connect(aModel, &QAbstractItemModel::rowsRemoved, this, aDrop);
    connect(aModel, &QAbstractItemModel::rowsMoved, this, aDrop);
    connect(aModel, &QAbstractItemModel::layoutChanged, this, aDrop);
    connect(aModel, &QAbstractItemModel::modelReset, this, aDrop);
    connect(aModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& iTopLeft, const QModelIndex&) {
                // Only the key column matters; the other cells change every second.
                if (iTopLeft.column() == 0)
                    _valid = false;
            });
}

int BvRowIndex::row(const QString& iKey)
{
    if (!_valid)
        rebuild();
    return _rows.value(iKey, -1);
}

void BvRowIndex::rebuild()
{
    _rows.clear();
    const int aRows = _list->rowCount();
    _rows.reserve(aRows);
    for (int aRow = 0; aRow < aRows; ++aRow)
    {
        const QTableWidgetItem* aItem = _list->item(aRow, 0);
        if (aItem && !_rows.contains(aItem->text()))
            _rows.insert(aItem->text(), aRow);
    }
    _valid = true;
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
    // The sort asked for a layout of the view, still to come.
    if (!aBefore.empty() && linesInView() == aBefore)
        _keepView = true;
}

void BvSortedTable::doItemsLayout()
{
    if (!std::exchange(_keepView, false))
    {
        QTableWidget::doItemsLayout();
        return;
    }
    // What the view's layout does, but for the repaint of all it shows.
    updateGeometries();
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
}
