// The calls of the router information pages and of the interface statistics: memory, connection,
// DHCP, interface MIBs, Wi-Fi switches, fibre module, telephony, TV, and the traffic counters.

#include "SimAreas.h"
#include "SimInfoPages.h"
#include "SimInfoCapture.inc"
#include "SimProfile.h"
#include "SimState.h"

#include <cmath>
#include <map>

namespace
{
// The model's own reply to one of the pages' calls (SimProfile::infoReplies), or the default capture's.
const Json& Captured(const SimState& iState, const char* iName)
{
    // The captures are parsed once, on the first call, so the references returned below stay valid
    // for the rest of the program.
    static const Json REPLIES = Json::parse(SimInfoCapture::REPLIES);
    // There is one parsed reply set per profile, keyed by model; if two profiles share a model,
    // the later one in SimProfiles() replaces the earlier one.
    static const std::map<std::string, Json> OWN_REPLIES = [] {
        std::map<std::string, Json> aOwn;
        for (const SimProfile& aProfile : SimProfiles())
            aOwn[aProfile.model] = Json::parse(aProfile.infoReplies);
        return aOwn;
    }();
    const auto aOwn = OWN_REPLIES.find(iState.network.model());
    // A model's own set wins only for the names it holds. Any other name falls back to the default
    // capture, whose at() throws if the name is absent there too.
    if (aOwn != OWN_REPLIES.end() && aOwn->second.contains(iName))
        return aOwn->second.at(iName);
    return REPLIES.at(iName);
}

bool IsLB6(const SimState& iState)
{
    return iState.network.model() == "LB6";
}

// The radios of the LB6 under its own names; the capture's are the LB5's.
constexpr std::pair<const char*, const char*> LB6_RADIOS[] = {{"wifi0_bcm", "rad2g0"}, {"wifi0_quan", "rad5g0"}};

// Renames the members of a map of interface entries (and each entry's "Name") from the capture's to this model's.
Json RenameEntries(const Json& iMap, const SimProfile& iProfile)
{
    // Each key goes through the profile's renames in order and then through the radio renames.
    // Every test compares against the current key, so one rename can feed the next. Two keys that
    // end up equal collapse into one member, and the later one wins.
    Json aOut = Json::object();
    for (auto aIt = iMap.begin(); aIt != iMap.end(); ++aIt)
    {
        std::string aKey = aIt.key();
        for (const SimLanRename& aRename : iProfile.lanRenames)
            if (aKey == aRename.from)
                aKey = aRename.to;
        for (const auto& [aFrom, aTo] : LB6_RADIOS)
            if (aKey == aFrom)
                aKey = aTo;
        Json aEntry = aIt.value();
        // Name is rewritten only where the entry already had one.
        if (aEntry.is_object() && aEntry.contains("Name"))
            aEntry["Name"] = aKey;
        if (aEntry.is_object() && aEntry.contains("LLIntf") && aEntry["LLIntf"].is_object())
        {
            Json aLinks = Json::object();
            // The links are rebuilt holding only their Name, so any other member a link carried is
            // dropped.
            for (auto aLink = aEntry["LLIntf"].begin(); aLink != aEntry["LLIntf"].end(); ++aLink)
            {
                std::string aName = aLink.key();
                for (const auto& [aFrom, aTo] : LB6_RADIOS)
                    if (aName == aFrom)
                        aName = aTo;
                aLinks[aName] = {{"Name", aName}};
            }
            aEntry["LLIntf"] = aLinks;
        }
        aOut[aKey] = aEntry;
    }
    return aOut;
}

// "NeMo.Intf.lan:getMIBs" of this model, every map, before the Wi-Fi switches are applied.
Json LanMibs(const SimState& iState)
{
    const Json& aCapture = Captured(iState, "lanMibs")["status"];
    // Models other than LB6 get the capture as it stands.
    if (!IsLB6(iState))
        return aCapture;
    const SimProfile& aProfile = SimProfileOf("LB6");
    Json aMibs = Json::object();
    // Every map is renamed before the copies below are made, so the copies read their sources
    // under this model's names; rad5g0, for one, exists only after the radio rename.
    for (auto aIt = aCapture.begin(); aIt != aCapture.end(); ++aIt)
        aMibs[aIt.key()] = RenameEntries(aIt.value(), aProfile);
    // The 2.5 Gbit/s port and the 6 GHz band, which the capture's model lacks.
    aMibs["base"]["ETH0"] = aMibs["base"]["ETH4"];
    aMibs["base"]["ETH0"]["Name"] = "ETH0";
    aMibs["eth"]["ETH0"] = aMibs["eth"]["ETH4"];
    aMibs["eth"]["ETH0"]["MaxBitRateSupported"] = 2500;
    aMibs["eth"]["ETH0"]["CurrentBitRate"] = 2500;
    // The 6 GHz access point copies the 5 GHz one and is linked to the new rad6g0 radio. That
    // radio copies rad5g0 with its band, channel and standard replaced.
    aMibs["base"]["vap6g0priv0"] = aMibs["base"]["vap5g0priv0"];
    aMibs["base"]["vap6g0priv0"]["Name"] = "vap6g0priv0";
    aMibs["base"]["vap6g0priv0"]["LLIntf"] = {{"rad6g0", {{"Name", "rad6g0"}}}};
    aMibs["wlanradio"]["rad6g0"] = aMibs["wlanradio"]["rad5g0"];
    aMibs["wlanradio"]["rad6g0"]["OperatingFrequencyBand"] = "6GHz";
    aMibs["wlanradio"]["rad6g0"]["SupportedFrequencyBands"] = "6GHz";
    aMibs["wlanradio"]["rad6g0"]["Channel"] = 37;
    aMibs["wlanradio"]["rad6g0"]["OperatingStandards"] = "ax";
    aMibs["wlanvap"]["vap6g0priv0"] = aMibs["wlanvap"]["vap5g0priv0"];
    aMibs["wlanvap"]["vap6g0priv0"]["SSID"] = "Livebox-91B4-6G";
    return aMibs;
}

// The Wi-Fi switches applied to the private access points' base, radio and VAP entries.
void ApplyWifiState(const SimState& iState, Json& ioMibs)
{
    // This runs only over the private access points, so guest entries keep the capture's values.
    // The callers hold ioState.mutex, because the Wi-Fi switches are read here.
    for (const std::string& aKey : iState.network.privateWifiKeys())
    {
        const bool aUp = iState.wifi.bandUp(aKey);
        // Maps left out by the selection are skipped, so this works on whatever SelectMibs kept.
        if (Json* aBase = ioMibs.contains("base") && ioMibs["base"].contains(aKey) ? &ioMibs["base"][aKey] : nullptr)
        {
            (*aBase)["Enable"] = iState.wifi.bandEnabled(aKey);
            (*aBase)["Status"] = aUp;
            // The radio is the first link of the base entry, and its status follows the global
            // Wi-Fi switch. The base's Enable and Status follow the band's own switch and state.
            if (ioMibs.contains("wlanradio") && (*aBase)["LLIntf"].is_object() && !(*aBase)["LLIntf"].empty())
            {
                const std::string aRadio = (*aBase)["LLIntf"].begin().key();
                if (ioMibs["wlanradio"].contains(aRadio))
                    ioMibs["wlanradio"][aRadio]["RadioStatus"] = iState.wifi.enable ? "Up" : "Down";
            }
        }
        // VAPStatus mirrors bandUp, the same value written to the base's Status.
        if (ioMibs.contains("wlanvap") && ioMibs["wlanvap"].contains(aKey))
            ioMibs["wlanvap"][aKey]["VAPStatus"] = aUp ? "Up" : "Down";
    }
}

// Only the maps named in "mibs" (blank separated), in the reply's order.
Json SelectMibs(const Json& iMibs, const std::string& iNames)
{
    // Padding both sides with blanks makes the test whole-word: with "base wlanvap", " wlanvap "
    // is found but " wlan " is not, and an empty request keeps no map. The output order follows
    // iMibs, not the request.
    const std::string aNames = " " + iNames + " ";
    Json aOut = Json::object();
    for (auto aIt = iMibs.begin(); aIt != iMibs.end(); ++aIt)
        if (aNames.find(" " + aIt.key() + " ") != std::string::npos)
            aOut[aIt.key()] = aIt.value();
    return aOut;
}

// "wlanvap" of the guest access points: copies of the private ones with their own names and addresses.
Json GuestVaps(const SimState& iState, const Json& iPrivateVaps)
{
    const std::vector<std::string> aPrivate = iState.network.privateWifiKeys();
    const std::vector<std::string> aGuests = iState.network.guestWifiKeys();
    Json aOut = Json::object();
    // Guest points pair with private points by position, for as many as the shorter list holds. A
    // guest whose private partner has no VAP entry is left out.
    for (std::size_t aPos = 0; aPos < aGuests.size() && aPos < aPrivate.size(); ++aPos)
    {
        if (!iPrivateVaps.contains(aPrivate[aPos]))
            continue;
        Json aVap = iPrivateVaps[aPrivate[aPos]];
        // The guest VAP is Up only when both the global switch and the guest switch are on.
        aVap["VAPStatus"] = iState.wifi.enable && iState.wifi.guest ? "Up" : "Down";
        aVap["SSID"] = "Livebox-Guest-91B4";
        // The last digit is the position, so each guest point gets its own address, and BSSID
        // repeats it.
        aVap["MACAddress"] = "A8:4E:3F:2C:91:C" + std::to_string(aPos);
        aVap["BSSID"] = aVap["MACAddress"];
        aVap["WPS"]["Enable"] = false;
        aOut[aGuests[aPos]] = aVap;
    }
    return aOut;
}

// "base" of the guest access points: on the radios of the private ones, as the router lists them.
Json GuestBases(const SimState& iState, const Json& iPrivateBases)
{
    const std::vector<std::string> aPrivate = iState.network.privateWifiKeys();
    const std::vector<std::string> aGuests = iState.network.guestWifiKeys();
    Json aOut = Json::object();
    for (std::size_t aPos = 0; aPos < aGuests.size() && aPos < aPrivate.size(); ++aPos)
    {
        if (!iPrivateBases.contains(aPrivate[aPos]))
            continue;
        Json aBase = iPrivateBases[aPrivate[aPos]];
        aBase["Name"] = aGuests[aPos];
        // Enable follows the guest switch alone, while Status also needs the global Wi-Fi switch.
        aBase["Enable"] = iState.wifi.guest;
        aBase["Status"] = iState.wifi.enable && iState.wifi.guest;
        aOut[aGuests[aPos]] = aBase;
    }
    return aOut;
}

// Optical levels of the fibre module: mostly good; the fourth of every eight reads in the warning
// band, the eighth in the error band.
Json GponReply(SimState& ioState)
{
    Json aReply = Captured(ioState, "veip0Mibs");
    Json& aGpon = aReply["status"]["gpon"]["veip0"];
    // The post-increment makes reads 0, 1, 2 and so on cycle with period eight: read 3 gets the
    // warning values, read 7 the error values and the others the capture's. The caller holds
    // ioState.mutex, because gponReads is shared. On LB6 the bias is multiplied by 1000 and raised
    // by 250, so a captured 12 becomes 12250.
    const long aRead = ioState.gponReads++;
    if (aRead % 8 == 7)
    {
        aGpon["SignalRxPower"] = -28150;
        aGpon["SignalTxPower"] = 5210;
        aGpon["Voltage"] = 31870;
        aGpon["Temperature"] = 102;
    }
    else if (aRead % 8 == 3)
    {
        aGpon["SignalRxPower"] = -23400;
        aGpon["SignalTxPower"] = 1320;
        aGpon["Voltage"] = 33620;
        aGpon["Temperature"] = 74;
    }
    // This model reports the laser bias in microamperes.
    if (IsLB6(ioState))
        aGpon["Bias"] = aGpon["Bias"].get<long>() * 1000 + 250;
    return aReply;
}

// Interface counters growing with the router's uptime. The router counts from its own side except on
// the fibre interface: what it transmits on a home interface is the user's download.
Json NetDevStats(const SimState& iState, const std::string& iKey)
{
    // An interface's position p in this list sets its counters: veip0 is 0, bridge is 1, the
    // profile's first interface is 2, and so on. A key that is not in the list gets a null reply.
    std::vector<std::string> aKeys = {"veip0", "bridge"};
    for (const SimInterface& aIntf : iState.network.routerInterfaces())
        aKeys.push_back(aIntf.key);
    const auto aFound = std::find(aKeys.begin(), aKeys.end(), iKey);
    if (aFound == aKeys.end())
        return Json();
    const std::int64_t aIndex = aFound - aKeys.begin();
    // elapsed() is converted to fractional seconds, so the counters grow smoothly between calls.
    const double aSeconds = std::chrono::duration<double>(iState.elapsed()).count();
    // Download and upload in bytes per second; a few interfaces stay idle.
    const std::int64_t aDownRate = aIndex % 4 == 3 ? 0 : 250000 / (aIndex + 1) + 1200;
    // Every p with p % 4 == 3 stays idle. For veip0 (p 0) the download is 250000 + 1200 = 251200
    // B/s and the upload is 251200 / 5 + 300 = 50540 B/s; at p 2 the download is 83333 + 1200 =
    // 84533 B/s.
    const std::int64_t aUpRate = aIndex % 4 == 3 ? 0 : aDownRate / 5 + 300;
    // Each total is a base divided by p + 1 plus rate times seconds, so it only grows while the
    // simulation runs.
    const std::int64_t aDown = 3109526094LL / (aIndex + 1) + static_cast<std::int64_t>(aDownRate * aSeconds);
    const std::int64_t aUp = 331849011LL / (aIndex + 1) + static_cast<std::int64_t>(aUpRate * aSeconds);
    Json aReply = Captured(iState, "netDevStats");
    Json& aStats = aReply["status"];
    // veip0 keeps the download as its received bytes. Every other interface swaps the two totals,
    // since the router sends the user's download out of it.
    const bool aSwapped = iKey != "veip0";
    aStats["RxBytes"] = aSwapped ? aUp : aDown;
    aStats["TxBytes"] = aSwapped ? aDown : aUp;
    // Packet counts assume 900 bytes per packet.
    aStats["RxPackets"] = aStats["RxBytes"].get<std::int64_t>() / 900;
    aStats["TxPackets"] = aStats["TxBytes"].get<std::int64_t>() / 900;
    // The first Wi-Fi access point has seen a few receive errors.
    const std::vector<std::string> aWifi = iState.network.privateWifiKeys();
    // Only the first private key is compared; every other interface reports 0.
    aStats["RxErrors"] = !aWifi.empty() && iKey == aWifi.front() ? 3 : 0;
    return aReply;
}

Json TrunksReply()
{
    // One trunk carries two lines: LINE1 is enabled and registered, and LINE2 is disabled with
    // empty number fields.
    return {{"status",
             {{{"name", "SIP-Trunk"},
               {"signalingProtocol", "SIP"},
               {"enable", "Enabled"},
               {"trunk_lines",
                {{{"name", "LINE1"},
                  {"groupId", "Group1"},
                  {"enable", "Enabled"},
                  {"status", "Up"},
                  {"statusInfo", "Registered"},
                  {"directoryNumber", "+33296123456"},
                  {"uri", "+33296123456@sip.example.net"},
                  {"authUserName", "+33296123456"},
                  {"event_subscribe_lines", Json::array()}},
                 {{"name", "LINE2"},
                  {"groupId", "Group1"},
                  {"enable", "Disabled"},
                  {"status", "Disabled"},
                  {"statusInfo", ""},
                  {"directoryNumber", ""},
                  {"uri", ""},
                  {"authUserName", ""},
                  {"event_subscribe_lines", Json::array()}}}}}}}};
}

void AddLb5Only(SimRoutes& ioRoutes, const std::string& iPath, Json iReply)
{
    // The reply is captured by value when the route is added; on LB6 the route answers with a null
    // Json instead.
    ioRoutes.add(iPath, [iReply](SimState& ioState, SimCall&) -> Json { return IsLB6(ioState) ? Json() : iReply; });
}
}

