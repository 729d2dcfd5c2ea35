// The reference tables row by row, the model selection and the lookups.
#include "core/BvConfig/BvModels.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
using IntfRow = std::tuple<std::string_view, std::string_view, std::string_view, bool>;
using LabelRow = std::pair<std::string_view, std::string_view>;

// Turns a NetIntf table into comparable tuples, so one EXPECT_EQ checks the whole table and order
// matters.
std::vector<IntfRow> Rows(std::span<const NetIntf> iTable)
{
    std::vector<IntfRow> aRows;
    for (const NetIntf& aIntf : iTable)
        aRows.emplace_back(aIntf.Key, aIntf.Name, aIntf.Type, aIntf.SwapStats);
    return aRows;
}

// The same for a port label map: interface name and label, in table order.
std::vector<LabelRow> Rows(std::span<const IntfLabel> iMap)
{
    std::vector<LabelRow> aRows;
    for (const IntfLabel& aLabel : iMap)
        aRows.emplace_back(aLabel.Intf, aLabel.Label);
    return aRows;
}

// The LB5 table has 10 rows. Only the fiber row has SwapStats false, and the 5 GHz Wi-Fi uses the
// key "eth4".
const std::vector<IntfRow> EXPECTED_LB5 = {
    {"veip0", "Fiber", "ont", false},
    {"bridge", "LAN", "lan", true},
    {"eth0", "Ethernet 1", "eth", true},
    {"eth1", "Ethernet 2", "eth", true},
    {"eth2", "Ethernet 3", "eth", true},
    {"eth3", "Ethernet 4", "eth", true},
    {"wl0", "Wifi 2.4GHz", "wif", true},
    {"eth4", "Wifi 5GHz", "wif", true},
    {"wlguest2", "Guest 2.4GHz", "wig", true},
    {"wlguest5", "Guest 5GHz", "wig", true},
};

// The LB6 table has 12 rows. It uses upper-case ETH keys, adds an "ETH0" 2.5G port and a 6 GHz
// band, and names its Wi-Fi keys by band.
const std::vector<IntfRow> EXPECTED_LB6 = {
    {"veip0", "Fiber", "ont", false},
    {"bridge", "LAN", "lan", true},
    {"ETH1", "Ethernet 1", "eth", true},
    {"ETH2", "Ethernet 2", "eth", true},
    {"ETH3", "Ethernet 3", "eth", true},
    {"ETH4", "Ethernet 4", "eth", true},
    {"ETH0", "Ether 2.5G", "eth", true},
    {"vap2g0priv0", "Wifi 2.4GHz", "wif", true},
    {"vap5g0priv0", "Wifi 5GHz", "wif", true},
    {"vap6g0priv0", "Wifi 6GHz", "wif", true},
    {"vap2g0guest0", "Guest 2.4GHz", "wig", true},
    {"vap5g0guest0", "Guest 5GHz", "wig", true},
};

// On the LB5 router, eth0 to eth3 map in order to Eth1 to Eth4.
const std::vector<LabelRow> EXPECTED_LIVEBOX_LB5 = {{"eth0", "Eth1"}, {"eth1", "Eth2"}, {"eth2", "Eth3"}, {"eth3", "Eth4"}};
// On the LB6 router the order is reversed (eth0 is Eth4, eth3 is Eth1), and eth4 is the 2.5G port.
const std::vector<LabelRow> EXPECTED_LIVEBOX_LB6 = {
    {"eth0", "Eth4"}, {"eth1", "Eth3"}, {"eth2", "Eth2"}, {"eth3", "Eth1"}, {"eth4", "Eth2.5G"}};
// The repeater map is the same for both models, so both are compared against this one list.
const std::vector<LabelRow> EXPECTED_REPEATER = {{"eth0", "Eth1"}, {"eth1", "Eth2"}};

// Mirrors the Key, Name and Icon of a DEVICE_TYPES entry.
struct TypeRow
{
    std::string_view Key, Name, Icon;
};

// 75 rows in table order. Position matters because DeviceTypeIndex returns it: "Desktop Linux" is
// at 9 and "repeteurwifi6" at 74. Icon names are compared with their case
// ("e_ordibureau_Linux.png", "e_TV.png"). Several keys differ from their names, such as "Desktop"
// shown as "Computer".
const TypeRow EXPECTED_TYPES[] = {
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
};
}

TEST(BvModels, InterfaceTablesHoldEveryRowInOrder)
{
    EXPECT_EQ(Rows(NET_INTF_LB5), EXPECTED_LB5);
    EXPECT_EQ(Rows(NET_INTF_LB6), EXPECTED_LB6);
}

TEST(BvModels, PortLabelMaps)
{
    // Each model's router map and repeater map are checked separately, because SetLiveboxModel
    // switches both.
    EXPECT_EQ(Rows(INTF_NAME_MAP_LB5.Livebox), EXPECTED_LIVEBOX_LB5);
    EXPECT_EQ(Rows(INTF_NAME_MAP_LB5.Repeater), EXPECTED_REPEATER);
    EXPECT_EQ(Rows(INTF_NAME_MAP_LB6.Livebox), EXPECTED_LIVEBOX_LB6);
    EXPECT_EQ(Rows(INTF_NAME_MAP_LB6.Repeater), EXPECTED_REPEATER);

    // The LB6 router's "eth0" is its port "Eth4"; a repeater's "eth0" is "Eth1"; unknown names pass unchanged.
    EXPECT_EQ(MapIntfName(INTF_NAME_MAP_LB6.Livebox, "eth0"), "Eth4");
    // The LB6 repeater maps "eth0" to Eth1, while the LB6 router maps it to Eth4.
    EXPECT_EQ(MapIntfName(INTF_NAME_MAP_LB6.Repeater, "eth0"), "Eth1");
    EXPECT_EQ(MapIntfName(INTF_NAME_MAP_LB6.Livebox, "eth4"), "Eth2.5G");
    // The LB5 map has no "eth4" row, so the name comes back unchanged; an empty name does too.
    EXPECT_EQ(MapIntfName(INTF_NAME_MAP_LB5.Livebox, "eth4"), "eth4");
    EXPECT_EQ(MapIntfName(INTF_NAME_MAP_LB5.Livebox, ""), "");
}

