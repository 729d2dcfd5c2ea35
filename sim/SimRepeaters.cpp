// A Wi-Fi repeater's own web service: the same sign-in as the router, its device information, Wi-Fi
// flags (in "data"), scheduler, uplink, interface MIBs and traffic counters, and its commands.

#include "SimAreas.h"
#include "SimState.h"

#include <httplib.h>

namespace
{
// The repeater's interfaces: key, Wi-Fi or not, radio name.
struct RepeaterIntf
{
    // Key as the repeater's calls name it: matched against the key of statistics calls, and used
    // as the member name in the "base", "wlanvap" and "eth" groups.
    const char* key;
    bool wifi;
    // Empty for wired entries; for access points it is the member name under "wlanradio" and
    // inside "LLIntf".
    const char* radio;
};
// Table order sets the order the MIB groups are filled in. "bridge" is listed so that statistics
// calls for it are answered, but the MIB reply skips it.
constexpr RepeaterIntf INTERFACES[] = {
    { "bridge", false, "" },      { "eth0", false, "" },          { "eth1", false, "" },
    { "vap2g0priv", true, "wl1" }, { "vap5g0priv", true, "wl0" }, { "vap6g0priv", true, "wl2" },
};

// True for a listed key, except that "vap6g0priv" exists only when the simulated model is "LB6".
// An unlisted key gives false, so the statistics route returns null and the caller gets the
// not-found error.
bool HasInterface(const SimState& iState, const std::string& iKey)
{
    for (const RepeaterIntf& aIntf : INTERFACES)
        if (iKey == aIntf.key)
            return iKey != "vap6g0priv" || iState.options.model == "LB6";
    return false;
}

// All groups come from one pass over the interfaces, and only those named in iWanted are kept; an
// empty or unmatched list yields {"status": {}}.
Json Mibs(const SimState& iState, const std::string& iWanted)
{
    // iWanted is a space-separated word list. Padding both the list and the name with spaces
    // matches whole words only: with "base eth", "eth" matches, but with "ethx" it does not.
    const auto aHas = [&](const char* iMib) { return (" " + iWanted + " ").find(std::string(" ") + iMib + " ") != std::string::npos; };
    Json aStatus = Json::object();
    Json aBase = Json::object(), aRadio = Json::object(), aVap = Json::object(), aEth = Json::object();
    for (const RepeaterIntf& aIntf : INTERFACES)
    {
        // "bridge" appears in no MIB group, although HasInterface accepts it.
        if (!HasInterface(iState, aIntf.key) || std::string(aIntf.key) == "bridge")
            continue;
        // Wired and Wi-Fi entries alike go into "base"; each branch below adds what its kind has.
        Json aEntry = { { "Enable", true }, { "Status", true } };
        if (aIntf.wifi)
        {
            // Links the access point to its radio under the radio's name, e.g. vap5g0priv gets
            // {"wl0": {"Name": "wl0"}}.
            aEntry["LLIntf"] = { { aIntf.radio, { { "Name", aIntf.radio } } } };
            aRadio[aIntf.radio] = { { "RadioStatus", "Up" }, { "VendorName", "broadcom" }, { "MaxBitRate", 2402 },
                                    { "OperatingFrequencyBand", std::string(aIntf.radio) == "wl1" ? "2.4GHz" : "5GHz" },
                                    { "Channel", 36 }, { "AutoChannelEnable", true } };
            aVap[aIntf.key] = { { "VAPStatus", "Up" }, { "MACAddress", "a0:b1:c2:d3:e4:f5" }, { "SSID", "Livebox-1234" },
                                { "SSIDAdvertisementEnabled", true },
                                { "Security", { { "ModeEnabled", "WPA2-Personal" }, { "KeyPassPhrase", "secret" } } } };
        }
        else
        {
            aEntry["PowerSavingSupported"] = true;
            aEntry["PowerSavingEnabled"] = false;
            aEth[aIntf.key] = { { "CurrentBitRate", 1000 }, { "MaxBitRateSupported", 1000 },
                                { "CurrentDuplexMode", "Full" } };
        }
        aBase[aIntf.key] = aEntry;
    }
    if (aHas("base"))
        aStatus["base"] = aBase;
    if (aHas("wlanradio"))
        aStatus["wlanradio"] = aRadio;
    if (aHas("wlanvap"))
        aStatus["wlanvap"] = aVap;
    if (aHas("eth"))
        aStatus["eth"] = aEth;
    return { { "status", aStatus } };
}

// Counters growing with the repeater's uptime, a different pace per interface.
Json NetDevStats(const SimState& iState, const std::string& iKey)
{
    // Whole seconds since the simulator started, so the counters step once a second.
    std::int64_t aSeconds = iState.elapsed().count() / 1000;
    // The pace grows with the key's length. For "eth0" (4 characters) it is 1000 + 4 × 250 = 2000
    // bytes a second received and 6000 sent; after 10 s, RxBytes is 500000 + 20000 = 520000.
    std::int64_t aPace = 1000 + static_cast<std::int64_t>(iKey.size()) * 250;
    return { { "status",
               { { "RxBytes", 500000 + aSeconds * aPace }, { "TxBytes", 2000000 + aSeconds * aPace * 3 },
                 { "RxErrors", 0 }, { "TxErrors", 0 }, { "RxPackets", aSeconds * 10 }, { "TxPackets", aSeconds * 30 } } } };
}
}

