/*
 * Holds the per-model interface tables, the port-label maps and the device-type catalogue, and
 * switches the current table and map that the program reads through NET_INTF and INTF_NAME_MAP.
 * The model setter picks the LB6 or LB5 fixed tables by model code. For any other code with
 * interfaces given, it keeps a copy of the rows in a list that only grows and points the current
 * span at a table built over them. Those rows come from the router's MIB replies: fixed fiber and
 * LAN rows, Ethernet ports by name and speed, then one private and one guest access point per
 * band.
 */
#include "core/BvConfig/BvModels.h"

#include <QtGlobal>

#include <algorithm>
#include <list>

// Each row is a key, a translatable display name, a type code and a flag that only the fiber row
// has false. QT_TRANSLATE_NOOP only marks the names for extraction under the BvInfoPages context;
// the stored text is the English source.
const std::array<NetIntf, 10> NET_INTF_LB5 = {{
    {"veip0",    QT_TRANSLATE_NOOP("BvInfoPages", "Fiber"),        "ont", false},
    {"bridge",   QT_TRANSLATE_NOOP("BvInfoPages", "LAN"),          "lan", true},
    {"eth0",     QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 1"),   "eth", true},
    {"eth1",     QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 2"),   "eth", true},
    {"eth2",     QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 3"),   "eth", true},
    {"eth3",     QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 4"),   "eth", true},
    {"wl0",      QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 2.4GHz"),  "wif", true},
    // This model names its 5 GHz private access point like an Ethernet port.
    {"eth4",     QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 5GHz"),    "wif", true},
    {"wlguest2", QT_TRANSLATE_NOOP("BvInfoPages", "Guest 2.4GHz"), "wig", true},
    {"wlguest5", QT_TRANSLATE_NOOP("BvInfoPages", "Guest 5GHz"),   "wig", true},
}};

// Same layout as the LB5 table with the LB6's own interface keys, including a 6 GHz access point
// the LB5 table lacks.
const std::array<NetIntf, 12> NET_INTF_LB6 = {{
    {"veip0",        QT_TRANSLATE_NOOP("BvInfoPages", "Fiber"),        "ont", false},
    {"bridge",       QT_TRANSLATE_NOOP("BvInfoPages", "LAN"),          "lan", true},
    {"ETH1",         QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 1"),   "eth", true},
    {"ETH2",         QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 2"),   "eth", true},
    {"ETH3",         QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 3"),   "eth", true},
    {"ETH4",         QT_TRANSLATE_NOOP("BvInfoPages", "Ethernet 4"),   "eth", true},
    // The 2.5 Gbit/s port comes last among the Ethernet ports, as on the box.
    {"ETH0",         QT_TRANSLATE_NOOP("BvInfoPages", "Ether 2.5G"),   "eth", true},
    {"vap2g0priv0",  QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 2.4GHz"),  "wif", true},
    {"vap5g0priv0",  QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 5GHz"),    "wif", true},
    {"vap6g0priv0",  QT_TRANSLATE_NOOP("BvInfoPages", "Wifi 6GHz"),    "wif", true},
    {"vap2g0guest0", QT_TRANSLATE_NOOP("BvInfoPages", "Guest 2.4GHz"), "wig", true},
    {"vap5g0guest0", QT_TRANSLATE_NOOP("BvInfoPages", "Guest 5GHz"),   "wig", true},
}};

namespace
{
// Maps a router port key to the label printed on the case; keys not listed keep their own name in
// MapIntfName.
constexpr IntfLabel LIVEBOX_LABELS_LB5[] = {
    {"eth0", "Eth1"},
    {"eth1", "Eth2"},
    {"eth2", "Eth3"},
    {"eth3", "Eth4"},
};

// The LB6 numbers its ports backwards: "eth0" is the port printed "Eth4".
constexpr IntfLabel LIVEBOX_LABELS_LB6[] = {
    {"eth0", "Eth4"},
    {"eth1", "Eth3"},
    {"eth2", "Eth2"},
    {"eth3", "Eth1"},
    {"eth4", "Eth2.5G"},
};

// Labels for a repeater's two ports, shared by both models' maps.
constexpr IntfLabel REPEATER_LABELS[] = {
    {"eth0", "Eth1"},
    {"eth1", "Eth2"},
};
}

// Each map pairs the router's labels with the repeater's; the model setter assigns one of them to
// INTF_NAME_MAP.
const IntfNameMap INTF_NAME_MAP_LB5 = {LIVEBOX_LABELS_LB5, REPEATER_LABELS};
const IntfNameMap INTF_NAME_MAP_LB6 = {LIVEBOX_LABELS_LB6, REPEATER_LABELS};

// The order is the order of the type chooser and of sorting by type; icon names are case-sensitive.
const std::array<DeviceType, 75> DEVICE_TYPES = {{
    {"Unknown",                    QT_TRANSLATE_NOOP("BvModels", "Unknown"),                    "e_default_device.png"},
    {"AC Outlet",                  QT_TRANSLATE_NOOP("BvModels", "AC Outlet"),                  "e_smart_plug.png"},
    {"Airbox",                     QT_TRANSLATE_NOOP("BvModels", "Airbox"),                     "e_airbox_gen.png"},
    {"Apple AirPort",              QT_TRANSLATE_NOOP("BvModels", "Apple AirPort"),              "e_apple_express.png"},
    {"Apple AirPort Time Capsule", QT_TRANSLATE_NOOP("BvModels", "Apple AirPort Time Capsule"), "e_apple_extreme_capsule.png"},
    {"Apple Time Capsule",         QT_TRANSLATE_NOOP("BvModels", "Apple Time Capsule"),         "e_apple_extreme_capsule.png"},
    {"Apple TV",                   QT_TRANSLATE_NOOP("BvModels", "Apple TV"),                   "e_apple_tv.png"},
    {"Chromecast",                 QT_TRANSLATE_NOOP("BvModels", "Chromecast"),                 "e_chromecast.png"},
    {"Desktop",                    QT_TRANSLATE_NOOP("BvModels", "Computer"),                   "e_ordibureau.png"},
    {"Desktop Linux",              QT_TRANSLATE_NOOP("BvModels", "Computer (Linux)"),           "e_ordibureau_Linux.png"},
    {"Desktop iOS",                QT_TRANSLATE_NOOP("BvModels", "Computer (MacOS)"),           "e_ordibureau_ios.png"},
    {"Desktop Windows",            QT_TRANSLATE_NOOP("BvModels", "Computer (Windows)"),         "e_ordibureau_windows.png"},
    {"Game Console",               QT_TRANSLATE_NOOP("BvModels", "Console"),                    "e_consolejeux.png"},
    {"Dimmable Color Bulb",        QT_TRANSLATE_NOOP("BvModels", "Dimmer Light"),               "e_smart_bulb.png"},
    {"Djingo Speaker",             QT_TRANSLATE_NOOP("BvModels", "Djingo Speaker"),             "e_djingospeaker.png"},
    {"Domino",                     QT_TRANSLATE_NOOP("BvModels", "Domino"),                     "e_domino.png"},
    {"Door Sensor",                QT_TRANSLATE_NOOP("BvModels", "Door Sensor"),                "e_door_sensor.png"},
    {"ExtenderTV",                 QT_TRANSLATE_NOOP("BvModels", "Extender TV"),                "e_liveplugsolo.png"},
    {"Femtocell",                  QT_TRANSLATE_NOOP("BvModels", "Femtocell"),                  "e_femtocell.png"},
    {"Google OnHub",               QT_TRANSLATE_NOOP("BvModels", "Google OnHub"),               "e_google_onhub.png"},
    {"HiFi",                       QT_TRANSLATE_NOOP("BvModels", "HiFi"),                       "e_enceinte_hifi.png"},
    {"HomeLibrary",                QT_TRANSLATE_NOOP("BvModels", "Home Library"),               "e_homelibrary.png"},
    {"HomeLive",                   QT_TRANSLATE_NOOP("BvModels", "Home Live"),                  "e_Homelive.png"},
    {"Homepoint",                  QT_TRANSLATE_NOOP("BvModels", "Home Point"),                 "e_homepoint.png"},
    {"IP Camera",                  QT_TRANSLATE_NOOP("BvModels", "IP Camera"),                  "e_camera_ip.png"},
    {"Laptop",                     QT_TRANSLATE_NOOP("BvModels", "Laptop"),                     "e_ordiportable.png"},
    {"Laptop iOS",                 QT_TRANSLATE_NOOP("BvModels", "Laptop (iOS)"),               "e_ordiportable_ios.png"},
    {"Laptop Linux",               QT_TRANSLATE_NOOP("BvModels", "Laptop (Linux)"),             "e_ordiportable_Linux.png"},
    {"Laptop Windows",             QT_TRANSLATE_NOOP("BvModels", "Laptop (Windows)"),           "e_ordiportable_windows.png"},
    {"leBloc",                     QT_TRANSLATE_NOOP("BvModels", "Le Bloc d'Orange"),           "e_leblocdorange.png"},
    {"HomePlug",                   QT_TRANSLATE_NOOP("BvModels", "Liveplug"),                   "e_liveplug_cpl.png"},
    {"LivePlugWifi",               QT_TRANSLATE_NOOP("BvModels", "Liveplug solo Wi-Fi"),        "e_liveplugsolo.png"},
    {"WiFiExtender",               QT_TRANSLATE_NOOP("BvModels", "Liveplug Wi-Fi Extender"),    "e_liveplug_extender.png"},
    {"Liveradio",                  QT_TRANSLATE_NOOP("BvModels", "LiveRadio"),                  "e_liveradio.png"},
    {"Motion Sensor",              QT_TRANSLATE_NOOP("BvModels", "Motion Sensor"),              "e_motion_sensor.png"},
    {"Nas",                        QT_TRANSLATE_NOOP("BvModels", "NAS"),                        "e_nas.png"},
    {"Notebook",                   QT_TRANSLATE_NOOP("BvModels", "Notebook"),                   "e_notebook.png"},
    {"Notebook Linux",             QT_TRANSLATE_NOOP("BvModels", "Notebook (Linux)"),           "e_notebook_Linux.png"},
    {"Notebook Windows",           QT_TRANSLATE_NOOP("BvModels", "Notebook (Windows)"),         "e_notebook_windows.png"},
    {"Old Phone",                  QT_TRANSLATE_NOOP("BvModels", "Old Handset Phone"),          "e_telephoneold.png"},
    {"Phone",                      QT_TRANSLATE_NOOP("BvModels", "Phone"),                      "e_telephonenew.png"},
    {"Power Meter",                QT_TRANSLATE_NOOP("BvModels", "Power Meter"),                "e_smart_plug.png"},
    {"Printer",                    QT_TRANSLATE_NOOP("BvModels", "Printer"),                    "e_imprimante.png"},
    {"Set-top Box",                QT_TRANSLATE_NOOP("BvModels", "Set-top Box"),                "e_decodeurTV.png"},
    {"Set-top Box TV 4",           QT_TRANSLATE_NOOP("BvModels", "Set-top Box 4"),              "e_decodeur_tv_4.png"},
    {"Set-top Box TV Play",        QT_TRANSLATE_NOOP("BvModels", "Set-top Box Play"),           "e_decodeur_tv_play.png"},
    {"Set-top Box TV UHD",         QT_TRANSLATE_NOOP("BvModels", "Set-top Box UHD"),            "e_decodeur_tv_uhd.png"},
    {"Set-top Box TV Universal",   QT_TRANSLATE_NOOP("BvModels", "Set-top Box Universal"),      "e_decodeur_tv_universel.png"},
    {"Simple Button",              QT_TRANSLATE_NOOP("BvModels", "Simple Button"),              "e_simple_button.png"},
    {"Color Bulb",                 QT_TRANSLATE_NOOP("BvModels", "Smart Bulb"),                 "e_smart_bulb.png"},
    {"Smart Plug",                 QT_TRANSLATE_NOOP("BvModels", "Smart Plug"),                 "e_smart_plug.png"},
    {"Mobile",                     QT_TRANSLATE_NOOP("BvModels", "Smartphone"),                 "e_mobile.png"},
    {"Mobile Android",             QT_TRANSLATE_NOOP("BvModels", "Smartphone (Android)"),       "e_mobile_android.png"},
    {"Mobile iOS",                 QT_TRANSLATE_NOOP("BvModels", "Smartphone (iOS)"),           "e_mobile_ios.png"},
    {"Mobile Windows",             QT_TRANSLATE_NOOP("BvModels", "Smartphone (Windows)"),       "e_mobile_windows.png"},
    {"Smoke Detector",             QT_TRANSLATE_NOOP("BvModels", "Smoke Detector"),             "e_sensorhome.png"},
    {"Disk",                       QT_TRANSLATE_NOOP("BvModels", "Storage Device"),             "e_periphstockage.png"},
    {"Switch4",                    QT_TRANSLATE_NOOP("BvModels", "Switch (4 ports)"),           "e_switch4.png"},
    {"Switch8",                    QT_TRANSLATE_NOOP("BvModels", "Switch (8 ports)"),           "e_switch8.png"},
    {"Tablet",                     QT_TRANSLATE_NOOP("BvModels", "Tablet"),                     "e_tablette.png"},
    {"Tablet Android",             QT_TRANSLATE_NOOP("BvModels", "Tablet (Android)"),           "e_tablette_android.png"},
    {"Tablet iOS",                 QT_TRANSLATE_NOOP("BvModels", "Tablet (iOS)"),               "e_tablette_ios.png"},
    {"Tablet Windows",             QT_TRANSLATE_NOOP("BvModels", "Tablet (Windows)"),           "e_tablette_windows.png"},
    {"TV",                         QT_TRANSLATE_NOOP("BvModels", "TV"),                         "e_TV.png"},
    {"TVKey",                      QT_TRANSLATE_NOOP("BvModels", "TV Stick"),                   "e_cletv.png"},
    {"TVKey v2",                   QT_TRANSLATE_NOOP("BvModels", "TV Stick v2"),                "e_cletv_v2.png"},
    {"USBKey",                     QT_TRANSLATE_NOOP("BvModels", "USB Key"),                    "e_cleusb.png"},
    {"WiFi_Access_Point",          QT_TRANSLATE_NOOP("BvModels", "Wi-Fi Access Point"),         "e_pointacceswifi.png"},
    {"Window Sensor",              QT_TRANSLATE_NOOP("BvModels", "Window Sensor"),              "e_door_sensor.png"},
    {"Acces Point",                QT_TRANSLATE_NOOP("BvModels", "Acces Point"),                "e_pointacceswifi.png"},
    {"Domestic Robot",             QT_TRANSLATE_NOOP("BvModels", "Domestic Robot"),             "e_Homelive.png"},
    {"ExtenderWiFiPlus",           QT_TRANSLATE_NOOP("BvModels", "Extender Wi-Fi Plus"),        "e_pointacceswifi.png"},
    {"Computer",                   QT_TRANSLATE_NOOP("BvModels", "Windows Computer"),           "e_ordibureau_windows.png"},
    {"SAH AP",                     QT_TRANSLATE_NOOP("BvModels", "Wi-Fi Repeater"),             "e_pointacceswifi.png"},
    {"repeteurwifi6",              QT_TRANSLATE_NOOP("BvModels", "Wi-Fi Repeater"),             "e_pointacceswifi.png"},
}};

// The current interface table: empty until the model setter first runs, then a view of one fixed
// table or of the newest read table.
std::span<const NetIntf> NET_INTF;
// The current label map, assigned from one of the two fixed maps by the model setter.
IntfNameMap INTF_NAME_MAP;

namespace
{
// A table read from an LBx router: the rows own the texts, the table points into them.
struct LbxTable
{
    // Own copies of the router's rows, never changed after the table is built over them.
    std::vector<NetIntfRow> Rows;
    // Views of the rows' texts, one entry per row in the same order.
    std::vector<NetIntf> Table;
};
// Every table ever read stays: a worker may still walk the one it was started with. The current one, or null.
std::list<LbxTable> gLbxTables;
// Points into gLbxTables; null when the current model uses a fixed table.
const LbxTable* gLbxTable = nullptr;

// The band of a Wi-Fi access point: the frequency band of the first radio its base entry lists, when
// that is one the program shows ("2.4GHz", "5GHz", "6GHz"); empty otherwise.
std::string AccessPointBand(const Json& iBase, const Json* iRadios, const std::string& iKey)
{
    // Finds the vap's entry in the base MIB, then its LLIntf object, whose first key in iteration
    // order names the radio.
    const Json* aEntry = JsonMember(iBase, iKey);
    const Json* aLinks = aEntry ? JsonMember(*aEntry, "LLIntf") : nullptr;
    // No base entry, no LLIntf, an empty or non-object LLIntf, or no radio MIB all give an empty
    // band, which matches no band asked for.
    if (!aLinks || !aLinks->is_object() || aLinks->empty() || !iRadios)
        return {};
    const Json* aRadio = JsonMember(*iRadios, aLinks->begin().key());
    const std::string aBand = aRadio ? JsonString(*aRadio, "OperatingFrequencyBand") : std::string();
    // Other bands are dropped, so such an access point never gets a row.
    return aBand == "2.4GHz" || aBand == "5GHz" || aBand == "6GHz" ? aBand : std::string();
}

// One access point per band, the first the router lists, in the order 2.4, 5, 6 GHz.
void AddAccessPoints(std::vector<NetIntfRow>& ioRows, const Json* iBase, const Json* iRadios, const Json* iVaps,
                     std::string_view iPrefix, std::string_view iType, std::span<const char* const> iBands)
{
    // Without a base or vap object nothing is added. A missing radio MIB is allowed, but every
    // band comes out empty, so nothing is added then either.
    if (!iBase || !iBase->is_object() || !iVaps || !iVaps->is_object())
        return;
    // Bands form the outer loop, so rows follow the band order rather than the reply's. The break
    // keeps only the first matching vap, so each band gives at most one row, such as 'Wifi 5GHz'.
    for (const char* aBand : iBands)
        for (auto aVap = iVaps->begin(); aVap != iVaps->end(); ++aVap)
            if (AccessPointBand(*iBase, iRadios, aVap.key()) == aBand)
            {
                ioRows.push_back({ aVap.key(), std::string(iPrefix) + aBand, std::string(iType), true });
                break;
            }
}

// "10G" for 10000 Mbit/s, "2.5G" for 2500.
std::string SpeedLabel(std::int64_t iMbits)
{
    // Whole gigabits, then one decimal truncated from the hundreds: 2750 gives '2' and '.7', so
    // '2.7G'. 10000 has no remainder and stays '10G'.
    std::string aText = std::to_string(iMbits / 1000);
    if (iMbits % 1000 != 0)
        aText += "." + std::to_string(iMbits % 1000 / 100);
    return aText + "G";
}
}

void SetLiveboxModel(std::string_view iModel, const std::vector<NetIntfRow>& iInterfaces)
{
    // Earlier read tables stay in the list; only the current pointer is cleared. A later lookup
    // for a non-LB5 code therefore falls back to LB5 unless this call reads a new table.
    gLbxTable = nullptr;
    if (iModel == "LB6")
    {
        NET_INTF = NET_INTF_LB6;
        INTF_NAME_MAP = INTF_NAME_MAP_LB6;
        return;
    }
    // Every code but LB6 gets the LB5 label map, and the LB5 table stays current for LBx when no
    // interfaces are given.
    NET_INTF = NET_INTF_LB5;
    INTF_NAME_MAP = INTF_NAME_MAP_LB5;
    if (iModel != "LB5" && !iInterfaces.empty())
    {
        // Rows first, all of them, so that the texts no longer move when the table points into them.
        LbxTable& aNew = gLbxTables.emplace_back(LbxTable { iInterfaces, {} });
        // aNew lives in a list node, which never moves when later tables are added, so the views
        // built here stay valid.
        for (const NetIntfRow& aRow : aNew.Rows)
            aNew.Table.push_back({ aRow.Key, aRow.Name, aRow.Type, aRow.SwapStats });
        gLbxTable = &aNew;
        // NET_INTF views the new table until the next call replaces it.
        NET_INTF = aNew.Table;
    }
}

// Answers for a given model without changing the current one. LB6 gets its fixed table. Any code
// other than LB5 gets the newest read table when the last setter call read one. All other cases
// get the LB5 table.
std::span<const NetIntf> LiveboxInterfaces(std::string_view iModel)
{
    if (iModel == "LB6")
        return NET_INTF_LB6;
    if (iModel != "LB5" && gLbxTable)
        return gLbxTable->Table;
    return NET_INTF_LB5;
}

std::optional<std::vector<NetIntfRow>> LbxInterfacesFromMibs(const Json& iLan, const Json& iGuest)
{
    // base, eth and wlanvap must be objects. wlanradio may be absent, and then no access point
    // gets a band.
    const Json* aBase = JsonMember(iLan, "base");
    const Json* aEth = JsonMember(iLan, "eth");
    const Json* aRadios = JsonMember(iLan, "wlanradio");
    const Json* aVaps = JsonMember(iLan, "wlanvap");
    if (!aBase || !aBase->is_object() || !aEth || !aEth->is_object() || !aVaps || !aVaps->is_object())
        return std::nullopt;

    // Fiber and LAN rows come first whatever the reply holds, as in the fixed tables.
    std::vector<NetIntfRow> aRows = { { "veip0", QT_TRANSLATE_NOOP("BvInfoPages", "Fiber"), "ont", false }, { "bridge", QT_TRANSLATE_NOOP("BvInfoPages", "LAN"), "lan", true } };
    std::vector<std::string> aPorts;
    std::vector<NetIntfRow> aFast;
    for (auto aIt = aEth->begin(); aIt != aEth->end(); ++aIt)
    {
        // An access point may count as an Ethernet interface too (the LB5's 5 GHz "eth4").
        if (aVaps->contains(aIt.key()))
            continue;
        const std::int64_t aSpeed = JsonInt(aIt.value(), "MaxBitRateSupported");
        // Ports above 1000 Mbit/s are kept apart and named by speed; the rest are numbered below.
        if (aSpeed > 1000)
            aFast.push_back({ aIt.key(), "Ether " + SpeedLabel(aSpeed), "eth", true });
        else
            aPorts.push_back(aIt.key());
    }
    // Numbered by name ("ETH1".."ETH4", "eth0".."eth3"), as printed on the box, whatever the reply's order.
    std::ranges::sort(aPorts);
    // With keys ETH1 to ETH4 at 1000 and ETH0 at 2500, ETH1 to ETH4 become 'Ethernet 1' to
    // 'Ethernet 4', then ETH0 becomes 'Ether 2.5G', as in the fixed LB6 table.
    for (std::size_t aPort = 0; aPort < aPorts.size(); ++aPort)
        aRows.push_back({ aPorts[aPort], "Ethernet " + std::to_string(aPort + 1), "eth", true });
    // Fast ports follow the numbered ones, in the reply's iteration order.
    aRows.insert(aRows.end(), aFast.begin(), aFast.end());

    static constexpr const char* PRIVATE_BANDS[] = { "2.4GHz", "5GHz", "6GHz" };
    // Private access points come from the lan MIBs, each matched against the lan's radios.
    AddAccessPoints(aRows, aBase, aRadios, aVaps, "Wifi ", "wif", PRIVATE_BANDS);
    // The guest network has a 2.4 GHz and a 5 GHz access point at most; their radios are the private ones.
    static constexpr const char* GUEST_BANDS[] = { "2.4GHz", "5GHz" };
    const Json* aGuestRadios = JsonMember(iGuest, "wlanradio");
    // Uses the guest radios when the guest reply has them, otherwise the lan's. A missing guest
    // base or vap MIB just adds no guest rows.
    AddAccessPoints(aRows, JsonMember(iGuest, "base"), aGuestRadios ? aGuestRadios : aRadios,
                    JsonMember(iGuest, "wlanvap"), "Guest ", "wig", GUEST_BANDS);
    return aRows;
}

// Exact, case-sensitive matches of two product-class texts; anything else, the empty text
// included, gives LBx.
std::string LiveboxModelOf(std::string_view iProductClass)
{
    if (iProductClass == "Livebox 6")
        return "LB6";
    if (iProductClass == "Livebox Fibre")
        return "LB5";
    return "LBx";
}

std::string_view MapIntfName(std::span<const IntfLabel> iMap, std::string_view iIntf)
{
    // Linear search by interface key; the first match wins.
    const auto aIt = std::ranges::find(iMap, iIntf, &IntfLabel::Intf);
    // Unknown keys come back unchanged, and the result may view the caller's text. With the LB6
    // labels, 'eth0' gives 'Eth4' and 'wl0' gives 'wl0'.
    return aIt == iMap.end() ? iIntf : aIt->Label;
}

std::size_t DeviceTypeIndex(std::string_view iKey)
{
    // Exact, case-sensitive match on the key, not on the display name: 'Unknown' gives 0 and
    // 'Airbox' gives 2.
    const auto aIt = std::ranges::find(DEVICE_TYPES, iKey, &DeviceType::Key);
    // An unknown key gives DEVICE_TYPES.size(), 75, one past the last index, which callers must
    // check before indexing.
    return static_cast<std::size_t>(aIt - DEVICE_TYPES.begin());
}
