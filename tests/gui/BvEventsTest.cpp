// Device events in the window, against an in-process simulated router: which cells each reason
// changes, the marker, traffic rates on the router's clock, lines added live, the event buffer in the
// events tab with its detail view, malformed events, and the worker end to end (close, expiry).

#include "ShellTestSupport.h"

#include "Belvane/BelvaneUI.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "core/BvEventsTab/BvEventText.h"
#include "core/BvTools/BvJson.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvIcons/BvIcon.h"
#include "SimServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimeZone>

#include <functional>
#include <map>
#include <set>
#include <thread>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
Json Event(const std::string& iHandler, const std::string& iReason, Json iAttributes)
{
    return { { "data", { { "handler", iHandler }, { "object", { { "reason", iReason }, { "attributes", std::move(iAttributes) } } } } } };
}

Json Keyed(const std::string& iKey, Json iPayload)
{
    Json aAttributes = Json::object();
    aAttributes[iKey] = std::move(iPayload);
    return aAttributes;
}

std::string RouterTime(int iMilliseconds)
{
    return QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).addMSecs(iMilliseconds)
        .toString(Qt::ISODateWithMs).toStdString();
}

// What a cell shows: text, icon, colour, weight.
std::string CellLook(const QTableWidgetItem* iItem)
{
    if (!iItem)
        return "(none)";
    return iItem->text().toStdString() + "|" + std::to_string(iItem->icon().cacheKey() != 0 ? iItem->icon().pixmap(16).toImage().cacheKey() : 0)
        + "|" + iItem->foreground().color().name().toStdString() + "|" + (iItem->font().bold() ? "b" : "n");
}

class EventsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetApplicationStyle();
        BvIcon::load();
    }

    void SetUp() override
    {
        SimOptions aOptions = BvLoopbackSimOptions();
        aOptions.eventHold = 30s;
        _sim = std::make_unique<SimServer>(aOptions);
        ASSERT_TRUE(StartSim(*_sim));
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxPassword = "admin";
        BvDeviceIcons::reset();
        _window = std::make_unique<BelvaneUI>();
        ASSERT_TRUE(_window->isSigned());
        _list = _window->deviceList()._deviceList;
        // An active listed device with an address and a Wi-Fi or wired link.
        for (const SimDevice& aDevice : _sim->network().devices())
            if (aDevice.active && !aDevice.ipv4.empty() && row(aDevice.key) >= 0)
            {
                _key = aDevice.key;
                break;
            }
        ASSERT_FALSE(_key.empty());
    }

    void send(const Json& iEvent) { _window->events().processLiveboxEvent(iEvent); }
    int row(const std::string& iKey) const { return BvDeviceList::findDeviceLine(_list, QString::fromStdString(iKey)); }
    // The keys of the first iCount active devices, in list order.
    std::vector<std::string> activeKeys(std::size_t iCount) const
    {
        std::vector<std::string> aKeys;
        for (int aRow = 0; aRow < _list->rowCount() && aKeys.size() < iCount; ++aRow)
            if (_list->item(aRow, DevCol::Active)->data(Qt::UserRole).toInt() == 1)
                aKeys.push_back(_list->item(aRow, DevCol::Key)->text().toStdString());
        return aKeys;
    }
    std::map<int, std::string> lineLook(const std::string& iKey) const
    {
        std::map<int, std::string> aLook;
        const int aRow = row(iKey);
        for (int aColumn = 0; aColumn < DevCol::Count; ++aColumn)
            aLook[aColumn] = CellLook(_list->item(aRow, aColumn));
        return aLook;
    }
    QString cell(const std::string& iKey, int iColumn) const
    {
        const QTableWidgetItem* aItem = _list->item(row(iKey), iColumn);
        return aItem ? aItem->text() : QString("(none)");
    }
    void selectEventDevice(const std::string& iKey)
    {
        QTableWidget* aList = _window->deviceList().selectionList(BvDeviceList::Selection::Events);
        const int aRow = BvDeviceList::findDeviceLine(aList, QString::fromStdString(iKey));
        ASSERT_GE(aRow, 0);
        aList->selectRow(aRow);
        aList->setCurrentCell(aRow, DSelCol::Name);
    }
    std::vector<int> shownKeys() const
    {
        std::vector<int> aKeys;
        for (int aRow = 0; aRow < _window->events().eventList()->rowCount(); ++aRow)
            aKeys.push_back(_window->events().eventList()->item(aRow, 0)->text().toInt());
        return aKeys;
    }

    ScopedWorkFolder _folder;
    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<BelvaneUI> _window;
    QTableWidget* _list = nullptr;
    std::string _key;
};

