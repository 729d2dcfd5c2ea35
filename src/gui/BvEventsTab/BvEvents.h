#pragma once
// The events tab and the handling of the router's device events on the main thread: the dispatch to
// the device list's live updates, the per-device event buffer and the tab that shows it.

#include "core/BvEventsTab/BvEventBuffer.h"
#include "core/BvTools/BvJson.h"

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

class BvShell;
class QTextDocument;
class QWidget;

class BvEvents
{
    Q_DECLARE_TR_FUNCTIONS(BvEvents)

public:
    explicit BvEvents(BvShell& iApp);

    // Adds the tab "Events" with its device selection list, event list and "Display Event" button.
    void createEventsTab();
    // Shows the events of the device selected in the selection list.
    void eventDeviceListClick();
    // Appends the lines of the events buffered under iKey to the event list, newest first.
    void updateEventList(const std::string& iKey);
    // Fills line iRow of the event list from a buffered entry.
    void setEventListLine(int iRow, const BvEventEntry& iEntry);
    // The detail view of the selected event ("Display Event" and a double-click on a line).
    void displayEventButtonClick();
    // The whole network's journal, and the watch rules (BvEventsJournal.cpp).
    void journalButtonClick();
    void watchRulesButtonClick();

    // One event of the event channel, on the main thread: moves the marker, runs the device list's
    // handler and buffers it. Taken by value so that the worker's record is moved in, not copied.
    void processLiveboxEvent(Json iEvent);
    // The events of one reply, in order, as one batch of the device list (BvDeviceList::EventBatch):
    // each list is sorted at most once, after the last of them, and the repeater hooks run then.
    void processLiveboxEvents(std::vector<Json> iEvents);
    // Stores an event under iKey (empty: the "<None>" line) and shows it at once when that key is
    // the one selected in the events tab.
    void bufferizeEvent(const std::string& iKey, std::string iHandler, std::string iReason, Json iAttributes);

    // The rich-text detail of an entry: Courier New 9 pt, the labels in Tahoma 9 pt bold; the
    // router's texts are inserted as plain text, never read as markup.
    static std::unique_ptr<QTextDocument> eventDetailDocument(const BvEventEntry& iEntry);

    QWidget* _eventsTab = nullptr;
    // Buffered events per device key (emptied when the event worker is initialised).
    BvEventBuffer _eventBuffer;

private:
    // One event, inside a batch opened by the caller.
    void processOne(Json iEvent);
    // Inserts the line of a new entry at its place in the event list's order (newest first unless the
    // user sorted by another column), without sorting the list, and removes the lines of entries the
    // buffer no longer holds.
    void insertEventLine(const BvEventEntry& iEntry, const BvEventRecord& iRecord);

    BvShell& _app;
};
