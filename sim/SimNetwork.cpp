/*
 * Builds a simulated home network for one router model and renders it as the JSON the router's web
 * service returns: device lists and records, the topology tree, station counters and device
 * information. The constructor fills _devices from a fixed table, links each row to a router
 * interface, the switch or the repeater, then grows or cuts the list, hands out repeater addresses
 * and builds the router's own entries from a capture. Devices name their parents by key, and the
 * switch and repeater must sit at positions 1 and 2 while the list is built and grown. Replies are
 * computed on each call from these members and the elapsed time.
 */
#include "SimNetwork.h"

#include "SimCapture.inc"
#include "SimProfile.h"
#include "core/BvConfig/BvModels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>

namespace
{
// buildOwnEntries looks for this marker, and only string values exactly equal to it are filled in.
const std::string REDACTED = "**REDACTED**";
// Only a device with this product class counts as a repeater in isRepeater and repeaters().
// setRepeaters clears it when no repeater address is given.
const std::string REPEATER_PRODUCT_CLASS = "WIFI6REPSERCOMM";
// The repeater answers the same web service; the program will contact it at the address the
// router reports, so that address stays on the loopback network.
const std::string REPEATER_ADDRESS = "127.0.0.2";

// These strings are written into records and also searched by devicesReply(iTag), so a tag added
// here is found by that filter.
const char* TAGS_ETH = "lan edev mac physical flowstats ipv4 ipv6 dhcp eth events";
const char* TAGS_WIFI = "lan edev mac physical ssw_sta flowstats ipv4 ipv6 dhcp mdns events wifi";
const char* TAGS_REPEATER =
    "lan mac physical flowstats orange information ipv4 ipv6 dhcp hnid ssw ssw_sta eth manageable events";

// Where a device of the default network is linked.
enum class Attach { RouterEth, RouterWifi, Switch, RepeaterEth, RepeaterWifi };

// Each row describes one default device. snr is used only for rows that end up on a band, and down
// and up feed the station counters.
struct DefaultDevice
{
    const char* name;
    const char* type;
    const char* source;
    Attach attach;
    int slot;           // port index, or band index (0 2.4 GHz, 1 5 GHz, 2 6 GHz)
    int snr;
    bool active;
    const char* ipStatus;
    bool reserved;
    std::int64_t down;  // bytes per second
    std::int64_t up;
};

// Parents come before the devices behind them, so that a network cut to N devices stays whole.
// The signal-to-noise ratios cover every signal level; 6 GHz stations use 5 GHz on the LB5.
const DefaultDevice DEFAULT_DEVICES[] = {
    {"PC-Bureau",            "Desktop Windows",    "import",    Attach::RouterEth,    0, 0,  true,  "reachable",     false, 180000,  42000},
    {"Switch salon",         "Switch4",            "bridge",    Attach::RouterEth,    1, 0,  true,  "reachable",     false, 0,       0},
    {"Répéteur Wi-Fi",       "repeteurwifi6",      "import",    Attach::RouterEth,    2, 0,  true,  "reachable",     false, 0,       0},
    {"Téléphone de Zoé",     "Mobile iOS",         "import",    Attach::RouterWifi,   0, 45, true,  "reachable",     false, 35000,   8000},
    {"Ordinateur d'Hélène",  "Laptop Windows",     "import",    Attach::RouterWifi,   1, 35, true,  "reachable",     false, 420000,  65000},
    {"Décodeur TV UHD",      "Set-top Box TV UHD", "bridge",    Attach::Switch,       0, 0,  true,  "reachable",     false, 0,       0},
    {"NAS",                  "Nas",                "import",    Attach::Switch,       0, 0,  true,  "reachable",     true,  0,       0},
    {"Imprimante bureau",    "Printer",            "ip_neigh",  Attach::RepeaterEth,  0, 0,  true,  "reachable",     true,  0,       0},
    {"Téléviseur",           "TV",                 "import",    Attach::RepeaterEth,  1, 0,  true,  "reachable",     false, 0,       0},
    {"Prise connectée",      "Smart Plug",         "assoc_dev", Attach::RepeaterWifi, 0, 22, true,  "reachable",     false, 0,       0},
    {"Tablette de Léa",      "Tablet iOS",         "import",    Attach::RepeaterWifi, 1, 30, true,  "reachable",     false, 0,       0},
    {"Smart Fridge",         "Smart Fridge",       "import",    Attach::RouterWifi,   0, 12, true,  "reachable",     false, 0,       0},
    {"Ampoule cuisine",      "Color Bulb",         "assoc_dev", Attach::RouterWifi,   0, 7,  true,  "reachable",     false, 12,      9},
    {"Caméra jardin",        "IP Camera",          "import",    Attach::RouterWifi,   0, 18, true,  "reachable",     false, 4000,    160000},
    {"Chromecast",           "Chromecast",         "import",    Attach::RouterWifi,   1, 41, true,  "reachable",     false, 2500000, 30000},
    {"Portable de Marc",     "Laptop",             "import",    Attach::RouterWifi,   1, 28, true,  "reachable",     false, 90000,   12000},
    {"Galaxy S24",           "Mobile Android",     "import",    Attach::RouterWifi,   2, 52, true,  "reachable",     false, 60000,   15000},
    {"ThinkPad",             "Laptop Linux",       "ip_neigh",  Attach::RouterWifi,   2, 33, true,  "reachable",     false, 800000,  250000},
    {"Console de jeux",      "Game Console",       "import",    Attach::RouterEth,    3, 0,  true,  "reachable",     false, 0,       0},
    {"Serveur maison",       "Desktop Linux",      "import",    Attach::RouterEth,    4, 0,  true,  "reachable",     true,  0,       0},
    {"Liveplug",             "HomePlug",           "bridge",    Attach::RouterEth,    0, 0,  true,  "error",         false, 0,       0},
    {"Enceinte",             "HiFi",               "import",    Attach::Switch,       0, 0,  true,  "reachable",     false, 0,       0},
    {"Ancien iPad",          "Tablet",             "import",    Attach::RouterWifi,   1, 20, false, "not reachable", false, 0,       0},
    {"Vieux PC",             "Desktop",            "import",    Attach::RouterEth,    3, 0,  false, "not reachable", false, 0,       0},
};

// Plausible vendor prefixes for made-up addresses.
const char* const OUIS[] = {"3C:52:82", "F0:9F:C2", "A4:83:E7", "DC:A6:32", "B8:27:EB", "58:EF:68", "70:3A:CB", "18:E8:29"};

// The prefix cycles through the eight OUIS by index, and the last two bytes are the index itself,
// so indexes below 65536 give distinct addresses: index 0 ends in :21:00:00 and index 1 in
// :46:00:01.
std::string MadeUpMac(std::size_t iIndex)
{
    char aText[32];
    std::snprintf(aText, sizeof aText, "%s:%02X:%02X:%02X", OUIS[iIndex % std::size(OUIS)],
                  unsigned((0x21 + iIndex * 37) & 0xFF), unsigned((iIndex >> 8) & 0xFF), unsigned(iIndex & 0xFF));
    return aText;
}

std::string DeviceAddress(std::size_t iIndex)
{
    // 192.168.1.10 upwards; large networks go on into the next /24s.
    std::size_t aHost = 10 + iIndex;
    // There are 250 hosts per /24: index 0 gives the last two parts 1.10 and index 239 gives
    // 1.249, while index 240 (host 250) gives 2.2. From the second /24 on, the host part is
    // shifted by 2.
    return "192.168." + std::to_string(1 + aHost / 250) + "." + std::to_string(aHost % 250 + (aHost >= 250 ? 2 : 0));
}

std::string Stamp(std::size_t iIndex, int iHourShift)
{
    char aText[32];
    // Months run from 1 to 11 and days from 1 to 28, so every stamp is a valid day. deviceRecordOf
    // passes iHourShift 0, 1 and 2 for FirstSeen, LastConnection and LastChanged, so one device's
    // three stamps differ by an hour each.
    std::snprintf(aText, sizeof aText, "2026-%02u-%02uT%02u:%02u:%02uZ", unsigned(1 + iIndex % 11),
                  unsigned(1 + (iIndex * 7) % 28), unsigned((8 + iHourShift + iIndex) % 24), unsigned((iIndex * 13) % 60),
                  unsigned((iIndex * 29) % 60));
    return aText;
}

const char* BandName(int iBand)
{
    static const char* const BANDS[] = {"2.4GHz", "5GHz", "6GHz"};
    return BANDS[iBand];
}

// Counters that grow with a rate that swings between 20 % and 180 % of the average, so that
// they are monotonic and the computed rates vary from one second to the next.
std::int64_t Counter(std::int64_t iBase, std::int64_t iRate, double iSeconds, double iPhase)
{
    // A zero or negative rate leaves the counter at its base, so idle devices never move.
    if (iRate <= 0)
        return iBase;
    const double aOmega = 0.37;
    // The momentary rate is iRate times 1 + 0.8 sin(0.37 t + phase), which stays between 0.2 and
    // 1.8 times iRate. This line is its integral from 0 to iSeconds, so it is 0 at the start,
    // never decreases, and on average grows by iRate per second.
    double aIntegral = iSeconds - 0.8 / aOmega * (std::cos(aOmega * iSeconds + iPhase) - std::cos(iPhase));
    return iBase + static_cast<std::int64_t>(iRate * aIntegral);
}
}