TEST_F(EventsTest, EachReasonChangesExactlyItsCells)
{
    struct Case
    {
        const char* Name;
        std::string HandlerSuffix;
        std::string Reason;
        Json Attributes; // keyed reasons: the device's payload
        std::set<int> Changed;
    };
    const std::vector<Case> CASES = {
        { "statistics", "", "Statistics", { { "RxBytes", 123456 }, { "TxBytes", 789 }, { "Timestamp", RouterTime(0) } },
          { DevCol::Down, DevCol::Up, DevCol::DownRate, DevCol::UpRate } },
        { "inactive", "", "changed", { { "Active", "0" } }, { DevCol::Active } },
        { "address status", ".IPv4Address.1", "changed", { { "Status", "error" } }, { DevCol::IP } },
        { "status without an address handler", "", "changed", { { "Status", "error" } }, {} },
        { "new address", ".IPv4Address.1", "changed", { { "IPAddress", "10.1.2.3" } }, { DevCol::IP } },
        { "IPv6 address", ".IPv6Address.1", "changed", { { "IPAddress", "fe80::1" } }, {} },
        { "router name", "", "changed", { { "Name", "renamed-by-router" } }, { DevCol::LBName } },
        { "physical address", "", "changed", { { "PhysAddress", "02:00:00:00:00:99" } }, { DevCol::MAC } },
        { "name changed", "", "device_name_changed", { { "NewName", "new-name" } }, { DevCol::LBName } },
        { "ipv4 added", "", "ip_address_added",
          { { "Family", "ipv4" }, { "Address", "10.9.9.9" }, { "Status", "reachable" }, { "Reserved", true } }, { DevCol::IP } },
        { "ipv6 added", "", "ip_address_added", { { "Family", "ipv6" }, { "Address", "fe80::2" } }, {} },
        { "unhandled reason", "", "tag_added", { { "Tag", "x" } }, {} },
        { "added again", "", "device_added", { { "Key", "x" }, { "DiscoverySource", "ip_neigh" } }, {} },
    };
    const std::set<std::string> KEYED = { "Statistics", "device_name_changed", "ip_address_added", "device_added" };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.Name);
        // The marker is already on the device, so only the case's own cells may change.
        send(Event("Devices.Device." + _key, "tag_added", nullptr));
        const std::map<int, std::string> aBefore = lineLook(_key);
        const Json aAttributes = KEYED.count(aCase.Reason) ? Keyed(_key, aCase.Attributes) : aCase.Attributes;
        send(Event("Devices.Device." + _key + aCase.HandlerSuffix, aCase.Reason, aAttributes));
        ASSERT_GE(row(_key), 0);
        const std::map<int, std::string> aAfter = lineLook(_key);
        std::set<int> aChanged;
        for (const auto& [aColumn, aLook] : aAfter)
            if (aBefore.at(aColumn) != aLook)
                aChanged.insert(aColumn);
        EXPECT_EQ(aChanged, aCase.Changed);
    }
    // What the cells took.
    EXPECT_EQ(cell(_key, DevCol::LBName), "new-name");
    EXPECT_EQ(cell(_key, DevCol::IP), "10.9.9.9");
    EXPECT_TRUE(_list->item(row(_key), DevCol::IP)->font().bold());
    EXPECT_EQ(cell(_key, DevCol::MAC), "02:00:00:00:00:99");
    EXPECT_EQ(BvDeviceList::findDeviceLine(_window->deviceList().selectionList(BvDeviceList::Selection::Events), QString::fromStdString(_key)) >= 0, true);
}

TEST_F(EventsTest, DeviceUpdateRewritesTheLineFromTheRecord)
{
    Json aRecord = { { "Key", _key }, { "PhysAddress", _key }, { "Name", "updated" }, { "DiscoverySource", "ip_neigh" } };
    send(Event("Devices.Device." + _key, "wifi_device_updated", Keyed(_key, aRecord)));
    EXPECT_EQ(cell(_key, DevCol::LBName), "updated");
    // A record without "Active" is taken as complete: the device shows inactive.
    EXPECT_EQ(_list->item(row(_key), DevCol::Active)->data(Qt::UserRole).toInt(), 0);
}

