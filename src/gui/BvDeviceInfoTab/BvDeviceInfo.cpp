#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"

#include "gui/BvShell.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceSelection.h"

#include <QTabWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

BvDeviceInfo::BvDeviceInfo(BvShell& iApp)
    : _app(iApp)
{
}

void BvDeviceInfo::createDeviceInfoTab()
{
    _deviceInfoTab = new QWidget(_app._tabWidget);

    _app._infoDList = new QTableWidget(_deviceInfoTab);
    SetupDeviceSelectionList(_app._infoDList);
    QObject::connect(_app._infoDList, &QTableWidget::itemSelectionChanged, _app.context(),
                     [this] { infoDeviceListClick(); });

    // The attribute list: two columns, filled line by line by the page loader.
    _app._infoAList = new QTableWidget(_deviceInfoTab);
    _app._infoAList->setColumnCount(2);
    _app._infoAList->setHorizontalHeaderLabels({ QStringLiteral("Attribute"), QStringLiteral("Value") });
    _app._infoAList->setColumnWidth(0, 200);
    _app._infoAList->setColumnWidth(1, 600);
    _app._infoAList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    _app._infoAList->verticalHeader()->hide();
    _app._infoAList->setSelectionMode(QAbstractItemView::NoSelection);
    _app._infoAList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ApplyListLook(_app._infoAList);

    auto* aListBox = new QHBoxLayout();
    aListBox->setSpacing(10);
    aListBox->addWidget(_app._infoDList, 0);
    aListBox->addWidget(_app._infoAList, 1);

    auto* aLayout = new QVBoxLayout(_deviceInfoTab);
    aLayout->setSpacing(10);
    aLayout->addLayout(aListBox, 0);

    _app._tabWidget->addTab(_deviceInfoTab, QStringLiteral("Device Infos"));
    initDeviceContext();
}

void BvDeviceInfo::initDeviceContext()
{
    _currentDeviceMacAddr.clear();
    _currentDeviceLiveboxName.reset();
    _currentDeviceType.clear();
}

void BvDeviceInfo::infoDeviceListClick()
{
}
