/*
 * Converts interface traffic counters between router replies, stored JSON records and display
 * cells. CollectInterfaceStats asks each interface in turn for "getNetDevStats" and emits a
 * timestamped sample for each usable reply. BvStatsMemory keeps the last sample per key. On each
 * add it builds the cells from the previous and the new sample before replacing the old one, so
 * rates show from a key's second sample on.
 */
#include "core/BvInfoTab/BvInfoStats.h"

#include "core/BvTools/BvFormat.h"

Json StatsSampleToJson(const BvStatsSample& iSample)
{
    // The timestamp is stored as a whole number of milliseconds, the unit StatsSampleFromJson
    // reads back.
    return Json { { "Key", iSample.Key },
                  { "Timestamp", static_cast<std::int64_t>(iSample.Timestamp.count()) },
                  { "RxBytes", iSample.RxBytes },
                  { "TxBytes", iSample.TxBytes },
                  { "RxErrors", iSample.RxErrors },
                  { "TxErrors", iSample.TxErrors } };
}

std::optional<BvStatsSample> StatsSampleFromJson(const Json& iRecord)
{
    const Json* aKey = JsonMember(iRecord, "Key");
    const Json* aTime = JsonMember(iRecord, "Timestamp");
    // Only Key (a string) and Timestamp (a number) are checked; the four counters are read with
    // JsonInt without any check here.
    if (!aKey || !aKey->is_string() || !aTime || !aTime->is_number())
        return std::nullopt;
    BvStatsSample aSample;
    aSample.Key = aKey->get<std::string>();
    aSample.Timestamp = std::chrono::milliseconds(JsonInt(iRecord, "Timestamp"));
    aSample.RxBytes = JsonInt(iRecord, "RxBytes");
    aSample.TxBytes = JsonInt(iRecord, "TxBytes");
    aSample.RxErrors = JsonInt(iRecord, "RxErrors");
    aSample.TxErrors = JsonInt(iRecord, "TxErrors");
    return aSample;
}

std::optional<BvStatsSample> StatsSampleFromReply(const Json& iResult, const NetIntf& iIntf,
                                                  std::chrono::milliseconds iNow)
{
    // A reply without a "status" object gives no sample.
    const Json* aCounters = JsonMember(iResult, "status");
    if (!aCounters || !aCounters->is_object())
        return std::nullopt;
    // The router counts most interfaces from its own side: what it transmits, the home network receives.
    const char* aRx = iIntf.SwapStats ? "TxBytes" : "RxBytes";
    // Example: with SwapStats, a reply of TxBytes 500 becomes a sample with RxBytes 500, shown as
    // downloaded.
    const char* aTx = iIntf.SwapStats ? "RxBytes" : "TxBytes";
    const char* aRxErrors = iIntf.SwapStats ? "TxErrors" : "RxErrors";
    const char* aTxErrors = iIntf.SwapStats ? "RxErrors" : "TxErrors";
    BvStatsSample aSample;
    aSample.Key = std::string(iIntf.Key);
    aSample.Timestamp = iNow;
    aSample.RxBytes = JsonInt(*aCounters, aRx);
    aSample.TxBytes = JsonInt(*aCounters, aTx);
    aSample.RxErrors = JsonInt(*aCounters, aRxErrors);
    aSample.TxErrors = JsonInt(*aCounters, aTxErrors);
    return aSample;
}

void CollectInterfaceStats(const BvRequestFn& iRequest, std::span<const NetIntf> iInterfaces,
                           const std::function<void(const BvStatsSample&)>& iEmit, BvClockFn iClock)
{
    for (const NetIntf& aIntf : iInterfaces)
    {
        // A reply without usable counters emits nothing for that interface on this tick.
        const Json aResult = iRequest("NeMo.Intf." + std::string(aIntf.Key) + ":getNetDevStats", Json::object());
        // Stamped as the reply came: the requests of a tick go one after the other, and a slow one
        // must not stretch the time the next interface's rate is divided by.
        if (const std::optional<BvStatsSample> aSample = StatsSampleFromReply(aResult, aIntf, iClock()))
            iEmit(*aSample);
    }
}

namespace
{
std::string RateText(std::int64_t iRate)
{
    // A zero rate gives an empty cell, and the red flags of StatsCells depend on that emptiness.
    return iRate != 0 ? FmtBytes(static_cast<double>(iRate)) + "/s" : std::string();
}
}

BvStatsCells StatsCells(const BvStatsSample* iPrevious, const BvStatsSample& iSample)
{
    BvStatsCells aCells;
    aCells.Down = FmtBytes(static_cast<double>(iSample.RxBytes));
    aCells.Up = FmtBytes(static_cast<double>(iSample.TxBytes));
    aCells.DownRed = iSample.RxErrors != 0;
    aCells.UpRed = iSample.TxErrors != 0;
    // The totals and error flags come from the sample alone; rates need a previous sample of the
    // same key.
    if (!iPrevious)
        return aCells;
    const BvTrafficRates aRates = TrafficRates(iPrevious, iSample);
    aCells.DownRate = RateText(aRates.DownRate);
    aCells.UpRate = RateText(aRates.UpRate);
    // The cell is red only when a rate is shown and the error counts differ between the two
    // samples.
    aCells.DownRateRed = !aCells.DownRate.empty() && aRates.DownErrorDelta != 0;
    aCells.UpRateRed = !aCells.UpRate.empty() && aRates.UpErrorDelta != 0;
    return aCells;
}

BvStatsCells BvStatsMemory::add(const BvStatsSample& iSample)
{
    const auto aIt = _samples.find(iSample.Key);
    // The previous sample is read before insert_or_assign overwrites it; reversing the two would
    // compare the sample with itself.
    const BvStatsCells aCells = StatsCells(aIt == _samples.end() ? nullptr : &aIt->second, iSample);
    _samples.insert_or_assign(iSample.Key, iSample);
    return aCells;
}

const BvStatsSample* BvStatsMemory::find(const std::string& iKey) const
{
    const auto aIt = _samples.find(iKey);
    return aIt == _samples.end() ? nullptr : &aIt->second;
}
