// The eight information pages and the router's Wi-Fi status record, on canned replies: the real replies
// of an LB5 where the capture holds the call, replies of the same shape elsewhere, and a made-up LB6.
#include "core/BvInfoTab/BvInfoPages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

// Rows print as the export writes them, with their qualifier.
void PrintTo(const BvInfoRow& iRow, std::ostream* oOut)
{
    *oOut << '[' << static_cast<int>(iRow.Type) << "] " << iRow.Attribute << " = " << iRow.Value << " ("
          << static_cast<int>(iRow.Qualifier) << ')';
}

namespace
{
using Kind = BvInfoRow::Kind;

// The capture file is parsed once, on first use, and kept in a function-local static for the whole
// test run. Callers get its api_raw object, keyed by call name.
const Json& CaptureCalls()
{
    static const Json sCalls = [] {
        std::ifstream aFile(std::string(BELVANE_FIXTURES) + "/lb5-capture.json");
        return Json::parse(aFile).at("api_raw");
    }();
    return sCalls;
}

// Returns a copy, so tests can edit a captured reply without changing the shared capture.
Json Capture(const char* iCall)
{
    return CaptureCalls().at(iCall);
}

// The captured "getMIBs" reply holds every MIB; the router answers only the ones asked for.
Json CapturedMibs(const char* iCall, std::initializer_list<const char*> iMibs)
{
    // The reply starts with an empty status object and receives only the MIBs named. For example,
    // asking for "dhcp" on the data capture drops every other MIB the capture holds.
    const Json aAll = Capture(iCall);
    Json aReply = { { "status", Json::object() } };
    for (const char* aMib : iMibs)
        aReply["status"][aMib] = aAll.at("status").at(aMib);
    return aReply;
}

// A call with an empty argument object is keyed by its path alone; otherwise the compact dump of
// the arguments is appended after a space. The test tables spell out such keys by hand, so they
// must equal dump()'s text exactly.
std::string CallKey(const std::string& iPath, const Json& iArgs)
{
    return iArgs.empty() ? iPath : iPath + " " + iArgs.dump();
}

// Answers each call from its table; a call it does not know gets null, as a failed request does.
struct CannedRouter
{
    // A reply for each call key. Two calls on one path with different arguments are separate
    // entries.
    std::map<std::string, Json> Replies;
    // Every call in order, answered or not, so tests can check what a page did or did not ask.
    std::vector<std::string> Calls;

    // Setting a key again replaces its reply. The path-only overload passes an empty object, which
    // CallKey turns into the bare path.
    void set(const std::string& iPath, const Json& iArgs, Json iReply) { Replies[CallKey(iPath, iArgs)] = std::move(iReply); }
    void set(const std::string& iPath, Json iReply) { set(iPath, Json::object(), std::move(iReply)); }

    // The lambda holds `this`, so the router must stay alive and in place while the context is
    // used. A copy of the router needs its own context.
    BvInfoContext context(const std::string& iModel)
    {
        return LiveboxInfoContext(
            [this](const std::string& iPath, const Json& iArgs) -> Json {
                // The call is logged before the lookup, so even an unanswered call shows up in
                // Calls.
                Calls.push_back(CallKey(iPath, iArgs));
                const auto aIt = Replies.find(Calls.back());
                // An unknown key returns a null Json, the same value a failed request gives, and
                // the pages turn that into their error lines.
                return aIt == Replies.end() ? Json() : aIt->second;
            },
            iModel);
    }
    // An exact match on the whole call key, arguments included.
    bool asked(const std::string& iKey) const { return std::find(Calls.begin(), Calls.end(), iKey) != Calls.end(); }
};

// Argument objects equal to the ones the pages send. Each one selects a different canned reply for
// the same getMIBs path.
const Json BASE_WLANRADIO = { { "mibs", "base wlanradio" } };
const Json WLANVAP = { { "mibs", "wlanvap" }, { "flag", "wlanvap !secondary" } };
const Json BASE_ETH = { { "mibs", "base eth" } };
const Json GUEST_WLANVAP = { { "mibs", "wlanvap" } };
const Json SCHEDULER_WLAN = { { "type", "WLAN" } };
// The router's own device entry, under the upper-case form of the lowercase BaseMAC set in
// Lb5Router.
constexpr const char* ROUTER_DEVICE = "Devices.Device.AA:BB:CC:DD:EE:FF:get";

// Captured replies where the capture holds the call, hand-written replies of the same shape
// elsewhere.
CannedRouter Lb5Router()
{
    CannedRouter aRouter;
    Json aDeviceInfo = Capture("DeviceInfo.async_get_deviceinfo");
    // The page reads this address, upper-cases it and asks ROUTER_DEVICE, so the two must stay in
    // step.
    aDeviceInfo["status"]["BaseMAC"] = "aa:bb:cc:dd:ee:ff";
    aRouter.set("DeviceInfo:get", aDeviceInfo);
    // The line rates here are in Mbit/s, so 2488 shows as 2.49 Gbit/s. The 0 upstream rate still
    // gives a "0 bit/s" line.
    aRouter.set(ROUTER_DEVICE, Json::parse(R"({"status": {"Name": "Livebox", "Active": true,
        "FirstSeen": "2023-07-14T07:05:00Z", "BootLoaderVersion": "10.5.0", "FirewallLevel": "Medium",
        "Internet": true, "IPTV": true, "Telephony": false, "LastConnection": "2024-02-01T10:00:00Z",
        "DownstreamMaxBitRate": 2488, "UpstreamMaxBitRate": 0}})"));
    aRouter.set("Time:getTime", Capture("Time.async_get_time"));
    // Free Memory is the router page's last line, and the router page check expects exactly this
    // free figure there.
    aRouter.set("DeviceInfo.MemoryStatus:get", Json::parse(R"({"status": {"Total": 1013412, "Free": 318744}})"));
    aRouter.set("NMC:get", Capture("Nmc.async_get"));
    aRouter.set("NMC:getWANStatus", Capture("Nmc.async_get_wan_status"));
    aRouter.set("NeMo.Intf.data:getMIBs", { { "mibs", "dhcp" } }, CapturedMibs("NeMo.async_get_MIBs::data", { "dhcp" }));
    // Same path as the MTU reply on the next line but with different arguments, so each gets its
    // own key.
    aRouter.set("NeMo.Intf.data:getFirstParameter", { { "name", "VLANID" } }, Json::parse(R"({"status": 832})"));
    aRouter.set("NeMo.Intf.data:getFirstParameter", { { "name", "MTU" } }, Json::parse(R"({"status": 1500})"));
    aRouter.set("DHCPv4.Server:getDHCPServerPool", { { "id", "default" } }, Capture("Dhcp.async_get_dhcp_pool"));
    aRouter.set("DHCPv6.Server:getDHCPv6ServerStatus", Capture("Dhcp.async_get_dhcp6_status"));
    // One lan path, three argument sets. Each reply holds only the MIBs its arguments name, as the
    // real router answers.
    aRouter.set("NeMo.Intf.lan:getMIBs", BASE_ETH, CapturedMibs("NeMo.async_get_MIBs::lan", { "base", "eth" }));
    aRouter.set("NeMo.Intf.lan:getMIBs", BASE_WLANRADIO,
                CapturedMibs("NeMo.async_get_MIBs::lan", { "base", "wlanradio" }));
    aRouter.set("NeMo.Intf.lan:getMIBs", WLANVAP, CapturedMibs("NeMo.async_get_MIBs::lan", { "wlanvap" }));
    // Answers only one guest interface. The other guest band is missing, which gives a bare guest
    // section on the page and an E code in the status record.
    aRouter.set("NeMo.Intf.guest:getMIBs", GUEST_WLANVAP, Json::parse(R"({"status": {"wlanvap": {"wlguest2":
        {"VAPStatus": "Up", "MACAddress": "aa:bb:cc:00:00:02", "SSID": "Guests", "SSIDAdvertisementEnabled": true,
         "Security": {"ModeEnabled": "WPA2-Personal", "WEPKey": "", "KeyPassPhrase": "welcome"}}}}})"));
    // One enabled schedule entry, which shows as the scheduler being on, with the code Y.
    aRouter.set("Scheduler:getCompleteSchedules", SCHEDULER_WLAN,
                Json::parse(R"({"status": true, "data": {"scheduleInfo": [{"ID": "wl0", "enable": true}]}})"));
    aRouter.set("NMC.Wifi:get", Capture("Nmc.async_get_wifi"));
    aRouter.set("NeMo.Intf.veip0:getMIBs", { { "mibs", "gpon" } }, CapturedMibs("NeMo.async_get_MIBs::veip0", { "gpon" }));
    // The second trunk line has no name, so its lines read "Line Enabled" and "Line Status"
    // instead of a line-number prefix.
    aRouter.set("VoiceService.VoiceApplication:listTrunks", Json::parse(R"({"status": [{"name": "SIP-Trunk",
        "enable": "Enabled", "signalingProtocol": "SIP", "trunk_lines": [
        {"name": "LINE1", "enable": "Enabled", "status": "Up", "statusInfo": "", "directoryNumber": "+33100000000"},
        {"enable": "Disabled", "status": "Disabled"}]}]})"));
    aRouter.set("DECT:getName", Json::parse(R"({"status": "Livebox"})"));
    aRouter.set("DECT:getPIN", Json::parse(R"({"status": "0000"})"));
    aRouter.set("DECT:getRFPI", Json::parse(R"({"status": "0123456789"})"));
    aRouter.set("DECT:getVersion", Json::parse(R"({"status": "4.66"})"));
    aRouter.set("DECT:getStandardVersion", Json::parse(R"({"status": "CAT-iq 2.0"})"));
    aRouter.set("DECT:getPairingStatus", Json::parse(R"({"status": "Idle"})"));
    // False here becomes the page's "False" text for the radio state.
    aRouter.set("DECT:getRadioState", Json::parse(R"({"status": false})"));
    aRouter.set("DECT.Repeater:get", Json::parse(R"({"status": {"Status": "Disabled"}})"));
    aRouter.set("NMC.OrangeTV:getIPTVStatus", Capture("Nmc.async_get_iptv_status"));
    aRouter.set("NMC.OrangeTV:getIPTVMultiScreens", Capture("Nmc.async_get_iptv_multi_screens"));
    aRouter.set("NMC.OrangeTV:getIPTVConfig", Capture("Nmc.async_get_iptv_config"));
    // The selfusb entry gives the host line, and the "lan" entry is skipped. Empty names are
    // dropped, so the names show as "DATA, B". Capacity 1024 shows as "1.0 GB" and UsedSpace 512
    // as "512.0 MB".
    aRouter.set("Devices:get", { { "expression", "usb" } }, Json::parse(R"({"status": [
        {"DiscoverySource": "selfusb", "Name": "", "Active": true},
        {"DiscoverySource": "usb_storage", "Key": "usb-1", "DeviceType": "Disk", "Active": true,
         "FileSystem": "vfat", "Capacity": 1024, "UsedSpace": 512, "Names": [{"Name": "DATA"}, {"Name": ""}, {"Name": "B"}]},
        {"DiscoverySource": "usb_dev", "Name": "Printer", "DeviceType": "Printer", "Active": false,
         "DeviceVersion": 256, "ProductID": 4660, "SerialNumber": "X1", "Port": 2, "Rate": "480"},
        {"DiscoverySource": "lan", "Name": "skipped"}]})"));
    return aRouter;
}