SimNetwork::SimNetwork(const std::string& iModel, int iDevices, int iRepeaters, const std::string& iRepeaterNet)
    : SimNetwork(iModel, iDevices, repeaterAddresses(iRepeaters, iRepeaterNet))
{
}

SimNetwork::SimNetwork(const std::string& iModel, int iDevices, const std::vector<std::string>& iRepeaterAddresses)
    : _profile(&SimProfileOf(iModel))
{
    _model = _profile->model;
    _productClass = _profile->productClass;
    _routerMac = _profile->routerMac;
    // A non-empty topologyKey from the profile replaces the router MAC as the router's key in the
    // topology and in its own entry.
    _routerKey = *_profile->topologyKey ? _profile->topologyKey : _routerMac;
    // Record 0 of the capture is the template: every generated device record follows its members
    // in order. buildOwnEntries starts after it.
    _deviceTemplate = Json::parse(SimCapture::DEVICE_RECORDS)[0];
    _routerIntf = _profile->interfaces;
    // The order matters. scaleTo grows from the default rows and reads the switch and repeater at
    // positions 1 and 2, and setRepeaters runs after it so that added repeaters are appended to
    // the final list.
    buildDefaultDevices();
    if (iDevices > 0)
        scaleTo(iDevices);
    setRepeaters(iRepeaterAddresses);
    buildOwnEntries();
}

std::vector<std::string> SimNetwork::repeaterAddresses(int iRepeaters, const std::string& iRepeaterNet)
{
    std::vector<std::string> aAddresses;
    // Host numbers start at 2, so a network N with two repeaters gives N.2 and N.3.
    for (int aIndex = 0; aIndex < iRepeaters; ++aIndex)
        aAddresses.push_back(iRepeaterNet + "." + std::to_string(2 + aIndex));
    return aAddresses;
}

bool SimNetwork::isRepeater(const SimDevice& iDevice)
{
    return iDevice.productClass == REPEATER_PRODUCT_CLASS;
}

