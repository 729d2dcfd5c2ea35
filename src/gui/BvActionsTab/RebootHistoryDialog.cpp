#include "gui/BvActionsTab/RebootHistoryDialog.h"

#include "core/BvActionsTab/BvActionCommands.h"
#include "gui/BvActionsTab/BvDialogTable.h"
#include "gui/BvConfig/BvStyle.h"

#include <QDate>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace
{
constexpr int DIALOG_WIDTH = 550;

// The widest texts of the date columns, as the history's own lines write them: a reboot at the end
// of each month, at hours of one and two digits.
QStringList RebootDateTexts()
{
    Json aHistory = Json::object();
    int aRecord = 0;
    for (int aMonth = 1; aMonth <= 12; ++aMonth)
        for (const char* aTime : { "T08:08:08Z", "T18:58:58Z", "T23:48:48Z" })
        {
            const std::string aDate = QDate(2024, aMonth, 28).toString(QStringLiteral("yyyy-MM-dd")).toStdString() + aTime;
            aHistory[std::to_string(++aRecord)] = Json { { "BootDate", aDate }, { "ShutdownDate", aDate } };
        }
    QStringList aTexts;
    for (const BvRebootLine& aLine : RebootHistoryLines(aHistory))
        aTexts << QString::fromStdString(aLine.BootDate) << QString::fromStdString(aLine.ShutdownDate);
    aTexts.removeDuplicates();
    return aTexts;
}
}

RebootHistoryDialog::RebootHistoryDialog(const QString& iName, QWidget* iParent)
    : QDialog(iParent)
{
    _historyTable = CreateDialogTable(this, 4);
    _historyTable->setHorizontalHeaderLabels({ tr("Boot Date"), tr("Boot Reason"), tr("Shutdown Date"),
                                               tr("Shutdown Reason") });
    QHeaderView* aHeader = _historyTable->horizontalHeader();
    const QHeaderView::ResizeMode MODES[4] = { QHeaderView::Fixed, QHeaderView::Stretch, QHeaderView::Fixed,
                                               QHeaderView::Stretch };
    const int WIDTHS[4] = { 125, 225, 125, 225 };
    for (int aColumn = 0; aColumn < 4; ++aColumn)
    {
        aHeader->setSectionResizeMode(aColumn, MODES[aColumn]);
        _historyTable->setColumnWidth(aColumn, WIDTHS[aColumn]);
    }
    // The dates whole, and the reasons' share at least their titles: the dialog grows past its width
    // rather than cut them.
    const QStringList aDates = RebootDateTexts();
    FitColumns(aHeader, { { 0, WIDTHS[0], aDates }, { 1, 0, {} }, { 2, WIDTHS[2], aDates }, { 3, 0, {} } });
    _historyTable->setSortingEnabled(false);
    // Ten lines high whatever the number of reboots; more scroll.
    resize(std::max(DIALOG_WIDTH, minimumSizeHint().width()), 56 + LIST_HEADER_HEIGHT + 10 * LIST_LINE_HEIGHT + DIAG_HEIGHT_ADJUST);
    setWindowTitle(tr("%1 Reboot History").arg(iName));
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