// An LB6: its own interface names, three private bands, a bias counted in microamperes.
CannedRouter Lb6Router()
{
    // Starts from every LB5 reply and replaces only the LAN, guest and fibre module replies.
    CannedRouter aRouter = Lb5Router();
    // One reply serves all three lan getMIBs argument sets. The 5 GHz access point lists two
    // LLIntf members, and only the first, rad5g0, has a radio entry. ETH0's power saving support
    // is true in base but false in eth, which tests which one wins.
    const Json aLan = Json::parse(R"({"status": {
        "base": {
          "vap2g0priv0": {"Enable": true, "Status": true, "LLIntf": {"rad2g0": {"Name": "rad2g0"}}},
          "vap5g0priv0": {"Enable": true, "Status": false, "LLIntf": {"rad5g0": {}, "rad5g1": {}}},
          "vap6g0priv0": {"Enable": false, "Status": false, "LLIntf": {"rad6g0": {}}},
          "ETH0": {"Enable": true, "Status": true, "PowerSavingSupported": true}, "ETH1": {"Enable": true, "Status": false},
          "ETH2": {"Enable": true, "Status": false}, "ETH3": {"Enable": true, "Status": false},
          "ETH4": {"Enable": true, "Status": false}},
        "wlanradio": {"rad2g0": {"RadioStatus": "Up", "Channel": 6}, "rad5g0": {"RadioStatus": "Up", "Channel": 36},
                      "rad6g0": {"RadioStatus": "Down"}},
        "wlanvap": {"vap2g0priv0": {"VAPStatus": "Up", "SSID": "Home"}, "vap5g0priv0": {"VAPStatus": "Up", "SSID": "Home"},
                    "vap6g0priv0": {"VAPStatus": "Down", "SSID": "Home"}},
        "eth": {"ETH0": {"CurrentBitRate": 2500, "MaxBitRateSupported": 2500, "CurrentDuplexMode": "Full",
                         "PowerSavingSupported": false, "PowerSavingEnabled": false},
                "ETH1": {"CurrentBitRate": -1}, "ETH2": {}, "ETH3": {}, "ETH4": {}}}})");
    // The same full reply answers each argument set, so the pages must pick their MIBs out of
    // extra data.
    aRouter.set("NeMo.Intf.lan:getMIBs", BASE_ETH, aLan);
    aRouter.set("NeMo.Intf.lan:getMIBs", BASE_WLANRADIO, aLan);
    aRouter.set("NeMo.Intf.lan:getMIBs", WLANVAP, aLan);
    aRouter.set("NeMo.Intf.guest:getMIBs", GUEST_WLANVAP,
                Json::parse(R"({"status": {"wlanvap": {"vap2g0guest0": {"VAPStatus": "Down"}, "vap5g0guest0": {}}}})"));
    // A bias of 12000 shows as "12.0 mA" on an LB6, whose bias always counts in microamperes.
    aRouter.set("NeMo.Intf.veip0:getMIBs", { { "mibs", "gpon" } },
                Json::parse(R"({"status": {"gpon": {"veip0": {"Bias": 12000, "Temperature": 45}}}})"));
    return aRouter;
}

BvRecordSink LoadPage(CannedRouter& ioRouter, BvPageFn iPage, const std::string& iModel = "LB5")
{
    BvRecordSink aSink;
    const int aNext = iPage(ioRouter.context(iModel), aSink, 0);
    EXPECT_EQ(aNext, static_cast<int>(aSink.rows().size())) << "a page returns the index after its last line";
    return aSink;
}

// Titles keep their text in Value with an empty Attribute.
BvInfoRow Title(const char* iTitle) { return { Kind::Title, "", iTitle }; }
BvInfoRow Info(const char* iAttribute, std::string iValue, ValQual iQualifier = ValQual::Default)
{
    return { Kind::Info, iAttribute, std::move(iValue), iQualifier };
}
// A default row is the spacer, the empty line between sections.
BvInfoRow Spacer() { return {}; }

// Titles in page order, useful for checking which sections a page has.
std::vector<std::string> Titles(const BvRecordSink& iSink)
{
    std::vector<std::string> aTitles;
    for (const BvInfoRow& aRow : iSink.rows())
        if (aRow.Type == Kind::Title)
            aTitles.push_back(aRow.Value);
    return aTitles;
}
}