void SimNetwork::setRepeaters(const std::vector<std::string>& iAddresses)
{
    // This finds the first device of the repeater type, whatever its product class.
    auto aFirst = std::find_if(_devices.begin(), _devices.end(),
                               [](const SimDevice& iDev) { return iDev.deviceType == "repeteurwifi6"; });
    if (aFirst == _devices.end())
        return;
    if (iAddresses.empty())
    {
        // With no address the device stays in the list and in the topology, but it no longer
        // counts as a repeater.
        aFirst->productClass.clear();
        return;
    }
    // The address replaces the loopback one that buildDefaultDevices set.
    aFirst->ipv4 = iAddresses.front();
    // The device is copied out before the loop, because push_back may reallocate _devices and
    // leave aFirst dangling.
    const SimDevice aModel = *aFirst;
    for (std::size_t aMore = 1; aMore < iAddresses.size(); ++aMore)
    {
        SimDevice aDev = aModel;
        // Keys from index 50000 up keep extra repeaters apart from the devices' keys. Names get "
        // 2", " 3" and so on, and each copy keeps the first repeater's parent and interface.
        aDev.key = MadeUpMac(50000 + aMore);
        aDev.name = aModel.name + " " + std::to_string(aMore + 1);
        aDev.ipv4 = iAddresses[aMore];
        _devices.push_back(aDev);
    }
}

std::vector<const SimDevice*> SimNetwork::repeaters() const
{
    std::vector<const SimDevice*> aRepeaters;
    // The pointers stay valid only while _devices is not resized.
    for (const SimDevice& aDev : _devices)
        if (isRepeater(aDev))
            aRepeaters.push_back(&aDev);
    return aRepeaters;
}

void SimNetwork::buildDefaultDevices()
{
    std::vector<const SimInterface*> aEth, aWifi;
    // The Ethernet ports and private Wi-Fi interfaces are collected in profile order; guest
    // interfaces take no default devices.
    for (const SimInterface& aIntf : _routerIntf)
    {
        if (!aIntf.wifi)
            aEth.push_back(&aIntf);
        else if (!aIntf.guest)
            aWifi.push_back(&aIntf);
    }

    std::size_t aIndex = 0;
    for (const DefaultDevice& aRow : DEFAULT_DEVICES)
    {
        SimDevice aDev;
        // Key and address derive from the row's position, so each row keeps them whatever the
        // model.
        aDev.key = MadeUpMac(aIndex);
        aDev.name = aRow.name;
        aDev.deviceType = aRow.type;
        aDev.discoverySource = aRow.source;
        aDev.ipv4 = DeviceAddress(aIndex);
        aDev.ipStatus = aRow.ipStatus;
        aDev.reserved = aRow.reserved;
        aDev.active = aRow.active;
        aDev.downRate = aRow.down;
        aDev.upRate = aRow.up;
        _devices.push_back(aDev);
        ++aIndex;
    }

    // Links are set once every device has its key, since they name their parents.
    const std::string aSwitchKey = _devices[1].key;
    const std::string aRepeaterKey = _devices[2].key;
    _devices[2].ipv4 = REPEATER_ADDRESS;
    _devices[2].productClass = REPEATER_PRODUCT_CLASS;
    // The repeater gets two Ethernet and two Wi-Fi interfaces, keyed after its own key.
    // RepeaterEth rows index the first two by slot, and RepeaterWifi rows index the last two by 2
    // + slot.
    _repeaterIntf = {
        {"_" + aRepeaterKey + "_eth0", "eth0", "eth0", "", "eth0", false, false},
        {"_" + aRepeaterKey + "_eth1", "eth1", "eth1", "", "eth1", false, false},
        {"_" + aRepeaterKey + "_vap2g0priv", "vap2g0priv", "", "2.4GHz", "wl1", true, false},
        {"_" + aRepeaterKey + "_vap5g0priv", "vap5g0priv", "", "5GHz", "wl0", true, false},
    };

    aIndex = 0;
    for (const DefaultDevice& aRow : DEFAULT_DEVICES)
    {
        SimDevice& aDev = _devices[aIndex++];
        switch (aRow.attach)
        {
        case Attach::RouterEth:
            // Slots beyond the model's ports fall on the last port: slot 4 on four ports uses
            // index 3. Wi-Fi rows are clamped the same way, so a row whose band slot the model
            // lacks lands on its last private Wi-Fi interface.
            aDev.interfaceKey = aEth[std::min<std::size_t>(aRow.slot, aEth.size() - 1)]->key;
            break;
        case Attach::RouterWifi:
        {
            const SimInterface* aIntf = aWifi[std::min<std::size_t>(aRow.slot, aWifi.size() - 1)];
            aDev.interfaceKey = aIntf->key;
            aDev.band = aIntf->band;
            break;
        }
        // Switch rows get no interface key; the topology finds the switch's children by its key
        // together with an empty interface.
        case Attach::Switch:
            aDev.parentKey = aSwitchKey;
            break;
        case Attach::RepeaterEth:
            aDev.parentKey = aRepeaterKey;
            aDev.interfaceKey = _repeaterIntf[aRow.slot].key;
            break;
        case Attach::RepeaterWifi:
            aDev.parentKey = aRepeaterKey;
            aDev.interfaceKey = _repeaterIntf[2 + aRow.slot].key;
            aDev.band = _repeaterIntf[2 + aRow.slot].band;
            break;
        }
        if (!aDev.band.empty())
        {
            // Only devices on a band get signal values. Strength is -92 plus the ratio, so an SNR
            // of 45 gives -47.
            aDev.signalNoiseRatio = aRow.snr;
            aDev.signalStrength = -92 + aRow.snr;
        }
    }
    (void)BandName;
}

