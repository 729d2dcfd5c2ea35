#include "core/BvConfig/BvModels.h"

#include <algorithm>
#include <list>

const std::array<NetIntf, 10> NET_INTF_LB5 = {{
    {"veip0",    "Fiber",        "ont", false},
    {"bridge",   "LAN",          "lan", true},
    {"eth0",     "Ethernet 1",   "eth", true},
    {"eth1",     "Ethernet 2",   "eth", true},
    {"eth2",     "Ethernet 3",   "eth", true},
    {"eth3",     "Ethernet 4",   "eth", true},
    {"wl0",      "Wifi 2.4GHz",  "wif", true},
    // This model names its 5 GHz private access point like an Ethernet port.
    {"eth4",     "Wifi 5GHz",    "wif", true},
    {"wlguest2", "Guest 2.4GHz", "wig", true},
    {"wlguest5", "Guest 5GHz",   "wig", true},
}};

const std::array<NetIntf, 12> NET_INTF_LB6 = {{
    {"veip0",        "Fiber",        "ont", false},
    {"bridge",       "LAN",          "lan", true},
    {"ETH1",         "Ethernet 1",   "eth", true},
    {"ETH2",         "Ethernet 2",   "eth", true},
    {"ETH3",         "Ethernet 3",   "eth", true},
    {"ETH4",         "Ethernet 4",   "eth", true},
    // The 2.5 Gbit/s port comes last among the Ethernet ports, as on the box.
    {"ETH0",         "Ether 2.5G",   "eth", true},
    {"vap2g0priv0",  "Wifi 2.4GHz",  "wif", true},
    {"vap5g0priv0",  "Wifi 5GHz",    "wif", true},
    {"vap6g0priv0",  "Wifi 6GHz",    "wif", true},
    {"vap2g0guest0", "Guest 2.4GHz", "wig", true},
    {"vap5g0guest0", "Guest 5GHz",   "wig", true},
}};

namespace
{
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

constexpr IntfLabel REPEATER_LABELS[] = {
    {"eth0", "Eth1"},
    {"eth1", "Eth2"},
};
}

const IntfNameMap INTF_NAME_MAP_LB5 = {LIVEBOX_LABELS_LB5, REPEATER_LABELS};
const IntfNameMap INTF_NAME_MAP_LB6 = {LIVEBOX_LABELS_LB6, REPEATER_LABELS};

