#pragma once
// Interface traffic statistics of the router and the repeaters: the sample read from one
// "getNetDevStats" reply, one collection tick, and the rates and cell texts of a statistics row.

#include "core/BvConfig/BvModels.h"
#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvRates.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

// One interface's counters from the home network's point of view (Rx is what the user downloads).
struct BvStatsSample : BvTrafficCounters
{
    std::string Key; // interface key of the interface table
};

// The record a worker signal carries: "Key", "Timestamp" (monotonic milliseconds), "RxBytes",
// "TxBytes", "RxErrors", "TxErrors"; a repeater worker adds its own members.
Json StatsSampleToJson(const BvStatsSample& iSample);
// Reads such a record back; nullopt without a "Key" string or a "Timestamp" number.
std::optional<BvStatsSample> StatsSampleFromJson(const Json& iRecord);

// The sample of interface iIntf from its "getNetDevStats" result, stamped iNow (monotonic), exchanging
// the Rx and Tx counters when the interface counts from the router's side (SwapStats). Missing counters
// read 0; nullopt when the result has no "status" object.
std::optional<BvStatsSample> StatsSampleFromReply(const Json& iResult, const NetIntf& iIntf,
                                                  std::chrono::milliseconds iNow);

// One collection tick: asks every interface of iInterfaces, in table order, one after the other, and
// hands each sample to iEmit as soon as its reply is in, stamped by iClock then. Failed requests give
// nothing.
void CollectInterfaceStats(const BvRequestFn& iRequest, std::span<const NetIntf> iInterfaces,
                           const std::function<void(const BvStatsSample&)>& iEmit, BvClockFn iClock = MonotonicNow);

// What the four figure cells of a statistics row show: empty texts are empty cells; a "Red" flag
// colours its cell.
struct BvStatsCells
{
    std::string Down;
    std::string Up;
    std::string DownRate;
    std::string UpRate;
    bool DownRed = false;
    bool UpRed = false;
    bool DownRateRed = false;
    bool UpRateRed = false;
};

// The cells of iSample against the previous sample of its interface (null: the first one), with the
// rates of TrafficRates; a rate of 0 (none) leaves its cell empty.
BvStatsCells StatsCells(const BvStatsSample* iPrevious, const BvStatsSample& iSample);

// The last sample of each interface; never cleared, so the first rate after a pause spans the pause.
class BvStatsMemory
{
public:
    // Computes the cells against the previous sample of the key, then stores iSample (always).
    BvStatsCells add(const BvStatsSample& iSample);
    const BvStatsSample* find(const std::string& iKey) const;

private:
    std::map<std::string, BvStatsSample> _samples;
};
