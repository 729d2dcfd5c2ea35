#pragma once
// What one line of the device list shows, worked out from a device record without any widget,
// so that the tab, the command-line companion and the tests share it.

#include "core/BvConfig/BvNameTable.h"
#include "core/BvDeviceListTab/BvTopology.h"
#include "core/BvTools/BvJson.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every cell of one device line.
struct BvDeviceLine
{
    std::string Key;                      // "Key": the device's MAC address as the router writes it
    std::optional<std::string> LocalName; // from the name table; absent shows "UNKNOWN" on red
    std::string LBName;                   // the router's "Name"
    std::string MAC;                      // "PhysAddress"
    std::string IPv4;                     // first "IPv4Address" entry's "Address"
    std::string IPv4Status;               // its "Status"
    bool IPv4Reachable = false;           // red unless the status is exactly "reachable"
    bool IPv4Reserved = false;            // bold when reserved
    std::string Link;                     // the link name, or "Unknown"
    std::string LinkType;                 // "eth", "wif" or empty when the link is unknown
    bool Active = false;
    std::string TypeKey;                  // "DeviceType" as in the record
    std::size_t TypeIndex = 0;            // position in DEVICE_TYPES; its size for an unknown type
    // Only for a device on Wi-Fi ("wif" link) whose record has "SignalNoiseRatio".
    std::optional<double> SignalNoiseRatio;
    int WifiLevel = 0;                    // 0..5, meaningful with SignalNoiseRatio
};

inline constexpr const char* UNKNOWN_NAME = QT_TRANSLATE_NOOP("BvDeviceList", "UNKNOWN");
inline constexpr const char* UNKNOWN_LINK = "Unknown";

// Whether the device list shows the record: its "DiscoverySource" is one of SOURCES_DEVICE.
bool IsListedDevice(const Json& iRecord);

// The icon level of a Wi-Fi signal-to-noise ratio: 40 and more 5, 32 4, 25 3, 15 2, 10 1, else 0.
int WifiSignalLevel(double iRatio);

// The local name of a MAC address, or nullopt when the table lacks it (exact text).
std::optional<std::string> LocalDeviceName(const BvNameTable& iNames, const std::string& iMac);

// The cells of the line of one device record.
BvDeviceLine MakeDeviceLine(const Json& iRecord, const BvLinkMaps& iLinks, const BvNameTable& iNames);

// The lines of the listed devices of a "Devices:get" status array, in the router's order.
// Anything but an array gives no line; entries that are not objects are skipped.
std::vector<BvDeviceLine> MakeDeviceLines(const Json& iDevices, const BvLinkMaps& iLinks,
                                          const BvNameTable& iNames);

// The order of the device list after a load: active devices first, the router's order kept among
// equals. The tab gets the same by QTableWidget::sortItems on the Active column, descending,
// which is a stable sort.
void SortDeviceLinesForLoad(std::vector<BvDeviceLine>& ioLines);

// The device list as the companion prints it with --json: an array of objects "Key", "Name"
// (local name or null), "LBName", "MAC", "IP", "Link", "Active", "Type".
Json DeviceLinesToJson(const std::vector<BvDeviceLine>& iLines);

// The words of the text table that are not the devices' own: the column headers, the activity and the
// name of a device the name table lacks. English unless the companion gives their translation.
struct BvDeviceTextWords
{
    std::array<std::string, 7> Headers { "Name", "Livebox Name", "MAC", "IP", "Link", "Active", "Type" };
    std::string Yes = "yes";
    std::string No = "no";
    std::string Unknown = UNKNOWN_NAME;
};

// The device list as an aligned text table with a header line (columns aligned by characters).
std::string DeviceLinesToText(const std::vector<BvDeviceLine>& iLines, const BvDeviceTextWords& iWords = {});
