#include "core/BvDeviceListTab/BvWifiStats.h"

#include "core/BvSession/BvSession.h"

#include <algorithm>
#include <unordered_set>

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

BvWifiTickSamples CollectWifiSamples(BvSession& iSession, std::span<const NetIntf> iInterfaces, BvClockFn iClock)
{
    BvWifiTickSamples aTick;
    for (const NetIntf& aIntf : iInterfaces)
    {
        // Guest bands ("wig") and wired ports have no stations worth a rate.
        if (aIntf.Type != "wif")
            continue;
        const Json aReply =
            iSession.request("NeMo.Intf." + std::string(aIntf.Key) + ":getStationStats", Json::object());
        const Json* aStations = JsonMember(aReply, "status");
        if (!aStations || !aStations->is_array())
            continue;
        aTick.AnsweredIntf.emplace_back(aIntf.Key);
        // The counters are the router's as its reply left: the time to divide by runs from reply to reply.
        std::vector<BvWifiSample> aSamples = WifiSamplesFromReply(aReply, aIntf.Key, iClock());
        if (aTick.Samples.empty())
            aTick.Samples = std::move(aSamples);
        else
            std::move(aSamples.begin(), aSamples.end(), std::back_inserter(aTick.Samples));
    }
    return aTick;
}

bool BvWifiRates::sameShown(const BvWifiRates& iOther) const
{
    return Gone == iOther.Gone && Rates.DownRate == iOther.Rates.DownRate && Rates.UpRate == iOther.Rates.UpRate
        && (Rates.DownErrorDelta != 0) == (iOther.Rates.DownErrorDelta != 0)
        && (Rates.UpErrorDelta != 0) == (iOther.Rates.UpErrorDelta != 0);
}

BvWifiRatesChanges BvWifiStationTracker::tick(const BvWifiTickSamples& iTick)
{
    // What each device line would show after the tick: the last of its samples that gives rates, as
    // when every sample wrote the line in turn. A first sample of a key only primes the map.
    std::vector<BvWifiRates> aWritten;
    std::unordered_map<std::string_view, std::size_t> aWrittenAt;
    std::unordered_set<std::string_view> aSeen;
    for (const BvWifiSample& aSample : iTick.Samples)
    {
        aSeen.insert(aSample.Key);
        const std::optional<BvTrafficRates> aRates = _samples.add(aSample);
        // The interface is what follows the station's address and "_" in its key.
        if (aSample.Key.size() > aSample.DeviceKey.size() && !_intfOfKey.contains(aSample.Key))
            _intfOfKey.emplace(aSample.Key, aSample.Key.substr(aSample.DeviceKey.size() + 1));
        if (!aRates)
            continue;
        const auto [aAt, aNew] = aWrittenAt.try_emplace(aSample.DeviceKey, aWritten.size());
        if (aNew)
            aWritten.push_back({ aSample.DeviceKey, *aRates, false });
        else
            aWritten[aAt->second].Rates = *aRates;
    }

    // Stations absent from a reply that came left their band: their history goes.
    std::vector<std::string> aLeft;
    for (const auto& [aKey, aSample] : _samples)
    {
        if (aSeen.contains(aKey))
            continue;
        const auto aIntf = _intfOfKey.find(aKey);
        if (aIntf != _intfOfKey.end()
            && std::find(iTick.AnsweredIntf.begin(), iTick.AnsweredIntf.end(), aIntf->second) != iTick.AnsweredIntf.end())
            aLeft.push_back(aKey);
    }
    for (const std::string& aKey : aLeft)
    {
        _samples.erase(aKey);
        _intfOfKey.erase(aKey);
    }

    BvWifiRatesChanges aChanges;
    for (BvWifiRates& aRates : aWritten)
    {
        const auto aShown = _shown.find(aRates.DeviceKey);
        if (aShown != _shown.end() && aShown->second.sameShown(aRates))
            continue;
        _shown[aRates.DeviceKey] = aRates;
        aChanges.push_back(std::move(aRates));
    }
    // A device whose cells this worker wrote, and of which no station is left, loses its rates.
    if (!aLeft.empty())
    {
        std::unordered_set<std::string_view> aListed;
        for (const auto& [aKey, aSample] : _samples)
            aListed.insert(aSample.DeviceKey);
        for (auto aIt = _shown.begin(); aIt != _shown.end();)
        {
            if (aListed.contains(aIt->first))
            {
                ++aIt;
                continue;
            }
            aChanges.push_back({ aIt->first, {}, true });
            aIt = _shown.erase(aIt);
        }
    }
    return aChanges;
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