TEST_F(EventsTest, StatisticsRatesFollowTheRoutersClock)
{
    struct Case
    {
        int Milliseconds;
        int Down;
        QString Rate;
    };
    const Case CASES[] = {
        { 4000, 900, "200.0 B/s" }, // 800 bytes in 4 s
        { 1900, 900, "800.0 B/s" }, // 1.9 s counts as 1 s
        { 500, 900, "" },           // under a second: no rate
        { 4000, 50, "" },           // a counter reset: no rate
    };
    int aBase = 0;
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.Rate.toStdString());
        aBase += 100000;
        send(Event("Devices.Device." + _key, "Statistics",
                   Keyed(_key, { { "RxBytes", 100 }, { "TxBytes", 10 }, { "Timestamp", RouterTime(aBase) } })));
        EXPECT_EQ(cell(_key, DevCol::DownRate), "") << "a first sample has no rate";
        send(Event("Devices.Device." + _key, "Statistics",
                   Keyed(_key, { { "RxBytes", aCase.Down }, { "TxBytes", 10 },
                                 { "Timestamp", RouterTime(aBase + aCase.Milliseconds) } })));
        EXPECT_EQ(cell(_key, DevCol::DownRate), aCase.Rate);
        EXPECT_EQ(cell(_key, DevCol::UpRate), "") << "an unchanged counter has no rate";
        if (aCase.Rate == "200.0 B/s")
        {
            EXPECT_EQ(_list->item(row(_key), DevCol::DownRate)->data(Qt::UserRole).toLongLong(), 200);
        }
        aBase += aCase.Milliseconds;
    }
    // A sample is kept for devices without a line too.
    send(Event("Devices.Device.02:AA:BB:CC:DD:EE", "Statistics", Keyed("02:AA:BB:CC:DD:EE", { { "RxBytes", 5 } })));
    EXPECT_NE(_window->deviceList().statsMap().find("02:AA:BB:CC:DD:EE"), nullptr);
}

TEST_F(EventsTest, MarkerSitsOnOneLineOnly)
{
    std::string aOther;
    for (const SimDevice& aDevice : _sim->network().devices())
        if (aDevice.key != _key && row(aDevice.key) >= 0)
            aOther = aDevice.key;
    auto aMarked = [&] {
        std::vector<std::string> aKeys;
        for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
            if (_list->item(aRow, DevCol::Event))
                aKeys.push_back(_list->item(aRow, DevCol::Key)->text().toStdString());
        return aKeys;
    };
    for (const std::string& aKey : { _key, aOther, _key })
        send(Event("Devices.Device." + aKey, "tag_added", nullptr));
    EXPECT_EQ(aMarked(), std::vector<std::string> { _key });
    // An event naming no device leaves the marker; one about an unlisted device takes it off the list.
    send(Event("Devices.Device.lan", "changed", { { "Name", "x" } }));
    EXPECT_EQ(aMarked(), std::vector<std::string> { _key });
    send(Event("Devices.Device.02:00:00:00:00:01", "tag_added", nullptr));
    EXPECT_TRUE(aMarked().empty());
    EXPECT_EQ(_window->deviceList().lastEventDeviceKey(), "02:00:00:00:00:01");
}

TEST_F(EventsTest, AddedDeviceComesFirstInTheThreeListsAndLaterUpdatesNameItsLink)
{
    const std::string aNew = "02:5E:A0:00:00:01";
    const SimDevice& aModel = *_sim->network().findDevice(_key);
    Json aRecord = _sim->network().deviceRecord(_key);
    aRecord["Key"] = aNew;
    aRecord["PhysAddress"] = aNew;
    aRecord["Name"] = "Newcomer";
    aRecord["DiscoverySource"] = "ip_neigh";
    aRecord["Active"] = true;
    aRecord["Index"] = "999";
    // A source the list does not show adds nothing.
    Json aSelf = aRecord;
    aSelf["DiscoverySource"] = "selflan";
    send(Event("Devices.Device." + aNew, "device_added", Keyed(aNew, aSelf)));
    EXPECT_LT(row(aNew), 0);

    send(Event("Devices.Device." + aNew, "wifi_device_added", Keyed(aNew, aRecord)));
    for (QTableWidget* aList : { _list, _window->deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), _window->deviceList().selectionList(BvDeviceList::Selection::Events) })
    {
        EXPECT_EQ(aList->item(0, 0)->text().toStdString(), aNew);
        EXPECT_EQ(BvDeviceList::findDeviceLine(aList, QString::fromStdString(aNew)), 0);
        EXPECT_GE(BvDeviceList::findDeviceLine(aList, QString::fromStdString(_key)), 1) << "the index follows the shift";
    }
    EXPECT_EQ(cell(aNew, DevCol::Link), "Unknown");
    EXPECT_EQ(cell(aNew, DevCol::LBName), "Newcomer");

    Json aUpdate = aRecord;
    aUpdate["ULinks"] = Json::array({ aModel.interfaceKey });
    send(Event("Devices.Device." + aNew, "device_updated", Keyed(aNew, aUpdate)));
    EXPECT_EQ(cell(aNew, DevCol::Link), cell(_key, DevCol::Link));
    EXPECT_NE(cell(aNew, DevCol::Link), "Unknown");
}

