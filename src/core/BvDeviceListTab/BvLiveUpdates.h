#pragma once
// Where device events change the device list: the traffic counters and rates of statistics events
// on the router's clock, and what "changed", name, update, address and new-device events change in
// the list, the link maps and the repeater handlers. The tab applies these plans to its cells.

#include "core/BvTools/BvJson.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The payload of a "Statistics" event for one device: absent or non-numeric counters read 0.
struct BvStatsPayload
{
    std::int64_t Down = 0;           // "RxBytes"
    std::int64_t Up = 0;             // "TxBytes"
    std::int64_t DownErrors = 0;     // "RxErrors"
    std::int64_t UpErrors = 0;       // "TxErrors"
    std::int64_t DownErrorDelta = 0; // "DeltaRxErrors"
    std::int64_t UpErrorDelta = 0;   // "DeltaTxErrors"
    std::optional<QDateTime> Time;   // "Timestamp" on the router's clock, in UTC; nullopt when unreadable
};

BvStatsPayload ReadStatisticsPayload(const Json& iPayload);

// The previous statistics sample of a device.
struct BvDeviceTrafficSample
{
    std::int64_t Down = 0;
    std::int64_t Up = 0;
    std::optional<QDateTime> Time;
};

// A statistics event read and measured against the previous sample of its device.
struct BvStatisticsUpdate
{
    BvStatsPayload Counters;
    std::int64_t DownRate = 0; // bytes per second; 0 when there is no rate
    std::int64_t UpRate = 0;
};

// One traffic cell of the device list.
struct BvTrafficCell
{
    // true: a number cell (text, sorted by Number, aligned right); false: a plain cell with empty text.
    bool Numeric = false;
    std::string Text;
    std::int64_t Number = 0;
    bool Red = false; // Qt's red text; otherwise the list's default colour
};

// The Down, Up, DownRate and UpRate cells of a statistics event.
struct BvStatisticsCells
{
    BvTrafficCell Down;
    BvTrafficCell Up;
    BvTrafficCell DownRate;
    BvTrafficCell UpRate;
};

// _statsMap: the previous statistics sample of every device a statistics event named, listed or
// not. Samples are replaced, never removed.
class BvStatsMap
{
public:
    // Reads the payload, works out the rates against the device's previous sample and stores the
    // new sample. A rate needs both times known, at least one whole second between them (the
    // fraction dropped) and a counter that grew or wrapped at 32 bits (CounterGrowth).
    BvStatisticsUpdate processStatisticsEvent(std::string_view iDeviceKey, const Json& iPayload);

    const BvDeviceTrafficSample* find(std::string_view iDeviceKey) const;
    std::size_t size() const { return _samples.size(); }

private:
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view iKey) const { return std::hash<std::string_view> {}(iKey); }
    };
    std::unordered_map<std::string, BvDeviceTrafficSample, KeyHash, std::equal_to<>> _samples;
};

// The cells of a device's line for a statistics event: totals as FmtBytes, red when the error count
// is not 0; rates as FmtBytes + "/s", red when the error delta is not 0, or empty when 0.
BvStatisticsCells StatisticsCells(const BvStatisticsUpdate& iUpdate);

// What a device-updated event tells the handler of a repeater: the address it answers at now (none
// when the record carries no usable one) and whether it is active. Only this leaves the event, not the
// whole record.
struct BvDeviceUpdate
{
    std::optional<std::string> RepeaterAddress;
    bool Active = false;
};

// The calls a device event makes to the repeater handlers, each with the device key first.
struct BvRepeaterHooks
{
    std::optional<bool> Active;           // repeaterActiveEvent (device key, *Active)
    std::optional<std::string> IPAddress; // repeaterIPAddressEvent (device key, *IPAddress)
    std::optional<BvDeviceUpdate> DeviceUpdated; // repeaterDeviceUpdatedEvent (device key, *DeviceUpdated)
    bool PotentialRepeater = false;       // addPotentialRepeater (the record)
};

// A "changed" event, in the order the tab applies it (each step on its own).
struct BvChangedPlan
{
    std::optional<bool> Active;             // Active cell: formatActiveTableWidget (*Active)
    std::optional<std::string> IPv4Status;  // IP cell: formatIPv4TableWidget (its text, *IPv4Status, its boldness)
    std::optional<std::string> IPAddress;   // IP cell text (colour and weight kept)
    std::optional<std::string> Name;        // LBName cell, then updateInterfaceMap (device key, *Name)
    std::optional<std::string> PhysAddress; // MAC cell of the device list and of both selection lists
    BvRepeaterHooks Hooks;                  // Active, IPAddress

    bool empty() const { return !Active && !IPv4Status && !IPAddress && !Name && !PhysAddress; }
};

// A "device_name_changed" event: the LBName cell and the interface map take NewName.
struct BvNameChangedPlan
{
    std::optional<std::string> NewName;
};

// A device-updated event: the line is rewritten from the record, taken as complete.
struct BvDeviceUpdatedPlan
{
    bool Apply = false;
    std::optional<std::string> LinkInterface; // updateDeviceLinkInterface (device key, *LinkInterface) first
    BvRepeaterHooks Hooks;                    // DeviceUpdated
};

// An "ip_address_added" event of family "ipv4": IP cell := formatIPv4TableWidget (Address, Status, Reserved).
struct BvIPAddressAddedPlan
{
    bool Apply = false;
    std::string Address;
    std::string Status;
    bool Reserved = false;
    BvRepeaterHooks Hooks; // IPAddress
};

// A device-added event: a device map entry linked through nothing yet (BvLinkMaps::addDevice) and a
// new line at the top of the device list and both selection lists.
struct BvDeviceAddedPlan
{
    bool Add = false;
    BvRepeaterHooks Hooks; // PotentialRepeater
};

// The plans of the live-update handlers. iHasLine: whether the device has a line in the device
// list; without one, nothing changes (apart from a device-added event, which makes one).
BvChangedPlan ChangedEventPlan(bool iHasLine, std::string_view iHandler, const Json& iAttributes);
BvNameChangedPlan DeviceNameChangedPlan(bool iHasLine, const Json& iPayload);
BvDeviceUpdatedPlan DeviceUpdatedPlan(bool iHasLine, const Json& iRecord);
BvIPAddressAddedPlan IPAddressAddedPlan(bool iHasLine, const Json& iPayload);
BvDeviceAddedPlan DeviceAddedPlan(bool iHasLine, const Json& iRecord);
