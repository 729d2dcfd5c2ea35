#pragma once
// The device list tab: every device the router knows, one line each, with its links, activity,
// Wi-Fi signal and traffic. It also owns the two device selection lists that the device information
// and events tabs show (it makes, fills and sorts them; those tabs lay them out and read the selected
// device through selectedKey), and tells the other tabs what happened to the devices through its signals.

#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvLiveUpdates.h"
#include "core/BvDeviceListTab/BvTopology.h"
#include "core/BvDeviceListTab/BvWifiStats.h"
#include "core/BvTools/BvJson.h"
// The JSON value's meta-type, declared before the signals below name it.
#include "core/BvTools/BvStatsWorker.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BvShell;
struct BvEventDispatch;
class QTableWidgetItem;
class QWidget;

class BvDeviceList : public QObject
{
    Q_OBJECT

public:
    explicit BvDeviceList(BvShell& iApp);
    ~BvDeviceList() override;

    // The device selection lists the device list fills for other tabs.
    enum class Selection
    {
        DeviceInfo,
        Events,
    };
    Q_ENUM(Selection)

    // Adds the tab "Device List" to the window's tab widget and makes both selection lists (without a
    // parent until the tab that shows one lays it out).
    void createDeviceListTab();
    // A selection list, for the tab that shows it (null before createDeviceListTab).
    QTableWidget* selectionList(Selection iList) const;
    // The key of the current line of a selection list; nothing when no line is current (or the line
    // has no key cell).
    std::optional<std::string> selectedKey(Selection iList) const;
    // Whether the device iKey has a line in the lists.
    bool isListed(std::string_view iKey) const;
    // The "status" array of the last load, or null when the request failed.
    const Json& devices() const { return _liveboxDevices; }
    // Sends the two requests that load the lists (devices, topology), side by side on threads of their
    // own, so that they run while the window is still being built; the next loadDeviceList takes their
    // replies. Nothing when they are already on their way.
    void requestDeviceList();
    // Loads devices and topology from the router (the requests sent by requestDeviceList, else sent
    // now) and fills the device list and both selection lists.
    void loadDeviceList();

    // The slots of the five buttons, in button order.
    void refreshDeviceListButtonClick();
    void deviceInfoButtonClick();
    void deviceEventsButtonClick();
    void showRawDeviceListButtonClick();
    void showRawTopologyButtonClick();

    // Inserts the line of a device record at iRow of the device list and of both selection lists
    // (key, local name and MAC cells).
    void addDeviceLine(int iRow, const Json& iRecord);
    // Writes the type, router name, IPv4, link, activity and Wi-Fi cells of a device-list row.
    void updateDeviceLine(int iRow, const Json& iRecord);
    // Rewrites the local-name cells of a device in the three lists after the device-name table changed,
    // then tells deviceRenamed.
    void updateDeviceName(const std::string& iKey);
    // The router renamed a device: the links through its ports and bands take the new name.
    void updateInterfaceMap(const std::string& iKey, const std::string& iNewName);
    // What a tick of the Wi-Fi station worker changed, on the main thread: the rate cells of those
    // devices, each written only when what it shows changes (a device gone: both cells empty).
    void processLiveboxWifiStats(const BvWifiRatesChanges& iChanges);

    // The router's events of one reply are written as one batch: a list sorted by a column that the
    // events write is sorted once when the outermost batch ends, and the signals the events call for
    // (deviceAdded, deviceUpdated, deviceActiveChanged, deviceAddressChanged) are emitted after that,
    // in event order, never inside a list write. Each live update below
    // opens a batch of its own, so that one called alone ends sorted too. A list is sorted again at
    // most once per resort interval (see setResortInterval): within it, the rows stay where they are
    // and the list is sorted once when the interval has passed, or at once when the user sorts it.
    class EventBatch
    {
    public:
        explicit EventBatch(BvDeviceList& iList);
        ~EventBatch();
        EventBatch(const EventBatch&) = delete;
        EventBatch& operator=(const EventBatch&) = delete;