// Builds the route table a repeater-role server uses instead of the router's. Most routes return
// constant data, and the set, enable-schedule and reboot routes only acknowledge without changing
// any state.
SimRoutes SimRepeaterRoutes()
{
    SimRoutes aRoutes;
    // The router's own sign-in routes, so a client signs in to a repeater exactly as it does to
    // the router.
    SimAuthRoutes(aRoutes);
    aRoutes.add("DeviceInfo:get", [](SimState& ioState, SimCall&) -> Json {
        // UpTime starts one day in (86400 s) and then grows with the simulator's elapsed
        // milliseconds, cut to whole seconds.
        return { { "status",
                   { { "ModelName", "WIFI6REPSERCOMM" }, { "UpTime", ioState.elapsed().count() / 1000 + 86400 },
                     { "SerialNumber", "SR2210000042" }, { "HardwareVersion", "SERCOMM-WR6" },
                     { "SoftwareVersion", "SR6-1.2.3" }, { "AdditionalSoftwareVersion", "g0-f-sip-fr" },
                     { "Country", "fr" } } } };
    });
    aRoutes.add("Time:getTime", [](SimState&, SimCall&) -> Json {
        return { { "status", true }, { "data", { { "time", "Mon, 01 Jan 2024 12:00:00 GMT+0100" } } } };
    });
    aRoutes.add("NMC.Wifi:get", [](SimState&, SimCall&) -> Json {
        return { { "status", true },
                 { "data", { { "Enable", true }, { "Status", true }, { "ReadOnlyStatus", false },
                             { "PairingStatus", "Idle" }, { "PINCode", "12345670" } } } };
    });
    aRoutes.add("NMC.Wifi:set", [](SimState&, SimCall&) -> Json { return { { "status", true } }; });
    aRoutes.add("Scheduler:getCompleteSchedules", [](SimState&, SimCall&) -> Json {
        return { { "status", true }, { "data", { { "scheduleInfo", Json::array({ { { "enable", false } } }) } } } };
    });
    aRoutes.add("Scheduler:enableSchedule", [](SimState&, SimCall&) -> Json { return { { "status", true } }; });
    aRoutes.add("NeMo.Intf.lan:getMIBs", [](SimState& ioState, SimCall& ioCall) -> Json {
        // The call's "mibs" parameter text is the word list that Mibs filters its groups by.
        return Mibs(ioState, JsonString(ioCall.parameters, "mibs"));
    });
    // The repeater's own address is the one it answers at, as the router lists it.
    aRoutes.add("NMC:getWANStatus", [](SimState& ioState, SimCall&) -> Json {
        const std::string& aListen = ioState.options.listen;
        const std::string aAddress = aListen.substr(0, aListen.rfind(':'));
        return { { "status", true },
                 { "data", { { "MACAddress", "a0:b1:c2:d3:e4:f0" }, { "LinkState", "up" }, { "LinkType", "ethernet" },
                             { "Protocol", "dhcp" }, { "ConnectionState", "Bound" }, { "IPAddress", aAddress },
                             { "RemoteGateway", "192.168.1.1" }, { "DNSServers", "192.168.1.1" } } } };
    });
    aRoutes.add("NeMo.Intf.data:getFirstParameter", [](SimState&, SimCall&) -> Json { return { { "status", 1500 } }; });
    aRoutes.add("UplinkMonitor.DefaultGateway:get", [](SimState&, SimCall&) -> Json {
        return { { "status",
                   { { "IPv4Address", "192.168.1.1" }, { "MACAddress", "a0:00:00:00:00:01" }, { "NeMoIntfName", "eth0" } } } };
    });
    aRoutes.add("NMC:reboot", [](SimState&, SimCall&) -> Json { return { { "status", true } }; });
    aRoutes.add("NMC.Reboot.Reboot:get", [](SimState&, SimCall&) -> Json {
        return { { "status",
                   { { "Reboot-1", { { "BootDate", "2024-01-01T10:00:00Z" }, { "Reason", "WebUI reboot" } } } } } };
    });
    // Matches any service that starts with "NeMo.Intf." and has more after it; the rest, e.g.
    // "eth0" in "NeMo.Intf.eth0", is the call's key.
    aRoutes.addPrefix("NeMo.Intf.", "getNetDevStats", [](SimState& ioState, SimCall& ioCall) -> Json {
        return HasInterface(ioState, ioCall.key) ? NetDevStats(ioState, ioCall.key) : Json();
    });
    return aRoutes;
}
