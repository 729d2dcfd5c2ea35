/*
 * Keeps the watcher's latest view of devices, router, repeaters and counters under one mutex and
 * renders it as a Prometheus text page. The router's thread feeds it: loadDevices replaces the
 * device map but carries over existing counters, observe updates one device or its traffic, and
 * the count and set methods update the rest. render takes the same lock and builds the whole page
 * in one pass, so a scrape sees a single consistent state. Label values pass through
 * MetricsLabelValue, and byte totals through BvMonotonicCounter, so a router reset never makes a
 * total fall.
 */
#include "core/BvMetrics/BvMetrics.h"

#include "core/BvTools/BvJson.h"

#include <variant>

namespace
{
// The replacement character, for what a label value cannot hold.
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// One family's two comment lines.
void Family(std::string& oPage, std::string_view iName, std::string_view iType, std::string_view iHelp)
{
    // Every family gets its HELP and TYPE lines even when it then has no samples, for example
    // before any device has reported traffic.
    oPage.append("# HELP ").append(iName).append(" ").append(iHelp).append("\n");
    oPage.append("# TYPE ").append(iName).append(" ").append(iType).append("\n");
}

// Starts a sample: the name and the router's label; further labels follow with Label, then Value.
void Sample(std::string& oPage, std::string_view iName, const std::string& iRouter)
{
    // The label set is left open, and Value must follow to close the brace. The router name is
    // appended as it is because the constructor has already escaped it.
    oPage.append(iName).append("{router=\"").append(iRouter).append("\"");
}

void Label(std::string& oPage, std::string_view iName, std::string_view iValue)
{
    // Every value is escaped; the label names are fixed literals in this file.
    oPage.append(",").append(iName).append("=\"").append(MetricsLabelValue(iValue)).append("\"");
}

template <typename T>
void Value(std::string& oPage, T iValue)
{
    // Only integers are passed in this file, and std::to_string prints them in decimal.
    oPage.append("} ").append(std::to_string(iValue)).append("\n");
}

// The labels that name the router or a repeater.
void AccessDeviceLabels(std::string& oPage, const BvMetricsAccessDevice& iDevice)
{
    // The router, whose key is empty, is labelled device="router" and device_name="router"; a
    // repeater gets its key and its name.
    Label(oPage, "device", iDevice.Key.empty() ? std::string_view("router") : std::string_view(iDevice.Key));
    Label(oPage, "device_name", iDevice.Key.empty() ? std::string_view("router") : std::string_view(iDevice.Name));
}
}

// A negative value is ignored without touching any state. Traced: a first value of 100 gives a
// total of 100, then 150 adds 50 for 200, then 30 is read as a reset and adds 30 for 230, with 30
// kept as the last value.
void BvMonotonicCounter::update(std::int64_t iRouterValue)
{
    if (iRouterValue < 0)
        return;
    if (!_known)
        _total = static_cast<std::uint64_t>(iRouterValue);
    else if (iRouterValue >= _last)
        _total += static_cast<std::uint64_t>(iRouterValue - _last);
    else
        _total += static_cast<std::uint64_t>(iRouterValue);
    _last = iRouterValue;
    _known = true;
}

// Invalid UTF-8 is replaced first, then each byte is examined: a"b plus a line feed becomes
// a\"b\n, and a tab (0x09) becomes U+FFFD. Bytes from 0x80 up pass unchanged as parts of valid
// sequences. The reserve of two extra bytes is only an initial guess.
std::string MetricsLabelValue(std::string_view iText)
{
    const std::string aValid = ToValidUtf8(iText);
    std::string aOut;
    aOut.reserve(aValid.size() + 2);
    for (char aChar : aValid)
    {
        const unsigned char aByte = static_cast<unsigned char>(aChar);
        if (aChar == '\\')
            aOut += "\\\\";
        else if (aChar == '"')
            aOut += "\\\"";
        else if (aChar == '\n')
            aOut += "\\n";
        else if (aByte < 0x20 || aByte == 0x7F)
            aOut += REPLACEMENT;
        else
            aOut += aChar;
    }
    return aOut;
}

// The router name is escaped once here and reused in every sample.
BvMetrics::BvMetrics(std::string iRouterName)
    : _routerName(MetricsLabelValue(iRouterName))
{
}