// The order is the order of the type chooser and of sorting by type; icon names are case-sensitive.
const std::array<DeviceType, 75> DEVICE_TYPES = {{
    {"Unknown",                    "Unknown",                    "e_default_device.png"},
    {"AC Outlet",                  "AC Outlet",                  "e_smart_plug.png"},
    {"Airbox",                     "Airbox",                     "e_airbox_gen.png"},
    {"Apple AirPort",              "Apple AirPort",              "e_apple_express.png"},
    {"Apple AirPort Time Capsule", "Apple AirPort Time Capsule", "e_apple_extreme_capsule.png"},
    {"Apple Time Capsule",         "Apple Time Capsule",         "e_apple_extreme_capsule.png"},
    {"Apple TV",                   "Apple TV",                   "e_apple_tv.png"},
    {"Chromecast",                 "Chromecast",                 "e_chromecast.png"},
    {"Desktop",                    "Computer",                   "e_ordibureau.png"},
    {"Desktop Linux",              "Computer (Linux)",           "e_ordibureau_Linux.png"},
    {"Desktop iOS",                "Computer (MacOS)",           "e_ordibureau_ios.png"},
    {"Desktop Windows",            "Computer (Windows)",         "e_ordibureau_windows.png"},
    {"Game Console",               "Console",                    "e_consolejeux.png"},
    {"Dimmable Color Bulb",        "Dimmer Light",               "e_smart_bulb.png"},
    {"Djingo Speaker",             "Djingo Speaker",             "e_djingospeaker.png"},
    {"Domino",                     "Domino",                     "e_domino.png"},
    {"Door Sensor",                "Door Sensor",                "e_door_sensor.png"},
    {"ExtenderTV",                 "Extender TV",                "e_liveplugsolo.png"},
    {"Femtocell",                  "Femtocell",                  "e_femtocell.png"},
    {"Google OnHub",               "Google OnHub",               "e_google_onhub.png"},
    {"HiFi",                       "HiFi",                       "e_enceinte_hifi.png"},
    {"HomeLibrary",                "Home Library",               "e_homelibrary.png"},
    {"HomeLive",                   "Home Live",                  "e_Homelive.png"},
    {"Homepoint",                  "Home Point",                 "e_homepoint.png"},
    {"IP Camera",                  "IP Camera",                  "e_camera_ip.png"},
    {"Laptop",                     "Laptop",                     "e_ordiportable.png"},
    {"Laptop iOS",                 "Laptop (iOS)",               "e_ordiportable_ios.png"},
    {"Laptop Linux",               "Laptop (Linux)",             "e_ordiportable_Linux.png"},
    {"Laptop Windows",             "Laptop (Windows)",           "e_ordiportable_windows.png"},
    {"leBloc",                     "Le Bloc d'Orange",           "e_leblocdorange.png"},
    {"HomePlug",                   "Liveplug",                   "e_liveplug_cpl.png"},
    {"LivePlugWifi",               "Liveplug solo Wi-Fi",        "e_liveplugsolo.png"},
    {"WiFiExtender",               "Liveplug Wi-Fi Extender",    "e_liveplug_extender.png"},
    {"Liveradio",                  "LiveRadio",                  "e_liveradio.png"},
    {"Motion Sensor",              "Motion Sensor",              "e_motion_sensor.png"},
    {"Nas",                        "NAS",                        "e_nas.png"},
    {"Notebook",                   "Notebook",                   "e_notebook.png"},
    {"Notebook Linux",             "Notebook (Linux)",           "e_notebook_Linux.png"},
    {"Notebook Windows",           "Notebook (Windows)",         "e_notebook_windows.png"},
    {"Old Phone",                  "Old Handset Phone",          "e_telephoneold.png"},
    {"Phone",                      "Phone",                      "e_telephonenew.png"},
    {"Power Meter",                "Power Meter",                "e_smart_plug.png"},
    {"Printer",                    "Printer",                    "e_imprimante.png"},
    {"Set-top Box",                "Set-top Box",                "e_decodeurTV.png"},
    {"Set-top Box TV 4",           "Set-top Box 4",              "e_decodeur_tv_4.png"},
    {"Set-top Box TV Play",        "Set-top Box Play",           "e_decodeur_tv_play.png"},
    {"Set-top Box TV UHD",         "Set-top Box UHD",            "e_decodeur_tv_uhd.png"},
    {"Set-top Box TV Universal",   "Set-top Box Universal",      "e_decodeur_tv_universel.png"},
    {"Simple Button",              "Simple Button",              "e_simple_button.png"},
    {"Color Bulb",                 "Smart Bulb",                 "e_smart_bulb.png"},
    {"Smart Plug",                 "Smart Plug",                 "e_smart_plug.png"},
    {"Mobile",                     "Smartphone",                 "e_mobile.png"},
    {"Mobile Android",             "Smartphone (Android)",       "e_mobile_android.png"},
    {"Mobile iOS",                 "Smartphone (iOS)",           "e_mobile_ios.png"},
    {"Mobile Windows",             "Smartphone (Windows)",       "e_mobile_windows.png"},
    {"Smoke Detector",             "Smoke Detector",             "e_sensorhome.png"},
    {"Disk",                       "Storage Device",             "e_periphstockage.png"},
    {"Switch4",                    "Switch (4 ports)",           "e_switch4.png"},
    {"Switch8",                    "Switch (8 ports)",           "e_switch8.png"},
    {"Tablet",                     "Tablet",                     "e_tablette.png"},
    {"Tablet Android",             "Tablet (Android)",           "e_tablette_android.png"},
    {"Tablet iOS",                 "Tablet (iOS)",               "e_tablette_ios.png"},
    {"Tablet Windows",             "Tablet (Windows)",           "e_tablette_windows.png"},
    {"TV",                         "TV",                         "e_TV.png"},
    {"TVKey",                      "TV Stick",                   "e_cletv.png"},
    {"TVKey v2",                   "TV Stick v2",                "e_cletv_v2.png"},
    {"USBKey",                     "USB Key",                    "e_cleusb.png"},
    {"WiFi_Access_Point",          "Wi-Fi Access Point",         "e_pointacceswifi.png"},
    {"Window Sensor",              "Window Sensor",              "e_door_sensor.png"},
    {"Acces Point",                "Acces Point",                "e_pointacceswifi.png"},
    {"Domestic Robot",             "Domestic Robot",             "e_Homelive.png"},
    {"ExtenderWiFiPlus",           "Extender Wi-Fi Plus",        "e_pointacceswifi.png"},
    {"Computer",                   "Windows Computer",           "e_ordibureau_windows.png"},
    {"SAH AP",                     "Wi-Fi Repeater",             "e_pointacceswifi.png"},
    {"repeteurwifi6",              "Wi-Fi Repeater",             "e_pointacceswifi.png"},
}};

std::span<const NetIntf> NET_INTF;
IntfNameMap INTF_NAME_MAP;