TEST_F(EventsTest, BufferShownInTheEventsTab)
{
    for (int aIndex = 1; aIndex <= 12; ++aIndex)
        send(Event("Devices.Device." + _key, "tag_added", { { "N", aIndex } }));
    selectEventDevice(_key);
    std::vector<int> aExpected;
    for (int aKey = 12; aKey >= 1; --aKey)
        aExpected.push_back(aKey);
    EXPECT_EQ(shownKeys(), aExpected);

    // While selected, new events come on top; past 100, the buffer drops the oldest and so does the
    // list, which never holds more than the buffer (it would grow for as long as the device is shown).
    for (int aIndex = 13; aIndex <= 101; ++aIndex)
        send(Event("Devices.Device." + _key, "tag_added", { { "N", aIndex } }));
    ASSERT_EQ(_window->events().eventList()->rowCount(), 100);
    EXPECT_EQ(shownKeys().front(), 101);
    EXPECT_EQ(shownKeys().back(), 2);
    const BvEventRecord* aRecord = _window->events()._eventBuffer.find(_key);
    ASSERT_NE(aRecord, nullptr);
    EXPECT_EQ(aRecord->Events.size(), 100u);
    EXPECT_EQ(aRecord->Events.back().Key, 2);
    EXPECT_EQ(aRecord->Sequence, 102);
    _window->deviceList().selectionList(BvDeviceList::Selection::Events)->clearSelection();
    _window->deviceList().selectionList(BvDeviceList::Selection::Events)->setCurrentCell(-1, -1);
    selectEventDevice(_key);
    EXPECT_EQ(_window->events().eventList()->rowCount(), 100);

    // "<None>": events naming no device and unhandled events of devices without a line.
    send(Event("Devices.Device.lan", "changed", { { "Enable", true } }));
    send(Event("Devices.Device.02:00:00:00:00:07", "tag_added", nullptr));
    send(Event("Devices.Device.02:00:00:00:00:07", "changed", { { "Active", "1" } }));
    selectEventDevice(NONE_DEVICE_KEY);
    EXPECT_EQ(shownKeys(), (std::vector<int> { 2, 1 }));
    EXPECT_EQ(_window->events().eventList()->item(1, 2)->text(), "changed");
    EXPECT_NE(_window->events()._eventBuffer.find("02:00:00:00:00:07"), nullptr) << "a changed event stays with its device";

    // A reason the program does not follow, longer than those it does, shows whole, also once the
    // sort mark moved (which fits the columns again).
    selectEventDevice(_key);
    const std::string LONG_REASON = "device_location_changed_by_a_router_of_tomorrow";
    send(Event("Devices.Device." + _key, LONG_REASON, nullptr));
    QTableWidget* aList = _window->events().eventList();
    const auto aFits = [&] {
        return aList->columnWidth(2) >= ColumnWidthFor(aList->horizontalHeader(), 2, { QString::fromStdString(LONG_REASON) });
    };
    EXPECT_EQ(aList->item(0, 2)->text().toStdString(), LONG_REASON);
    EXPECT_TRUE(aFits());
    aList->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_TRUE(aFits());
    aList->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_TRUE(aFits());
}