void SimNetwork::scaleTo(int iDevices)
{
    std::size_t aWanted = static_cast<std::size_t>(iDevices);
    // Shrinking keeps the first rows, so parents survive before their children; below three
    // devices the switch or the repeater is cut too.
    if (aWanted <= _devices.size())
    {
        _devices.resize(aWanted);
        return;
    }

    // Where the added devices go, in turn: every router port and band, the switch and the repeater.
    struct Slot { std::string parent, intf, band; };
    // The slots are the router's private ports and bands, then the switch, then the repeater's
    // four interfaces; device i takes slot i modulo their count.
    std::vector<Slot> aSlots;
    for (const SimInterface& aIntf : _routerIntf)
        if (!aIntf.guest)
            aSlots.push_back({"", aIntf.key, aIntf.wifi ? aIntf.band : ""});
    aSlots.push_back({_devices[1].key, "", ""});
    for (const SimInterface& aIntf : _repeaterIntf)
        aSlots.push_back({_devices[2].key, aIntf.key, aIntf.wifi ? aIntf.band : ""});

    static const char* const SOURCES[] = {"import", "import", "bridge", "ip_neigh", "assoc_dev"};
    // Numbering continues from the current size, so keys, addresses and names do not clash with
    // the default rows.
    for (std::size_t aIndex = _devices.size(); aIndex < aWanted; ++aIndex)
    {
        const Slot& aSlot = aSlots[aIndex % aSlots.size()];
        // Types run through the table, leaving out the switch and repeater types at its end.
        const DeviceType& aType = DEVICE_TYPES[aIndex % (DEVICE_TYPES.size() - 2)];
        SimDevice aDev;
        aDev.key = MadeUpMac(aIndex);
        char aName[32];
        std::snprintf(aName, sizeof aName, "Appareil %03zu", aIndex + 1);
        aDev.name = aName;
        aDev.deviceType = std::string(aType.Key);
        aDev.discoverySource = SOURCES[aIndex % std::size(SOURCES)];
        aDev.ipv4 = DeviceAddress(aIndex);
        // Every ninth index is inactive and every seventeenth is reserved. The first added device,
        // index 24, is named Appareil 025.
        aDev.active = aIndex % 9 != 0;
        aDev.ipStatus = aDev.active ? "reachable" : "not reachable";
        aDev.reserved = aIndex % 17 == 0;
        aDev.parentKey = aSlot.parent;
        aDev.interfaceKey = aSlot.intf;
        aDev.band = aSlot.band;
        if (!aDev.band.empty())
        {
            // The SNR runs from 4 to 51: index 25 gives 4 + 175 % 48 = 35.
            aDev.signalNoiseRatio = 4 + static_cast<int>((aIndex * 7) % 48);
            aDev.signalStrength = -92 + aDev.signalNoiseRatio;
        }
        // One station in three is idle.
        if (aIndex % 3 != 0)
        {
            // Index 25 gets 2000 + 197975 = 199975 B/s down and 500 + 89275 = 89775 B/s up.
            aDev.downRate = 2000 + static_cast<std::int64_t>((aIndex * 7919) % 900000);
            aDev.upRate = 500 + static_cast<std::int64_t>((aIndex * 3571) % 120000);
        }
        _devices.push_back(aDev);
    }
}

std::vector<std::string> SimNetwork::privateWifiKeys() const
{
    std::vector<std::string> aKeys;
    for (const SimInterface& aIntf : _routerIntf)
        if (aIntf.wifi && !aIntf.guest)
            aKeys.push_back(aIntf.key);
    return aKeys;
}

std::vector<std::string> SimNetwork::guestWifiKeys() const
{
    std::vector<std::string> aKeys;
    for (const SimInterface& aIntf : _routerIntf)
        if (aIntf.guest)
            aKeys.push_back(aIntf.key);
    return aKeys;
}

// This is a linear search, and the pointer lasts only as long as _devices is unchanged.
const SimDevice* SimNetwork::findDevice(const std::string& iKey) const
{
    for (const SimDevice& aDev : _devices)
        if (aDev.key == iKey)
            return &aDev;
    return nullptr;
}

const SimDevice* SimNetwork::repeater() const
{
    // Matching is by type and stops at the first hit, so the original repeater is found before any
    // copy that setRepeaters appended.
    for (const SimDevice& aDev : _devices)
        if (aDev.deviceType == "repeteurwifi6")
            return &aDev;
    return nullptr;
}

const SimDevice* SimNetwork::switchDevice() const
{
    for (const SimDevice& aDev : _devices)
        if (aDev.deviceType == "Switch4")
            return &aDev;
    return nullptr;
}

const SimInterface* SimNetwork::findInterface(const std::string& iKey) const
{
    // Router interfaces are searched before the repeater's.
    for (const SimInterface& aIntf : _routerIntf)
        if (aIntf.key == iKey)
            return &aIntf;
    for (const SimInterface& aIntf : _repeaterIntf)
        if (aIntf.key == iKey)
            return &aIntf;
    return nullptr;
}

