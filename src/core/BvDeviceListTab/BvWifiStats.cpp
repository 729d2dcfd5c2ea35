#include "core/BvDeviceListTab/BvWifiStats.h"

#include "core/BvSession/BvSession.h"

#include <algorithm>
#include <limits>

namespace
{
// iLeft - iRight without signed overflow, for counters a router may send as any 64-bit value.
std::int64_t CounterDelta(std::int64_t iLeft, std::int64_t iRight)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(iLeft) - static_cast<std::uint64_t>(iRight));
}
}

std::vector<BvWifiSample> WifiSamplesFromReply(const Json& iReply, std::string_view iIntfKey, const QDateTime& iNow)
{
    std::vector<BvWifiSample> aSamples;
    const Json* aStations = JsonMember(iReply, "status");
    if (!aStations || !aStations->is_array())
        return aSamples;
    for (const Json& aStation : *aStations)
    {
        if (!aStation.is_object())
            continue;
        BvWifiSample aSample;
        aSample.DeviceKey = JsonString(aStation, "MACAddress");
        aSample.Key = aSample.DeviceKey + "_" + std::string(iIntfKey);
        aSample.Timestamp = iNow;
        // The router counts from its own side: what it transmits, the station downloads.
        aSample.RxBytes = JsonInt(aStation, "TxBytes");
        aSample.TxBytes = JsonInt(aStation, "RxBytes");
        aSample.RxErrors = JsonInt(aStation, "TxErrors");
        aSample.TxErrors = JsonInt(aStation, "RxErrors");
        aSamples.push_back(std::move(aSample));
    }
    return aSamples;
}

void CollectWifiSamples(BvSession& iSession, std::span<const NetIntf> iInterfaces, const QDateTime& iTickTime,
                        const std::function<void(const BvWifiSample&)>& iEmit)
{
    for (const NetIntf& aIntf : iInterfaces)
    {
        // Guest bands ("wig") and wired ports have no stations worth a rate.
        if (aIntf.Type != "wif")
            continue;
        const Json aReply =
            iSession.request("NeMo.Intf." + std::string(aIntf.Key) + ":getStationStats", Json::object());
        if (aReply.is_null())
            continue;
        for (const BvWifiSample& aSample : WifiSamplesFromReply(aReply, aIntf.Key, iTickTime))
            iEmit(aSample);
    }
}

QDateTime BvTickClock::stamp(const QDateTime& iNow)
{
    const qint64 aPeriod = _period.count();
    if (!_lastStamp.isValid() || !iNow.isValid() || aPeriod <= 0)
    {
        _lastReal = iNow;
        _lastStamp = iNow;
        return iNow;
    }
    const qint64 aGap = _lastReal.msecsTo(iNow);
    // A tick never stands for less than one period: two ticks with one stamp would show no rate.
    const qint64 aPeriods = std::max<qint64>(1, (aGap + aPeriod / 2) / aPeriod);
    _lastReal = iNow;
    _lastStamp = _lastStamp.addMSecs(aPeriods * aPeriod);
    return _lastStamp;
}

std::optional<std::int64_t> WholeSecondsBetween(const QDateTime& iFrom, const QDateTime& iTo)
{
    if (!iFrom.isValid() || !iTo.isValid())
        return std::nullopt;
    // Integer division truncates toward zero: 1.9 s is 1 s, -0.5 s is 0 s.
    return iFrom.msecsTo(iTo) / 1000;
}

std::int64_t WholeSecondRate(std::int64_t iPrevious, std::int64_t iCurrent, std::int64_t iElapsedSeconds)
{
    if (iElapsedSeconds <= 0 || iCurrent <= iPrevious)
        return 0;
    const std::uint64_t aRate = (static_cast<std::uint64_t>(iCurrent) - static_cast<std::uint64_t>(iPrevious))
                                / static_cast<std::uint64_t>(iElapsedSeconds);
    return static_cast<std::int64_t>(std::min<std::uint64_t>(aRate, std::numeric_limits<std::int64_t>::max()));
}

BvTrafficRates WifiRates(const BvWifiSample* iPrevious, const BvWifiSample& iSample)
{
    BvTrafficRates aRates;
    if (!iPrevious)
        return aRates;
    const std::int64_t aElapsed = WholeSecondsBetween(iPrevious->Timestamp, iSample.Timestamp).value_or(0);
    aRates.DownRate = WholeSecondRate(iPrevious->RxBytes, iSample.RxBytes, aElapsed);
    aRates.UpRate = WholeSecondRate(iPrevious->TxBytes, iSample.TxBytes, aElapsed);
    aRates.DownErrorDelta = CounterDelta(iSample.RxErrors, iPrevious->RxErrors);
    aRates.UpErrorDelta = CounterDelta(iSample.TxErrors, iPrevious->TxErrors);
    return aRates;
}

std::optional<BvTrafficRates> BvWifiStatsMap::add(const BvWifiSample& iSample)
{
    std::optional<BvTrafficRates> aRates;
    const auto aIt = _samples.find(iSample.Key);
    if (aIt != _samples.end())
    {
        aRates = WifiRates(&aIt->second, iSample);
        aIt->second = iSample;
    }
    else
    {
        _samples.emplace(iSample.Key, iSample);
    }
    return aRates;
}

const BvWifiSample* BvWifiStatsMap::find(const std::string& iKey) const
{
    const auto aIt = _samples.find(iKey);
    return aIt == _samples.end() ? nullptr : &aIt->second;
}
