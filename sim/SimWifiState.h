#pragma once
// The router's Wi-Fi switches as the information calls show them and the action calls change them.
// Lives in SimState, guarded by its mutex.

#include <map>
#include <string>

struct SimWifiState
{
    bool enable = true;            // "NMC.Wifi:get" "Enable" and "Status"
    bool guest = false;            // the guest access points
    bool scheduler = false;        // the first WLAN schedule's "enable"
    std::map<std::string, bool> bands;   // private access point key -> enabled; missing: enabled

    void setWifi(bool iOn) { enable = iOn; }
    void setGuest(bool iOn) { guest = iOn; }
    void setScheduler(bool iOn) { scheduler = iOn; }
    void setBand(const std::string& iKey, bool iOn) { bands[iKey] = iOn; }
    bool bandEnabled(const std::string& iKey) const
    {
        auto aIt = bands.find(iKey);
        return aIt == bands.end() || aIt->second;
    }
    // The access point sends: the Wi-Fi and the band switched on.
    bool bandUp(const std::string& iKey) const { return enable && bandEnabled(iKey); }
};
