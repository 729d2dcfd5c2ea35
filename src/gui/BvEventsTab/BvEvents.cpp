#include "gui/BvEventsTab/BvEvents.h"

#include "gui/BvShell.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceSelection.h"

#include <QTabWidget>
#include <QHBoxLayout>
#include <QTableWidget>
#include <QVBoxLayout>

BvEvents::BvEvents(BvShell& iApp)
    : _app(iApp)
{
}

void BvEvents::createEventsTab()
{
    _eventsTab = new QWidget(_app._tabWidget);

    _app._eventDList = new QTableWidget(_eventsTab);
    SetupDeviceSelectionList(_app._eventDList);
    QObject::connect(_app._eventDList, &QTableWidget::itemSelectionChanged, _app.context(),
                     [this] { eventDeviceListClick(); });

    _app._eventList = new QTableWidget(_eventsTab);
    ApplyListLook(_app._eventList);

    auto* aListBox = new QHBoxLayout();
    aListBox->setSpacing(10);
    aListBox->addWidget(_app._eventDList, 0);
    aListBox->addWidget(_app._eventList, 1);

    auto* aLayout = new QVBoxLayout(_eventsTab);
    aLayout->setSpacing(10);
    aLayout->addLayout(aListBox, 0);

    _app._tabWidget->addTab(_eventsTab, QStringLiteral("Events"));
}

void BvEvents::eventDeviceListClick()
{
}

void BvEvents::processLiveboxEvent(const Json&)
{
}