// Only presence observations count; traffic items are skipped. A key already known moves its
// Device across with its counters. Name, access point and online state then take this list's
// values, and a missing value becomes false or empty because the list is a whole snapshot. Keys
// absent from the list are dropped along with their counters.
void BvMetrics::loadDevices(const std::vector<BvJournalItem>& iItems, const std::vector<BvMetricsAccessDevice>& iRepeaters)
{
    std::lock_guard aLock(_mutex);
    std::map<std::string, Device> aDevices;
    for (const BvJournalItem& aItem : iItems)
    {
        const auto* aSeen = std::get_if<BvPresenceObservation>(&aItem);
        if (!aSeen)
            continue;
        // A device listed again keeps its counters: the list is reloaded after every new channel.
        Device aDevice;
        if (auto aKnown = _devices.find(aSeen->Key); aKnown != _devices.end())
            aDevice = std::move(aKnown->second);
        aDevice.Online = aSeen->Active.value_or(false);
        aDevice.Name = aSeen->Name.value_or(std::string());
        aDevice.AccessPoint = aSeen->AccessPoint ? aSeen->AccessPoint->Name : std::string();
        aDevices[aSeen->Key] = std::move(aDevice);
    }
    _devices = std::move(aDevices);
    _repeaters = iRepeaters;
}

// Traffic for a key not in the map is ignored, so traffic that arrives before the device list
// counts nothing. A presence observation creates its device if needed and changes only the fields
// it carries; for a repeater's key it also updates that repeater's Up and Name.
void BvMetrics::observe(const BvJournalItem& iItem)
{
    std::lock_guard aLock(_mutex);
    if (const auto* aTraffic = std::get_if<BvTrafficObservation>(&iItem))
    {
        auto aDevice = _devices.find(aTraffic->Key);
        if (aDevice == _devices.end())
            return;
        aDevice->second.Received.update(aTraffic->Down);
        aDevice->second.Sent.update(aTraffic->Up);
        return;
    }
    // iItem must be a traffic or presence observation; for any other alternative std::get throws
    // std::bad_variant_access.
    const auto& aSeen = std::get<BvPresenceObservation>(iItem);
    Device& aDevice = _devices[aSeen.Key];
    if (aSeen.Active)
        aDevice.Online = *aSeen.Active;
    if (aSeen.Name)
        aDevice.Name = *aSeen.Name;
    if (aSeen.AccessPoint)
        aDevice.AccessPoint = aSeen.AccessPoint->Name;
    for (BvMetricsAccessDevice& aRepeater : _repeaters)
        if (aRepeater.Key == aSeen.Key)
        {
            if (aSeen.Active)
                aRepeater.Up = *aSeen.Active;
            if (aSeen.Name)
                aRepeater.Name = *aSeen.Name;
        }
}

// With 64 reasons held, a new reason such as "x" adds to "other", which takes its own entry the
// first time, so the map holds at most 65 entries. A reason already held keeps counting on its
// own.
void BvMetrics::countEvent(const std::string& iReason)
{
    std::lock_guard aLock(_mutex);
    auto aKnown = _events.find(iReason);
    if (aKnown != _events.end())
        ++aKnown->second;
    else if (_events.size() < MAX_EVENT_REASONS)
        _events[iReason] = 1;
    else
        ++_events["other"];
}

void BvMetrics::countChannelRestart()
{
    std::lock_guard aLock(_mutex);
    ++_channelRestarts;
}

// Every attempt counts. render shows only four fixed reasons, so a failure with any other reason
// is stored but does not appear on the page.
void BvMetrics::countSignin(std::optional<std::string> iFailure)
{
    std::lock_guard aLock(_mutex);
    ++_signins;
    if (iFailure)
        ++_signinFailures[*iFailure];
}

void BvMetrics::setRouter(const BvMetricsAccessDevice& iRouter)
{
    std::lock_guard aLock(_mutex);
    _router = iRouter;
    // Clearing the key makes AccessDeviceLabels label the router as "router" whatever key the
    // caller passed.
    _router.Key.clear();
}

void BvMetrics::setRepeaters(const std::vector<BvMetricsAccessDevice>& iRepeaters)
{
    std::lock_guard aLock(_mutex);
    _repeaters = iRepeaters;
}

void BvMetrics::setRouterDown()
{
    std::lock_guard aLock(_mutex);
    // Uptime, WAN state and bands keep their last values and are still rendered.
    _router.Up = false;
}

void BvMetrics::setJournal(std::size_t iQueued, std::uint64_t iDropped)
{
    std::lock_guard aLock(_mutex);
    _journalQueued = iQueued;
    _journalDropped = iDropped;
}