TEST(BvInfoPages, RouterPageFromTheRealReply)
{
    CannedRouter aRouter = Lb5Router();
    // The router page alone, on the LB5 canned replies.
    const BvRecordSink aPage = LoadPage(aRouter, &LoadLiveboxInfo);
    EXPECT_EQ(aPage.rows().front(), Title("Livebox Information"));
    EXPECT_EQ(aPage.rows()[1], Info("Model", "Livebox Fibre"));
    EXPECT_EQ(aPage.value("Status"), "Up");
    // Up time goes through the same formatter the page uses, so the check does not depend on its
    // text layout.
    EXPECT_EQ(aPage.value("Livebox Up Time"), FmtTime(15931013));
    EXPECT_EQ(aPage.value("Orange Firmware Version"), "g0-f-fr");
    EXPECT_EQ(aPage.value("Country"), "FR");
    EXPECT_EQ(aPage.value("MAC Address"), "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(aPage.value("Number Of Reboots"), "1");
    EXPECT_EQ(aPage.value("Restore Occurred"), "True");
    // value() returns an empty optional when no row has the attribute.
    EXPECT_FALSE(aPage.value("Modem Firmware Version")) << "an empty field leaves its line out";
    // The router's own device entry is asked by the upper-case MAC.
    EXPECT_TRUE(aRouter.asked(ROUTER_DEVICE));
    EXPECT_EQ(aPage.value("Name"), "Livebox");
    // The device entry's first-seen stamp becomes Last Boot.
    EXPECT_EQ(aPage.value("Last Boot"), FmtLiveboxTimestamp("2023-07-14T07:05:00Z"));
    EXPECT_EQ(aPage.value("Telephony Active"), "False");
    EXPECT_EQ(aPage.value("Time"), "Sun, 04 Feb 2024 17:57:42 GMT+0100");
    // The memory lines close the page, after the device and time lines.
    EXPECT_EQ(aPage.rows().back(), Info("Free Memory", "318744"));
}

TEST(BvInfoPages, InternetPageFromTheRealReplies)
{
    CannedRouter aRouter = Lb5Router();
    // Every line here comes from the capture or the device entry, and none may be red.
    const BvRecordSink aPage = LoadPage(aRouter, &LoadInternetInfo);
    EXPECT_EQ(aPage.value("Access Type"), "ONT Fiber (GPON_DHCP)");
    EXPECT_EQ(aPage.value("Offer Name"), "MonoLigne");
    EXPECT_EQ(aPage.value("WAN Status"), "Up");
    EXPECT_EQ(aPage.value("Link Type"), "GPON");
    EXPECT_EQ(aPage.value("Protocol"), "DHCP");
    EXPECT_EQ(aPage.value("GPON State"), "O5_Operation");
    // The router's own entry counts its line rates in Mbit/s.
    EXPECT_EQ(aPage.value("Max Down Bit Rate"), "2.49 Gbit/s");
    EXPECT_EQ(aPage.value("Max Up Bit Rate"), "0 bit/s") << "present as 0 still gives a line";
    EXPECT_EQ(aPage.value("DHCP Status"), "Bound");
    EXPECT_EQ(aPage.value("Authentication"), "True");
    EXPECT_EQ(aPage.value("Lease Time"), "07d 00h 00m 00s");
    EXPECT_EQ(aPage.value("Connection Up Time"), FmtTime(3297761));
    EXPECT_EQ(aPage.value("VLAN ID"), "832");
    // MTU is the page's last line, after the VLAN line.
    EXPECT_EQ(aPage.rows().back(), Info("MTU", "1500"));
    for (const BvInfoRow& aRow : aPage.rows())
        EXPECT_NE(aRow.Qualifier, ValQual::Error) << aRow.Attribute;
}

TEST(BvInfoPages, LanPagePerModel)
{
    CannedRouter aLb5 = Lb5Router();
    const BvRecordSink aPage = LoadPage(aLb5, &LoadLanInfo);
    EXPECT_EQ(aPage.value("DHCPv4 Enabled"), "True");
    EXPECT_EQ(aPage.value("DHCPv4 Gateway"), "192.168.1.1");
    EXPECT_EQ(aPage.value("DHCPv4 Lease Time"), "01d 00h 00m 00s");
    EXPECT_EQ(aPage.value("DHCPv6 Status"), "Enabled");
    EXPECT_EQ(Titles(aPage),
              (std::vector<std::string> { "LAN Information", "Ethernet 1", "Ethernet 2", "Ethernet 3", "Ethernet 4" }));
    // Port 1 from the real reply: base and eth entries interleaved in table order.
    const std::vector<BvInfoRow> aPort1(aPage.rows().begin() + 11, aPage.rows().begin() + 18);
    EXPECT_EQ(aPort1, (std::vector<BvInfoRow> { Info("Enabled", "True"), Info("Active", "True"),
                                                Info("Current Bit Rate", "1000"), Info("Max Bit Rate Supported", "1000"),
                                                Info("Current Duplex Mode", "Full"),
                                                Info("Power Saving Supported", "False"),
                                                Info("Power Saving Enabled", "False") }));

    CannedRouter aLb6 = Lb6Router();
    // The LB6 replies list ETH0, which adds the 2.5G port after the four ports.
    const BvRecordSink aPage6 = LoadPage(aLb6, &LoadLanInfo, "LB6");
    EXPECT_EQ(Titles(aPage6), (std::vector<std::string> { "LAN Information", "Ethernet 1", "Ethernet 2", "Ethernet 3",
                                                          "Ethernet 4", "Ether 2.5G" }));
    // ETH0 comes last; the power saving flags come from "base" when there, else from "eth".
    EXPECT_EQ(std::vector<BvInfoRow>(aPage6.rows().end() - 3, aPage6.rows().end()),
              (std::vector<BvInfoRow> { Info("Current Duplex Mode", "Full"), Info("Power Saving Supported", "True"),
                                        Info("Power Saving Enabled", "False") }));
}

TEST(BvInfoPages, LanPortMissingFromTheReplyKeepsItsTitleAlone)
{
    CannedRouter aRouter = Lb5Router();
    // The base entry of the port is kept, and only its eth entry is removed.
    Json aLan = CapturedMibs("NeMo.async_get_MIBs::lan", { "base", "eth" });
    // The eth1 entry belongs to the port titled Ethernet 2.
    aLan["status"]["eth"].erase("eth1");
    aRouter.set("NeMo.Intf.lan:getMIBs", BASE_ETH, aLan);
    const BvRecordSink aPage = LoadPage(aRouter, &LoadLanInfo);
    const auto& aRows = aPage.rows();
    const auto aPort2 = std::find(aRows.begin(), aRows.end(), Title("Ethernet 2"));
    ASSERT_NE(aPort2, aRows.end());
    // With its eth entry gone, the port shows no lines at all, not even its base lines, and a
    // spacer closes the empty section.
    EXPECT_EQ(*(aPort2 + 1), Spacer());
    EXPECT_EQ(*(aPort2 + 2), Title("Ethernet 3"));
}

TEST(BvInfoPages, WifiPageFromTheRealReplies)
{
    CannedRouter aRouter = Lb5Router();
    const BvRecordSink aPage = LoadPage(aRouter, &LoadWifiInfo);
    EXPECT_EQ(Titles(aPage), (std::vector<std::string> { "Wifi Information", "Wifi 2.4GHz", "Wifi 5GHz",
                                                         "Guest 2.4GHz", "Guest 5GHz" }));
    // The head comes from the Wi-Fi flags and the scheduler reply: Wi-Fi off, scheduler on.
    const std::vector<BvInfoRow> aHead(aPage.rows().begin(), aPage.rows().begin() + 5);
    EXPECT_EQ(aHead, (std::vector<BvInfoRow> { Title("Wifi Information"), Info("Enabled", "False"),
                                               Info("Active", "False"), Info("BGN User Bandwidth", "Auto"),
                                               Info("Scheduler Enabled", "True") }));
    // The 2.4 GHz section: base lines, then radio and access point lines interleaved.
    const std::vector<BvInfoRow> a24(aPage.rows().begin() + 6, aPage.rows().begin() + 16);
    EXPECT_EQ(a24, (std::vector<BvInfoRow> {
                       Title("Wifi 2.4GHz"), Info("Enabled", "True"), Info("Active", "False"),
                       Info("Radio Status", "Down"), Info("VAP Status", "Down"), Info("Vendor Name", "BCM"),
                       Info("MAC Address", "**REDACTED**"), Info("SSID", "**REDACTED**"),
                       Info("SSID Advertisement", "True"), Info("Security Mode", "WPA2-Personal") }));
    EXPECT_EQ(aPage.value("Key Pass Phrase"), "**REDACTED**");
    EXPECT_EQ(aPage.value("WPS Methods"), "PushButton,Label,Ethernet");
    EXPECT_EQ(aPage.value("MAC Filtering"), "Off");
    EXPECT_EQ(aPage.value("Channel"), "1");
    EXPECT_EQ(aPage.value("Noise"), "-85");
    // Both empty strings leave out their lines entirely.
    EXPECT_FALSE(aPage.value("WEP Key")) << "an empty key leaves its line out";
    EXPECT_FALSE(aPage.value("WPS Self PIN"));

    // Guest sections: access point lines only; a guest missing from the reply keeps its title alone.
    const auto& aRows = aPage.rows();
    const auto aGuest = std::find(aRows.begin(), aRows.end(), Title("Guest 2.4GHz"));
    ASSERT_NE(aGuest, aRows.end());
    // The page ends on the guest 5 GHz title: that guest is missing from the reply, so its section
    // stays empty.
    EXPECT_EQ(std::vector<BvInfoRow>(aGuest + 1, aRows.end()),
              (std::vector<BvInfoRow> { Info("VAP Status", "Up"), Info("MAC Address", "AA:BB:CC:00:00:02"),
                                        Info("SSID", "Guests"), Info("SSID Advertisement", "True"),
                                        Info("Security Mode", "WPA2-Personal"), Info("Key Pass Phrase", "welcome"),
                                        Spacer(), Title("Guest 5GHz") }));
}

TEST(BvInfoPages, WifiPageSections)
{
    // LB6: three private bands; the 6 GHz radio is found by the first "LLIntf" member, in reply order.
    CannedRouter aLb6 = Lb6Router();
    // The LB6 replies place the 6 GHz section between the 5 GHz section and the guests.
    const BvRecordSink aPage = LoadPage(aLb6, &LoadWifiInfo, "LB6");
    EXPECT_EQ(Titles(aPage), (std::vector<std::string> { "Wifi Information", "Wifi 2.4GHz", "Wifi 5GHz", "Wifi 6GHz",
                                                         "Guest 2.4GHz", "Guest 5GHz" }));
    // The expected block is built with the same line calls a page uses and compared as a substring
    // of the page's text, so the formatting of each line is covered as well. Each add returns the
    // next line index.
    BvRecordSink aExpected5;
    int aLine = aExpected5.addTitleLine(0, "Wifi 5GHz");
    aLine = aExpected5.addInfoLine(aLine, "Enabled", "True");
    aLine = aExpected5.addInfoLine(aLine, "Active", "False");
    aLine = aExpected5.addInfoLine(aLine, "Radio Status", "Up");
    aLine = aExpected5.addInfoLine(aLine, "VAP Status", "Up");
    aLine = aExpected5.addInfoLine(aLine, "SSID", "Home");
    // Channel 36 comes from rad5g0, the first LLIntf member. The second member has no radio entry
    // and adds nothing.
    aExpected5.addInfoLine(aLine, "Channel", "36");
    EXPECT_NE(aPage.text().find(aExpected5.text()), std::string::npos) << aPage.text();

    // A base entry without "LLIntf": the section ends after "Enabled" and "Active".
    CannedRouter aRouter = Lb5Router();
    Json aLan = CapturedMibs("NeMo.async_get_MIBs::lan", { "base", "wlanradio" });
    // Without LLIntf no radio is found, so neither radio nor access point lines follow.
    aLan["status"]["base"]["wl0"].erase("LLIntf");
    aRouter.set("NeMo.Intf.lan:getMIBs", BASE_WLANRADIO, aLan);
    const BvRecordSink aNoRadio = LoadPage(aRouter, &LoadWifiInfo);
    const auto& aRows = aNoRadio.rows();
    const auto a24 = std::find(aRows.begin(), aRows.end(), Title("Wifi 2.4GHz"));
    ASSERT_NE(a24, aRows.end());
    EXPECT_EQ(std::vector<BvInfoRow>(a24 + 1, a24 + 5), (std::vector<BvInfoRow> { Info("Enabled", "True"),
                                                                                   Info("Active", "False"), Spacer(),
                                                                                   Title("Wifi 5GHz") }));
}

TEST(BvInfoPages, FibrePageFromTheRealReply)
{
    CannedRouter aRouter = Lb5Router();
    // The whole page is compared row by row, so order, text and qualifiers are all pinned down.
    const BvRecordSink aPage = LoadPage(aRouter, &LoadOntInfo);
    // The ONT reports a supported rate of 1000 (Mbit/s): 1.0 Gbit/s.
    const std::vector<BvInfoRow> aExpected = {
        Title("ONT Information"),
        Info("VEIP PPTP UNI", "True"),
        Info("OMCI Is Tm Owner", "False"),
        Info("Max Bit Rate Supported", "1.0 Gbit/s"),
        Info("Signal RxPower", "-18.794 dBm", ValQual::Good),
        Info("Signal TxPower", "1.646 dBm", ValQual::Good),
        Info("Temperature", "41\u00B0", ValQual::Good),
        Info("Voltage", "32.888 V", ValQual::Good),
        Info("BIAS", "14 mA", ValQual::Good),
        Info("Serial Number", "**REDACTED**"),
        Info("Hardware Version", "ARLTARLBF121"),
        Info("Equipment ID", "ArcadyanLBFIBREOFR"),
        Info("Vendor ID", "ARLT"),
        Info("Vendor Product Code", "1"),
        Info("ONT Software Version 0", "SAHEOFR046600"),
        Info("ONT Software Version 1", "SAHEOFR044600"),
        Info("ONT Software Version Active", "0"),
        Info("ONU State", "O5_Operation"),
        // The fibre module counts its line rates in kbit/s: 2488000 is 2.49 Gbit/s.
        Info("Max Down Bit Rate", "2.49 Gbit/s"),
        Info("Max Up Bit Rate", "1.24 Gbit/s"),
        Info("Current Down Bit Rate", "2.49 Gbit/s"),
        Info("Current Up Bit Rate", "1.24 Gbit/s"),
    };
    EXPECT_EQ(aPage.rows(), aExpected);
    // The fibre module is asked once, for the gpon MIB only.
    EXPECT_TRUE(aRouter.asked(R"(NeMo.Intf.veip0:getMIBs {"mibs":"gpon"})"));
}

TEST(BvInfoPages, OpticalLevelsAreQualifiedByBand)
{
    // One case per value: the field in the gpon MIB, the model whose rules apply, and the line
    // expected.
    struct Case
    {
        const char* Field;
        Json Value;
        const char* Model;
        const char* Attribute;
        const char* Text;
        ValQual Qualifier;
    };
    // The pairs bracket band edges. RxPower -27.0 warns while -27.5 is an error, and -8.0 is good
    // while -7.0 is an error. Bias depends on the model: an LB6 always divides by 1000 (500 gives
    // 0.5 mA), while LB5 and LBx divide only from 1000 up (19008 gives 19.008 mA, 999 stays 999
    // mA, an error).
    const Case CASES[] = {
        { "SignalRxPower", -21543, "LB5", "Signal RxPower", "-21.543 dBm", ValQual::Good },
        { "SignalRxPower", -27500, "LB5", "Signal RxPower", "-27.5 dBm", ValQual::Error },
        { "SignalRxPower", -27000, "LB5", "Signal RxPower", "-27.0 dBm", ValQual::Warn },
        { "SignalRxPower", -24000, "LB5", "Signal RxPower", "-24.0 dBm", ValQual::Warn },
        { "SignalRxPower", -22000, "LB5", "Signal RxPower", "-22.0 dBm", ValQual::Good },
        { "SignalRxPower", -8000, "LB5", "Signal RxPower", "-8.0 dBm", ValQual::Good },
        { "SignalRxPower", -7000, "LB5", "Signal RxPower", "-7.0 dBm", ValQual::Error },
        { "SignalTxPower", 500, "LB5", "Signal TxPower", "0.5 dBm", ValQual::Warn },
        { "SignalTxPower", 400, "LB5", "Signal TxPower", "0.4 dBm", ValQual::Error },
        { "SignalTxPower", 5000, "LB5", "Signal TxPower", "5.0 dBm", ValQual::Warn },
        { "SignalTxPower", 2345, "LB5", "Signal TxPower", "2.345 dBm", ValQual::Good },
        { "SignalTxPower", 4100, "LB5", "Signal TxPower", "4.1 dBm", ValQual::Warn },
        { "Temperature", 45, "LB5", "Temperature", "45\u00B0", ValQual::Good },
        { "Temperature", 70, "LB5", "Temperature", "70\u00B0", ValQual::Good },
        { "Temperature", 75, "LB5", "Temperature", "75\u00B0", ValQual::Warn },
        { "Temperature", -45, "LB5", "Temperature", "-45\u00B0", ValQual::Error },
        { "Voltage", 33000, "LB5", "Voltage", "33.0 V", ValQual::Good },
        { "Voltage", 32200, "LB5", "Voltage", "32.2 V", ValQual::Warn },
        { "Voltage", 32000, "LB5", "Voltage", "32.0 V", ValQual::Warn },
        { "Voltage", 32500, "LB5", "Voltage", "32.5 V", ValQual::Good },
        { "Voltage", 34100, "LB5", "Voltage", "34.1 V", ValQual::Error },
        { "Bias", 12000, "LB6", "BIAS", "12.0 mA", ValQual::Good },
        { "Bias", 12, "LB5", "BIAS", "12 mA", ValQual::Good },
        { "Bias", 12, "LBx", "BIAS", "12 mA", ValQual::Good },
        { "Bias", 80, "LB5", "BIAS", "80 mA", ValQual::Warn },
        { "Bias", 75, "LB5", "BIAS", "75 mA", ValQual::Good },
        { "Bias", 150, "LB5", "BIAS", "150 mA", ValQual::Warn },
        { "Bias", -1, "LB5", "BIAS", "-1 mA", ValQual::Error },
        // Other models report microamperes too: a reading of 1000 or more is no milliampere figure.
        { "Bias", 19008, "LBx", "BIAS", "19.008 mA", ValQual::Good },
        { "Bias", 19008, "LB5", "BIAS", "19.008 mA", ValQual::Good },
        { "Bias", 1000, "LBx", "BIAS", "1.0 mA", ValQual::Good },
        { "Bias", 999, "LBx", "BIAS", "999 mA", ValQual::Error },
        { "Bias", 160000, "LBx", "BIAS", "160.0 mA", ValQual::Error },
        { "Bias", 500, "LB6", "BIAS", "0.5 mA", ValQual::Good },
        { "MaxBitRateSupported", 2500, "LB5", "Max Bit Rate Supported", "2.5 Gbit/s", ValQual::Default },
    };
    for (const Case& aCase : CASES)
    {
        // A router with only the fibre reply, holding one field, isolates that field's line from
        // every other.
        CannedRouter aRouter;
        aRouter.set("NeMo.Intf.veip0:getMIBs", { { "mibs", "gpon" } },
                    Json { { "status", { { "gpon", { { "veip0", { { aCase.Field, aCase.Value } } } } } } } });
        const BvRecordSink aPage = LoadPage(aRouter, &LoadOntInfo, aCase.Model);
        // Exactly the title and one line: a gpon entry with a single field gives no other lines.
        ASSERT_EQ(aPage.rows().size(), 2u) << aCase.Field << " " << aCase.Value;
        EXPECT_EQ(aPage.rows()[1], Info(aCase.Attribute, aCase.Text, aCase.Qualifier))
            << aCase.Field << " " << aCase.Value << " " << aCase.Model;
    }
}

TEST(BvInfoPages, TelephonyPagePerModel)
{
    CannedRouter aLb5 = Lb5Router();
    // Both sections: the trunk lines, a spacer, then the DECT lines, one for each DECT call.
    const BvRecordSink aPage = LoadPage(aLb5, &LoadVoipInfo);
    const std::vector<BvInfoRow> aExpected = {
        Title("VoIP Information"),
        Info("VoIP Enabled", "Enabled"),
        Info("Protocol", "SIP"),
        Info("LINE1 Enabled", "Enabled"),
        Info("LINE1 Status", "Up"),
        Info("LINE1 Number", "+33100000000"),
        Info("Line Enabled", "Disabled"),
        Info("Line Status", "Disabled"),
        Spacer(),
        Title("DECT Information"),
        Info("Name", "Livebox"),
        Info("PIN", "0000"),
        Info("RFPI", "0123456789"),
        Info("Software Version", "4.66"),
        Info("CAT-iq Version", "CAT-iq 2.0"),
        Info("Pairing Status", "Idle"),
        Info("Radio State", "False"),
        Info("Repeater Status", "Disabled"),
    };
    EXPECT_EQ(aPage.rows(), aExpected);

    // The LB6 has no DECT base: the page ends after the trunks, without asking.
    CannedRouter aLb6 = Lb6Router();
    const BvRecordSink aPage6 = LoadPage(aLb6, &LoadVoipInfo, "LB6");
    // The first 8 rows are the trunk lines without the trailing spacer, so the LB6 page ends right
    // after its last trunk line.
    EXPECT_EQ(aPage6.rows(), std::vector<BvInfoRow>(aExpected.begin(), aExpected.begin() + 8));
    // The LB6 page must not even ask any DECT call.
    for (const std::string& aCall : aLb6.Calls)
        EXPECT_FALSE(aCall.starts_with("DECT")) << aCall;
}

TEST(BvInfoPages, TvPageFromTheRealReplies)
{
    CannedRouter aRouter = Lb5Router();
    EXPECT_EQ(LoadPage(aRouter, &LoadIptvInfo).rows(),
              (std::vector<BvInfoRow> { Title("IPTV Information"), Info("IPTV Status", "Available"),
                                        Info("Multi Screens Status", "Disabled"),
                                        Info("Multicast, Zapping", "Available - VLAN : 840"),
                                        Info("VOD", "Available - VLAN : 832") }));

    // A null status with data whose Enable is true still reads as Available.
    aRouter.set("NMC.OrangeTV:getIPTVMultiScreens", Json::parse(R"({"status": null, "data": {"Enable": true}})"));
    // The flags are trimmed and joined with ", ", so "  IPTV   Multicast " becomes "IPTV,
    // Multicast". An entry without a channel number shows no VLAN, an entry without status reads
    // Disabled, and the third entry has no flags and gives no line.
    aRouter.set("NMC.OrangeTV:getIPTVConfig", Json::parse(R"({"status": [
        {"ChannelStatus": true, "ChannelNumber": 840, "ChannelFlags": "  IPTV   Multicast "},
        {"ChannelType": "VLAN", "ChannelNumber": 851, "ChannelFlags": "Voip"},
        {"ChannelStatus": true, "ChannelType": "VLAN"}]})"));
    EXPECT_EQ(LoadPage(aRouter, &LoadIptvInfo).rows(),
              (std::vector<BvInfoRow> { Title("IPTV Information"), Info("IPTV Status", "Available"),
                                        Info("Multi Screens Status", "Available"),
                                        Info("IPTV, Multicast", "Available"),
                                        Info("Voip", "Disabled - VLAN : 851") }));
}