// A new line of the shown device takes its place in the list's order, whatever column the user
// sorted by, without sorting the list.
TEST_F(EventsTest, NewLinesTakeTheirPlaceWithoutSortingTheList)
{
    selectEventDevice(_key);
    QTableWidget* aList = _window->events().eventList();
    int aLayouts = 0;
    // The connections end with this receiver, before the counters they write.
    QObject aCounting;
    QObject::connect(aList->model(), &QAbstractItemModel::layoutChanged, &aCounting, [&] { ++aLayouts; });
    struct Case
    {
        const char* What;
        int Column; // 0: the hidden number, 2: the reason
        Qt::SortOrder Order;
    };
    const Case CASES[] = {
        { "newest first", 0, Qt::DescendingOrder },
        { "by reason", 2, Qt::AscendingOrder },
        { "by reason, descending", 2, Qt::DescendingOrder },
    };
    const char* const REASONS[] = { "tag_added", "changed", "device_location_changed", "changed", "Statistics", "dhcp_lease_renewed" };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.What);
        aList->sortItems(aCase.Column, aCase.Order);
        aLayouts = 0;
        const int aBefore = aList->rowCount();
        std::vector<Json> aBatch;
        for (const char* aReason : REASONS)
            aBatch.push_back(Event("Devices.Device." + _key, aReason, { { "N", 1 } }));
        _window->events().processLiveboxEvents(std::move(aBatch));
        EXPECT_EQ(aLayouts, 0);
        ASSERT_EQ(aList->rowCount(), aBefore + 6);
        for (int aRow = 1; aRow < aList->rowCount(); ++aRow)
        {
            const QTableWidgetItem* aAbove = aList->item(aRow - 1, aCase.Column);
            const QTableWidgetItem* aBelow = aList->item(aRow, aCase.Column);
            ASSERT_TRUE(aAbove && aBelow);
            EXPECT_FALSE(aCase.Order == Qt::AscendingOrder ? *aBelow < *aAbove : *aAbove < *aBelow) << "row " << aRow;
        }
    }
}

