#include "gui/BvActionsTab/WifiGlobalStatusDialog.h"

#include "core/BvActionsTab/BvActionCommands.h"
#include "gui/BvActionsTab/BvDialogTable.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvIcons/BvIcon.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

WifiGlobalStatusDialog::WifiGlobalStatusDialog(QWidget* iParent, std::vector<BvWifiRecord> iStatus,
                                               const std::string& iModel)
    : QDialog(iParent)
    , _status(std::move(iStatus))
{
    const int aColumns = 1 + static_cast<int>(_status.size());
    _statusTable = CreateDialogTable(this, aColumns);
    QStringList aHeaders { QStringLiteral("Interfaces") };
    for (const BvWifiRecord& aRecord : _status)
    {
        const auto aName = aRecord.find(WifiKey::AccessPoint);
        aHeaders << (aName == aRecord.end() ? QString() : QString::fromStdString(aName->second));
    }
    _statusTable->setHorizontalHeaderLabels(aHeaders);
    QHeaderView* aHeader = _statusTable->horizontalHeader();
    aHeader->setSectionResizeMode(0, QHeaderView::Stretch);
    _statusTable->setColumnWidth(0, 200);
    for (int aColumn = 1; aColumn < aColumns; ++aColumn)
    {
        aHeader->setSectionResizeMode(aColumn, QHeaderView::Fixed);
        _statusTable->setColumnWidth(aColumn, 125);
    }

    const int aRows = loadStatus(iModel);
    resize(550, 56 + LIST_HEADER_HEIGHT + aRows * LIST_LINE_HEIGHT + DIAG_HEIGHT_ADJUST);
    setWindowTitle(QStringLiteral("Wifi Global Status"));
    show();
}

int WifiGlobalStatusDialog::loadStatus(std::string_view iModel)
{
    int aLine = 0;
    for (const BvWifiStatusRow& aRow : WifiStatusRows(iModel))
        aLine = addStatusLine(QString::fromUtf8(aRow.Title.data(), static_cast<qsizetype>(aRow.Title.size())),
                              aRow.Key, aLine);
    return aLine;
}

int WifiGlobalStatusDialog::addStatusLine(const QString& iTitle, std::string_view iKey, int iLine)
{
    _statusTable->insertRow(iLine);
    _statusTable->setItem(iLine, 0, new QTableWidgetItem(iTitle));
    for (std::size_t aPos = 0; aPos < _status.size(); ++aPos)
    {
        const int aColumn = 1 + static_cast<int>(aPos);
        const BvWifiCell aCell = WifiStatusCell(_status[aPos], iKey);
        if (aCell == BvWifiCell::Tick || aCell == BvWifiCell::Cross)
        {
            auto* aLabel = new QLabel();
            aLabel->setPixmap(aCell == BvWifiCell::Tick ? BvIcon::TickPixmap() : BvIcon::CrossPixmap());
            aLabel->setAlignment(Qt::AlignCenter);
            _statusTable->setCellWidget(iLine, aColumn, aLabel);
        }
        else if (const std::string_view aText = WifiStatusCellText(aCell); !aText.empty())
        {
            auto* aItem = new QTableWidgetItem(QString::fromLatin1(aText.data(), static_cast<qsizetype>(aText.size())));
            aItem->setForeground(QBrush(QColor(255, 0, 0)));
            aItem->setTextAlignment(Qt::AlignCenter);
            _statusTable->setItem(iLine, aColumn, aItem);
        }
    }
    return iLine + 1;
}
