#include "core/BvDeviceListTab/BvLiveUpdates.h"

#include "core/BvDeviceListTab/BvTopology.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvTools/BvFormat.h"
#include "core/BvTools/BvRates.h"

#include <utility>

namespace
{
// A text member, or nullopt when absent or not a text.
std::optional<std::string> TextMember(const Json& iObject, std::string_view iKey)
{
    const Json* aValue = JsonMember(iObject, iKey);
    if (!aValue || !aValue->is_string())
        return std::nullopt;
    return aValue->get<std::string>();
}

// "Active" of a "changed" event: the router writes "0" for inactive and "1" for active; false and
// 0 written as JSON values mean inactive too.
bool IsActiveValue(const Json& iValue)
{
    if (iValue.is_string())
        return iValue.get_ref<const std::string&>() != "0";
    if (iValue.is_boolean())
        return iValue.get<bool>();
    if (iValue.is_number())
        return iValue.get<double>() != 0.0;
    return true;
}

// Bytes per second over whole seconds of the router's clock, the fractions dropped: 0 under one second
// or for a counter that was reset. A 32-bit counter that wrapped counts modulo 2^32 (CounterGrowth).
std::int64_t WholeSecondRate(std::int64_t iPrevious, std::int64_t iCurrent, const QDateTime& iFrom, const QDateTime& iTo)
{
    // Integer division truncates toward zero: 1.9 s is 1 s, -0.5 s is 0 s.
    const std::int64_t aSeconds = iFrom.msecsTo(iTo) / 1000;
    if (aSeconds <= 0)
        return 0;
    const std::optional<std::uint64_t> aGrowth = CounterGrowth(iPrevious, iCurrent, std::chrono::seconds(aSeconds));
    return aGrowth ? static_cast<std::int64_t>(*aGrowth / static_cast<std::uint64_t>(aSeconds)) : 0;
}

BvTrafficCell TotalCell(std::int64_t iBytes, std::int64_t iErrors)
{
    return { true, FmtBytes(static_cast<double>(iBytes)), iBytes, iErrors != 0 };
}

BvTrafficCell RateCell(std::int64_t iRate, std::int64_t iErrorDelta)
{
    if (iRate == 0)
        return {};
    return { true, FmtBytes(static_cast<double>(iRate)) + "/s", iRate, iErrorDelta != 0 };
}
}

BvStatsPayload ReadStatisticsPayload(const Json& iPayload)
{
    BvStatsPayload aPayload;
    aPayload.Down = JsonInt(iPayload, "RxBytes");
    aPayload.Up = JsonInt(iPayload, "TxBytes");
    aPayload.DownErrors = JsonInt(iPayload, "RxErrors");
    aPayload.UpErrors = JsonInt(iPayload, "TxErrors");
    aPayload.DownErrorDelta = JsonInt(iPayload, "DeltaRxErrors");
    aPayload.UpErrorDelta = JsonInt(iPayload, "DeltaTxErrors");
    const Json* aTimestamp = JsonMember(iPayload, "Timestamp");
    if (aTimestamp && aTimestamp->is_string())
        aPayload.Time = LiveboxUtcTimestamp(aTimestamp->get_ref<const std::string&>());
    return aPayload;
}

BvStatisticsUpdate BvStatsMap::processStatisticsEvent(std::string_view iDeviceKey, const Json& iPayload)
{
    BvStatisticsUpdate aUpdate;
    aUpdate.Counters = ReadStatisticsPayload(iPayload);
    const BvStatsPayload& aNow = aUpdate.Counters;

    auto aIt = _samples.find(iDeviceKey);
    if (aIt == _samples.end())
        aIt = _samples.emplace(std::string(iDeviceKey), BvDeviceTrafficSample {}).first;
    else if (aIt->second.Time && aNow.Time)
    {
        // The router's clock, not ours: the events may queue up before they reach the main thread.
        const BvDeviceTrafficSample& aPrevious = aIt->second;
        aUpdate.DownRate = WholeSecondRate(aPrevious.Down, aNow.Down, *aPrevious.Time, *aNow.Time);
        aUpdate.UpRate = WholeSecondRate(aPrevious.Up, aNow.Up, *aPrevious.Time, *aNow.Time);
    }
    aIt->second = { aNow.Down, aNow.Up, aNow.Time };
    return aUpdate;
}