Json SimUsbDevices()
{
    // The list is parsed once, and each call returns its own copy of the parsed array.
    static const Json DEVICES = Json::parse(R"([
        {"Key": "usb-storage-0", "DiscoverySource": "usb_storage", "Name": "SanDisk Ultra", "DeviceType": "USB Storage",
         "Active": true, "Tags": "usb storage physical", "FirstSeen": "2024-01-12T09:14:03Z",
         "LastConnection": "2024-02-04T16:20:11Z", "LastChanged": "2024-02-04T16:20:11Z", "Master": "",
         "FileSystem": "vfat", "Capacity": 29819, "UsedSpace": 10244,
         "Names": [{"Name": "SanDisk Ultra", "Source": "default", "Suffix": "", "Id": "default"},
                   {"Name": "", "Source": "webui", "Suffix": "", "Id": "webui"},
                   {"Name": "Photos", "Source": "user", "Suffix": "", "Id": "user"}]},
        {"Key": "usb-dev-1", "DiscoverySource": "usb_dev", "Name": "USB Receiver", "DeviceType": "USB Device",
         "Active": false, "Tags": "usb physical", "FirstSeen": "2024-01-20T18:02:44Z",
         "LastConnection": "2024-01-28T08:41:09Z", "LastChanged": "2024-01-28T08:41:09Z", "Master": "",
         "Location": "", "Owner": "", "USBVersion": "2.00", "DeviceVersion": 4610, "ProductID": 50475,
         "VendorID": 1133, "Manufacturer": "Logitech", "SerialNumber": "", "Port": 2, "Rate": "12"}])");
    return DEVICES;
}