TEST(BvModels, DeviceTypesEveryRowInOrderWithIconCase)
{
    // The size is asserted first, so the loop never indexes past either table.
    ASSERT_EQ(DEVICE_TYPES.size(), std::size(EXPECTED_TYPES));
    for (std::size_t aPos = 0; aPos < DEVICE_TYPES.size(); ++aPos)
    {
        // Names the failing row's position in each failure message.
        SCOPED_TRACE("row " + std::to_string(aPos));
        EXPECT_EQ(DEVICE_TYPES[aPos].Key, EXPECTED_TYPES[aPos].Key);
        EXPECT_EQ(DEVICE_TYPES[aPos].Name, EXPECTED_TYPES[aPos].Name);
        EXPECT_EQ(DEVICE_TYPES[aPos].Icon, EXPECTED_TYPES[aPos].Icon);
    }
}

TEST(BvModels, DeviceTypeIndex)
{
    EXPECT_EQ(DeviceTypeIndex("Unknown"), 0u);
    EXPECT_EQ(DeviceTypeIndex("Desktop Linux"), 9u);
    EXPECT_EQ(DeviceTypeIndex("SAH AP"), 73u);
    EXPECT_EQ(DeviceTypeIndex("repeteurwifi6"), 74u);
    // Unknown, empty or differently cased keys sort after every known type.
    EXPECT_EQ(DeviceTypeIndex("Toaster"), 75u);
    EXPECT_EQ(DeviceTypeIndex(""), 75u);
    EXPECT_EQ(DeviceTypeIndex("unknown"), 75u);
}

// Only the exact texts "Livebox 6" and "Livebox Fibre" pick a named model. A different case, a
// trailing blank, another number or an empty class all give "LBx".
TEST(BvModels, ModelOfProductClass)
{
    const std::pair<std::string_view, std::string_view> aCases[] = {
        {"Livebox 6", "LB6"}, {"Livebox Fibre", "LB5"}, {"livebox 6", "LBx"},
        {"Livebox 6 ", "LBx"}, {"Livebox 7", "LBx"},     {"", "LBx"},
    };
    for (const auto& [aClass, aModel] : aCases)
        EXPECT_EQ(LiveboxModelOf(aClass), aModel) << aClass;
}

TEST(BvModels, SetLiveboxModelSelectsTables)
{
    // Comparing data() pointers checks that the globals point at the model's own table rather than
    // at a copy of it.
    SetLiveboxModel("LB6");
    EXPECT_EQ(NET_INTF.data(), NET_INTF_LB6.data());
    EXPECT_EQ(NET_INTF.size(), 12u);
    EXPECT_EQ(INTF_NAME_MAP.Livebox.data(), INTF_NAME_MAP_LB6.Livebox.data());

    // "LB5", "LBx" and an empty model all select the LB5 tables for both interfaces and port
    // labels.
    for (const std::string_view aModel : {"LB5", "LBx", ""})
    {
        SetLiveboxModel(aModel);
        EXPECT_EQ(NET_INTF.data(), NET_INTF_LB5.data()) << aModel;
        EXPECT_EQ(NET_INTF.size(), 10u);
        EXPECT_EQ(INTF_NAME_MAP.Livebox.data(), INTF_NAME_MAP_LB5.Livebox.data());
        EXPECT_EQ(INTF_NAME_MAP.Repeater.data(), INTF_NAME_MAP_LB5.Repeater.data());
    }

    // An LBx router's own interfaces replace the LB5 table; the LB5 and the LB6 keep theirs.
    const std::vector<NetIntfRow> aOwn = { { "veip0", "Fiber", "ont", false }, { "ETH1", "Ethernet 1", "eth", true } };
    // The order matters: LBx comes first, so the later LB5 and LB6 calls must drop its table.
    for (const auto& [aModel, aTable] : std::initializer_list<std::pair<const char*, const NetIntf*>> {
             { "LBx", nullptr }, { "LB5", NET_INTF_LB5.data() }, { "LB6", NET_INTF_LB6.data() } })
    {
        SetLiveboxModel(aModel, aOwn);
        // A named model ignores the given list and keeps its built-in table; only LBx (null in the
        // list) takes the list.
        if (aTable)
        {
            EXPECT_EQ(NET_INTF.data(), aTable) << aModel;
        }
        else
        {
            ASSERT_EQ(NET_INTF.size(), 2u);
            EXPECT_EQ(NET_INTF[1].Key, "ETH1");
            EXPECT_EQ(NET_INTF[1].Name, "Ethernet 1");
            // LiveboxInterfaces("LBx") returns the storage now selected, while the port labels
            // stay on the LB5 map.
            EXPECT_EQ(LiveboxInterfaces("LBx").data(), NET_INTF.data());
            EXPECT_EQ(INTF_NAME_MAP.Livebox.data(), INTF_NAME_MAP_LB5.Livebox.data());
        }
    }
    // After switching to LB6, LiveboxInterfaces("LBx") points at the LB5 table again, so the LBx
    // list did not survive the switch.
    EXPECT_EQ(LiveboxInterfaces("LBx").data(), NET_INTF_LB5.data()) << "the LB6 forgot the LBx table";
    // Leaves the globals on the LB5 tables for the tests that run after this one.
    SetLiveboxModel("LB5");
}
