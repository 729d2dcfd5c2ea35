// What the presence tracker makes of a device list and of each router event, as the window dispatches
// them: listed devices only, access points from the topology and the events that move them, traffic
// counters, and the router's time only when it is plausible.

#include "core/BvJournal/BvPresence.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace
{
// A fixed clock in milliseconds since the epoch, passed to every load and event so times compare
// exactly.
constexpr std::int64_t NOW = 1'800'000'000'000;

// A router with a port, a 5 GHz band and a repeater whose own 5 GHz band serves one device.
const Json TOPOLOGY = Json::parse(R"([{
    "Key": "HGW", "DiscoverySource": "selfhgw", "Name": "Livebox",
    "Children": [
        { "Key": "eth1", "DiscoverySource": "selflan", "InterfaceType": "Ethernet", "NetDevName": "eth1",
          "Children": [ { "Key": "AA:00:00:00:00:01", "DiscoverySource": "import", "Name": "PC" } ] },
        { "Key": "wl0", "DiscoverySource": "selflan", "InterfaceType": "802.11", "OperatingFrequencyBand": "5GHz",
          "Children": [
              { "Key": "AA:00:00:00:00:02", "DiscoverySource": "import", "Name": "Phone" },
              { "Key": "AA:00:00:00:00:0F", "DiscoverySource": "import", "Name": "RW",
                "Children": [ { "Key": "_R_wl0", "DiscoverySource": "ssw", "InterfaceType": "802.11",
                                "OperatingFrequencyBand": "5GHz",
                                "Children": [ { "Key": "AA:00:00:00:00:03", "DiscoverySource": "assoc_dev", "Name": "Plug" } ] } ] }
          ] }
    ] }])");

Json Record(const std::string& iKey, const std::string& iName, bool iActive, const std::string& iSource = "import")
{
    return { { "Key", iKey }, { "DiscoverySource", iSource }, { "Name", iName }, { "Active", iActive },
             { "IPv4Address", Json::array({ { { "Address", "192.168.1." + iKey.substr(iKey.size() - 1) } } }) } };
}

// Five records. The "selflan" one is the router's own entry, which the tracker does not follow, so
// a load gives four observations.
const Json DEVICES = Json::array({ Record("AA:00:00:00:00:01", "PC", true), Record("AA:00:00:00:00:02", "Phone", true),
                                   Record("AA:00:00:00:00:03", "Plug", false), Record("AA:00:00:00:00:0F", "RW", true),
                                   Record("lan", "lan", true, "selflan") });

// Wraps handler, reason and attributes in the data/object shape that DispatchLiveboxEvent reads.
Json Event(const std::string& iHandler, const std::string& iReason, Json iAttributes)
{
    return { { "data", { { "handler", iHandler }, { "object", { { "reason", iReason }, { "attributes", std::move(iAttributes) } } } } } };
}

// Puts the payload under the device's key, the shape some reasons carry their record in.
Json Keyed(const std::string& iKey, Json iPayload)
{
    Json aAttributes = Json::object();
    aAttributes[iKey] = std::move(iPayload);
    return aAttributes;
}

// Reduces a journal item to its presence observation. It gives nothing for no item or for a
// traffic item.
std::optional<BvPresenceObservation> Presence(const std::optional<BvJournalItem>& iItem)
{
    if (!iItem || !std::holds_alternative<BvPresenceObservation>(*iItem))
        return std::nullopt;
    return std::get<BvPresenceObservation>(*iItem);
}

class PresenceTest : public testing::Test
{
protected:
    // Every test starts from a fresh load with the LB5 port labels, so eth1 is labelled Eth2.
    void SetUp() override { _items = _tracker.loadDevices(DEVICES, TOPOLOGY, INTF_NAME_MAP_LB5, NOW); }

    std::optional<BvJournalItem> send(const Json& iEvent)
    {
        // Routes the event through the window's dispatcher (with null as its second argument)
        // before the tracker, so tests cover the same path real events take.
        return _tracker.processEvent(DispatchLiveboxEvent(iEvent, nullptr), NOW);
    }

    BvPresenceTracker _tracker;
    std::vector<BvJournalItem> _items;
};
}