void SimNetwork::buildOwnEntries()
{
    Json aCapture = Json::parse(SimCapture::DEVICE_RECORDS);
    // The capture's interface entries, under this model's names, then those the capture lacks.

    _ownEntries = Json::array();
    Json aEthTemplate, aWifiTemplate;
    std::size_t aIndex = 0;
    // The loop starts at 1 because record 0 is the device template.
    for (std::size_t aPos = 1; aPos < aCapture.size(); ++aPos)
    {
        Json aEntry = aCapture[aPos];
        std::string aSource = JsonString(aEntry, "DiscoverySource");
        std::string aName = JsonString(aEntry, "Name");
        if (aSource == "selflan")
        {
            // Every matching rename is applied in turn and aName follows along, so one rename can
            // feed the next.
            for (const SimLanRename& aRename : _profile->lanRenames)
                if (aName == aRename.from)
                {
                    aEntry["Name"] = aRename.to;
                    aEntry["NetDevName"] = aRename.netDev;
                    aEntry["Names"][0]["Name"] = aRename.to;
                    aName = aRename.to;
                }
        }
        // The last matching Ethernet and 5 GHz entries become the templates for the profile's
        // extra interfaces.
        if (aSource == "selflan" && aEntry.contains("CurrentDuplexMode"))
            aEthTemplate = aEntry;
        if (aSource == "selflan" && JsonString(aEntry, "OperatingFrequencyBand") == "5GHz")
            aWifiTemplate = aEntry;
        _ownEntries.push_back(std::move(aEntry));
    }
    for (const SimLanExtra& aExtra : _profile->lanExtras)
    {
        Json aEntry = aExtra.wifi ? aWifiTemplate : aEthTemplate;
        const Json aMembers = Json::parse(aExtra.members);
        for (const auto& [aMember, aValue] : aMembers.items())
            aEntry[aMember] = aValue;
        // Names[0] is set after the overlay, so it matches the Name the extra supplies.
        aEntry["Names"][0]["Name"] = aEntry["Name"];
        _ownEntries.push_back(std::move(aEntry));
    }

    // Fill in what sanitizing took out, and the model's own values.
    for (Json& aEntry : _ownEntries)
    {
        // aIndex counts every own entry from 1, extras included, and feeds the made-up MAC and the
        // upnp keys.
        ++aIndex;
        std::string aSource = JsonString(aEntry, "DiscoverySource");
        std::string aName = JsonString(aEntry, "Name");
        std::string aKey = aName;
        // The MAC keeps the first fifteen characters of the router MAC and appends one hex byte,
        // 0xA0 plus the count, so entry 3 ends in A3.
        std::string aMac = _routerMac.substr(0, 15) + [&] {
            char aByte[4];
            std::snprintf(aByte, sizeof aByte, "%02X", unsigned((0xA0 + aIndex) & 0xFF));
            return std::string(aByte);
        }();
        // The router's own entry takes the router key and MAC, and then the profile's routerEntry
        // members on top.
        if (aSource == "selfhgw")
        {
            aKey = _routerKey;
            aMac = _routerMac;
            aEntry["Master"] = _routerMac;
            aEntry["ProductClass"] = _productClass;
            const Json aMembers = Json::parse(_profile->routerEntry);
            for (const auto& [aMember, aValue] : aMembers.items())
                aEntry[aMember] = aValue;
        }
        else if (aSource == "upnpDev")
            aKey = "upnp-" + std::to_string(aIndex);
        // An entry named guest gets the guest subnet's addresses instead of the main subnet's.
        const bool aGuest = aName == "guest";
        std::string aAddress = aGuest ? "192.168.144.1" : "192.168.1.1";

        // A std::function lets the lambda call itself. Array items inherit their array's member
        // name, so redacted strings in a list are filled as that member.
        std::function<void(Json&, const std::string&)> aFill = [&](Json& ioValue, const std::string& iMember) {
            if (ioValue.is_object())
            {
                for (auto aIt = ioValue.begin(); aIt != ioValue.end(); ++aIt)
                    aFill(aIt.value(), aIt.key());
                return;
            }
            if (ioValue.is_array())
            {
                for (Json& aItem : ioValue)
                    aFill(aItem, iMember);
                return;
            }
            // Anything but a string exactly equal to REDACTED is left as captured; a redacted
            // member not named below becomes an empty string.
            if (!ioValue.is_string() || ioValue.get_ref<const std::string&>() != REDACTED)
                return;
            if (iMember == "Key")
                ioValue = aKey;
            else if (iMember == "PhysAddress" || iMember == "BSSID")
                ioValue = aMac;
            else if (iMember == "Id")
                ioValue = aName.empty() ? "default" : aName;
            else if (iMember == "SSID")
                ioValue = aGuest || aName.find("guest") != std::string::npos ? "Livebox-Invites" : "Livebox-5E91";
            else if (iMember == "IPAddress" || iMember == "Address")
                ioValue = aAddress;
            else if (iMember == "IPv6Address")
                ioValue = Json::array();
            else if (iMember == "DHCPv4ServerMinAddress")
                ioValue = aGuest ? "192.168.144.2" : "192.168.1.10";
            else if (iMember == "DHCPv4ServerMaxAddress")
                ioValue = aGuest ? "192.168.144.254" : "192.168.1.150";
            else if (iMember == "DHCPv4ServerNetmask")
                ioValue = "255.255.255.0";
            // Documentation addresses: data only, never contacted.
            else if (iMember == "ConnectionIPv4Address")
                ioValue = "203.0.113.45";
            else if (iMember == "RemoteGateway")
                ioValue = "203.0.113.1";
            else if (iMember == "ConnectionIPv6Address")
                ioValue = "2001:db8:7a1:4c00::1";
            else if (iMember == "SerialNumber")
                ioValue = _profile->serialNumber;
            else
                ioValue = "";
        };
        // The fill starts with an empty member name, which matches none of the cases.
        aFill(aEntry, "");
        // Key is set even where the capture held a value of its own.
        aEntry["Key"] = aKey;
    }
}

