// Replays of real routers' replies (tests/fixtures): an LB5 and an LBx router (a "Livebox W7"). What a
// user reads on their pages is read right: no placeholder date in any time zone, line rates in bit/s,
// the laser bias in mA, and the LBx router's own interfaces, with filled sections and a Wi-Fi status.
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceInfoTab/BvDevicePage.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvInfoTab/BvInfoStats.h"
#include "core/BvTools/BvFormat.h"

#include "BvTimeZoneGuard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace
{
constexpr const char* ROUTER_MAC = "AA:BB:CC:DD:EE:FF";

// One capture answering the calls the program makes, as the router did: a "getMIBs" call gets the
// maps it asks for. A call the capture lacks gets null, as a failed request does.
class Replay
{
public:
    explicit Replay(const char* iFixture)
    {
        std::ifstream aFile(std::string(BELVANE_FIXTURES) + "/" + iFixture);
        _calls = Json::parse(aFile).at("api_raw");
    }

    const Json& call(const std::string& iName) const { return _calls.at(iName); }
    bool has(const std::string& iName) const { return _calls.contains(iName); }

    // The device records of the router's device list.
    const Json& devices() const { return call("Devices.async_get_devices").at("status"); }

    Json reply(const std::string& iPath, const Json& iArgs) const
    {
        const std::string aMibs = JsonString(iArgs, "mibs");
        if (iPath == "DeviceInfo:get")
        {
            // Sanitizing took out the router's MAC; the router's own entry is asked by it.
            Json aInfo = call("DeviceInfo.async_get_deviceinfo");
            aInfo["status"]["BaseMAC"] = ROUTER_MAC;
            return aInfo;
        }
        if (iPath == std::string("Devices.Device.") + ROUTER_MAC + ":get")
            for (const Json& aDevice : devices())
                if (JsonString(aDevice, "DiscoverySource") == "selfhgw")
                    return Json { { "status", aDevice } };
        if (iPath == "NeMo.Intf.lan:getMIBs")
            return Mibs("NeMo.async_get_MIBs::lan", aMibs);
        if (iPath == "NeMo.Intf.guest:getMIBs")
            return Mibs("NeMo.async_get_MIBs::guest_{'mibs': 'base wlanradio wlanvap'}", aMibs);
        if (iPath == "NeMo.Intf.data:getMIBs")
            return Mibs("NeMo.async_get_MIBs::data", aMibs);
        if (iPath == "NeMo.Intf.veip0:getMIBs")
            return Mibs("NeMo.async_get_MIBs::veip0", aMibs);
        if (iPath.starts_with("NeMo.Intf.") && iPath.ends_with(":getNetDevStats"))
        {
            const std::string aKey = iPath.substr(10, iPath.size() - 10 - 15);
            return Captured("NeMo.async_get_net_dev_stats::" + aKey);
        }
        if (iPath == "Devices:get")
            return call("Devices.async_get_devices");
        // Not captured: a schedule of the shape the router gives.
        if (iPath == "Scheduler:getCompleteSchedules")
            return Json::parse(R"({"status": true, "data": {"scheduleInfo": []}})");
        static const std::map<std::string, std::string> SAME_CALL = {
            { "Time:getTime", "Time.async_get_time" },
            { "NMC:get", "Nmc.async_get" },
            { "NMC:getWANStatus", "Nmc.async_get_wan_status" },
            { "NMC.Wifi:get", "Nmc.async_get_wifi" },
            { "DHCPv4.Server:getDHCPServerPool", "Dhcp.async_get_dhcp_pool" },
            { "DHCPv6.Server:getDHCPv6ServerStatus", "Dhcp.async_get_dhcp6_status" },
            { "NMC.OrangeTV:getIPTVStatus", "Nmc.async_get_iptv_status" },
            { "NMC.OrangeTV:getIPTVMultiScreens", "Nmc.async_get_iptv_multi_screens" },
            { "NMC.OrangeTV:getIPTVConfig", "Nmc.async_get_iptv_config" },
        };
        const auto aSame = SAME_CALL.find(iPath);
        return aSame == SAME_CALL.end() ? Json() : Captured(aSame->second);
    }

    BvRequestFn request() const
    {
        return [this](const std::string& iPath, const Json& iArgs) { return reply(iPath, iArgs); };
    }

private:
    Json Captured(const std::string& iName) const { return has(iName) ? call(iName) : Json(); }

    // The maps of a captured "getMIBs" reply that iMibs names (blank separated), in the reply's order.
    Json Mibs(const std::string& iName, const std::string& iMibs) const
    {
        if (!has(iName))
            return Json();
        const Json& aAll = call(iName).at("status");
        Json aStatus = Json::object();
        for (auto aIt = aAll.begin(); aIt != aAll.end(); ++aIt)
            if ((" " + iMibs + " ").find(" " + aIt.key() + " ") != std::string::npos)
                aStatus[aIt.key()] = aIt.value();
        return Json { { "status", aStatus } };
    }

    Json _calls;
};

const Replay& Lb5() { static const Replay sReplay("lb5-capture.json"); return sReplay; }
const Replay& W7() { static const Replay sReplay("lbx-w7-capture.json"); return sReplay; }

// The W7's interfaces as the program reads them from the router, and made the active table.
std::vector<NetIntfRow> AdoptW7()
{
    const std::optional<std::vector<NetIntfRow>> aRows =
        LbxInterfacesFromMibs(W7().reply("NeMo.Intf.lan:getMIBs", { { "mibs", "base eth wlanradio wlanvap" } })["status"],
                              W7().reply("NeMo.Intf.guest:getMIBs", { { "mibs", "base wlanradio wlanvap" } })["status"]);
    EXPECT_TRUE(aRows);
    SetLiveboxModel("LBx", aRows.value_or(std::vector<NetIntfRow>()));
    return aRows.value_or(std::vector<NetIntfRow>());
}

// Every page of the export run, then the device page of every device the router lists.
std::vector<BvInfoRow> EverythingShown(const Replay& iReplay, const std::string& iModel)
{
    BvRecordSink aSink;
    const BvInfoContext aContext = LiveboxInfoContext(iReplay.request(), iModel);
    int aLine = RunInfoPages(aSink, LiveboxPageLoaders(aContext));
    testing::internal::CaptureStderr();
    for (const Json& aDevice : iReplay.devices())
    {
        const BvCallFn aCall = [&aDevice](const std::string& iPath, const Json&) {
            BvReply aReply;
            if (iPath.ends_with(":get"))
                aReply._result = Json { { "status", aDevice } };
            else
                aReply._kind = BvFailure::Transport;
            return aReply;
        };
        aLine = LoadDevicePage(aCall, aSink, JsonString(aDevice, "Key"), "", aLine).Line;
    }
    testing::internal::GetCapturedStderr();
    return aSink.rows();
}

std::vector<NetIntfRow> Rows(std::span<const NetIntf> iTable)
{
    std::vector<NetIntfRow> aRows;
    for (const NetIntf& aIntf : iTable)
        aRows.push_back({ std::string(aIntf.Key), std::string(aIntf.Name), std::string(aIntf.Type), aIntf.SwapStats });
    return aRows;
}
}