TEST_F(PresenceTest, ALoadObservesEachListedDeviceWithItsAccessPoint)
{
    // Four items, in list order; the "lan" entry is not followed.
    ASSERT_EQ(_items.size(), 4u);
    const auto& aPc = std::get<BvPresenceObservation>(_items[0]);
    EXPECT_TRUE(aPc.FromLoad);
    EXPECT_EQ(aPc.Time, NOW);
    EXPECT_EQ(aPc.Active, true);
    EXPECT_EQ(aPc.Name, "PC");
    EXPECT_EQ(aPc.Address, "192.168.1.1");
    ASSERT_TRUE(aPc.AccessPoint);
    // The PC hangs on the router's eth1 port. The LB5 map labels it Eth2, so the name is "Livebox
    // Eth2", and the device is the router's key "HGW".
    EXPECT_EQ(*aPc.AccessPoint, (BvAccessPoint { "eth1", "Livebox Eth2", "HGW" }));
    EXPECT_EQ(std::get<BvPresenceObservation>(_items[1]).AccessPoint->Name, "Livebox Wifi 5GHz");
    const auto& aPlug = std::get<BvPresenceObservation>(_items[2]);
    EXPECT_EQ(aPlug.Active, false);
    // A device behind the repeater gets the repeater's name plus its band ("RW Wifi 5GHz") and the
    // repeater's key as device.
    EXPECT_EQ(*aPlug.AccessPoint, (BvAccessPoint { "_R_wl0", "RW Wifi 5GHz", "AA:00:00:00:00:0F" }));
    EXPECT_FALSE(_tracker.isListed("lan"));

    // A failed device list follows nobody until the next load.
    EXPECT_TRUE(_tracker.loadDevices(nullptr, TOPOLOGY, INTF_NAME_MAP_LB5, NOW).empty());
    EXPECT_FALSE(send(Event("Devices.Device.AA:00:00:00:00:01", "changed", { { "Active", "0" } })));
}

TEST_F(PresenceTest, EventsGiveWhatChanged)
{
    const std::string PHONE = "AA:00:00:00:00:02";
    const std::string HANDLER = "Devices.Device." + PHONE;
    struct Case
    {
        const char* What;
        Json Event;
        std::optional<bool> Active;
        std::optional<std::string> Name;
        std::optional<std::string> Address;
    };
    // Only the fields the event reports are set. An IPv6 address change reports none of them, so
    // it gives no observation.
    const Case CASES[] = {
        { "gone", Event(HANDLER, "changed", { { "Active", "0" } }), false, {}, {} },
        { "back", Event(HANDLER, "changed", { { "Active", "1" } }), true, {}, {} },
        { "a new address", Event(HANDLER + ".IPv4Address.1", "changed", { { "IPAddress", "192.168.1.77" } }), {}, {}, "192.168.1.77" },
        { "an IPv6 address", Event(HANDLER + ".IPv6Address.1", "changed", { { "IPAddress", "fe80::1" } }), {}, {}, {} },
        { "a router name", Event(HANDLER, "device_name_changed", Keyed(PHONE, { { "NewName", "Phone 2" } })), {}, "Phone 2", {} },
        { "a name in a changed event", Event(HANDLER, "changed", { { "Name", "Phone 3" } }), {}, "Phone 3", {} },
        { "an address added", Event(HANDLER, "ip_address_added", Keyed(PHONE, { { "Family", "ipv4" }, { "Address", "192.168.1.78" } })), {}, {}, "192.168.1.78" },
    };
    for (const Case& aCase : CASES)
    {
        const std::optional<BvJournalItem> aItem = send(aCase.Event);
        const std::optional<BvPresenceObservation> aSeen = Presence(aItem);
        // An observation is expected exactly when some field is; otherwise the event must give
        // nothing.
        const bool aNews = aCase.Active || aCase.Name || aCase.Address;
        ASSERT_EQ(aSeen.has_value(), aNews) << aCase.What;
        if (!aSeen)
            continue;
        EXPECT_EQ(aSeen->Key, PHONE) << aCase.What;
        EXPECT_EQ(aSeen->Active, aCase.Active) << aCase.What;
        EXPECT_EQ(aSeen->Name, aCase.Name) << aCase.What;
        EXPECT_EQ(aSeen->Address, aCase.Address) << aCase.What;
        // Events never carry an access point, and only loads set FromLoad.
        EXPECT_FALSE(aSeen->AccessPoint) << aCase.What;
        EXPECT_FALSE(aSeen->FromLoad) << aCase.What;
    }
    // Reasons nobody follows, events of no device and of devices the list does not show give nothing.
    EXPECT_FALSE(send(Event(HANDLER, "tag_added", { { "Tag", "x" } })));
    EXPECT_FALSE(send(Event("Devices.Device.lan", "changed", { { "Active", "0" } })));
    EXPECT_FALSE(send(Event("Devices.Device.BB:00:00:00:00:09", "changed", { { "Active", "0" } })));
    // A "changed" event holding only fields the tracker does not follow gives nothing.
    EXPECT_FALSE(send(Event(HANDLER, "changed", { { "Status", "reachable" } })));
}