Json SimNetwork::deviceRecordOf(const SimDevice& iDevice, std::size_t iIndex) const
{
    const SimInterface* aIntf = nullptr;
    if (iDevice.parentKey.empty())
        aIntf = findInterface(iDevice.interfaceKey);
    else if (const SimDevice* aParent = findDevice(iDevice.parentKey))
        aIntf = findInterface(aParent->interfaceKey);   // behind the switch or the repeater: its uplink
    std::string aLayer2 = aIntf ? aIntf->layer2 : "";
    std::string aIntfName = aIntf ? aIntf->key : "";
    // A device counts as Wi-Fi when it has a band, and that choice picks both the signal members
    // and the Wi-Fi tags.
    const bool aWifi = !iDevice.band.empty();
    const bool aRepeater = iDevice.deviceType == "repeteurwifi6";

    Json aRecord = Json::object();
    // Room for every member at once: an object that grows copies the members it already holds.
    aRecord.get_ref<Json::object_t&>().reserve(_deviceTemplate.size() + 4);
    // The record follows the template member by member, so a member the template lacks never
    // appears. Only types containing Linux report a DHCP vendor class, and UniqueID counts from
    // dev4100 at position 0.
    for (auto aIt = _deviceTemplate.begin(); aIt != _deviceTemplate.end(); ++aIt)
    {
        const std::string& aMember = aIt.key();
        // The signal members and SSW are inserted just before Index, which is 1-based, so position
        // 0 shows 1.
        if (aMember == "Index")
        {
            if (aWifi)
            {
                aRecord["SignalStrength"] = iDevice.signalStrength;
                aRecord["SignalNoiseRatio"] = iDevice.signalNoiseRatio;
                aRecord["OperatingFrequencyBand"] = iDevice.band;
            }
            if (aRepeater)
                aRecord["SSW"] = {{"State", "Synced"}, {"Protocol", "MQTT"}, {"Capabilities", "Slave"},
                                  {"CurrentMode", "Slave"},
                                  {"LocalUplinkInterface", "_" + iDevice.key + "_eth0"},
                                  {"UplinkType", "Ethernet"}};
            aRecord["Index"] = std::to_string(iIndex + 1);
        }
        else if (aMember == "Key" || aMember == "PhysAddress")
            aRecord[aMember] = iDevice.key;
        else if (aMember == "DiscoverySource")
            aRecord[aMember] = iDevice.discoverySource;
        else if (aMember == "Name")
            aRecord[aMember] = iDevice.name;
        else if (aMember == "DeviceType")
            aRecord[aMember] = iDevice.deviceType;
        else if (aMember == "Active")
            aRecord[aMember] = iDevice.active;
        else if (aMember == "Tags")
            aRecord[aMember] = aRepeater ? TAGS_REPEATER : aWifi ? TAGS_WIFI : TAGS_ETH;
        else if (aMember == "FirstSeen")
            aRecord[aMember] = Stamp(iIndex, 0);
        else if (aMember == "LastConnection" || aMember == "LastChanged")
            aRecord[aMember] = Stamp(iIndex, aMember == "LastChanged" ? 2 : 1);
        else if (aMember == "IPAddress")
            aRecord[aMember] = iDevice.ipv4;
        else if (aMember == "IPAddressSource")
            aRecord[aMember] = "DHCP";
        else if (aMember == "Layer2Interface")
            aRecord[aMember] = aLayer2;
        else if (aMember == "InterfaceName")
            aRecord[aMember] = aIntfName;
        else if (aMember == "UniqueID")
            aRecord[aMember] = "dev" + std::to_string(4100 + iIndex);
        else if (aMember == "VendorClassID")
            aRecord[aMember] = iDevice.deviceType.find("Linux") != std::string::npos ? "udhcp 1.36.1" : "";
        else if (aMember == "ClientID")
            aRecord[aMember] = "01:" + iDevice.key;
        else if (aMember == "ProductClass")
            aRecord[aMember] = iDevice.productClass;
        else if (aMember == "Names")
            aRecord[aMember] = Json::array({{{"Name", iDevice.name}, {"Source", "dhcp"}, {"Suffix", ""}, {"Id", "dhcp"}}});
        else if (aMember == "DeviceTypes")
            aRecord[aMember] = Json::array({{{"Type", iDevice.deviceType}, {"Source", "default"}, {"Id", "default"}}});
        else if (aMember == "IPv4Address")
            aRecord[aMember] = Json::array({{{"Address", iDevice.ipv4}, {"Status", iDevice.ipStatus}, {"Scope", "global"},
                                             {"AddressSource", "DHCP"}, {"Reserved", iDevice.reserved}, {"Id", "1"}}});
        else if (aMember == "IPv6Address")
        {
            Json aList = Json::array();
            // Only active devices get a link-local address.
            if (iDevice.active)
            {
                char aText[40];
                // At position 0 this gives fe80::1000:0.
                std::snprintf(aText, sizeof aText, "fe80::%zx:%x", 0x1000 + iIndex, unsigned(iIndex * 2654435761u >> 16));
                aList.push_back({{"Address", aText}, {"Status", "reachable"}, {"Scope", "link"},
                                 {"AddressSource", "Static"}, {"Id", "1"}});
            }
            aRecord[aMember] = aList;
        }
        else
            aRecord[aMember] = aIt.value();
    }
    return aRecord;
}

Json SimNetwork::devicesReply() const
{
    Json aList = Json::array();
    // Generated records come first, in list order, followed by the router's own entries.
    aList.get_ref<Json::array_t&>().reserve(_devices.size() + _ownEntries.size());
    for (std::size_t aIndex = 0; aIndex < _devices.size(); ++aIndex)
        aList.push_back(deviceRecordOf(_devices[aIndex], aIndex));
    for (const Json& aEntry : _ownEntries)
        aList.push_back(aEntry);
    return aList;
}