TEST(BvInfoPages, UsbPage)
{
    CannedRouter aRouter = Lb5Router();
    const std::vector<BvInfoRow> aExpected = {
        Title("USB Information"),
        Info("", "Active"),
        Spacer(),
        Title("USB Device Storage"),
        Info("Key", "usb-1"),
        Info("Device Type", "Disk"),
        Info("Active", "True"),
        Info("File System", "vfat"),
        Info("Capacity", "1.0 GB"),
        Info("Used Space", "512.0 MB"),
        Info("Names", "DATA, B"),
        Spacer(),
        Title("USB Device"),
        Info("Name", "Printer"),
        Info("Device Type", "Printer"),
        Info("Active", "False"),
        Info("Device Version", "256"),
        Info("Product ID", "4660"),
        Info("SerialNumber", "X1"),
        Info("Port", "2"),
        Info("Rate", "480"),
    };
    EXPECT_EQ(LoadPage(aRouter, &LoadUsbInfo).rows(), aExpected);
    EXPECT_TRUE(aRouter.asked(R"(Devices:get {"expression":"usb"})"));

    // A lone host entry with neither name nor Active gives "Unknown USB" and "Inactive". Earlier,
    // an empty name with Active true gave an empty attribute and "Active".
    aRouter.set("Devices:get", { { "expression", "usb" } }, Json::parse(R"({"status": [{"DiscoverySource": "selfusb"}]})"));
    EXPECT_EQ(LoadPage(aRouter, &LoadUsbInfo).rows(),
              (std::vector<BvInfoRow> { Title("USB Information"), Info("Unknown USB", "Inactive") }));
}