TEST_F(PresenceTest, UpdatesMoveDevicesAndRenamedRepeatersRenameTheirAccessPoints)
{
    const std::string PHONE = "AA:00:00:00:00:02";
    // The router moves the phone to the repeater's band.
    Json aRecord = Record(PHONE, "Phone", true);
    // "ULinks" names the repeater's 5 GHz band, so the observation resolves that band and the
    // repeater behind it.
    aRecord["ULinks"] = Json::array({ "_R_wl0" });
    const std::optional<BvPresenceObservation> aMoved = Presence(send(Event("Devices.Device." + PHONE, "wifi_device_updated", Keyed(PHONE, aRecord))));
    ASSERT_TRUE(aMoved);
    EXPECT_EQ(aMoved->Active, true);
    ASSERT_TRUE(aMoved->AccessPoint);
    EXPECT_EQ(aMoved->AccessPoint->Key, "_R_wl0");
    EXPECT_EQ(aMoved->AccessPoint->Device, "AA:00:00:00:00:0F");

    // The repeater is renamed: what hangs on it is reached through the new name.
    EXPECT_TRUE(Presence(send(Event("Devices.Device.AA:00:00:00:00:0F", "changed", { { "Name", "Upstairs" } }))));
    // This record has no ULinks, yet the phone is still reported on the repeater's band, named
    // from the repeater's new name plus " Wifi 5GHz".
    const std::optional<BvPresenceObservation> aAfter = Presence(send(Event("Devices.Device." + PHONE, "device_updated", Keyed(PHONE, Record(PHONE, "Phone", true)))));
    ASSERT_TRUE(aAfter && aAfter->AccessPoint);
    EXPECT_EQ(aAfter->AccessPoint->Name, "Upstairs Wifi 5GHz");

    // An update without "Active" shows the device inactive, as the device list does.
    Json aBare = { { "Key", PHONE }, { "Name", "Phone" } };
    EXPECT_EQ(Presence(send(Event("Devices.Device." + PHONE, "device_updated", Keyed(PHONE, aBare))))->Active, false);
}

TEST_F(PresenceTest, ANewDeviceIsFollowedFromItsArrival)
{
    const std::string NEW = "02:5E:A0:00:00:01";
    // A device added from a source the list shows ("ip_neigh") starts being followed with no
    // access point known yet.
    const std::optional<BvPresenceObservation> aSeen = Presence(send(Event("Devices.Device." + NEW, "device_added", Keyed(NEW, Record(NEW, "New", true, "ip_neigh")))));
    ASSERT_TRUE(aSeen);
    EXPECT_EQ(aSeen->Name, "New");
    EXPECT_FALSE(aSeen->AccessPoint);
    EXPECT_TRUE(_tracker.isListed(NEW));
    EXPECT_TRUE(Presence(send(Event("Devices.Device." + NEW, "changed", { { "Active", "0" } }))));
    // One the device list would not show is not followed.
    const std::string SELF = "02:5E:A0:00:00:02";
    // A "selflan" device is not followed, so its arrival gives nothing.
    EXPECT_FALSE(send(Event("Devices.Device." + SELF, "device_added", Keyed(SELF, Record(SELF, "x", true, "selflan")))));
}

TEST_F(PresenceTest, TrafficCountersAndTheRoutersTime)
{
    const std::string PC = "AA:00:00:00:00:01";
    const std::optional<BvJournalItem> aItem = send(Event("Devices.Device." + PC, "Statistics",
                                                          Keyed(PC, { { "RxBytes", 1000 }, { "TxBytes", 200 }, { "Timestamp", "2027-01-15T08:00:10Z" } })));
    ASSERT_TRUE(aItem);
    // A "Statistics" event gives a traffic observation rather than a presence one: RxBytes becomes
    // Down, TxBytes becomes Up, and the timestamp text is kept as given.
    const auto* aTraffic = std::get_if<BvTrafficObservation>(&*aItem);
    ASSERT_TRUE(aTraffic);
    EXPECT_EQ(aTraffic->Down, 1000);
    EXPECT_EQ(aTraffic->Up, 200);
    EXPECT_EQ(aTraffic->Timestamp, "2027-01-15T08:00:10Z");
    // Statistics for a device that is not listed give nothing.
    EXPECT_FALSE(send(Event("Devices.Device.BB:00:00:00:00:09", "Statistics", Keyed("BB:00:00:00:00:09", { { "RxBytes", 1 } }))));

    // A record's "LastChanged" dates its entries only when it is close to now.
    const std::string aRecent = QDateTime::fromMSecsSinceEpoch(NOW - 30000, QTimeZone::utc()).toString(Qt::ISODate).toStdString();
    Json aRecord = Record(PC, "PC", true);
    aRecord["LastChanged"] = aRecent;
    EXPECT_EQ(Presence(send(Event("Devices.Device." + PC, "device_updated", Keyed(PC, aRecord))))->Time, NOW - 30000);
    aRecord["LastChanged"] = "2026-01-08T09:13:29Z";
    // A LastChanged far from NOW is not used, so the entry is dated NOW.
    EXPECT_EQ(Presence(send(Event("Devices.Device." + PC, "device_updated", Keyed(PC, aRecord))))->Time, NOW);
    // Text that is not a time falls back to the time it was given.
    EXPECT_EQ(EventTime("not a time", NOW), NOW);
}