Json SimNetwork::devicesReply(const std::string& iTag) const
{
    // The match is whole-word: "wifi" selects Wi-Fi devices but not Ethernet ones, and it does not
    // match a longer word that contains it.
    const auto aTagged = [&iTag](const std::string& iTags) {
        return (" " + iTags + " ").find(" " + iTag + " ") != std::string::npos;
    };
    Json aList = Json::array();
    // Generated records carry Tags only when the template has that member, so without it none of
    // them is listed.
    if (_deviceTemplate.contains("Tags"))
        for (std::size_t aIndex = 0; aIndex < _devices.size(); ++aIndex)
        {
            const SimDevice& aDevice = _devices[aIndex];
            const bool aRepeater = aDevice.deviceType == "repeteurwifi6";
            if (aTagged(aRepeater ? TAGS_REPEATER : !aDevice.band.empty() ? TAGS_WIFI : TAGS_ETH))
                aList.push_back(deviceRecordOf(aDevice, aIndex));
        }
    for (const Json& aEntry : _ownEntries)
        if (aTagged(JsonString(aEntry, "Tags")))
            aList.push_back(aEntry);
    return aList;
}

Json SimNetwork::deviceRecord(const std::string& iKey) const
{
    for (std::size_t aIndex = 0; aIndex < _devices.size(); ++aIndex)
        if (_devices[aIndex].key == iKey)
            return deviceRecordOf(_devices[aIndex], aIndex);
    for (const Json& aEntry : _ownEntries)
        if (JsonString(aEntry, "Key") == iKey)
            return aEntry;
    // An unknown key gives a null Json.
    return nullptr;
}

Json SimNetwork::deviceNode(const SimDevice& iDevice) const
{
    // iDevice is one of _devices: its record is made without looking for it.
    Json aRecord = deviceRecordOf(iDevice, static_cast<std::size_t>(&iDevice - _devices.data()));
    Json aNode = Json::object();
    // operator[] creates any member the record lacks as null, so every node has all twelve.
    for (const char* aMember : {"Key", "DiscoverySource", "Name", "DeviceType", "Active", "Tags", "Master",
                                "Location", "PhysAddress", "Layer2Interface", "InterfaceName", "Owner"})
        aNode[aMember] = aRecord[aMember];
    if (!iDevice.band.empty())
    {
        aNode["SignalStrength"] = iDevice.signalStrength;
        aNode["OperatingFrequencyBand"] = iDevice.band;
    }
    if (aRecord.contains("SSW"))
        aNode["SSW"] = aRecord["SSW"];
    return aNode;
}

Json SimNetwork::interfaceNode(const SimInterface& iIntf, const std::string& iSource, Json iChildren) const
{
    Json aNode = Json::object();
    aNode["Key"] = iIntf.key;
    aNode["DiscoverySource"] = iSource;
    aNode["Name"] = iIntf.name;
    aNode["DeviceType"] = "";
    // An Ethernet interface is active only when it has connected children, while a Wi-Fi interface
    // is always active.
    aNode["Active"] = !iChildren.empty() || iIntf.wifi;
    // ssw marks the repeater's interfaces, which carry different tags from the router's own.
    if (iSource == "ssw")
        aNode["Tags"] = iIntf.wifi ? "vap wifi interface lan bridge events" : "eth interface lan bridge events";
    else
        aNode["Tags"] = iIntf.wifi ? "self lan vap wifi nemo interface events" : "self lan eth nemo interface events";
    aNode["Master"] = "";
    if (iIntf.wifi)
    {
        aNode["InterfaceType"] = "802.11";
        aNode["OperatingFrequencyBand"] = iIntf.band;
    }
    else
    {
        aNode["InterfaceType"] = "Ethernet";
        aNode["NetDevName"] = iIntf.netDevName;
    }
    if (!iChildren.empty())
        aNode["Children"] = std::move(iChildren);
    return aNode;
}

Json SimNetwork::topology() const
{
    // The router builds its tree from what is connected now: inactive devices are left out.
    auto aChildrenOf = [&](const std::string& iParent, const std::string& iIntf, auto& iSelf) -> Json {
        Json aChildren = Json::array();
        for (const SimDevice& aDev : _devices)
        {
            // A device belongs here when its parent and interface keys both match. An inactive
            // device is skipped together with everything behind it.
            if (!aDev.active || aDev.parentKey != iParent || aDev.interfaceKey != iIntf)
                continue;
            Json aNode = deviceNode(aDev);
            Json aBelow = Json::array();
            // The switch's children are matched by its key with an empty interface. The repeater
            // gets one interface node per interface, each holding the devices linked to it.
            if (aDev.deviceType == "Switch4")
                aBelow = iSelf(aDev.key, "", iSelf);
            else if (aDev.deviceType == "repeteurwifi6")
                for (const SimInterface& aIntf : _repeaterIntf)
                    aBelow.push_back(interfaceNode(aIntf, "ssw", iSelf(aDev.key, aIntf.key, iSelf)));
            if (!aBelow.empty())
                aNode["Children"] = std::move(aBelow);
            aChildren.push_back(std::move(aNode));
        }
        return aChildren;
    };

    Json aInterfaces = Json::array();
    for (const SimInterface& aIntf : _routerIntf)
        aInterfaces.push_back(interfaceNode(aIntf, "selflan", aChildrenOf("", aIntf.key, aChildrenOf)));

    Json aLan = Json::object();
    aLan["Key"] = "lan";
    aLan["DiscoverySource"] = "selflan";
    aLan["Name"] = "lan";
    aLan["DeviceType"] = "";
    aLan["Active"] = true;
    aLan["Tags"] = "self lan mac nemo interface ipv4 ipv6 bridge dhcpserver upnp";
    aLan["Master"] = "";
    aLan["PhysAddress"] = _routerMac;
    aLan["Layer2Interface"] = "";
    aLan["InterfaceName"] = "";
    aLan["Children"] = std::move(aInterfaces);

    // The tree has one root, the router, which holds the lan node, which in turn holds the
    // interfaces.
    Json aRouter = Json::object();
    aRouter["Key"] = _routerKey;
    aRouter["DiscoverySource"] = "selfhgw";
    aRouter["Name"] = "LIVEBOX";
    aRouter["DeviceType"] = "SAH HGW";
    aRouter["Active"] = true;
    aRouter["Tags"] = "self physical hgw wan sswLocal ipv4 ipv6 events gpon";
    aRouter["Master"] = _routerMac;
    aRouter["Location"] = "";
    aRouter["Owner"] = "";
    aRouter["SSW"] = {{"Capabilities", "Master"}, {"CurrentMode", "Master"}};
    aRouter["Children"] = Json::array({std::move(aLan)});
    return Json::array({std::move(aRouter)});
}

