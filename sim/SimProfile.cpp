/*
 * Holds the table of simulated router rows and two lookups over it: one hands out the whole table,
 * and the other picks a row by model name, falling back to the first row when the name is unknown.
 * Each row pairs fixed identity strings with the router's interface list, the renames and extra
 * entries applied to the shared capture's LAN entries, and JSON object text for the router's own
 * entry, DeviceInfo and the information pages. The third row takes its information replies from
 * the included capture header; the other rows give an empty object, so all their calls get the
 * default capture's replies.
 */
#include "SimProfile.h"

#include "SimInfoCaptureW7.inc"

namespace
{
// Order matters: the first row is the default both for SimProfiles callers and for SimProfileOf on
// an unknown model, so a new model goes after it, never in front of it. The designated
// initialisers must follow SimProfile's member order, as C++20 requires, or the table does not
// compile. In each lanRenames entry a capture name maps to one of the row's interface keys and its
// netDev, e.g. in the second row the capture's "eth0" becomes key "ETH4" with netDev "eth0",
// matching that row's ETH4 interface. A lanExtras entry's first member picks which capture entry
// is copied: the Wi-Fi one when true, the Ethernet one when false.
const SimProfile PROFILES[] = {
    {
        .model = "LB5",
        .productClass = "Livebox Fibre",
        .routerMac = "AC:CF:7B:5E:91:A0",
        .topologyKey = "",
        .serialNumber = "AR2418012345678",
        // This model names its 5 GHz access point "eth4", like an Ethernet port.
        .interfaces = {
            {"eth0", "eth0", "eth0", "", "eth0", false, false},
            {"eth1", "eth1", "eth1", "", "eth1", false, false},
            {"eth2", "eth2", "eth2", "", "eth2", false, false},
            {"eth3", "eth3", "eth3", "", "eth3", false, false},
            {"wl0", "wl0", "", "2.4GHz", "wl0", true, false},
            {"eth4", "eth4", "", "5GHz", "eth4", true, false},
            {"wlguest2", "wlguest2", "", "2.4GHz", "wlguest2", true, true},
            {"wlguest5", "wlguest5", "", "5GHz", "wlguest5", true, true},
        },
        // The capture's interface entries are this model's.
        .lanRenames = {},
        .lanExtras = {},
        .routerEntry = "{}",
        .deviceInfo = "{}",
        .infoReplies = "{}",
    },
    {
        .model = "LB6",
        .productClass = "Livebox 6",
        .routerMac = "E8:AD:A6:4C:7E:10",
        .topologyKey = "HGW",
        .serialNumber = "SG2425301234567",
        // This model numbers its ports backwards: key "ETH4" is the system's "eth0".
        .interfaces = {
            {"ETH1", "ETH1", "eth3", "", "eth3", false, false},
            {"ETH2", "ETH2", "eth2", "", "eth2", false, false},
            {"ETH3", "ETH3", "eth1", "", "eth1", false, false},
            {"ETH4", "ETH4", "eth0", "", "eth0", false, false},
            {"ETH0", "ETH0", "eth4", "", "eth4", false, false},
            {"vap2g0priv0", "vap2g0priv0", "", "2.4GHz", "wl1", true, false},
            {"vap5g0priv0", "vap5g0priv0", "", "5GHz", "wl0", true, false},
            {"vap6g0priv0", "vap6g0priv0", "", "6GHz", "wl2", true, false},
            {"vap2g0guest0", "vap2g0guest0", "", "2.4GHz", "wl1.1", true, true},
            {"vap5g0guest0", "vap5g0guest0", "", "5GHz", "wl0.1", true, true},
        },
        .lanRenames = {
            {"wl0", "vap2g0priv0", "wl1"},     {"eth4", "vap5g0priv0", "wl0"},
            {"eth0", "ETH4", "eth0"},          {"eth1", "ETH3", "eth1"},
            {"eth2", "ETH2", "eth2"},          {"eth3", "ETH1", "eth3"},
            {"wlguest2", "vap2g0guest0", "wl1.1"}, {"wlguest5", "vap5g0guest0", "wl0.1"},
        },
        // One more port and one more band than the capture.
        .lanExtras = {
            {false, R"({"Name": "ETH0", "NetDevName": "eth4", "MaxBitRateSupported": 2500})"},
            {true, R"({"Name": "vap6g0priv0", "NetDevName": "wl2", "OperatingFrequencyBand": "6GHz",
                       "OperatingStandards": "ax", "Channel": 37})"},
        },
        .routerEntry = R"({"Manufacturer": "Sagemcom", "ModelName": "SagemcomFast5690_OFR",
                           "Description": "SagemcomFast5690_OFR Sagemcom fr", "HardwareVersion": "SG_LB6_1.0.4",
                           "SoftwareVersion": "SG6W-fr-6.62.12.1"})",
        .deviceInfo = R"({"Manufacturer": "Sagemcom", "ManufacturerOUI": "E8ADA6", "ModelName": "SagemcomFast5690_OFR",
                          "Description": "SagemcomFast5690_OFR Sagemcom fr", "HardwareVersion": "SG_LB6_1.0.4",
                          "SoftwareVersion": "SG6W-fr-6.62.12.1", "RescueVersion": "SG6W-fr-6.52.8.1",
                          "AdditionalSoftwareVersion": "g6-f-sip-fr", "ManufacturerURL": "http://www.sagemcom.com/",
                          "X_SOFTATHOME-COM_AdditionalSoftwareVersions": "Bootloader=2.1.4,RescueBootloader=2.1.4"})",
        .infoReplies = "{}",
    },
    {
        // A "Livebox W7": a later fibre router the program has no table for ("LBx"), which names its
        // interfaces its own way, numbers its ports backwards like the LB6, has a 10 Gbit/s port and
        // reports its laser bias in microamperes. Its MIBs are its own (SimInfoCaptureW7.inc).
        .model = "W7",
        .productClass = "Livebox W7",
        .routerMac = "78:C2:13:4A:6D:20",
        .topologyKey = "HGW",
        .serialNumber = "SGW72440123456",
        .interfaces = {
            {"ETH1", "ETH1", "eth3", "", "eth3", false, false},
            {"ETH2", "ETH2", "eth2", "", "eth2", false, false},
            {"ETH3", "ETH3", "eth1", "", "eth1", false, false},
            {"ETH4", "ETH4", "eth0", "", "eth0", false, false},
            {"ETH0", "ETH0", "eth4", "", "eth4", false, false},
            {"vap2g0priv", "vap2g0priv", "", "2.4GHz", "wl0", true, false},
            {"vap5g0priv", "vap5g0priv", "", "5GHz", "wl1", true, false},
            {"vap2g0guest", "vap2g0guest", "", "2.4GHz", "wl0.1", true, true},
            {"vap5g0guest", "vap5g0guest", "", "5GHz", "wl1.1", true, true},
        },
        .lanRenames = {
            {"wl0", "vap2g0priv", "wl0"},      {"eth4", "vap5g0priv", "wl1"},
            {"eth0", "ETH4", "eth0"},          {"eth1", "ETH3", "eth1"},
            {"eth2", "ETH2", "eth2"},          {"eth3", "ETH1", "eth3"},
            {"wlguest2", "vap2g0guest", "wl0.1"}, {"wlguest5", "vap5g0guest", "wl1.1"},
        },
        // The 10 Gbit/s port, which the capture's model lacks.
        .lanExtras = {
            {false, R"({"Name": "ETH0", "NetDevName": "eth4", "MaxBitRateSupported": 10000})"},
        },
        .routerEntry = R"({"Manufacturer": "Sagemcom", "ModelName": "SagemcomFast5698_OFR",
                           "Description": "SagemcomFast5698_OFR Sagemcom fr", "HardwareVersion": "SG_LBW7_27.3.0",
                           "SoftwareVersion": "SGW7-fr-G03.R00.C02_02",
                           "BootLoaderVersion": "proj_lb77_gen_2024.04_a1.0.16.0", "FirewallLevel": "Medium"})",
        .deviceInfo = R"({"Manufacturer": "Sagemcom", "ManufacturerOUI": "78C213", "ModelName": "SagemcomFast5698_OFR",
                          "Description": "SagemcomFast5698_OFR Sagemcom fr", "HardwareVersion": "SG_LBW7_27.3.0",
                          "SoftwareVersion": "SGW7-fr-G03.R00.C02_02", "RescueVersion": "SGW7-fr-G02.R06.C03_00",
                          "AdditionalSoftwareVersion": "sbl-G3.R0.C2-fr", "SpecVersion": "1.1",
                          "FirstUseDate": "0001-01-01T00:00:00Z", "NumberOfReboots": 7,
                          "ManufacturerURL": "http://www.sagemcom.com/",
                          "X_SOFTATHOME-COM_AdditionalSoftwareVersions":
                              "Bootloader=proj_lb77_gen_2024.04_a1.0.16.0,RescueBootloader=proj_lb77_gen_2024.04_a1.0.16.0"})",
        .infoReplies = SimInfoCaptureW7::REPLIES,
    },
};
}

// The span views static storage, so it stays valid for the program's whole life; callers see the
// rows in table order, default first.
std::span<const SimProfile> SimProfiles() { return PROFILES; }

// Linear search by exact, case-sensitive string: "lb6" or an empty name finds nothing and gets the
// first row rather than an error, so a caller cannot tell an unknown model from the default one.
const SimProfile& SimProfileOf(const std::string& iModel)
{
    // Iterating by reference lets the function return a reference into the static table, never one
    // to a temporary copy.
    for (const SimProfile& aProfile : PROFILES)
        if (iModel == aProfile.model)
            return aProfile;
    return PROFILES[0];
}
