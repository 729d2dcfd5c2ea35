#pragma once
// The simulated home network behind the router: devices, interfaces, topology and station counters.

#include "core/BvTools/BvJson.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One interface of the router or of the repeater, as the topology shows it.
struct SimInterface
{
    std::string key;         // "eth0", "vap5g0priv0", "_<repeater MAC>_eth0"
    std::string name;        // the node's "Name"
    std::string netDevName;  // wired interfaces only
    std::string band;        // Wi-Fi interfaces only: "2.4GHz", "5GHz" or "6GHz"
    std::string layer2;      // what devices on it report as "Layer2Interface"
    bool wifi = false;
    bool guest = false;
};

// One listed device (discovery source "import", "bridge", "ip_neigh" or "assoc_dev").
struct SimDevice
{
    std::string key;             // MAC address, upper case with colons; also "PhysAddress"
    std::string name;
    std::string deviceType;
    std::string discoverySource;
    std::string ipv4;
    std::string ipStatus;        // "reachable", "not reachable" or "error"
    bool reserved = false;
    bool active = true;
    std::string parentKey;       // empty: linked to the router; else the switch's or repeater's key
    std::string interfaceKey;    // the router's or repeater's interface it hangs on; empty behind the switch
    std::string band;            // Wi-Fi stations: the band; empty when wired
    int signalNoiseRatio = 0;    // Wi-Fi stations only
    int signalStrength = 0;      // dBm, Wi-Fi stations only
    std::string productClass;
    std::int64_t downRate = 0;   // average bytes per second the station downloads (0: idle)
    std::int64_t upRate = 0;     // average bytes per second it uploads
};

struct SimProfile;

// A deterministic home network for one router model; iDevices 0 gives the default network,
// N a network of N listed devices.
class SimNetwork
{
public:
    // iRepeaters: 0 lists the default network's repeater box as a plain device (no repeater product
    // class); N >= 1 lists N repeaters with the addresses iRepeaterNet + ".2", ".3"...
    SimNetwork(const std::string& iModel, int iDevices, int iRepeaters = 1, const std::string& iRepeaterNet = "127.0.0");
    // One repeater per address, in that order (none: the repeater box is a plain device).
    SimNetwork(const std::string& iModel, int iDevices, const std::vector<std::string>& iRepeaterAddresses);

    // The addresses iRepeaterNet + ".2", ".3"... of iRepeaters repeaters.
    static std::vector<std::string> repeaterAddresses(int iRepeaters, const std::string& iRepeaterNet);
    // True for a device with the repeaters' product class: the program signs in to it at its address.
    static bool isRepeater(const SimDevice& iDevice);

    const std::string& model() const { return _model; }
    const std::string& productClass() const { return _productClass; }
    // The router's MAC address, and its key in the topology ("HGW" on the LB6).
    const std::string& routerMac() const { return _routerMac; }
    const std::string& routerKey() const { return _routerKey; }

    const std::vector<SimInterface>& routerInterfaces() const { return _routerIntf; }
    const std::vector<SimInterface>& repeaterInterfaces() const { return _repeaterIntf; }
    // Keys of the router's private and guest Wi-Fi interfaces, in table order.
    std::vector<std::string> privateWifiKeys() const;
    std::vector<std::string> guestWifiKeys() const;

    // Listed devices in the order "Devices:get" gives them.
    const std::vector<SimDevice>& devices() const { return _devices; }
    const SimDevice* findDevice(const std::string& iKey) const;
    const SimDevice* repeater() const;
    // Every listed device with the repeater product class, in list order.
    std::vector<const SimDevice*> repeaters() const;
    const SimDevice* switchDevice() const;

    // "status" of "Devices:get": listed devices, then the router's own entries (never listed).
    Json devicesReply() const;
    // The same restricted to the records whose "Tags" hold the word iTag, made only for those.
    Json devicesReply(const std::string& iTag) const;
    // One full device record, or null when the key is unknown.
    Json deviceRecord(const std::string& iKey) const;
    // "status" of "TopologyDiagnostics:buildTopology": the router node and its tree.
    Json topology() const;
    // "status" of "NeMo.Intf.<key>:getStationStats" after iElapsed of simulated uptime;
    // std::nullopt when the router has no such Wi-Fi interface.
    std::optional<Json> stationStats(const std::string& iIntfKey, std::chrono::milliseconds iElapsed) const;
    // "status" of "DeviceInfo:get" after iElapsed.
    Json deviceInfo(std::chrono::milliseconds iElapsed) const;

private:
    void buildDefaultDevices();
    void scaleTo(int iDevices);
    void buildOwnEntries();
    void setRepeaters(const std::vector<std::string>& iAddresses);
    Json deviceRecordOf(const SimDevice& iDevice, std::size_t iIndex) const;
    Json deviceNode(const SimDevice& iDevice) const;
    Json interfaceNode(const SimInterface& iIntf, const std::string& iSource, Json iChildren) const;
    const SimInterface* findInterface(const std::string& iKey) const;

    const SimProfile* _profile;
    std::string _model;
    std::string _productClass;
    std::string _routerMac;
    std::string _routerKey;
    std::vector<SimInterface> _routerIntf;
    std::vector<SimInterface> _repeaterIntf;
    std::vector<SimDevice> _devices;
    Json _deviceTemplate;   // a real listed-device record, the shape of every listed record
    Json _ownEntries;       // the router's own entries: selfhgw, selflan, selfusb, voice_handsets, upnpDev
};
