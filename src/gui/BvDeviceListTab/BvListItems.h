#pragma once
// Table cells and painting shared by the device list and the other lists that sort by value.

#include <QStyledItemDelegate>
#include <QTableWidgetItem>

// A table cell that sorts by the number under Qt::UserRole (a missing number counts as 0), so that
// icon and byte columns sort by value and not by their text.
class NumericSortItem : public QTableWidgetItem
{
public:
    NumericSortItem() = default;
    explicit NumericSortItem(const QString& iText) : QTableWidgetItem(iText) {}

    void setSortValue(const QVariant& iValue) { setData(Qt::UserRole, iValue); }
    bool operator<(const QTableWidgetItem& iOther) const override;
};

// The device list's delegate: the icon columns show only their icon, centred, with no text, no
// background and no selection highlight; the other columns are painted as usual.
class CenteredIconsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* iPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;
};