// Sorts that events cause are paced: a list is sorted again at most once a second, its rows staying
// where they are (and found there) meanwhile with the sort mark shown; a click on a header sorts at once.
TEST_F(EventsTest, SortsThatEventsCauseArePacedAndAHeaderClickSortsAtOnce)
{
    const std::vector<std::string> aKeys = activeKeys(3);
    ASSERT_EQ(aKeys.size(), 3u);
    int aLayouts = 0;
    // The connections end with this receiver, before the counters they write.
    QObject aCounting;
    QObject::connect(_list->model(), &QAbstractItemModel::layoutChanged, &aCounting, [&] { ++aLayouts; });
    _list->sortItems(DevCol::Active, Qt::DescendingOrder);
    _list->horizontalHeader()->setSortIndicator(DevCol::Active, Qt::DescendingOrder);
    aLayouts = 0;
    const auto aLeave = [&](const std::string& iKey) {
        std::vector<Json> aBatch;
        aBatch.push_back(Event("Devices.Device." + iKey, "changed", { { "Active", "0" } }));
        _window->events().processLiveboxEvents(std::move(aBatch));
    };
    const auto aInOrder = [&] {
        for (int aRow = 1; aRow < _list->rowCount(); ++aRow)
            if (*_list->item(aRow - 1, DevCol::Active) < *_list->item(aRow, DevCol::Active))
                return false;
        return true;
    };
    const auto aFoundWhereTheyAre = [&] {
        for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
            if (row(_list->item(aRow, DevCol::Key)->text().toStdString()) != aRow)
                return false;
        return true;
    };

    // The first sort in a while happens when the batch ends.
    aLeave(aKeys[0]);
    EXPECT_EQ(aLayouts, 1);
    EXPECT_TRUE(_list->isSortingEnabled());
    EXPECT_TRUE(aInOrder());

    // The next one, within the second, waits; the line stays where it is and is found there.
    aLayouts = 0;
    const int aRowBefore = row(aKeys[1]);
    aLeave(aKeys[1]);
    EXPECT_EQ(aLayouts, 0);
    EXPECT_EQ(row(aKeys[1]), aRowBefore);
    EXPECT_EQ(_list->item(aRowBefore, DevCol::Active)->data(Qt::UserRole).toInt(), 0);
    EXPECT_TRUE(aFoundWhereTheyAre());
    EXPECT_TRUE(_list->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(_list->horizontalHeader()->sortIndicatorSection(), DevCol::Active);
    // ... and comes once the second has passed.
    EXPECT_TRUE(BvWaitUntil([&] { return _list->isSortingEnabled(); }, std::chrono::seconds(5)));
    EXPECT_EQ(aLayouts, 1);
    EXPECT_TRUE(aInOrder());
    EXPECT_TRUE(aFoundWhereTheyAre());

    // A click on another header while a sort waits sorts by that column at once.
    aLeave(aKeys[2]);
    ASSERT_FALSE(_list->isSortingEnabled()) << "the sort waits";
    _list->horizontalHeader()->setSortIndicator(DevCol::LBName, Qt::AscendingOrder);
    EXPECT_TRUE(_list->isSortingEnabled());
    for (int aRow = 1; aRow < _list->rowCount(); ++aRow)
        EXPECT_FALSE(*_list->item(aRow, DevCol::LBName) < *_list->item(aRow - 1, DevCol::LBName)) << aRow;
    EXPECT_TRUE(aFoundWhereTheyAre());
}

// A sort that waits runs at the end of the first batch that ends once its time has come, whatever
// that batch writes: the list then repaints once for the batch and the sort.
TEST_F(EventsTest, AWaitingSortRunsWithTheFirstBatchOnceItsTimeHasCome)
{
    const std::vector<std::string> aKeys = activeKeys(2);
    ASSERT_EQ(aKeys.size(), 2u);
    int aLayouts = 0;
    QObject aCounting;
    QObject::connect(_list->model(), &QAbstractItemModel::layoutChanged, &aCounting, [&] { ++aLayouts; });
    _list->sortItems(DevCol::Active, Qt::DescendingOrder);
    _list->horizontalHeader()->setSortIndicator(DevCol::Active, Qt::DescendingOrder);
    constexpr std::chrono::milliseconds INTERVAL { 400 };
    _window->deviceList().setResortInterval(INTERVAL);
    const auto aSend = [&](const std::string& iKey, const char* iReason, Json iAttributes) {
        std::vector<Json> aBatch;
        aBatch.push_back(Event("Devices.Device." + iKey, iReason, std::move(iAttributes)));
        _window->events().processLiveboxEvents(std::move(aBatch));
    };

    aSend(aKeys[0], "changed", { { "Active", "0" } });
    aLayouts = 0;
    aSend(aKeys[1], "changed", { { "Active", "0" } });
    EXPECT_EQ(aLayouts, 0) << "the sort waits";
    // The event loop does not turn meanwhile: only a batch can sort.
    std::this_thread::sleep_for(INTERVAL);
    aSend(aKeys[0], "tag_added", { { "Tag", "lan" } });
    EXPECT_EQ(aLayouts, 1);
    EXPECT_TRUE(_list->isSortingEnabled());
    const QElapsedTimer aWaited = [] { QElapsedTimer aTimer; aTimer.start(); return aTimer; }();
    BvWaitUntil([&] { return aWaited.elapsed() >= 2 * INTERVAL.count(); }, std::chrono::seconds(5));
    EXPECT_EQ(aLayouts, 1) << "its timer does not sort again";
}

// The events of one reply are one batch: a cell they do not name is not touched, no change covers a
// range of cells, and the list is sorted again only when they write its sorted column, then once for
// the whole batch, with every line found where it now is.
TEST_F(EventsTest, ABatchChangesOnlyItsCellsAndSortsAtMostOnce)
{
    const std::vector<std::string> aKeys = activeKeys(8);
    ASSERT_GE(aKeys.size(), 3u);
    int aLayouts = 0;
    std::set<int> aColumns;
    bool aRange = false;
    // The connections end with this receiver, before the counters they write.
    QObject aCounting;
    QObject::connect(_list->model(), &QAbstractItemModel::layoutChanged, &aCounting, [&] { ++aLayouts; });
    QObject::connect(_list->model(), &QAbstractItemModel::modelReset, &aCounting, [&] { aLayouts += 100; });
    QObject::connect(_list->model(), &QAbstractItemModel::dataChanged, &aCounting, [&](const QModelIndex& iFirst, const QModelIndex& iLast) {
        aRange = aRange || iFirst != iLast;
        aColumns.insert(iFirst.column());
    });
    struct Case
    {
        const char* What;
        int SortColumn;
        std::function<Json(const std::string&, int)> Make;
        std::set<int> Columns; // besides the marker's
        int Layouts;
    };
    const Case CASES[] = {
        { "traffic, sorted by activity", DevCol::Active,
          [](const std::string& iKey, int iRound) {
              return Event("Devices.Device." + iKey, "Statistics",
                           Keyed(iKey, { { "RxBytes", 1000 * iRound }, { "TxBytes", 10 * iRound }, { "Timestamp", RouterTime(2000 * iRound) } }));
          },
          { DevCol::Down, DevCol::Up, DevCol::DownRate, DevCol::UpRate }, 0 },
        { "activity, sorted by name", DevCol::LBName,
          [](const std::string& iKey, int) { return Event("Devices.Device." + iKey, "changed", { { "Active", "0" } }); },
          { DevCol::Active }, 0 },
        { "activity, sorted by activity", DevCol::Active,
          [](const std::string& iKey, int) { return Event("Devices.Device." + iKey, "changed", { { "Active", "1" } }); },
          { DevCol::Active }, 1 },
    };
    int aRound = 0;
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.What);
        _list->sortItems(aCase.SortColumn, Qt::DescendingOrder);
        _list->horizontalHeader()->setSortIndicator(aCase.SortColumn, Qt::DescendingOrder);
        ++aRound;
        aLayouts = 0;
        aColumns.clear();
        std::vector<Json> aBatch;
        for (const std::string& aKey : aKeys)
            aBatch.push_back(aCase.Make(aKey, aRound));
        _window->events().processLiveboxEvents(std::move(aBatch));
        EXPECT_EQ(aLayouts, aCase.Layouts);
        EXPECT_FALSE(aRange) << "no change of a whole range of cells";
        aColumns.erase(DevCol::Event);
        EXPECT_EQ(aColumns, aCase.Columns);
        EXPECT_TRUE(_list->isSortingEnabled());
        for (int aRow = 1; aRow < _list->rowCount(); ++aRow)
        {
            const QTableWidgetItem* aAbove = _list->item(aRow - 1, aCase.SortColumn);
            const QTableWidgetItem* aBelow = _list->item(aRow, aCase.SortColumn);
            if (aAbove && aBelow)
            {
                EXPECT_FALSE(*aAbove < *aBelow) << "row " << aRow;
            }
        }
        for (int aRow = 0; aRow < _list->rowCount(); ++aRow)
            EXPECT_EQ(row(_list->item(aRow, DevCol::Key)->text().toStdString()), aRow);
    }
}

