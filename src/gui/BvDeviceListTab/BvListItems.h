#pragma once
// Table cells and painting shared by the device list and the other lists that sort by value.

#include "gui/BvConfig/BvCellDelegate.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTableWidgetItem>

class QTableWidget;

// A table cell that sorts by the number under Qt::UserRole (a missing number counts as 0), so that
// icon and byte columns sort by value and not by their text.
class NumericSortItem : public QTableWidgetItem
{
public:
    // The item type that tells these cells from plain ones.
    static constexpr int ITEM_TYPE = QTableWidgetItem::UserType + 1;

    NumericSortItem() : QTableWidgetItem(ITEM_TYPE) {}
    explicit NumericSortItem(const QString& iText) : QTableWidgetItem(iText, ITEM_TYPE) {}

    void setSortValue(const QVariant& iValue) { setData(Qt::UserRole, iValue); }
    // Keeps the number of Qt::UserRole at hand, so that sorting a list compares numbers and not variants.
    void setData(int iRole, const QVariant& iValue) override;
    bool operator<(const QTableWidgetItem& iOther) const override;

private:
    double _sortNumber = 0.0;
};

// The row at which a line whose cell of iColumn is iCell belongs in iList, sorted by iColumn in
// iOrder: the first row that does not sort before it, as the list itself places a cell of its sorted
// column (rows without a cell there come last). Inserting the line there keeps the list in order
// without sorting it.
int SortedInsertRow(const QTableWidget* iList, int iColumn, Qt::SortOrder iOrder, const QTableWidgetItem& iCell);

// The device list's delegate: the icon columns show only their icon, centred, with no text, no
// background and no selection highlight; the other columns are painted as usual.
class CenteredIconsDelegate : public BvCellDelegate
{
public:
    using BvCellDelegate::BvCellDelegate;

    void paint(QPainter* iPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;
};

// The row of each key of a list (the key is in column 0), kept with the list so that a line is found
// without reading every key. Whatever moves rows or changes a key (inserts, removals, sorting, a reset,
// a new key cell) drops the index; the next lookup rebuilds it once.
class BvRowIndex : public QObject
{
    Q_OBJECT

public:
    // The index of iList, made and attached to the list on first use.
    static BvRowIndex& of(const QTableWidget* iList);

    // Row of iKey, or -1; with several lines of one key, the first.
    int row(const QString& iKey);

private:
    explicit BvRowIndex(QTableWidget* iList);
    void rebuild();

    QTableWidget* _list;
    QHash<QString, int> _rows;
    bool _valid = false;
};