TEST(BvInfoPages, InternetPageOddReplies)
{
    struct Case
    {
        const char* Name;
        const char* WanMode; // null: the field is missing
        const char* WanStatus;
        std::vector<BvInfoRow> Rows; // the page's rows from "Access Type" or the WAN lines on
    };
    // Loads the internet page on the LB5 replies with only WanMode changed or removed, and returns
    // the Access Type line.
    const auto AccessType = [](const char* iWanMode) {
        CannedRouter aRouter = Lb5Router();
        Json aNmc = Capture("Nmc.async_get");
        if (iWanMode)
            aNmc["status"]["WanMode"] = iWanMode;
        else
            aNmc["status"].erase("WanMode");
        aRouter.set("NMC:get", aNmc);
        return LoadPage(aRouter, &LoadInternetInfo).value("Access Type");
    };
    EXPECT_EQ(AccessType("GPON_PPP"), "ONT Fiber (GPON_PPP)");
    // Anything else is named by the link its mode names, never "ADSL" by default.
    EXPECT_EQ(AccessType("Ethernet_DHCP"), "Ethernet (Ethernet_DHCP)");
    EXPECT_EQ(AccessType("VDSL_PPP"), "VDSL (VDSL_PPP)");
    EXPECT_EQ(AccessType("Ethernet"), "Ethernet (Ethernet)");
    EXPECT_EQ(AccessType("gpon"), "gpon (gpon)") << "the GPON test is case-sensitive";
    // An unrecognised mode and a missing one both leave the line out, not showing an empty or
    // guessed type.
    EXPECT_EQ(AccessType("DSL"), std::nullopt);
    EXPECT_EQ(AccessType(nullptr), std::nullopt);

    // A WAN status of false with data: the error line, then the data lines.
    CannedRouter aRouter = Lb5Router();
    // False status with data: the page shows its error line, then still reads the WAN lines from
    // the data.
    aRouter.set("NMC:getWANStatus", Json::parse(R"({"status": false, "data": {"WanState": "down"}})"));
    BvRecordSink aPage = LoadPage(aRouter, &LoadInternetInfo);
    const auto& aRows = aPage.rows();
    const auto aError = std::find(aRows.begin(), aRows.end(),
                                  Info("Internet Infos", "NMC:getWANStatus query error", ValQual::Error));
    ASSERT_NE(aError, aRows.end());
    EXPECT_EQ(*(aError + 1), Info("WAN Status", "Down"));

    // The VLAN query answered without "status": no line and no error line.
    aRouter.set("NeMo.Intf.data:getFirstParameter", { { "name", "VLANID" } }, Json::parse(R"({"errors": []})"));
    aPage = LoadPage(aRouter, &LoadInternetInfo);
    EXPECT_FALSE(aPage.find("VLAN ID"));
    EXPECT_EQ(aPage.value("MTU"), "1500");
}

