#pragma once
// The topology links of the device list: which router or repeater port or band each device hangs on.

#include "core/BvConfig/BvModels.h"
#include "core/BvTools/BvJson.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A port or Wi-Fi band of the router or of a device, as found in the topology tree.
struct BvIntfEntry
{
    std::string Key;     // the interface node's key
    std::string Type;    // "eth" for a wired interface, "wif" for any other
    std::string DevKey;  // key of the device the interface belongs to (the router's key for its own)
    std::string DevName; // "Livebox" for the router, else the device's name
    std::string IntName; // display name of the interface ("Eth1", "Wifi 5GHz", ...)
    std::string Name;    // the link text of the device list: DevName + " " + IntName
};

// A device and the interface it reaches the network through.
struct BvDeviceEntry
{
    std::string Key;
    // Empty text when the walk met no interface above the device; null for a device added by an
    // event until an update names its link.
    std::optional<std::string> InterfaceKey;
};

// A Link cell to rewrite: the device key and its new link text.
struct BvLinkChange
{
    std::string DeviceKey;
    std::string LinkName;
};

// The interface map and the device map of the device list, built from the router's topology tree
// and kept up to date by device events.
class BvLinkMaps
{
public:
    // Fills both maps from the "status" array of "TopologyDiagnostics:buildTopology" (first node:
    // the router), naming wired ports through iNameMap. Adds to what the maps already hold.
    void buildLinkMaps(const Json& iTopology, const IntfNameMap& iNameMap);

    // The walk below one array of nodes with the given context (device key and name, interface
    // key and name). Context changes stay for the later nodes of the array and what is below them,
    // never for the caller.
    void buildLinksMapNode(const Json& iNodes, const std::string& iDevKey, const std::string& iDevName,
                           const std::string& iIntfKey, const std::string& iIntfName);

    // The interface entry of the first device entry of iDeviceKey that leads to a known interface.
    const BvIntfEntry* findDeviceLink(std::string_view iDeviceKey) const;

    // The device now reaches the network through iIntfKey (first entry of that key only).
    void updateDeviceLinkInterface(std::string_view iDeviceKey, const std::string& iIntfKey);

    // The router renamed a device: its interfaces take the new name. Returns the devices behind
    // those interfaces with their new link text, in map order.
    std::vector<BvLinkChange> updateInterfaceMap(std::string_view iDeviceKey, const std::string& iNewName);

    // A device announced by an event: linked through nothing known yet.
    void addDevice(const std::string& iDeviceKey);

    void clear();

    const std::vector<BvIntfEntry>& interfaceMap() const { return _interfaceMap; }
    const std::vector<BvDeviceEntry>& deviceMap() const { return _deviceMap; }

private:
    std::vector<BvIntfEntry> _interfaceMap;
    std::vector<BvDeviceEntry> _deviceMap;
    // The port labels of the model, for the walk in progress.
    IntfNameMap _nameMap;
};

// Whether iSource is one of SOURCES_DEVICE (respectively SOURCES_INTERFACE).
bool IsDeviceSource(std::string_view iSource);
bool IsInterfaceSource(std::string_view iSource);