std::optional<Json> SimNetwork::stationStats(const std::string& iIntfKey, std::chrono::milliseconds iElapsed) const
{
    const SimInterface* aIntf = nullptr;
    // Only router Wi-Fi interfaces qualify. An unknown or Ethernet key gives nullopt, and a guest
    // key gives an empty list.
    for (const SimInterface& aCandidate : _routerIntf)
        if (aCandidate.key == iIntfKey && aCandidate.wifi)
            aIntf = &aCandidate;
    if (!aIntf)
        return std::nullopt;
    Json aList = Json::array();
    if (aIntf->guest)
        return aList;

    const double aSeconds = iElapsed.count() / 1000.0;
    std::size_t aIndex = 0;
    for (const SimDevice& aDev : _devices)
    {
        // aIndex is the 1-based position in _devices, counted before the filter, so a device keeps
        // its counters and phase whatever else is on the interface.
        ++aIndex;
        if (!aDev.active || !aDev.parentKey.empty() || aDev.interfaceKey != iIntfKey)
            continue;
        // The rates swing out of step: each device's phase is 1.3 radians per position, and its
        // upload is 2 radians further on than its download.
        const double aPhase = static_cast<double>(aIndex) * 1.3;
        // The router counts from its own side: what it transmits is what the station downloads.
        std::int64_t aTx = Counter(1000000 + static_cast<std::int64_t>(aIndex) * 7340033, aDev.downRate, aSeconds, aPhase);
        std::int64_t aRx = Counter(500000 + static_cast<std::int64_t>(aIndex) * 1048583, aDev.upRate, aSeconds, aPhase + 2.0);
        // This equals -92 for every device whose strength was set as -92 plus its ratio.
        const int aNoise = aDev.signalStrength - aDev.signalNoiseRatio;
        Json aStation = Json::object();
        aStation["MACAddress"] = aDev.key;
        aStation["AuthenticationState"] = true;
        // Link rates grow with the SNR: 35 gives 846000 down and 636000 up.
        aStation["LastDataDownlinkRate"] = 6000 + aDev.signalNoiseRatio * 24000;
        aStation["LastDataUplinkRate"] = 6000 + aDev.signalNoiseRatio * 18000;
        aStation["SignalStrength"] = aDev.signalStrength;
        aStation["Noise"] = aNoise;
        aStation["SignalNoiseRatio"] = aDev.signalNoiseRatio;
        aStation["Retransmissions"] = static_cast<std::int64_t>(aSeconds) / 7;
        aStation["Active"] = true;
        aStation["RxBytes"] = aRx;
        aStation["TxBytes"] = aTx;
        aStation["RxPackets"] = aRx / 900;
        aStation["TxPackets"] = aTx / 1200;
        aStation["RxUnicastPackets"] = aRx / 950;
        aStation["TxUnicastPackets"] = aTx / 1250;
        aStation["RxMulticastPackets"] = 0;
        aStation["TxMulticastPackets"] = 0;
        aStation["TxErrors"] = 0;
        aStation["RxErrors"] = 0;
        aStation["Inactive"] = 0;
        aStation["OperatingStandard"] = aIntf->band == "2.4GHz" ? "n" : "ax";
        aStation["DeviceType"] = aDev.deviceType;
        aStation["DevicePriority"] = 1;
        aStation["PowerSave"] = false;
        aStation["UplinkBandwidth"] = "20MHz";
        aStation["DownlinkBandwidth"] = aIntf->band == "2.4GHz" ? "20MHz" : "80MHz";
        // The duration starts at 3600 and grows with the elapsed seconds, like Retransmissions,
        // which adds one every seven seconds.
        aStation["ConnectionDuration"] = 3600 + static_cast<std::int64_t>(aSeconds);
        aList.push_back(std::move(aStation));
    }
    return aList;
}

Json SimNetwork::deviceInfo(std::chrono::milliseconds iElapsed) const
{
    // The capture's device information is overlaid with the model's members and then with the
    // fixed values below.
    Json aInfo = Json::parse(SimCapture::DEVICE_INFO);
    const Json aMembers = Json::parse(_profile->deviceInfo);
    for (const auto& [aMember, aValue] : aMembers.items())
        aInfo[aMember] = aValue;
    aInfo["SerialNumber"] = _profile->serialNumber;
    aInfo["ProductClass"] = _productClass;
    aInfo["ProvisioningCode"] = "HASH.3417.9624";
    // The division keeps whole seconds, so 2500 ms of elapsed time adds 2.
    aInfo["UpTime"] = 15931013 + iElapsed.count() / 1000;
    // A documentation address: data only, never contacted.
    aInfo["ExternalIPAddress"] = "203.0.113.45";
    aInfo["BaseMAC"] = _routerMac;
    return aInfo;
}