TEST(BvInfoPages, EachFailedQueryGivesItsErrorLine)
{
    struct Case
    {
        BvPageFn Page;
        // The canned call key to remove, arguments included where the call has them.
        std::string Call; // the call that fails
        const char* Attribute;
        const char* Text;
        const char* Next; // the attribute or title right after the error line; null: the page ends there
    };
    // The error text names the call without its arguments or MAC address. A null Next marks a
    // failure after which the page has nothing more to show.
    const Case CASES[] = {
        { &LoadLiveboxInfo, "DeviceInfo:get", "Livebox Infos", "DeviceInfo:get query error", "Time" },
        { &LoadLiveboxInfo, ROUTER_DEVICE, "Livebox Infos", "Devices.Device:get query error", "Time" },
        { &LoadLiveboxInfo, "Time:getTime", "Time", "Time:getTime query error", "Total Memory" },
        { &LoadLiveboxInfo, "DeviceInfo.MemoryStatus:get", "Memory", "DeviceInfo.MemoryStatus:get query error", nullptr },
        { &LoadInternetInfo, "NMC:get", "Connection", "NMC:get query error", "WAN Status" },
        { &LoadInternetInfo, "DeviceInfo:get", "Internet Infos", "DeviceInfo:get query error", "DHCP Status" },
        { &LoadInternetInfo, ROUTER_DEVICE, "Internet Infos", "Devices.Device:get query error", "DHCP Status" },
        { &LoadInternetInfo, R"(NeMo.Intf.data:getMIBs {"mibs":"dhcp"})", "Connection",
          "NeMo.Intf.data:getMIBs query error", "VLAN ID" },
        { &LoadInternetInfo, R"(NeMo.Intf.data:getFirstParameter {"name":"VLANID"})", "VLAN ID",
          "NeMo.Intf.data:getFirstParameter query error", "MTU" },
        { &LoadInternetInfo, R"(NeMo.Intf.data:getFirstParameter {"name":"MTU"})", "MTU",
          "NeMo.Intf.data:getFirstParameter query error", nullptr },
        { &LoadLanInfo, R"(DHCPv4.Server:getDHCPServerPool {"id":"default"})", "DHCPv4",
          "DHCPv4.Server:getDHCPServerPool query error", "DHCPv6 Status" },
        { &LoadLanInfo, "DHCPv6.Server:getDHCPv6ServerStatus", "DHCPv6", "DHCPv6.Server:getDHCPv6ServerStatus query error",
          "Ethernet 1" },
        { &LoadLanInfo, R"(NeMo.Intf.lan:getMIBs {"mibs":"base eth"})", "LAN", "NeMo.Intf.lan:getMIBs query error",
          nullptr },
        { &LoadWifiInfo, "NMC.Wifi:get", "Wifi", "NMC.Wifi:get query error", "Scheduler Enabled" },
        { &LoadWifiInfo, R"(Scheduler:getCompleteSchedules {"type":"WLAN"})", "Scheduler Enabled",
          "Scheduler:getCompleteSchedules query error", "Wifi 2.4GHz" },
        { &LoadWifiInfo, R"(NeMo.Intf.lan:getMIBs {"mibs":"base wlanradio"})", "Wifi",
          "NeMo.Intf.lan:getMIBs query error", nullptr },
        { &LoadWifiInfo, R"(NeMo.Intf.lan:getMIBs {"mibs":"wlanvap","flag":"wlanvap !secondary"})", "Wifi",
          "NeMo.Intf.lan:getMIBs query error", nullptr },
        { &LoadWifiInfo, R"(NeMo.Intf.guest:getMIBs {"mibs":"wlanvap"})", "Wifi", "NeMo.Intf.guest:getMIBs query error",
          nullptr },
        { &LoadOntInfo, R"(NeMo.Intf.veip0:getMIBs {"mibs":"gpon"})", "ONT", "NeMo.Intf.veip0:getMIBs query error",
          nullptr },
        { &LoadVoipInfo, "VoiceService.VoiceApplication:listTrunks", "VoIP",
          "VoiceService.VoiceApplication:listTrunks query error", "DECT Information" },
        { &LoadVoipInfo, "DECT:getName", "Name", "DECT:getName query error", "PIN" },
        { &LoadVoipInfo, "DECT:getRadioState", "Radio State", "DECT:getRadioState query error", "Repeater Status" },
        { &LoadVoipInfo, "DECT.Repeater:get", "Repeater Status", "DECT.Repeater:get query error", nullptr },
        { &LoadIptvInfo, "NMC.OrangeTV:getIPTVStatus", "IPTV Status", "NMC.OrangeTV:getIPTVStatus query error",
          "Multi Screens Status" },
        { &LoadIptvInfo, "NMC.OrangeTV:getIPTVMultiScreens", "Multi Screens Status",
          "NMC.OrangeTV:getIPTVMultiScreens query error", "Multicast, Zapping" },
        { &LoadIptvInfo, "NMC.OrangeTV:getIPTVConfig", "IPTV Config", "NMC.OrangeTV:IPTVConfig query error", nullptr },
        { &LoadUsbInfo, R"(Devices:get {"expression":"usb"})", "USB", "Devices:get query error", nullptr },
    };
    for (const Case& aCase : CASES)
    {
        CannedRouter aRouter = Lb5Router();
        // Erasing exactly one entry proves the key in this table matches a canned reply, so a
        // misspelt key fails here and not in a misleading page check.
        ASSERT_EQ(aRouter.Replies.erase(aCase.Call), 1u) << aCase.Call;
        const BvRecordSink aPage = LoadPage(aRouter, aCase.Page);
        const auto& aRows = aPage.rows();
        const auto aError = std::find(aRows.begin(), aRows.end(), Info(aCase.Attribute, aCase.Text, ValQual::Error));
        ASSERT_NE(aError, aRows.end()) << aCase.Call << "\n" << aPage.text();
        const auto aNext = aError + 1;
        if (!aCase.Next)
        {
            EXPECT_EQ(aNext, aRows.end()) << aCase.Call << "\n" << aPage.text();
            continue;
        }
        ASSERT_NE(aNext, aRows.end()) << aCase.Call;
        // A spacer right after the error line is skipped, so Next names the first attribute or
        // title actually shown.
        const BvInfoRow& aShown = aNext->Type == Kind::Spacer && aNext + 1 != aRows.end() ? *(aNext + 1) : *aNext;
        // Titles compare by Value and info rows by Attribute, matching how each kind keeps its
        // text.
        EXPECT_EQ(aShown.Type == Kind::Title ? aShown.Value : aShown.Attribute, aCase.Next) << aCase.Call;
    }
}