TEST_F(EventsTest, DetailShowsTheWholePayloadAsPlainText)
{
    std::string aLong(400, 'x');
    send(Event("Devices.Device." + _key + ".<b>bold</b>", "tag_added", { { "Text", "<i>" + aLong + "</i>" } }));
    selectEventDevice(_key);
    ASSERT_EQ(_window->events().eventList()->rowCount(), 1);
    EXPECT_EQ(_window->events().eventList()->item(0, 3)->text().size(), 256);

    const BvEventEntry* aEntry = _window->events()._eventBuffer.findEntry(_key, 1);
    ASSERT_NE(aEntry, nullptr);
    const std::unique_ptr<QTextDocument> aDoc = BvEvents::eventDetailDocument(*aEntry);
    const QString aText = aDoc->toPlainText();
    EXPECT_TRUE(aText.contains(".<b>bold</b>")) << "markup from the router is shown, not applied";
    EXPECT_TRUE(aText.contains(QString::fromStdString("\"Text\": \"<i>" + aLong + "</i>\"")));
    EXPECT_TRUE(aText.contains("Reason: tag_added\n\nAttributes:\n{\n  \"Text\""));
    // Labels bold in Tahoma, values in Courier New.
    const QTextBlock aFirst = aDoc->begin();
    bool aSawBoldLabel = false, aSawPlainValue = false;
    for (auto aIt = aFirst.begin(); !aIt.atEnd(); ++aIt)
    {
        const QTextFragment aFragment = aIt.fragment();
        if (aFragment.text().startsWith("Raised"))
            aSawBoldLabel = aFragment.charFormat().font().bold() && aFragment.charFormat().font().family() == "Tahoma";
        else
            aSawPlainValue = !aFragment.charFormat().font().bold() && aFragment.charFormat().font().family() == "Courier New";
    }
    EXPECT_TRUE(aSawBoldLabel);
    EXPECT_TRUE(aSawPlainValue);

    send(Event("Devices.Device." + _key, "tag_added", nullptr));
    const std::unique_ptr<QTextDocument> aNull = BvEvents::eventDetailDocument(*_window->events()._eventBuffer.findEntry(_key, 2));
    EXPECT_TRUE(aNull->toPlainText().endsWith("Attributes:\nnull"));
}