void SimInfoPagesRoutes(SimRoutes& ioRoutes)
{
    ioRoutes.add("DeviceInfo.MemoryStatus:get", [](SimState& ioState, SimCall&) -> Json {
        // LB6 reports twice the total of the other models. Free and Cached are fixed thirds and
        // fifths, so 1015808 gives 338602 and 203161.
        const std::int64_t aTotal = IsLB6(ioState) ? 2031616 : 1015808;
        return {{"status", {{"Total", aTotal}, {"Free", aTotal / 3}, {"Cached", aTotal / 5}}}};
    });
    ioRoutes.add("NMC:get", [](SimState& ioState, SimCall&) -> Json { return Captured(ioState, "nmc"); });
    ioRoutes.add("NMC:getWANStatus", [](SimState& ioState, SimCall&) -> Json { return Captured(ioState, "wanStatus"); });
    ioRoutes.add("NeMo.Intf.data:getMIBs", [](SimState& ioState, SimCall& ioCall) -> Json {
        // Only the DHCP maps named in the call's "mibs" parameter are returned, wrapped in a new
        // status member.
        return {{"status", SelectMibs(Captured(ioState, "dataDhcp")["status"], JsonString(ioCall.parameters, "mibs"))}};
    });
    ioRoutes.add("NeMo.Intf.data:getFirstParameter", [](SimState&, SimCall& ioCall) -> Json {
        const std::string aName = JsonString(ioCall.parameters, "name");
        // Only these two names have values; any other name gets a null reply.
        if (aName == "VLANID")
            return {{"status", 832}};
        if (aName == "MTU")
            return {{"status", 1500}};
        return Json();
    });
    ioRoutes.add("DHCPv4.Server:getDHCPServerPool", [](SimState& ioState, SimCall& ioCall) -> Json {
        const std::string aId = JsonString(ioCall.parameters, "id");
        const Json& aPools = Captured(ioState, "dhcpPool")["status"];
        // With no id, every pool is returned as captured. A known id returns just that pool,
        // wrapped the same way, and an unknown id returns null.
        if (aId.empty())
            return Captured(ioState, "dhcpPool");
        return aPools.contains(aId) ? Json {{"status", {{aId, aPools[aId]}}}} : Json();
    });
    ioRoutes.add("DHCPv6.Server:getDHCPv6ServerStatus",
                 [](SimState& ioState, SimCall&) -> Json { return Captured(ioState, "dhcp6"); });

    ioRoutes.add("NeMo.Intf.lan:getMIBs", [](SimState& ioState, SimCall& ioCall) -> Json {
        // The selection is made before the lock, since LanMibs reads only the captures and the
        // model; only the Wi-Fi switches need the mutex.
        Json aMibs = SelectMibs(LanMibs(ioState), JsonString(ioCall.parameters, "mibs"));
        std::lock_guard aLock(ioState.mutex);
        ApplyWifiState(ioState, aMibs);
        return {{"status", aMibs}};
    });
    ioRoutes.add("NeMo.Intf.guest:getMIBs", [](SimState& ioState, SimCall& ioCall) -> Json {
        // The guest view is built from the full LAN maps, so the private entries its copies start
        // from are present whatever the caller selects. The radios are shared with the LAN
        // unchanged.
        const Json aLan = LanMibs(ioState);
        std::lock_guard aLock(ioState.mutex);
        Json aMibs = {{"base", GuestBases(ioState, aLan["base"])},
                      {"wlanradio", aLan["wlanradio"]},
                      {"wlanvap", GuestVaps(ioState, aLan["wlanvap"])}};
        return {{"status", SelectMibs(aMibs, JsonString(ioCall.parameters, "mibs"))}};
    });
    ioRoutes.add("NMC.Wifi:get", [](SimState& ioState, SimCall&) -> Json {
        Json aReply = Captured(ioState, "nmcWifi");
        std::lock_guard aLock(ioState.mutex);
        // Enable and Status both follow the single global Wi-Fi switch.
        aReply["status"]["Enable"] = ioState.wifi.enable;
        aReply["status"]["Status"] = ioState.wifi.enable;
        // Only LB6 is reported as authorized for 6 GHz.
        aReply["status"]["RegulatoryAuthorization6GHz"] = IsLB6(ioState);
        return aReply;
    });
    ioRoutes.add("Scheduler:getCompleteSchedules", [](SimState& ioState, SimCall&) -> Json {
        std::lock_guard aLock(ioState.mutex);
        // There is one weekly rule from 0 to 21600 with state Disable. "value" reads Disable when
        // the scheduler is on and Enable when it is off.
        Json aSchedule = {{"base", "Weekly"},
                          {"def", "Enable"},
                          {"ID", "wl0"},
                          {"schedule", Json::array({{{"state", "Disable"}, {"begin", 0}, {"end", 21600}}})},
                          {"enable", ioState.wifi.scheduler},
                          {"override", ""},
                          {"value", ioState.wifi.scheduler ? "Disable" : "Enable"}};
        return {{"status", true}, {"data", {{"scheduleInfo", Json::array({aSchedule})}}}};
    });

    ioRoutes.add("NeMo.Intf.veip0:getMIBs", [](SimState& ioState, SimCall& ioCall) -> Json {
        Json aReply;
        {
            // The lock covers only GponReply, which advances the shared read counter; selecting
            // the maps needs no shared state.
            std::lock_guard aLock(ioState.mutex);
            aReply = GponReply(ioState);
        }
        return {{"status", SelectMibs(aReply["status"], JsonString(ioCall.parameters, "mibs", "base"))}};
    });
    ioRoutes.addPrefix("NeMo.Intf.", "getNetDevStats", [](SimState& ioState, SimCall& ioCall) -> Json {
        // NetDevStats looks ioCall.key up among veip0, bridge and the router's interfaces.
        return NetDevStats(ioState, ioCall.key);
    });

    ioRoutes.add("VoiceService.VoiceApplication:listTrunks", [](SimState&, SimCall&) -> Json { return TrunksReply(); });
    // The DECT base of the LB5; the LB6 has none.
    AddLb5Only(ioRoutes, "DECT:getName", {{"status", "Livebox"}});
    AddLb5Only(ioRoutes, "DECT:getPIN", {{"status", "0000"}});
    AddLb5Only(ioRoutes, "DECT:getRFPI", {{"status", "03 5F 2A 41 E8"}});
    AddLb5Only(ioRoutes, "DECT:getVersion", {{"status", "V2.26"}});
    AddLb5Only(ioRoutes, "DECT:getStandardVersion", {{"status", "CAT-iq 2.0"}});
    AddLb5Only(ioRoutes, "DECT:getPairingStatus", {{"status", "Idle"}});
    AddLb5Only(ioRoutes, "DECT:getRadioState", {{"status", true}});
    AddLb5Only(ioRoutes, "DECT.Repeater:get", {{"status", {{"Status", "Disabled"}, {"Enable", false}}}});

    // The TV pages are served straight from the captures, using the model's own replies where it
    // has them.
    ioRoutes.add("NMC.OrangeTV:getIPTVStatus",
                 [](SimState& ioState, SimCall&) -> Json { return Captured(ioState, "iptvStatus"); });
    ioRoutes.add("NMC.OrangeTV:getIPTVMultiScreens",
                 [](SimState& ioState, SimCall&) -> Json { return Captured(ioState, "iptvMulti"); });
    ioRoutes.add("NMC.OrangeTV:getIPTVConfig",
                 [](SimState& ioState, SimCall&) -> Json { return Captured(ioState, "iptvConfig"); });
}
