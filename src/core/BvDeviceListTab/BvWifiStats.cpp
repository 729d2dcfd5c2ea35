#include "core/BvDeviceListTab/BvWifiStats.h"

#include "core/BvSession/BvSession.h"

std::vector<BvWifiSample> WifiSamplesFromReply(const Json& iReply, std::string_view iIntfKey,
                                               std::chrono::milliseconds iNow)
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

void CollectWifiSamples(BvSession& iSession, std::span<const NetIntf> iInterfaces,
                        const std::function<void(const BvWifiSample&)>& iEmit, BvClockFn iClock)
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
        // The counters are the router's as its reply left: the time to divide by runs from reply to reply.
        for (const BvWifiSample& aSample : WifiSamplesFromReply(aReply, aIntf.Key, iClock()))
            iEmit(aSample);
    }
}

std::optional<BvTrafficRates> BvWifiStatsMap::add(const BvWifiSample& iSample)
{
    std::optional<BvTrafficRates> aRates;
    const auto aIt = _samples.find(iSample.Key);
    if (aIt != _samples.end())
    {
        aRates = TrafficRates(&aIt->second, iSample);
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