TEST_F(EventsTest, MalformedEventsNeverCrash)
{
    // As deep as any reply the parser lets through: the reply, its "events", the event, "data" and
    // "object" hold the attributes, which take the rest of the depth.
    Json aDeep = Json::array();
    for (int aLevel = 1; aLevel < MAX_JSON_DEPTH - 5; ++aLevel)
        aDeep = Json::array({ std::move(aDeep) });
    Json aHuge = Json::object();
    for (int aIndex = 0; aIndex < 20000; ++aIndex)
        aHuge["k" + std::to_string(aIndex)] = std::string(50, 'y');
    const std::string aHandler = "Devices.Device." + _key;
    const Json CASES[] = {
        Json::object(),
        Json(42),
        { { "data", "text" } },
        { { "data", { { "handler", 7 } } } },
        { { "data", { { "handler", aHandler }, { "object", "x" } } } },
        { { "data", { { "handler", aHandler }, { "object", { { "reason", 5 } } } } } },
        Event(aHandler, "Statistics", "not an object"),
        Event(aHandler, "Statistics", Keyed(_key, "not an object")),
        Event(aHandler, "Statistics", Keyed(_key, { { "RxBytes", "many" }, { "Timestamp", 12 } })),
        Event(aHandler, "changed", Json::array({ 1, 2 })),
        Event(aHandler, "changed", { { "Active", 0 }, { "Name", Json::array() }, { "IPAddress", nullptr } }),
        Event(aHandler, "device_updated", Keyed(_key, { { "ULinks", "eth0" }, { "Active", "yes" } })),
        Event(aHandler, "device_updated", Keyed(_key, { { "ULinks", Json::array({ 3 }) } })),
        Event(aHandler, "device_added", Keyed(_key, Json::array())),
        Event("Devices.Device.02:11:22:33:44:55", "device_added", Keyed("02:11:22:33:44:55", { { "DiscoverySource", "import" } })),
        Event(aHandler, "ip_address_added", Keyed(_key, { { "Family", "ipv4" }, { "Address", 1 }, { "Reserved", "no" } })),
        Event(aHandler, "device_name_changed", Keyed(_key, { { "NewName", 3 } })),
        Event("no mac here", "changed", aHuge),
        Event(aHandler, "tag_added", aDeep),
    };
    selectEventDevice(_key);
    for (const Json& aCase : CASES)
        send(aCase);
    EXPECT_GE(_window->events().eventList()->rowCount(), 10);
    // The deeply nested entry shows in the list and its detail can be built.
    const BvEventRecord* aRecord = _window->events()._eventBuffer.find(_key);
    ASSERT_NE(aRecord, nullptr);
    EXPECT_FALSE(BvEvents::eventDetailDocument(aRecord->Events.front())->isEmpty());
}

TEST_F(EventsTest, WorkerFeedsTheWindowAcrossAnExpiredContextAndCloseDoesNotWaitForThePoll)
{
    // Events pushed by the router reach the list through the worker.
    Pump(300ms);
    _sim->pushEvent(Event("Devices.Device." + _key, "Statistics", Keyed(_key, { { "RxBytes", 4096 } })));
    ASSERT_TRUE(WaitUntil([&] { return cell(_key, DevCol::Down) == "4.0 KB"; })) << cell(_key, DevCol::Down).toStdString();

    // The context expires: the worker signs in again and follows a new channel.
    _sim->invalidateContexts();
    _sim->injectReply("event", 200, R"({"error": 13, "description": "Permission denied"})", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(WaitUntil([&] { return _sim->contextsCreated() >= 2; }, 10s));
    Pump(500ms);
    testing::internal::GetCapturedStderr();
    _sim->pushEvent(Event("Devices.Device." + _key, "device_name_changed", Keyed(_key, { { "NewName", "after-expiry" } })));
    EXPECT_TRUE(WaitUntil([&] { return cell(_key, DevCol::LBName) == "after-expiry"; }, 10s));

    // A poll is pending (held 30 s): closing aborts it instead of waiting for the router.
    Pump(300ms);
    QElapsedTimer aTimer;
    aTimer.start();
    _window->close();
    const qint64 aElapsed = aTimer.elapsed();
    EXPECT_EQ(_window->liveboxEventWorker().worker(), nullptr);
    EXPECT_LT(aElapsed, 10000) << "closing waited for the held poll";
    RecordProperty("close_ms", std::to_string(aElapsed));
}
}
