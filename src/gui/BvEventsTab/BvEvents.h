#pragma once
// The events tab and the event channel worker (first cut: the tab, its lists and the worker loop).

#include "core/BvTools/BvJson.h"


class BvShell;
class QWidget;

class BvEvents
{
public:
    explicit BvEvents(BvShell& iApp);

    // Adds the tab "Events" with its device selection list and event list.
    void createEventsTab();
    // Shows the events of the device selected in the selection list.
    void eventDeviceListClick();
    // One event of the event channel, on the main thread.
    void processLiveboxEvent(const Json& iEvent);

    QWidget* _eventsTab = nullptr;
    // Buffered events per device key (emptied when the event worker is initialised).
    Json _eventBuffer = Json::object();

private:
    BvShell& _app;
};
