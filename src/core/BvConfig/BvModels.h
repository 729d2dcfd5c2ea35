#pragma once
// Reference tables of the router models: interface tables, Ethernet port labels, device types.

#include "core/BvTools/BvJson.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// One interface read from a router, owning its texts (NetIntf only points into them).
struct NetIntfRow
{
    std::string Key;
    std::string Name;
    std::string Type;
    bool SwapStats = true;

    bool operator==(const NetIntfRow&) const = default;
};

// "LB6" selects the LB6 tables; anything else ("LB5", "LBx") the LB5 tables. For "LBx", a non-empty
// iInterfaces (the interfaces the router lists, LbxInterfacesFromMibs) replaces the LB5 interface
// table; such a table stays for the whole run, as a worker may still walk it. Runs before any worker
// starts: the workers read NET_INTF without a lock.
void SetLiveboxModel(std::string_view iModel, const std::vector<NetIntfRow>& iInterfaces = {});

// The interface table of model iModel: the LB6 table, the LBx router's own table when SetLiveboxModel
// was given one, or the LB5 table.
std::span<const NetIntf> LiveboxInterfaces(std::string_view iModel);

// The interface table of a router the program has no table for ("LBx"), read from its own lists:
// iLan is the "status" of "NeMo.Intf.lan:getMIBs" with the maps "base", "eth", "wlanradio" and
// "wlanvap", iGuest that of "NeMo.Intf.guest:getMIBs" with "base", "wlanradio" and "wlanvap" (null when
// it failed: no guest rows). The fibre line "veip0" and the LAN bridge "bridge" come first, as on every
// model; then the Ethernet ports in the order of their names, named "Ethernet 1", "Ethernet 2"...
// except the ports faster than a gigabit, named by their speed ("Ether 10G") and put last, as on the LB6;
// then one private access point per band ("Wifi 2.4GHz", "Wifi 5GHz", "Wifi 6GHz") and one guest
// access point per band ("Guest 2.4GHz", "Guest 5GHz"), the band read from the access point's radio.
// nullopt when iLan lacks a map it needs.
std::optional<std::vector<NetIntfRow>> LbxInterfacesFromMibs(const Json& iLan, const Json& iGuest);

// The model code of a "ProductClass": "LB6", "LB5" or "LBx".
std::string LiveboxModelOf(std::string_view iProductClass);

// The label of iIntf in iMap, or iIntf itself when the map lacks it.
std::string_view MapIntfName(std::span<const IntfLabel> iMap, std::string_view iIntf);

// Position of iKey in DEVICE_TYPES, or DEVICE_TYPES.size() when it is not there.
std::size_t DeviceTypeIndex(std::string_view iKey);