TEST(BvInfoPages, NullWanStatusGivesBothErrorLines)
{
    CannedRouter aRouter = Lb5Router();
    aRouter.Replies.erase("NMC:getWANStatus");
    // With no reply at all, the page shows both the query error and the data error, in that order.
    const BvRecordSink aPage = LoadPage(aRouter, &LoadInternetInfo);
    const auto& aRows = aPage.rows();
    const auto aFirst =
        std::find(aRows.begin(), aRows.end(), Info("Internet Infos", "NMC:getWANStatus query error", ValQual::Error));
    ASSERT_NE(aFirst, aRows.end());
    EXPECT_EQ(*(aFirst + 1), Info("Internet Infos", "NMC:getWANStatus data error", ValQual::Error));
    // No MAC known when "DeviceInfo:get" fails: the device block is skipped without a line.
    aRouter.Replies.erase("DeviceInfo:get");
    // Clearing the log makes asked() see only the next load's calls.
    aRouter.Calls.clear();
    LoadPage(aRouter, &LoadLiveboxInfo);
    // The device entry's path needs the MAC from DeviceInfo:get, so without it the call is never
    // made.
    EXPECT_FALSE(aRouter.asked(ROUTER_DEVICE));
}

TEST(BvInfoPages, AThrowingRequestIsAFailedQuery)
{
    CannedRouter aRouter = Lb5Router();
    BvInfoContext aContext = aRouter.context("LB5");
    // The canned function is saved before the context's request is replaced, and the wrapper
    // forwards every other call to it.
    const BvRequestFn aCanned = aContext.Request;
    aContext.Request = [aCanned](const std::string& iPath, const Json& iArgs) -> Json {
        if (iPath == "Time:getTime")
            throw std::runtime_error("connection reset");
        return aCanned(iPath, iArgs);
    };
    BvRecordSink aPage;
    testing::internal::CaptureStderr();
    LoadLiveboxInfo(aContext, aPage, 0);
    const std::string aErrors = testing::internal::GetCapturedStderr();
    // The exception's message reaches stderr with an "Error: " prefix.
    EXPECT_NE(aErrors.find("Error: connection reset"), std::string::npos) << aErrors;
    // A thrown exception shows the same line as a null reply, and the page goes on to its memory
    // lines.
    EXPECT_EQ(aPage.value("Time"), "Time:getTime query error");
    EXPECT_EQ(aPage.value("Total Memory"), "1013412");
}

TEST(BvInfoPages, RepliesOfTheWrongShapeNeverCrash)
{
    // Null, scalar, array and empty values, plus objects whose members have the wrong types at the
    // places the pages read.
    const Json SHAPES[] = {
        Json(),
        Json(42),
        Json("text"),
        Json::array(),
        Json::object(),
        Json::parse(R"({"status": "text", "data": 3})"),
        Json::parse(R"({"status": [1, "x", null, {"a": 1}], "data": [1]})"),
        Json::parse(R"({"status": true, "data": {"scheduleInfo": 3, "time": {}, "IPTVStatus": [], "Enable": "yes"}})"),
        Json::parse(R"({"status": {"base": [], "eth": 3, "wlanradio": "x", "wlanvap": {"wl0": 1, "eth4": []},
            "gpon": {"veip0": []}, "dhcp": {"dhcp_data": 5}, "default": "x", "Status": {}}})"),
        Json::parse(R"({"status": {"base": {"wl0": {"LLIntf": []}, "eth4": {"LLIntf": {"wifi0_quan": 1}}, "eth0": 1},
            "wlanradio": {"wifi0_quan": []}, "wlanvap": {"eth4": {"Security": 1, "WPS": [], "VAPStatus": 7}},
            "eth": {"eth0": []}}})"),
        Json::parse(R"({"status": [{"trunk_lines": [1, {"name": 5}], "ChannelFlags": 7, "DiscoverySource": "usb_storage",
            "Names": [1, {"Name": 2}], "Capacity": "big"}, {"trunk_lines": {}, "DiscoverySource": "usb_dev", "Port": "x"}]})"),
    };
    // Each model's replies are replaced one call at a time by each shape, and then every page and
    // the status record run.
    for (const char* aModel : { "LB5", "LB6" })
    {
        const CannedRouter aGood = std::string(aModel) == "LB6" ? Lb6Router() : Lb5Router();
        for (const auto& [aCall, aReply] : aGood.Replies)
        {
            for (const Json& aShape : SHAPES)
            {
                // A fresh copy for each shape keeps the other replies good, so each run has
                // exactly one bad reply.
                CannedRouter aRouter = aGood;
                aRouter.Replies[aCall] = aShape;
                // The context is made from the copy, since the request lambda holds the router it
                // was made from.
                const BvInfoContext aContext = aRouter.context(aModel);
                BvRecordSink aSink;
                // The index returned must still equal the row count, and the run must still open
                // on the router title.
                const int aNext = RunInfoPages(aSink, LiveboxPageLoaders(aContext));
                EXPECT_EQ(aNext, static_cast<int>(aSink.rows().size())) << aCall << " " << aShape;
                EXPECT_EQ(aSink.rows().front(), Title("Livebox Information")) << aCall << " " << aShape;
                const BvWifiRecord aRecord = GetLiveboxWifiStatus(aContext);
                // The Name code must come through whatever shape the other replies take.
                EXPECT_EQ(aRecord.at("Name"), "Livebox") << aCall << " " << aShape;
            }
        }
    }
}

