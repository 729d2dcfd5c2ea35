// The router's one-click commands: Wi-Fi, guest Wi-Fi and the WLAN schedule switches, ringing the phones,
// the front-panel LEDs, the reboot history and the reboot itself.

#include "SimAreas.h"
#include "SimState.h"

#include <ctime>

namespace
{
// The router's timestamp of a moment iAhead from now: "2024-01-24T16:16:24Z".
std::string UtcStamp(std::chrono::milliseconds iAhead = {})
{
    const std::time_t aWhen = std::time(nullptr) + std::chrono::duration_cast<std::chrono::seconds>(iAhead).count();
    std::tm aUtc {};
    gmtime_r(&aWhen, &aUtc);
    char aText[32];
    std::strftime(aText, sizeof aText, "%Y-%m-%dT%H:%M:%SZ", &aUtc);
    return aText;
}

// Two reboots recorded before the simulator started, oldest first as the router lists them.
Json FirstHistory()
{
    return {
        { "1", { { "BootDate", "2023-08-04T07:43:20Z" }, { "BootReason", "Power-On Reset" },
                 { "ShutdownDate", "0001-01-01T00:00:00Z" }, { "ShutdownReason", "Unknown" } } },
        { "2", { { "BootDate", "2023-12-28T12:50:02Z" }, { "BootReason", "Upgrade" },
                 { "ShutdownDate", "2023-12-28T12:48:40Z" }, { "ShutdownReason", "Upgrade" } } },
    };
}

Json LedData(const SimState& iState, const std::string& iName)
{
    if (iName == "Internet Led")
        return { { "state", "solid" }, { "color", "white" } };
    if (iName == "Wifi Led")
        return iState.wifi.enable ? Json { { "state", "solid" }, { "color", "white" } } : Json { { "state", "off" } };
    if (iName == "Voip Led")
        return { { "state", "solid" }, { "color", "green" } };
    if (iName == "LAN Led")
        return { { "state", "blinking" }, { "color", "white" } };
    return nullptr;
}
}

void SimActionsRoutes(SimRoutes& ioRoutes)
{
    ioRoutes.add("NMC.Wifi:set", [](SimState& ioState, SimCall& iCall) -> Json {
        std::lock_guard aLock(ioState.mutex);
        ioState.wifi.setWifi(JsonBool(iCall.parameters, "Enable"));
        return { { "status", true } };
    });
    // The router answers the guest switch with a null status.
    ioRoutes.add("NMC.Guest:set", [](SimState& ioState, SimCall& iCall) -> Json {
        std::lock_guard aLock(ioState.mutex);
        ioState.wifi.setGuest(JsonBool(iCall.parameters, "Enable"));
        return { { "status", nullptr } };
    });
    ioRoutes.add("Scheduler:enableSchedule", [](SimState& ioState, SimCall& iCall) -> Json {
        if (JsonString(iCall.parameters, "type") != "WLAN")
            return { { "status", false } };
        std::lock_guard aLock(ioState.mutex);
        ioState.wifi.setScheduler(JsonBool(iCall.parameters, "enable"));
        return { { "status", true } };
    });
    ioRoutes.add("VoiceService.VoiceApplication:ring", [](SimState&, SimCall&) -> Json {
        return { { "status", nullptr } };
    });
    ioRoutes.add("NMC.LED:getLedStatus", [](SimState& ioState, SimCall& iCall) -> Json {
        std::lock_guard aLock(ioState.mutex);
        const Json aData = LedData(ioState, JsonString(iCall.parameters, "name"));
        if (aData.is_null())
            return { { "status", false } };
        return { { "status", true }, { "data", aData } };
    });
    ioRoutes.add("NMC.Reboot.Reboot:get", [](SimState& ioState, SimCall&) -> Json {
        std::lock_guard aLock(ioState.mutex);
        if (ioState.rebootHistory.empty())
            ioState.rebootHistory = FirstHistory();
        return { { "status", ioState.rebootHistory } };
    });
    // The reply goes out, then the router refuses connections for the reboot time and comes back with a
    // new boot time, every context gone.
    ioRoutes.add("NMC:reboot", [](SimState& ioState, SimCall& iCall) -> Json {
        std::lock_guard aLock(ioState.mutex);
        if (ioState.rebootHistory.empty())
            ioState.rebootHistory = FirstHistory();
        const std::string aKey = std::to_string(ioState.rebootHistory.size() + 1);
        ioState.rebootHistory[aKey] = { { "BootDate", UtcStamp(ioState.options.rebootTime) },
                                        { "BootReason", "Warm Reset" },
                                        { "ShutdownDate", UtcStamp() },
                                        { "ShutdownReason", JsonString(iCall.parameters, "reason", "Unknown") } };
        ioState.reboot(ioState.options.rebootTime);
        return { { "status", true } };
    });
}
