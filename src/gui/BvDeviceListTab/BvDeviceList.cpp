#include "BvDeviceListTab/BvDeviceList.h"

#include "Belvane/BelvaneUI.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

BvDeviceList::BvDeviceList(BelvaneUI& iApp)
    : _app(iApp)
{
}

void BvDeviceList::createDeviceListTab()
{
    _deviceListTab = new QWidget(_app._tabWidget);
    auto* aLayout = new QVBoxLayout(_deviceListTab);
    aLayout->setSpacing(10);
    _app._tabWidget->addTab(_deviceListTab, QStringLiteral("Device List"));
}

void BvDeviceList::loadDeviceList()
{
    _app.startTask(QStringLiteral("Loading device list..."));
    _app.endTask();
}

void BvDeviceList::updateDeviceName(const std::string&)
{
}

void BvDeviceList::processLiveboxWifiStats(const Json&)
{
}

int BvDeviceList::findDeviceLine(const QTableWidget* iList, const QString& iKey)
{
    const int aRows = iList->rowCount();
    for (int aRow = 0; aRow < aRows; ++aRow)
    {
        const QTableWidgetItem* aItem = iList->item(aRow, 0);
        if (aItem && aItem->text() == iKey)
            return aRow;
    }
    return -1;
}

void BvDeviceList::addDeviceLineKey(QTableWidget* iList, int iRow, const QString& iKey)
{
    iList->insertRow(iRow);
    iList->setItem(iRow, 0, new QTableWidgetItem(iKey));
}