    private:
        BvDeviceList& _list;
    };

    // The same batch opened and closed by the events tab's signals (eventsArriving, eventsHandled):
    // the batches nest, and the outermost one's end sorts the lists and runs the hooks.
    void openEventBatch() { ++_batchDepth; }
    void closeEventBatch();

    // One router event as the events tab dispatched it, inside a batch: moves the event marker and
    // runs the live update the event calls for.
    void applyDeviceEvent(const BvEventDispatch& iDispatch);

    // Live updates from the router's events, on the main thread (BvDeviceListEvents.cpp). Each
    // changes only the cells it names of the line of a listed device, apart from the marker key and
    // the traffic sample.
    void updateEventIndicator(const std::string& iKey);
    // Moves the event marker to the line of the last event's device, when an event asked for it.
    void placeEventMarker();
    void processStatisticsEvent(const std::string& iKey, const Json& iPayload);
    void processChangedEvent(const std::string& iKey, const std::string& iHandler, const Json& iAttributes);
    void processDeviceNameChangedEvent(const std::string& iKey, const Json& iPayload);
    void processDeviceUpdatedEvent(const std::string& iKey, const Json& iRecord);
    void processIPAddressAddedEvent(const std::string& iKey, const Json& iPayload);
    void processDeviceAddedEvent(const std::string& iKey, const Json& iRecord);

    // The device whose line holds the event marker (the device of the last event that moved it).
    const std::string& lastEventDeviceKey() const { return _lastEventDeviceKey; }
    // The previous statistics sample of every device a statistics event named, listed or not.
    const BvStatsMap& statsMap() const { return _statsMap; }

    // True while a batch of events writes the lists.
    bool inEventBatch() const { return _batchDepth > 0; }
    // The least time between two sorts that events cause in one list (one second by default; zero
    // sorts at the end of every batch that wrote the sorted column).
    void setResortInterval(std::chrono::milliseconds iInterval) { _resortInterval = iInterval; }
    // Sorts now every list whose sorting waits for its interval.
    void resortPendingLists();

    // The texts of the two raw views: the replies of the last load, indented by 2, "null" when absent.
    QString rawDeviceListText() const;
    QString rawTopologyText() const;

    // Cell builders, shared with the live updates.
    static QTableWidgetItem* formatDeviceTypeTableWidget(const std::string& iTypeKey);
    static void formatNameWidget(QTableWidget* iList, int iRow, const std::string& iMacAddr, int iColumn);
    static void formatMacWidget(QTableWidget* iList, int iRow, const std::string& iMacAddr, int iColumn);
    static QTableWidgetItem* formatActiveTableWidget(bool iActive);
    static QTableWidgetItem* formatIPv4TableWidget(const std::string& iAddress, const std::string& iStatus,
                                                   bool iReserved);
    // A DownRate or UpRate cell: empty when the rate is 0, else the rate per second, red when errors
    // grew, otherwise in iColour (an invalid colour keeps the list's own).
    static QTableWidgetItem* formatRateTableWidget(std::int64_t iRate, std::int64_t iErrorDelta, const QColor& iColour);

    // Row of the device iKey in iList (the key is in column 0), or -1; an empty key is never found.
    static int findDeviceLine(const QTableWidget* iList, const QString& iKey);
    // Inserts a row at iRow of iList and puts the key into column 0.
    static void addDeviceLineKey(QTableWidget* iList, int iRow, const QString& iKey);

