#include "gui/BvActionsTab/RebootHistoryDialog.h"

#include "core/BvActionsTab/BvActionCommands.h"
#include "gui/BvActionsTab/BvDialogTable.h"
#include "gui/BvConfig/BvStyle.h"

#include <QHeaderView>
#include <QTableWidget>

RebootHistoryDialog::RebootHistoryDialog(const QString& iName, QWidget* iParent)
    : QDialog(iParent)
{
    // Ten lines high whatever the number of reboots; more scroll.
    resize(550, 56 + LIST_HEADER_HEIGHT + 10 * LIST_LINE_HEIGHT + DIAG_HEIGHT_ADJUST);
    _historyTable = CreateDialogTable(this, 4);
    _historyTable->setHorizontalHeaderLabels({ QStringLiteral("Boot Date"), QStringLiteral("Boot Reason"),
                                               QStringLiteral("Shutdown Date"), QStringLiteral("Shutdown Reason") });
    QHeaderView* aHeader = _historyTable->horizontalHeader();
    const QHeaderView::ResizeMode MODES[4] = { QHeaderView::Fixed, QHeaderView::Stretch, QHeaderView::Fixed,
                                               QHeaderView::Stretch };
    const int WIDTHS[4] = { 125, 225, 125, 225 };
    for (int aColumn = 0; aColumn < 4; ++aColumn)
    {
        aHeader->setSectionResizeMode(aColumn, MODES[aColumn]);
        _historyTable->setColumnWidth(aColumn, WIDTHS[aColumn]);
    }
    _historyTable->setSortingEnabled(false);
    setWindowTitle(iName + QStringLiteral(" Reboot History"));
    show();
}

void RebootHistoryDialog::loadHistory(const Json& iHistory)
{
    for (const BvRebootLine& aLine : RebootHistoryLines(iHistory))
    {
        const int aRow = _historyTable->rowCount();
        _historyTable->insertRow(aRow);
        const std::string* CELLS[4] = { &aLine.BootDate, &aLine.BootReason, &aLine.ShutdownDate, &aLine.ShutdownReason };
        for (int aColumn = 0; aColumn < 4; ++aColumn)
            _historyTable->setItem(aRow, aColumn, new QTableWidgetItem(QString::fromStdString(*CELLS[aColumn])));
    }
}
