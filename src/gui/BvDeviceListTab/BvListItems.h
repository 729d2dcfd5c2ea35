#pragma once
// Table cells and painting shared by the device list and the other lists that sort by value.

#include "gui/BvConfig/BvCellDelegate.h"

#include <QHash>
#include <QHeaderView>
#include <QObject>
#include <QString>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <vector>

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

// Turns iList's sorting off while its lines change, keeping the sort mark of its header: turning
// sorting off hides the mark and on shows it again, a repaint of the whole header each, while what the
// header shows stays the same. Turning sorting on again sorts the list.
void PauseSorting(QTableWidget* iList);

// The device list's delegate: the icon columns show only their icon, centred, with no text, no
// background and no selection highlight; the other columns are painted as usual.
class CenteredIconsDelegate : public BvCellDelegate
{
public:
    using BvCellDelegate::BvCellDelegate;

    void paint(QPainter* iPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;
};

// The row of each key of a list (the key is in column 0), kept with the list so that a line is found
// without reading every key. Whatever adds, removes or changes a key cell (inserts, removals, a reset,
// a new key cell) drops the index of keys; what only moves rows (a sort) drops the rows of the key
// cells, rebuilt from the cells without reading their keys. The next lookup rebuilds what was dropped.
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
    void rebuildKeys();
    void rebuildRows();

    QTableWidget* _list;
    QHash<QString, const QTableWidgetItem*> _cells;  // key -> its key cell
    QHash<const QTableWidgetItem*, int> _rows;       // key cell -> its row
    bool _keysValid = false;
    bool _rowsValid = false;
    // Whether a key has several lines: which comes first then depends on the order of the rows.
    bool _twins = false;
};

// The header of a list sorted while it shows lines that change: a sort moves rows only, while the
// header, an item view of the same model, would lay itself out and repaint at each one.
class BvSortedHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit BvSortedHeader(QWidget* iParent = nullptr);

    void setModel(QAbstractItemModel* iModel) override;
    void doItemsLayout() override;

private:
    // Since the header's last layout: whether the model's rows were sorted, and whether anything else
    // changed (its layout otherwise, its columns, their titles, a reset). Rows sorted alone need no layout.
    bool _rowsSorted = false;
    bool _otherChange = false;
};

// A list sorted while it shows lines that change: a sort repaints everything the list shows, which
// is most of what sorting costs while events keep moving lines; after a sort, only the rows in view
// that show another line than before are repainted. The list paints its own background: a style
// sheet's background leaves the view's area transparent to Qt, which then repaints every widget under
// it (the tab's page, the tab widget's frame, the list's frame) wherever a cell changes. Its solid grid
// is filled in rectangles rather than stroked line by line.
class BvSortedTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit BvSortedTable(QWidget* iParent = nullptr);
    BvSortedTable(int iRows, int iColumns, QWidget* iParent = nullptr);

    // Turns sorting on, which sorts the list; of what the view shows, only the rows whose line changed
    // are repainted.
    void enableSorting();

    void doItemsLayout() override;

protected:
    void paintEvent(QPaintEvent* iEvent) override;

private:
    void setUp();
    // The view's solid grid over iArea, in iColour.
    void paintGrid(const QRect& iArea, const QColor& iColour);
    // The key cells (column 0) of the lines in view, from top to bottom.
    std::vector<const QTableWidgetItem*> linesInView() const;

    bool _keepView = false;
    // The lines of the list at its last layout.
    int _laidOutRows = -1;
};