const BvDeviceTrafficSample* BvStatsMap::find(std::string_view iDeviceKey) const
{
    const auto aIt = _samples.find(iDeviceKey);
    return aIt == _samples.end() ? nullptr : &aIt->second;
}

BvStatisticsCells StatisticsCells(const BvStatisticsUpdate& iUpdate)
{
    const BvStatsPayload& aCounters = iUpdate.Counters;
    return { TotalCell(aCounters.Down, aCounters.DownErrors), TotalCell(aCounters.Up, aCounters.UpErrors),
             RateCell(iUpdate.DownRate, aCounters.DownErrorDelta), RateCell(iUpdate.UpRate, aCounters.UpErrorDelta) };
}

BvChangedPlan ChangedEventPlan(bool iHasLine, std::string_view iHandler, const Json& iAttributes)
{
    BvChangedPlan aPlan;
    if (!iHasLine || !iAttributes.is_object())
        return aPlan;
    if (const Json* aActive = JsonMember(iAttributes, "Active"))
    {
        aPlan.Active = IsActiveValue(*aActive);
        aPlan.Hooks.Active = aPlan.Active;
    }
    // "Status" is the reachability of an address only when the handler names an address sub-object.
    if (iHandler.find("IPv4Address") != std::string_view::npos)
        aPlan.IPv4Status = TextMember(iAttributes, "Status");
    // An IPv6 address, or anything else not in dotted form, is left to other events.
    if (std::optional<std::string> aAddress = TextMember(iAttributes, "IPAddress"); aAddress && isIPv4(*aAddress))
    {
        aPlan.IPAddress = aAddress;
        aPlan.Hooks.IPAddress = std::move(aAddress);
    }
    aPlan.Name = TextMember(iAttributes, "Name");
    aPlan.PhysAddress = TextMember(iAttributes, "PhysAddress");
    return aPlan;
}

BvNameChangedPlan DeviceNameChangedPlan(bool iHasLine, const Json& iPayload)
{
    if (!iHasLine)
        return {};
    return { TextMember(iPayload, "NewName") };
}

BvDeviceUpdatedPlan DeviceUpdatedPlan(bool iHasLine, const Json& iRecord)
{
    BvDeviceUpdatedPlan aPlan;
    if (!iHasLine || !iRecord.is_object())
        return aPlan;
    aPlan.Apply = true;
    const Json& aLinks = JsonArray(iRecord, "ULinks");
    if (!aLinks.empty() && aLinks.front().is_string())
        aPlan.LinkInterface = aLinks.front().get<std::string>();
    aPlan.Hooks.DeviceUpdated = BvDeviceUpdate { RepeaterAddressOf(iRecord), JsonBool(iRecord, "Active") };
    return aPlan;
}

BvIPAddressAddedPlan IPAddressAddedPlan(bool iHasLine, const Json& iPayload)
{
    BvIPAddressAddedPlan aPlan;
    if (!iHasLine || JsonString(iPayload, "Family") != "ipv4")
        return aPlan;
    aPlan.Apply = true;
    aPlan.Address = JsonString(iPayload, "Address");
    aPlan.Status = JsonString(iPayload, "Status");
    aPlan.Reserved = JsonBool(iPayload, "Reserved");
    aPlan.Hooks.IPAddress = aPlan.Address;
    return aPlan;
}

BvDeviceAddedPlan DeviceAddedPlan(bool iHasLine, const Json& iRecord)
{
    BvDeviceAddedPlan aPlan;
    if (iHasLine || !IsDeviceSource(JsonString(iRecord, "DiscoverySource")))
        return aPlan;
    aPlan.Add = true;
    aPlan.Hooks.PotentialRepeater = true;
    return aPlan;
}
