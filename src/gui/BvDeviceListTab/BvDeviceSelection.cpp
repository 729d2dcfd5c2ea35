/*
 * Gives a table widget the layout and behaviour of a device selection list: a hidden key column, a
 * stretching name column and a fixed-width MAC column, with whole-row selection, sorting and no
 * editing.
 */
#include "gui/BvDeviceListTab/BvDeviceSelection.h"

#include "gui/BvConfig/BvStyle.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

void SetupDeviceSelectionList(QTableWidget* iList)
{
    iList->setColumnCount(DSelCol::Count);
    // The labels are matched to columns by position, so their order must follow DSelCol.
    iList->setHorizontalHeaderLabels({ QCoreApplication::translate("BvDeviceSelection", "Key"),
                                     QCoreApplication::translate("BvDeviceSelection", "Name"),
                                     QCoreApplication::translate("BvDeviceSelection", "MAC") });
    iList->setColumnHidden(DSelCol::Key, true);

    QHeaderView* aHeader = iList->horizontalHeader();
    aHeader->setSectionResizeMode(DSelCol::Name, QHeaderView::Stretch);
    iList->setColumnWidth(DSelCol::Name, 200);
    aHeader->setSectionResizeMode(DSelCol::MAC, QHeaderView::Fixed);
    iList->setColumnWidth(DSelCol::MAC, 120 + DUAL_PANE_ADJUST);

    // With the scroll bar always shown, the space left for the columns stays the same whether or
    // not the rows overflow.
    iList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    iList->verticalHeader()->hide();
    iList->setSelectionBehavior(QAbstractItemView::SelectRows);
    iList->setSortingEnabled(true);
    iList->setGridStyle(Qt::SolidLine);
    ApplyListLook(iList);
    iList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    iList->setMinimumWidth(350 + DUAL_PANE_ADJUST);
    FitColumns(aHeader, { { DSelCol::MAC, 120 + DUAL_PANE_ADJUST, { WIDEST_MAC_ADDRESS } } });
}
