#pragma once
// The events tab and the handling of the router's device events on the main thread: the dispatch (the
// device list hears of each event through deviceEvent), the per-device event buffer and the tab that
// shows it.

#include "core/BvEventsTab/BvEventBuffer.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvTools/BvJson.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class BvShell;
class QTableWidget;
class QTextDocument;
class QWidget;

class BvEvents : public QObject
{
    Q_OBJECT

public:
    explicit BvEvents(BvShell& iApp);

    // Adds the tab "Events" with the device selection list iSelection (the device list's, which fills
    // it), its event list and its buttons.
    void createEventsTab(QWidget* iSelection);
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

    // One event of the event channel, on the main thread: tells the device list (deviceEvent), feeds
    // the journal and buffers it. Taken by value so that the worker's record is moved in, not copied.
    void processLiveboxEvent(Json iEvent);
    // The events of one reply, in order, between eventsArriving and eventsHandled (one batch of the
    // device list: each list is sorted at most once, after the last of them, and the other tabs hear
    // of the changes then).
    void processLiveboxEvents(std::vector<Json> iEvents);
    // The same for events the worker read (LiveboxEventThread::prepareEvents).
    void processPreparedEvents(std::vector<BvPreparedEvent> iEvents);
    // Stores an event under iKey (empty: the "<None>" line), its attributes in the form the buffer
    // keeps them (BvStoredAttributes), and shows it at once when that key is the one selected in the
    // events tab.
    void bufferizeEvent(const std::string& iKey, std::string iHandler, std::string iReason,
                        std::variant<std::string, Json> iStored);

    // The rich-text detail of an entry: Courier New 9 pt, the labels in Tahoma 9 pt bold; the
    // router's texts are inserted as plain text, never read as markup.
    static std::unique_ptr<QTextDocument> eventDetailDocument(const BvEventEntry& iEntry);

    // The list of the selected device's events.
    QTableWidget* eventList() const { return _eventList; }
    // Empties the event list (the device list is loaded again).
    void clearEventList();

    QWidget* _eventsTab = nullptr;
    // Buffered events per device key.
    BvEventBuffer _eventBuffer;

signals:
    // The events of one reply begin and end (the device list writes them as one batch).
    void eventsArriving();
    void eventsHandled();
    // One event, dispatched, before it is buffered (its payload still in it).
    void deviceEvent(const BvEventDispatch& iDispatch);

private:
    // The key of the device selected in the selection list, or nothing.
    std::optional<std::string> selectedDevice() const;
    // One event, inside a batch opened by the caller; its payload made ready for the buffer (iStored)
    // or, when iStored is empty, made ready here.
    void processOne(BvEventDispatch iDispatch, std::optional<std::variant<std::string, Json>> iStored);
    // Inserts the line of a new entry at its place in the event list's order (newest first unless the
    // user sorted by another column), without sorting the list, and removes the lines of entries the
    // buffer no longer holds.
    void insertEventLine(const BvEventEntry& iEntry, const BvEventRecord& iRecord);

    BvShell& _app;
    QTableWidget* _eventList = nullptr;
    // The width the reasons the list met besides those the program follows (the router sends others
    // too) ask of the reason column, which grew to show each whole (0: none met yet).
    int _otherReasonsWidth = 0;
    // Widens the reason column for iReason when it was cut there, and again whenever the sort mark moves.
    void fitReason(const std::string& iReason);
    void refitOtherReasons();
};