TEST(BvInfoPages, ExportRunsThePagesInButtonOrder)
{
    CannedRouter aRouter = Lb5Router();
    BvRecordSink aSink;
    RunInfoPages(aSink, LiveboxPageLoaders(aRouter.context("LB5")));
    std::vector<std::string> aPageTitles;
    // "DECT Information" also ends in " Information" but is a section inside the VoIP page, so it
    // is left out of the page list.
    for (const std::string& aTitle : Titles(aSink))
        if (aTitle.ends_with(" Information") && aTitle != "DECT Information")
            aPageTitles.push_back(aTitle);
    EXPECT_EQ(aPageTitles, (std::vector<std::string> { "Livebox Information", "Internet Information", "Wifi Information",
                                                       "LAN Information", "ONT Information", "VoIP Information",
                                                       "IPTV Information", "USB Information" }));
    const std::string aText = aSink.text();
    EXPECT_TRUE(aText.starts_with("### Livebox Information\nModel = Livebox Fibre\n")) << aText.substr(0, 80);
    // The router page's last line, one empty line, then the next page's title.
    EXPECT_NE(aText.find("Free Memory = 318744\n\n### Internet Information\n"), std::string::npos);
    EXPECT_EQ(aText.find("\n\n\n"), std::string::npos) << "exactly one empty line before a title";

    // FindInfoPage maps a page key to its loader and task text, and returns null for an unknown
    // key.
    ASSERT_NE(FindInfoPage("wifi"), nullptr);
    EXPECT_EQ(FindInfoPage("wifi")->Load, &LoadWifiInfo);
    EXPECT_EQ(FindInfoPage("wifi")->Task, "Getting Wifi information...");
    EXPECT_EQ(FindInfoPage("nothing"), nullptr);
}

TEST(BvWifiStatus, RouterRecordPerModel)
{
    CannedRouter aLb5 = Lb5Router();
    // The real replies: Wi-Fi off, both radios down, the scheduler on; one guest answered, one missing.
    EXPECT_EQ(GetLiveboxWifiStatus(aLb5.context("LB5")),
              (BvWifiRecord { { "Name", "Livebox" }, { "WE", "N" }, { "WS", "N" }, { "SCH", "Y" },
                              { "W2E", "Y" }, { "W2S", "N" }, { "W2V", "N" }, { "W5E", "Y" }, { "W5S", "N" },
                              { "W5V", "N" }, { "G2V", "Y" }, { "G5V", "E" } }));
    CannedRouter aLbx = Lb5Router();
    // An LBx context on the LB5 replies gives no 6 GHz keys.
    EXPECT_EQ(GetLiveboxWifiStatus(aLbx.context("LBx")).count("W6E"), 0u);

    CannedRouter aLb6 = Lb6Router();
    // Each band's three codes follow that band's base, radio and access point entries in the LB6
    // reply. The disabled, down 6 GHz band reads N on all three.
    EXPECT_EQ(GetLiveboxWifiStatus(aLb6.context("LB6")),
              (BvWifiRecord { { "Name", "Livebox" }, { "WE", "N" }, { "WS", "N" }, { "SCH", "Y" },
                              { "W2E", "Y" }, { "W2S", "Y" }, { "W2V", "Y" }, { "W5E", "Y" }, { "W5S", "N" },
                              { "W5V", "Y" }, { "W6E", "N" }, { "W6S", "N" }, { "W6V", "N" }, { "G2V", "N" },
                              { "G5V", "N" } }));
}

TEST(BvWifiStatus, FailedQueriesGiveE)
{
    struct Case
    {
        const char* Name;
        const char* Model;
        std::string Call;
        Json Reply; // null: the call fails
        // Only the keys that differ are listed; the rest must equal the record built with every
        // reply present.
        BvWifiRecord Changed; // the keys that differ from the record with every answer
    };
    const BvWifiRecord BAND_E5 = { { "W2E", "E" }, { "W2S", "E" }, { "W2V", "E" },
                                   { "W5E", "E" }, { "W5S", "E" }, { "W5V", "E" } };
    BvWifiRecord aBandE6 = BAND_E5;
    aBandE6.insert({ { "W6E", "E" }, { "W6S", "E" }, { "W6V", "E" } });
    const std::string VAPS = R"(NeMo.Intf.lan:getMIBs {"mibs":"wlanvap","flag":"wlanvap !secondary"})";
    const std::string SCHEDULER = R"(Scheduler:getCompleteSchedules {"type":"WLAN"})";
    const Case CASES[] = {
        { "Wi-Fi flags missing", "LB5", "NMC.Wifi:get", Json(), { { "WE", "E" }, { "WS", "E" } } },
        { "scheduler status false", "LB5", SCHEDULER, Json::parse(R"({"status": false, "data": {}})"), { { "SCH", "E" } } },
        { "scheduler without data", "LB5", SCHEDULER, Json::parse(R"({"status": true})"), { { "SCH", "E" } } },
        { "empty schedule list is N", "LB5", SCHEDULER, Json::parse(R"({"status": true, "data": {"scheduleInfo": []}})"),
          { { "SCH", "N" } } },
        { "only the access points fail (LB5)", "LB5", VAPS, Json(), BAND_E5 },
        { "only the access points fail (LB6)", "LB6", VAPS, Json(), aBandE6 },
        { "guests fail", "LB5", R"(NeMo.Intf.guest:getMIBs {"mibs":"wlanvap"})", Json(), { { "G2V", "E" } } },
    };
    for (const Case& aCase : CASES)
    {
        CannedRouter aRouter = std::string(aCase.Model) == "LB6" ? Lb6Router() : Lb5Router();
        // The expected record is computed from the untouched router, so each case states only the
        // keys its change affects.
        BvWifiRecord aExpected = GetLiveboxWifiStatus(aRouter.context(aCase.Model));
        for (const auto& [aKey, aCode] : aCase.Changed)
            aExpected[aKey] = aCode;
        // A null reply in the table means the call is removed, so it fails; any other reply
        // replaces the canned one.
        if (aCase.Reply.is_null())
            aRouter.Replies.erase(aCase.Call);
        else
            aRouter.Replies[aCase.Call] = aCase.Reply;
        EXPECT_EQ(GetLiveboxWifiStatus(aRouter.context(aCase.Model)), aExpected) << aCase.Name;
        // A failed access point query must not stop the guest query that follows it.
        if (aCase.Call == VAPS)
        {
            EXPECT_TRUE(aRouter.asked(R"(NeMo.Intf.guest:getMIBs {"mibs":"wlanvap"})")) << "guests are still asked";
        }
    }
}

TEST(BvWifiStatus, BandRulesOnSmallMaps)
{
    // wl0 has no LLIntf. eth4 is disabled and points at radio r5, which has an empty entry.
    // Through the LB5 table, wl0 fills the 2.4 GHz keys and eth4 the 5 GHz keys.
    const Json aBase = Json::parse(R"({"wl0": {"Enable": true, "Status": true},
                                       "eth4": {"Enable": false, "LLIntf": {"r5": {}}}})");
    const Json aRadio = Json::parse(R"({"r5": {}})");
    const Json aVap = Json::parse(R"({"wl0": {"VAPStatus": "Up"}, "eth4": {}})");
    BvWifiRecord aRecord;
    // Fills only the band keys, six for the LB5 table's two bands, and leaves Name and the
    // scheduler and guest keys unset.
    SetWifiBandStatus(aRecord, &aBase, &aRadio, &aVap, NET_INTF_LB5, "LB5");
    // No "LLIntf": real Enable and Status, "E" for the access point; no "VAPStatus" counts as down.
    EXPECT_EQ(aRecord, (BvWifiRecord { { "W2E", "Y" }, { "W2S", "Y" }, { "W2V", "E" },
                                       { "W5E", "N" }, { "W5S", "N" }, { "W5V", "N" } }));

    // A repeater not asked: its code everywhere but in the guest keys.
    BvWifiRecord aUnasked;
    // Fills every key but the guest ones with the code of the given status. The LB6 rules add the
    // 6 GHz keys, so the record ends with twelve keys, none of them G2V.
    SetWifiUnaskedStatus(aUnasked, WifiStatus::Inactive, "LB6");
    EXPECT_EQ(aUnasked.size(), 12u);
    EXPECT_EQ(aUnasked.count("G2V"), 0u);
    // Inactive is written as I, here on the 6 GHz access point key.
    EXPECT_EQ(aUnasked.at("W6V"), "I");
}
