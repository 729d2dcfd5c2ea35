#include "gui/BvDeviceListTab/BvListItems.h"

#include "core/BvDeviceListTab/BvDeviceColumns.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

bool NumericSortItem::operator<(const QTableWidgetItem& iOther) const
{
    // An empty QVariant converts to 0, which is what a cell without a number is worth.
    return data(Qt::UserRole).toDouble() < iOther.data(Qt::UserRole).toDouble();
}

void CenteredIconsDelegate::paint(QPainter* iPainter, const QStyleOptionViewItem& iOption,
                                  const QModelIndex& iIndex) const
{
    if (std::find(ICON_COLUMNS.begin(), ICON_COLUMNS.end(), iIndex.column()) == ICON_COLUMNS.end())
    {
        QStyledItemDelegate::paint(iPainter, iOption, iIndex);
        return;
    }
    // The base delegate would paint the icon at the left beside an empty text, and highlight it.
    const QVariant aDecoration = iIndex.data(Qt::DecorationRole);
    const QIcon aIcon = aDecoration.typeId() == QMetaType::QPixmap ? QIcon(qvariant_cast<QPixmap>(aDecoration))
                                                                     : qvariant_cast<QIcon>(aDecoration);
    if (!aIcon.isNull())
        aIcon.paint(iPainter, iOption.rect, Qt::AlignCenter);
}