std::string BvMetrics::render() const
{
    std::lock_guard aLock(_mutex);
    const std::string& aRouter = _routerName;
    std::string aPage;
    // Devices come out in key order because _devices is a std::map. The reserve is only a size
    // estimate.
    aPage.reserve(512 + _devices.size() * 400);

    Family(aPage, "belvane_device_online", "gauge",
           "Whether the router lists the device as active (1) or inactive (0), with its name and access point.");
    for (const auto& [aKey, aDevice] : _devices)
    {
        Sample(aPage, "belvane_device_online", aRouter);
        Label(aPage, "key", aKey);
        Label(aPage, "name", aDevice.Name);
        Label(aPage, "access_point", aDevice.AccessPoint);
        Value(aPage, aDevice.Online ? 1 : 0);
    }
    Family(aPage, "belvane_device_received_bytes_total", "counter",
           "Bytes the router counted as received by the device (RxBytes), kept monotonic across the router's counter resets.");
    for (const auto& [aKey, aDevice] : _devices)
        if (aDevice.Received.known())
        {
            Sample(aPage, "belvane_device_received_bytes_total", aRouter);
            Label(aPage, "key", aKey);
            Value(aPage, aDevice.Received.total());
        }
    Family(aPage, "belvane_device_sent_bytes_total", "counter",
           "Bytes the router counted as sent by the device (TxBytes), kept monotonic across the router's counter resets.");
    for (const auto& [aKey, aDevice] : _devices)
        if (aDevice.Sent.known())
        {
            Sample(aPage, "belvane_device_sent_bytes_total", aRouter);
            Label(aPage, "key", aKey);
            Value(aPage, aDevice.Sent.total());
        }

    // The router comes first, then the repeaters in list order. These pointers are valid only
    // while the lock is held.
    std::vector<const BvMetricsAccessDevice*> aAccess { &_router };
    for (const BvMetricsAccessDevice& aRepeater : _repeaters)
        aAccess.push_back(&aRepeater);
    Family(aPage, "belvane_access_device_up", "gauge",
           "Whether the router answers the watcher (device=\"router\") or lists the repeater as active.");
    for (const BvMetricsAccessDevice* aDevice : aAccess)
    {
        Sample(aPage, "belvane_access_device_up", aRouter);
        AccessDeviceLabels(aPage, *aDevice);
        Value(aPage, aDevice->Up ? 1 : 0);
    }
    Family(aPage, "belvane_access_device_uptime_seconds", "gauge", "Time since the router or repeater started, as it last said.");
    for (const BvMetricsAccessDevice* aDevice : aAccess)
        if (aDevice->Uptime)
        {
            Sample(aPage, "belvane_access_device_uptime_seconds", aRouter);
            AccessDeviceLabels(aPage, *aDevice);
            Value(aPage, *aDevice->Uptime);
        }
    Family(aPage, "belvane_router_wan_up", "gauge", "Whether the router's internet link is up (1) or not (0), as it last said.");
    // The WAN sample appears only once the router has reported its WAN state.
    if (_router.WanUp)
    {
        Sample(aPage, "belvane_router_wan_up", aRouter);
        Value(aPage, *_router.WanUp ? 1 : 0);
    }
    Family(aPage, "belvane_access_device_wifi_up", "gauge", "Whether a Wi-Fi band of the router or a repeater is up (1) or not (0).");
    for (const BvMetricsAccessDevice* aDevice : aAccess)
        for (const BvMetricsBand& aBand : aDevice->Wifi)
        {
            Sample(aPage, "belvane_access_device_wifi_up", aRouter);
            AccessDeviceLabels(aPage, *aDevice);
            Label(aPage, "band", aBand.Band);
            Value(aPage, aBand.Up ? 1 : 0);
        }

    Family(aPage, "belvane_events_total", "counter", "Events received on the router's event channel, by reason.");
    for (const auto& [aReason, aCount] : _events)
    {
        Sample(aPage, "belvane_events_total", aRouter);
        Label(aPage, "reason", aReason);
        Value(aPage, aCount);
    }
    Family(aPage, "belvane_event_channel_restarts_total", "counter",
           "Times the event channel started again on a new context (router reboot, expired context).");
    Sample(aPage, "belvane_event_channel_restarts_total", aRouter);
    Value(aPage, _channelRestarts);
    Family(aPage, "belvane_signins_total", "counter", "Sign-ins the watcher attempted.");
    Sample(aPage, "belvane_signins_total", aRouter);
    Value(aPage, _signins);
    Family(aPage, "belvane_signin_failures_total", "counter", "Sign-ins that failed, by reason.");
    // With this fixed list each reason always has a series, showing 0 when it was never seen.
    for (const char* aReason : { "refused", "locked_out", "unreachable", "failed" })
    {
        const auto aCount = _signinFailures.find(aReason);
        Sample(aPage, "belvane_signin_failures_total", aRouter);
        Label(aPage, "reason", aReason);
        Value(aPage, aCount == _signinFailures.end() ? 0 : aCount->second);
    }
    Family(aPage, "belvane_journal_queue_length", "gauge", "Observations waiting for the journal's writer.");
    Sample(aPage, "belvane_journal_queue_length", aRouter);
    Value(aPage, _journalQueued);
    Family(aPage, "belvane_journal_dropped_total", "counter",
           "Observations dropped because the journal could not be written and its queue was full.");
    Sample(aPage, "belvane_journal_dropped_total", aRouter);
    Value(aPage, _journalDropped);
    return aPage;
}