void PrintTo(const NetIntfRow& iRow, std::ostream* oOut)
{
    *oOut << '{' << iRow.Key << ", " << iRow.Name << ", " << iRow.Type << ", " << iRow.SwapStats << '}';
}

TEST(RealReplies, AnLbxRouterListsItsOwnInterfaces)
{
    // The W7's ports are "ETH1".."ETH4" at 1 Gbit/s and "ETH0" at 10 Gbit/s, its access points "vap..".
    const std::vector<NetIntfRow> aExpected = {
        { "veip0", "Fiber", "ont", false },
        { "bridge", "LAN", "lan", true },
        { "ETH1", "Ethernet 1", "eth", true },
        { "ETH2", "Ethernet 2", "eth", true },
        { "ETH3", "Ethernet 3", "eth", true },
        { "ETH4", "Ethernet 4", "eth", true },
        { "ETH0", "Ether 10G", "eth", true },
        { "vap2g0priv", "Wifi 2.4GHz", "wif", true },
        { "vap5g0priv", "Wifi 5GHz", "wif", true },
        { "vap2g0guest", "Guest 2.4GHz", "wig", true },
        { "vap5g0guest", "Guest 5GHz", "wig", true },
    };
    EXPECT_EQ(AdoptW7(), aExpected);
    EXPECT_EQ(Rows(NET_INTF), aExpected);
    EXPECT_EQ(Rows(LiveboxInterfaces("LBx")), aExpected);
    EXPECT_EQ(Rows(LiveboxInterfaces("LB5")), Rows(NET_INTF_LB5)) << "the LB5 keeps its own table";

    // Read the same way, the LB5's lists give the LB5's own table: its 5 GHz access point "eth4" also
    // counts as an Ethernet interface there. Its capture has no guest reply: no guest rows.
    const std::optional<std::vector<NetIntfRow>> aLb5 = LbxInterfacesFromMibs(
        Lb5().reply("NeMo.Intf.lan:getMIBs", { { "mibs", "base eth wlanradio wlanvap" } })["status"], Json());
    ASSERT_TRUE(aLb5);
    EXPECT_EQ(*aLb5, Rows(std::span(NET_INTF_LB5).first(8)));

    // Lists the router did not give: no table of its own (the LB5's is used).
    Json aNoEth = W7().reply("NeMo.Intf.lan:getMIBs", { { "mibs", "base wlanradio wlanvap" } })["status"];
    EXPECT_FALSE(LbxInterfacesFromMibs(aNoEth, Json()));
    EXPECT_FALSE(LbxInterfacesFromMibs(Json(), Json()));
    SetLiveboxModel("LBx", {});
    EXPECT_EQ(NET_INTF.data(), NET_INTF_LB5.data());
    EXPECT_EQ(LiveboxInterfaces("LBx").data(), NET_INTF_LB5.data());
}