namespace
{
// A table read from an LBx router: the rows own the texts, the table points into them.
struct LbxTable
{
    std::vector<NetIntfRow> Rows;
    std::vector<NetIntf> Table;
};
// Every table ever read stays: a worker may still walk the one it was started with. The current one, or null.
std::list<LbxTable> gLbxTables;
const LbxTable* gLbxTable = nullptr;

// The band of a Wi-Fi access point: the frequency band of the first radio its base entry lists, when
// that is one the program shows ("2.4GHz", "5GHz", "6GHz"); empty otherwise.
std::string AccessPointBand(const Json& iBase, const Json* iRadios, const std::string& iKey)
{
    const Json* aEntry = JsonMember(iBase, iKey);
    const Json* aLinks = aEntry ? JsonMember(*aEntry, "LLIntf") : nullptr;
    if (!aLinks || !aLinks->is_object() || aLinks->empty() || !iRadios)
        return {};
    const Json* aRadio = JsonMember(*iRadios, aLinks->begin().key());
    const std::string aBand = aRadio ? JsonString(*aRadio, "OperatingFrequencyBand") : std::string();
    return aBand == "2.4GHz" || aBand == "5GHz" || aBand == "6GHz" ? aBand : std::string();
}

// One access point per band, the first the router lists, in the order 2.4, 5, 6 GHz.
void AddAccessPoints(std::vector<NetIntfRow>& ioRows, const Json* iBase, const Json* iRadios, const Json* iVaps,
                     std::string_view iPrefix, std::string_view iType, std::span<const char* const> iBands)
{
    if (!iBase || !iBase->is_object() || !iVaps || !iVaps->is_object())
        return;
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
    std::string aText = std::to_string(iMbits / 1000);
    if (iMbits % 1000 != 0)
        aText += "." + std::to_string(iMbits % 1000 / 100);
    return aText + "G";
}
}

void SetLiveboxModel(std::string_view iModel, const std::vector<NetIntfRow>& iInterfaces)
{
    gLbxTable = nullptr;
    if (iModel == "LB6")
    {
        NET_INTF = NET_INTF_LB6;
        INTF_NAME_MAP = INTF_NAME_MAP_LB6;
        return;
    }
    NET_INTF = NET_INTF_LB5;
    INTF_NAME_MAP = INTF_NAME_MAP_LB5;
    if (iModel != "LB5" && !iInterfaces.empty())
    {
        // Rows first, all of them, so that the texts no longer move when the table points into them.
        LbxTable& aNew = gLbxTables.emplace_back(LbxTable { iInterfaces, {} });
        for (const NetIntfRow& aRow : aNew.Rows)
            aNew.Table.push_back({ aRow.Key, aRow.Name, aRow.Type, aRow.SwapStats });
        gLbxTable = &aNew;
        NET_INTF = aNew.Table;
    }
}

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
    const Json* aBase = JsonMember(iLan, "base");
    const Json* aEth = JsonMember(iLan, "eth");
    const Json* aRadios = JsonMember(iLan, "wlanradio");
    const Json* aVaps = JsonMember(iLan, "wlanvap");
    if (!aBase || !aBase->is_object() || !aEth || !aEth->is_object() || !aVaps || !aVaps->is_object())
        return std::nullopt;

    std::vector<NetIntfRow> aRows = { { "veip0", "Fiber", "ont", false }, { "bridge", "LAN", "lan", true } };
    std::vector<std::string> aPorts;
    std::vector<NetIntfRow> aFast;
    for (auto aIt = aEth->begin(); aIt != aEth->end(); ++aIt)
    {
        // An access point may count as an Ethernet interface too (the LB5's 5 GHz "eth4").
        if (aVaps->contains(aIt.key()))
            continue;
        const std::int64_t aSpeed = JsonInt(aIt.value(), "MaxBitRateSupported");
        if (aSpeed > 1000)
            aFast.push_back({ aIt.key(), "Ether " + SpeedLabel(aSpeed), "eth", true });
        else
            aPorts.push_back(aIt.key());
    }
    // Numbered by name ("ETH1".."ETH4", "eth0".."eth3"), as printed on the box, whatever the reply's order.
    std::ranges::sort(aPorts);
    for (std::size_t aPort = 0; aPort < aPorts.size(); ++aPort)
        aRows.push_back({ aPorts[aPort], "Ethernet " + std::to_string(aPort + 1), "eth", true });
    aRows.insert(aRows.end(), aFast.begin(), aFast.end());

    static constexpr const char* PRIVATE_BANDS[] = { "2.4GHz", "5GHz", "6GHz" };
    AddAccessPoints(aRows, aBase, aRadios, aVaps, "Wifi ", "wif", PRIVATE_BANDS);
    // The guest network has a 2.4 GHz and a 5 GHz access point at most; their radios are the private ones.
    static constexpr const char* GUEST_BANDS[] = { "2.4GHz", "5GHz" };
    const Json* aGuestRadios = JsonMember(iGuest, "wlanradio");
    AddAccessPoints(aRows, JsonMember(iGuest, "base"), aGuestRadios ? aGuestRadios : aRadios,
                    JsonMember(iGuest, "wlanvap"), "Guest ", "wig", GUEST_BANDS);
    return aRows;
}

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
    const auto aIt = std::ranges::find(iMap, iIntf, &IntfLabel::Intf);
    return aIt == iMap.end() ? iIntf : aIt->Label;
}

std::size_t DeviceTypeIndex(std::string_view iKey)
{
    const auto aIt = std::ranges::find(DEVICE_TYPES, iKey, &DeviceType::Key);
    return static_cast<std::size_t>(aIt - DEVICE_TYPES.begin());
}
