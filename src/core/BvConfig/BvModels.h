#pragma once
// Reference tables of the router models: interface tables, Ethernet port labels, device types.

#include <array>
#include <span>
#include <string>
#include <string_view>

// One network interface of a router model.
struct NetIntf
{
    std::string_view Key;  // name in service paths ("NeMo.Intf." + Key + ":...")
    std::string_view Name; // display name
    std::string_view Type; // "ont", "lan", "eth", "wif" (private Wi-Fi) or "wig" (guest Wi-Fi)
    bool SwapStats;        // the router counts from its own side: exchange Rx and Tx when read
};

// One entry of a port label map: topology interface name to the label printed on the box.
struct IntfLabel
{
    std::string_view Intf;
    std::string_view Label;
};

// Port labels of the router itself ("Livebox") and of any other device ("Repeater").
struct IntfNameMap
{
    std::span<const IntfLabel> Livebox;
    std::span<const IntfLabel> Repeater;
};

// One device type: the router's key, the display name and the icon file among the router's assets.
struct DeviceType
{
    std::string_view Key;
    std::string_view Name;
    std::string_view Icon;
};

extern const std::array<NetIntf, 10> NET_INTF_LB5;
extern const std::array<NetIntf, 12> NET_INTF_LB6;
extern const IntfNameMap INTF_NAME_MAP_LB5;
extern const IntfNameMap INTF_NAME_MAP_LB6;
extern const std::array<DeviceType, 75> DEVICE_TYPES;

// The tables of the detected model; empty until SetLiveboxModel runs, constant afterwards.
extern std::span<const NetIntf> NET_INTF;
extern IntfNameMap INTF_NAME_MAP;

// "LB6" selects the LB6 tables; anything else ("LB5", "LBx") the LB5 tables.
void SetLiveboxModel(std::string_view iModel);

// The model code of a "ProductClass": "LB6", "LB5" or "LBx".
std::string LiveboxModelOf(std::string_view iProductClass);

// The label of iIntf in iMap, or iIntf itself when the map lacks it.
std::string_view MapIntfName(std::span<const IntfLabel> iMap, std::string_view iIntf);

// Position of iKey in DEVICE_TYPES, or DEVICE_TYPES.size() when it is not there.
std::size_t DeviceTypeIndex(std::string_view iKey);