// Before, the LBx router's Wi-Fi and Ethernet sections were titles only and its Wi-Fi status all "E".
TEST(RealReplies, AnLbxRoutersSectionsAndWifiStatusAreFilled)
{
    AdoptW7();
    const BvInfoContext aContext = LiveboxInfoContext(W7().request(), "LBx");
    BvRecordSink aLan;
    LoadLanInfo(aContext, aLan);
    BvRecordSink aWifi;
    LoadWifiInfo(aContext, aWifi);
    const struct
    {
        const BvRecordSink& Page;
        std::vector<std::string> Sections;
        const char* FirstLine;
    } CASES[] = {
        { aLan, { "Ethernet 1", "Ethernet 2", "Ethernet 3", "Ethernet 4", "Ether 10G" }, "Enabled" },
        { aWifi, { "Wifi 2.4GHz", "Wifi 5GHz" }, "Enabled" },
        { aWifi, { "Guest 2.4GHz", "Guest 5GHz" }, "VAP Status" },
    };
    for (const auto& aCase : CASES)
        for (const std::string& aSection : aCase.Sections)
        {
            const auto& aRows = aCase.Page.rows();
            const auto aTitle = std::find(aRows.begin(), aRows.end(), BvInfoRow { BvInfoRow::Kind::Title, "", aSection });
            ASSERT_NE(aTitle, aRows.end()) << aSection;
            ASSERT_NE(aTitle + 1, aRows.end()) << aSection;
            EXPECT_EQ((aTitle + 1)->Attribute, aCase.FirstLine) << aSection;
        }
    EXPECT_EQ(aLan.value("Max Bit Rate Supported"), "1000");
    EXPECT_EQ(aWifi.value("Standard"), "be") << "the 2.4 GHz radio's";
    for (const BvInfoRow& aRow : aWifi.rows())
        EXPECT_NE(aRow.Qualifier, ValQual::Error) << aRow.Attribute << " " << aRow.Value;

    const BvWifiRecord aStatus = GetLiveboxWifiStatus(aContext);
    const BvWifiRecord aExpected = {
        { "Name", "Livebox" }, { "WE", "Y" }, { "WS", "Y" }, { "SCH", "N" },
        { "W2E", "Y" }, { "W2S", "Y" }, { "W2V", "Y" }, { "W5E", "Y" }, { "W5S", "Y" }, { "W5V", "Y" },
        { "G2V", "N" }, { "G5V", "N" },
    };
    EXPECT_EQ(aStatus, aExpected);

    // Every interface whose counters the capture holds gives its sample.
    std::vector<std::string> aSampled;
    CollectInterfaceStats(aContext.Request, aContext.Interfaces,
                          [&aSampled](const BvStatsSample& iSample) { aSampled.push_back(iSample.Key); });
    EXPECT_EQ(aSampled, (std::vector<std::string> { "veip0", "ETH1", "ETH2", "ETH0", "vap2g0priv", "vap5g0priv" }));
    SetLiveboxModel("LB5");
}