    QWidget* _deviceListTab = nullptr;
    QTableWidget* _deviceList = nullptr;
    // The "status" arrays of the last load, or null when the request failed.
    Json _liveboxDevices;
    Json _liveboxTopology;
    // The interface map and the device map, rebuilt at each load.
    BvLinkMaps _linkMaps;

signals:
    // The user (or a program) changed the selection of a selection list.
    void selectionChanged(BvDeviceList::Selection iList);
    // A device record of a load, before its line is written (the repeater tab looks for repeaters).
    void deviceListed(const Json& iRecord);
    // The lists are about to be loaded again: what the other tabs show of a device goes.
    void reloading();
    // A load wrote the lists; no line is selected.
    void devicesLoaded();
    // "Device Infos" and "Device Events": the current device was selected in that tab's selection list
    // (iSelected false when no line is current), and the tab is to show it.
    void deviceInfoAsked(bool iSelected);
    void deviceEventsAsked(bool iSelected);
    // A device's local name changed and the lists show it.
    void deviceRenamed(const std::string& iKey);
    // What the router's events changed of a device, told once the batch has written the lists, in
    // event order, never inside a list write.
    void deviceActiveChanged(const std::string& iKey, bool iActive);
    void deviceAddressChanged(const std::string& iKey, const std::string& iAddress);
    void deviceUpdated(const std::string& iKey, const BvDeviceUpdate& iUpdate);
    void deviceAdded(const Json& iRecord);

private:
    // Before cells of iColumns (every column when empty) of iList are written in a batch: when the
    // list is sorted by one of them, its sorting waits until the batch ends, so that rows stay where
    // they are meanwhile and the list is sorted once. Cells of other columns move no line.
    void deferSorting(QTableWidget* iList, std::initializer_list<int> iColumns = {});
    // A hook of an event (a signal to the other tabs), run once the batch has ended.
    void afterBatch(std::function<void()> iHook);
    void endEventBatch();
    // Sorting of iList back on at the end of a batch: now, or once the resort interval has passed since
    // its last sort, the sort mark staying where it is meanwhile.
    void resortAfterBatch(QTableWidget* iList);
    void resortNow(QTableWidget* iList);
    // Writes a rate cell of row iRow unless it already shows that rate in that colour.
    void writeRateCell(int iRow, int iColumn, std::int64_t iRate, std::int64_t iErrorDelta, const QColor& iColour);
    // Writes the cells of a made line into row iRow of the device list.
    void fillDeviceLine(int iRow, const BvDeviceLine& iLine);
    // Selects the device of the device list's current row in iSelectionList; true when it was found.
    bool selectCurrentDevice(QTableWidget* iSelectionList);
    // Puts the icon of DEVICE_TYPES row iTypeIndex, just arrived, into the type cells of that type.
    void showTypeIcon(int iTypeIndex);

    BvShell& _app;
    // The selection lists of the device information and events tabs.
    QPointer<QTableWidget> _infoSelection;
    QPointer<QTableWidget> _eventsSelection;
    std::string _lastEventDeviceKey;
    // The device whose line shows the event marker, and whether the marker waits to be moved to
    // _lastEventDeviceKey's line at the end of the batch (a batch of events moves it once, not once per event).
    std::string _markedDeviceKey;
    bool _markerPending = false;
    BvStatsMap _statsMap;
    // The replies of the requests requestDeviceList sent, until loadDeviceList takes them.
    std::future<Json> _devicesReply;
    std::future<Json> _topologyReply;
    // The event batches open, the lists whose sorting waits for their end, the hooks to run then.
    int _batchDepth = 0;
    std::vector<QTableWidget*> _sortingDeferred;
    std::vector<std::function<void()>> _afterBatch;
    // Per list sorted by events: when it was last sorted, and whether a sort waits for the interval.
    struct PacedSort
    {
        QPointer<QTableWidget> List;
        QElapsedTimer Last;
        bool Pending = false;
        QPointer<QTimer> Timer; // sorts a waiting list when no batch comes to do it
    };
    std::map<QTableWidget*, PacedSort> _pacedSorts;
    // Whether a paced sort may run now.
    bool sortIsDue(const PacedSort& iPace) const;
    std::chrono::milliseconds _resortInterval { 1000 };
};