// "0001-01-01T00:00:00Z" is the router's "never": shown as a date it read year 0001, or -0001 west of UTC.
TEST(RealReplies, NoPlaceholderDateInAnyZone)
{
    const std::regex aYearOne("(^|[^0-9])-?0{3,}[01]-");
    for (const char* aZoneName : TEST_TIME_ZONES)
    {
        BvTimeZoneGuard aZone(aZoneName);
        const struct
        {
            const Replay& Router;
            const char* Model;
            const char* LastBoot;
        } ROUTERS[] = { { Lb5(), "LB5", nullptr }, { W7(), "LBx", "2025-08-23T18:34:10Z" } };
        for (const auto& aRouter : ROUTERS)
        {
            SCOPED_TRACE(std::string(aZoneName) + " " + aRouter.Model);
            int aDates = 0;
            for (const BvInfoRow& aRow : EverythingShown(aRouter.Router, aRouter.Model))
            {
                EXPECT_FALSE(std::regex_search(aRow.Value, aYearOne)) << aRow.Attribute << " = " << aRow.Value;
                aDates += aRow.Attribute == "Last connection" && !aRow.Value.empty();
            }
            EXPECT_GT(aDates, 5) << "the real dates are still shown";
            if (aRouter.LastBoot)
            {
                BvRecordSink aPage;
                LoadLiveboxInfo(LiveboxInfoContext(aRouter.Router.request(), aRouter.Model), aPage);
                EXPECT_EQ(aPage.value("Last Boot"), FmtLiveboxTimestamp(aRouter.LastBoot));
            }
        }
    }
}

TEST(RealReplies, LineRatesInBitsAndTheBiasInMilliamperes)
{
    const struct
    {
        const Replay& Router;
        const char* Model;
        const char* Bias;
        const char* Down;
        const char* Up;
    } ROUTERS[] = {
        { Lb5(), "LB5", "14 mA", "2.49 Gbit/s", "1.24 Gbit/s" },
        // The W7 reports 18784 (microamperes); it read "18784 mA", in red.
        { W7(), "LBx", "18.784 mA", "2.49 Gbit/s", "1.24 Gbit/s" },
    };
    for (const auto& aRouter : ROUTERS)
    {
        SCOPED_TRACE(aRouter.Model);
        const BvInfoContext aContext = LiveboxInfoContext(aRouter.Router.request(), aRouter.Model);
        BvRecordSink aOnt;
        LoadOntInfo(aContext, aOnt);
        EXPECT_EQ(aOnt.find("BIAS") ? *aOnt.find("BIAS") : BvInfoRow(),
                  (BvInfoRow { BvInfoRow::Kind::Info, "BIAS", aRouter.Bias, ValQual::Good }));
        for (const char* aLine : { "Max Down Bit Rate", "Current Down Bit Rate" })
            EXPECT_EQ(aOnt.value(aLine), aRouter.Down) << aLine;
        for (const char* aLine : { "Max Up Bit Rate", "Current Up Bit Rate" })
            EXPECT_EQ(aOnt.value(aLine), aRouter.Up) << aLine;

        BvRecordSink aInternet;
        LoadInternetInfo(aContext, aInternet);
        EXPECT_EQ(aInternet.value("Max Down Bit Rate"), "2.49 Gbit/s");
        EXPECT_EQ(aInternet.value("Max Up Bit Rate"), "1.24 Gbit/s");
        EXPECT_EQ(aInternet.value("Access Type"), "ONT Fiber (GPON_DHCP)");
    }
}
