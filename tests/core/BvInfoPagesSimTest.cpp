// The eight information pages, the Wi-Fi status record and the interface statistics against the
// simulated router of both models, with calls made to fail through the simulator's fail list.

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModelDetect.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvInfoTab/BvInfoStats.h"
#include "core/BvSession/BvSession.h"
#include "BvTestSupport.h"

#include <QThread>

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

namespace
{
// A simulator of one model with its fail list, and a signed-in session to it.
struct SimRouter
{
    // The running simulator. It tests false when it failed to start, and `->` reaches its
    // controls: the reply injector, the request log and the simulated network.
    BvStartedSim sim;
    // Stays null when the simulator did not start or sign-in did not return 1, so each test's
    // ASSERT_TRUE on it stops the test before any page is loaded on an unusable session.
    std::unique_ptr<BvSession> session;

    // The fail list goes into the options before the simulator starts, so the listed calls fail
    // from the very first request, sign-in's own requests included. The credentials are then set,
    // and a session with a state file of its own signs in.
    SimRouter(const std::string& iModel, std::vector<std::string> iFail = {})
    {
        SimOptions aOptions = BvLoopbackSimOptions(iModel);
        aOptions.fail = std::move(iFail);
        sim = BvStartSim(aOptions);
        if (!sim)
            return;
        // These credentials are process-wide settings, not members. Every router here sets the
        // same pair before its session signs in, so their order among routers does not matter.
        BvConf::LiveboxUser = "admin";
        BvConf::LiveboxPassword = "admin";
        // A state file of its own: every router here is a new simulator.
        static int sCount = 0;
        // The process id keeps parallel test processes apart, and the counter keeps successive
        // routers in one process apart; for example, the second router of process 4242 gets the
        // state name BvInfoPagesSim-4242-2.
        session = std::make_unique<BvSession>(sim.url, "BvInfoPagesSim-" + std::to_string(::getpid()) + "-"
                                                           + std::to_string(++sCount));
        // Only a return of 1 counts as signed in. Any other result drops the session, so the
        // tests' ASSERT_TRUE reports it instead of running pages against a session that is not
        // signed in.
        if (session->signin(true) != 1)
            session.reset();
    }
    // The state file's path is asked of the session, so only a router that kept its session
    // removes a file here.
    ~SimRouter()
    {
        if (session)
            std::filesystem::remove(session->stateFilePath());
    }

    // Builds a page context whose request function forwards each call to this router's session.
    // The lambda keeps a raw pointer, so the context must not be used after the SimRouter is
    // destroyed. The model string picks the per-model behaviour of the pages.
    BvInfoContext context(const std::string& iModel) const
    {
        // A plain pointer keeps the lambda copyable, which a captured unique_ptr would not be. It
        // stays valid exactly as long as the router holds its session.
        BvSession* aSession = session.get();
        return LiveboxInfoContext([aSession](const std::string& iPath, const Json& iArgs) {
            return aSession->request(iPath, iArgs);
        }, iModel);
    }
};

BvRecordSink LoadPage(const SimRouter& iRouter, const std::string& iModel, std::string_view iPage)
{
    BvRecordSink aSink;
    const BvInfoPage* aPage = FindInfoPage(iPage);
    EXPECT_NE(aPage, nullptr) << iPage;
    if (aPage)
    {
        // Capture and Get must come in pairs: GetCapturedStderr ends the capture. The captured
        // text is dropped, because the expected red lines are checked in the sink, not on stderr.
        testing::internal::CaptureStderr();   // the session's error lines of failing calls
        aPage->Load(iRouter.context(iModel), aSink, 0);
        testing::internal::GetCapturedStderr();
    }
    return aSink;
}

// A title keeps its text in Value with an empty Attribute, as the first-row check in
// EveryPageShowsItsLines builds it. This looks only at title rows, so an info row with the same
// value never counts.
bool HasTitle(const BvRecordSink& iSink, const std::string& iTitle)
{
    return std::any_of(iSink.rows().begin(), iSink.rows().end(), [&](const BvInfoRow& iRow) {
        return iRow.Type == BvInfoRow::Kind::Title && iRow.Value == iTitle;
    });
}

// Compares whole rows, qualifier included. Info("X", "v") therefore does not match a red row with
// the same text, and Red() rows match only error-qualified ones.
bool HasRow(const BvInfoRow& iRow, const BvRecordSink& iSink)
{
    return std::find(iSink.rows().begin(), iSink.rows().end(), iRow) != iSink.rows().end();
}

// Builds an info row, with the default qualifier unless a good, warn or error band is named.
BvInfoRow Info(std::string iAttribute, std::string iValue, ValQual iQualifier = ValQual::Default)
{
    return BvInfoRow { BvInfoRow::Kind::Info, std::move(iAttribute), std::move(iValue), iQualifier };
}

// Builds the error-qualified row that a page shows for a failed call, with the call's error text
// as its value.
BvInfoRow Red(std::string iAttribute, std::string iText)
{
    return Info(std::move(iAttribute), std::move(iText), ValQual::Error);
}

// A test suite parameterised by model name. The INSTANTIATE below runs each TEST_P once for LB5
// and once for LB6.
class InfoPagesBothModels : public ::testing::TestWithParam<std::string>
{
};
}

// Every page of a healthy router shows its lines, with no red line anywhere, and the model's
// differences: the third band and the 2.5 Gbit/s port of the LB6, its bias in microamperes, no DECT.
TEST_P(InfoPagesBothModels, EveryPageShowsItsLines)
{
    const std::string aModel = GetParam();
    // Every model difference checked below is keyed on this one flag; any other model string is
    // treated like LB5.
    const bool aLB6 = aModel == "LB6";
    SimRouter aRouter(aModel);
    ASSERT_TRUE(aRouter.session);

    // Page is the key FindInfoPage takes. Titles[0] must also be the page's very first row. A Rows
    // entry with an empty Value is only checked for presence, for fields such as times that change
    // between reads.
    struct Expect
    {
        const char* Page;
        std::vector<std::string> Titles;
        std::vector<BvInfoRow> Rows;
    };
    // Lines common to both models, plus the two that differ here: the model name and the bias
    // text, since the LB6 reports bias in microamperes.
    const std::vector<Expect> EXPECTS = {
        { "livebox", { "Livebox Information" },
          { Info("Model", aLB6 ? "Livebox 6" : "Livebox Fibre"), Info("Time", "") } },
        { "internet", { "Internet Information" },
          { Info("Access Type", "ONT Fiber (GPON_DHCP)"), Info("WAN Status", "Up"), Info("VLAN ID", "832"),
            Info("MTU", "1500"), Info("DHCP Status", "Bound"), Info("Lease Time", "") } },
        { "wifi", { "Wifi Information", "Wifi 2.4GHz", "Wifi 5GHz", "Guest 2.4GHz", "Guest 5GHz" },
          { Info("Enabled", "True"), Info("Scheduler Enabled", "False"), Info("Security Mode", "WPA2-Personal"),
            Info("Frequency Band", "2.4GHz"), Info("SSID", "Livebox-Guest-91B4") } },
        { "lan", { "LAN Information", "Ethernet 1", "Ethernet 2", "Ethernet 3", "Ethernet 4" },
          { Info("DHCPv4 Enabled", "True"), Info("DHCPv4 Gateway", "192.168.1.1"), Info("DHCPv6 Status", "Enabled"),
            Info("Current Duplex Mode", "Full") } },
        { "ont", { "ONT Information" },
          { Info("Signal RxPower", "-18.794 dBm", ValQual::Good), Info("Voltage", "32.888 V", ValQual::Good),
            Info("BIAS", aLB6 ? "14.25 mA" : "14 mA", ValQual::Good), Info("Max Bit Rate Supported", "1.0 Gbit/s"),
            Info("ONU State", "O5_Operation") } },
        { "voip", { "VoIP Information" },
          { Info("VoIP Enabled", "Enabled"), Info("Protocol", "SIP"), Info("LINE1 Number", "+33296123456"),
            Info("LINE2 Status", "Disabled") } },
        { "iptv", { "IPTV Information" },
          { Info("IPTV Status", "Available"), Info("Multi Screens Status", "Disabled"),
            Info("Multicast, Zapping", "Available - VLAN : 840"), Info("VOD", "Available - VLAN : 832") } },
        { "usb", { "USB Information", "USB Device Storage", "USB Device" },
          { Info("USBHost", "Active"), Info("Names", "SanDisk Ultra, Photos"), Info("Manufacturer", "Logitech"),
            Info("Active", "False") } },
    };
    for (const Expect& aExpect : EXPECTS)
    {
        SCOPED_TRACE(aExpect.Page);
        // Each LoadPage issues fresh requests to the simulator, so the pages are read in table
        // order, one after another.
        const BvRecordSink aSink = LoadPage(aRouter, aModel, aExpect.Page);
        // Without this guard, front() on an empty sink would be undefined.
        ASSERT_FALSE(aSink.rows().empty());
        // The page's own title must be first, with an empty attribute, as the export relies on
        // that to start each page's block.
        EXPECT_EQ(aSink.rows().front(), (BvInfoRow { BvInfoRow::Kind::Title, "", aExpect.Titles.front() }));
        for (const std::string& aTitle : aExpect.Titles)
            EXPECT_TRUE(HasTitle(aSink, aTitle)) << aTitle;
        // For an empty Value only the attribute's presence is checked, through value(), whatever
        // its text; other rows must match exactly.
        for (const BvInfoRow& aRow : aExpect.Rows)
            if (aRow.Value.empty())
                EXPECT_TRUE(aSink.value(aRow.Attribute).has_value()) << aRow.Attribute;
            else
                EXPECT_TRUE(HasRow(aRow, aSink)) << aRow.Attribute << " = " << aRow.Value;
        // A healthy simulator must give no error-qualified row anywhere on any page, including
        // rows not listed in the table.
        for (const BvInfoRow& aRow : aSink.rows())
            EXPECT_NE(aRow.Qualifier, ValQual::Error) << aRow.Attribute << " = " << aRow.Value;
    }

    const BvRecordSink aWifi = LoadPage(aRouter, aModel, "wifi");
    // Comparing with the flag checks both ways: the 6 GHz section must appear on the LB6 and must
    // be absent on the LB5.
    EXPECT_EQ(HasTitle(aWifi, "Wifi 6GHz"), aLB6);
    EXPECT_EQ(HasRow(Info("Frequency Band", "6GHz"), aWifi), aLB6);
    // The LAN page's 2.5G port title exists only on the LB6.
    EXPECT_EQ(HasTitle(LoadPage(aRouter, aModel, "lan"), "Ether 2.5G"), aLB6);
    const BvRecordSink aVoip = LoadPage(aRouter, aModel, "voip");
    // The DECT section exists only on the LB5, and its PIN line with it.
    EXPECT_EQ(HasTitle(aVoip, "DECT Information"), !aLB6);
    EXPECT_EQ(HasRow(Info("PIN", "0000"), aVoip), !aLB6);
}

// The Wi-Fi status record: the keys of the model, codes from the router's switches, "E" where a query fails.
TEST_P(InfoPagesBothModels, WifiStatusRecord)
{
    const std::string aModel = GetParam();
    const bool aLB6 = aModel == "LB6";
    {
        SimRouter aRouter(aModel);
        ASSERT_TRUE(aRouter.session);
        // With every query answered, each code is Y or N, and only three keys are N: the scheduler
        // and the two guest access points.
        BvWifiRecord aExpected = { { "Name", "Livebox" }, { "WE", "Y" }, { "WS", "Y" }, { "SCH", "N" },
                                   { "W2E", "Y" }, { "W2S", "Y" }, { "W2V", "Y" }, { "W5E", "Y" },
                                   { "W5S", "Y" }, { "W5V", "Y" }, { "G2V", "N" }, { "G5V", "N" } };
        // The LB6 adds the three 6 GHz band keys, which makes 15 keys against 12.
        if (aLB6)
            aExpected.insert({ { "W6E", "Y" }, { "W6S", "Y" }, { "W6V", "Y" } });
        EXPECT_EQ(GetLiveboxWifiStatus(aRouter.context(aModel)), aExpected);
    }
    {
        // Fails every query the Wi-Fi status record is built from. The key set must stay the same
        // and only the codes change.
        SimRouter aRouter(aModel, { "NMC.Wifi:get", "NeMo.Intf.lan:getMIBs", "NeMo.Intf.guest:getMIBs",
                                    "Scheduler:getCompleteSchedules" });
        ASSERT_TRUE(aRouter.session);
        testing::internal::CaptureStderr();
        const BvWifiRecord aRecord = GetLiveboxWifiStatus(aRouter.context(aModel));
        testing::internal::GetCapturedStderr();
        // The same 12 or 15 keys as the healthy record: a failed query never drops a key.
        EXPECT_EQ(aRecord.size(), aLB6 ? 15u : 12u);
        // Name keeps its value with all four queries failing; every other key reads E.
        for (const auto& [aKey, aCode] : aRecord)
            EXPECT_EQ(aCode, aKey == "Name" ? "Livebox" : "E") << aKey;
    }
}

// The const char* values convert to the std::string parameter, so GetParam() yields "LB5" or
// "LB6".
INSTANTIATE_TEST_SUITE_P(Models, InfoPagesBothModels, ::testing::Values("LB5", "LB6"));

// Each failing call gives its red line, and the page goes on after it or ends where it must.
TEST(InfoPagesSim, FailingCallsGiveTheirRedLines)
{
    // Red holds the exact error rows expected. After and Missing each name one attribute checked
    // after the failure.
    struct Case
    {
        std::string Fail;
        const char* Page;
        std::vector<BvInfoRow> Red;
        std::string After;     // an attribute still shown after the failure ("" : none checked)
        std::string Missing;   // an attribute or title no longer shown ("" : none checked)
    };
    // One row per failing call. NMC:getWANStatus is the only call here that gives two red lines, a
    // query error and then a data error.
    const std::vector<Case> CASES = {
        { "DeviceInfo:get", "livebox", { Red("Livebox Infos", "DeviceInfo:get query error") }, "Time", "Last Boot" },
        { "Devices.Device.", "livebox", {}, "", "" }, // placeholder for the router's own entry (set below)
        { "Time:getTime", "livebox", { Red("Time", "Time:getTime query error") }, "Total Memory", "" },
        { "DeviceInfo.MemoryStatus:get", "livebox", { Red("Memory", "DeviceInfo.MemoryStatus:get query error") }, "Model", "" },
        { "NMC:get", "internet", { Red("Connection", "NMC:get query error") }, "WAN Status", "Access Type" },
        { "NMC:getWANStatus", "internet",
          { Red("Internet Infos", "NMC:getWANStatus query error"), Red("Internet Infos", "NMC:getWANStatus data error") },
          "DHCP Status", "WAN Status" },
        { "NeMo.Intf.data:getMIBs", "internet", { Red("Connection", "NeMo.Intf.data:getMIBs query error") }, "MTU", "DHCP Status" },
        { "NeMo.Intf.data:getFirstParameter", "internet",
          { Red("VLAN ID", "NeMo.Intf.data:getFirstParameter query error"),
            Red("MTU", "NeMo.Intf.data:getFirstParameter query error") }, "Username", "" },
        { "NMC.Wifi:get", "wifi", { Red("Wifi", "NMC.Wifi:get query error") }, "Scheduler Enabled", "BGN User Bandwidth" },
        { "Scheduler:getCompleteSchedules", "wifi",
          { Red("Scheduler Enabled", "Scheduler:getCompleteSchedules query error") }, "SSID", "" },
        { "NeMo.Intf.lan:getMIBs", "wifi", { Red("Wifi", "NeMo.Intf.lan:getMIBs query error") }, "BGN User Bandwidth",
          "Guest 2.4GHz" },
        { "NeMo.Intf.guest:getMIBs", "wifi", { Red("Wifi", "NeMo.Intf.guest:getMIBs query error") }, "SSID",
          "Guest 2.4GHz" },
        { "DHCPv4.Server:getDHCPServerPool", "lan", { Red("DHCPv4", "DHCPv4.Server:getDHCPServerPool query error") },
          "DHCPv6 Status", "DHCPv4 Enabled" },
        { "DHCPv6.Server:getDHCPv6ServerStatus", "lan",
          { Red("DHCPv6", "DHCPv6.Server:getDHCPv6ServerStatus query error") }, "Current Bit Rate", "" },
        { "NeMo.Intf.lan:getMIBs", "lan", { Red("LAN", "NeMo.Intf.lan:getMIBs query error") }, "DHCPv4 Enabled",
          "Ethernet 1" },
        { "NeMo.Intf.veip0:getMIBs", "ont", { Red("ONT", "NeMo.Intf.veip0:getMIBs query error") }, "", "Signal RxPower" },
        { "VoiceService.VoiceApplication:listTrunks", "voip",
          { Red("VoIP", "VoiceService.VoiceApplication:listTrunks query error") }, "RFPI", "LINE1 Number" },
        { "DECT:getPIN", "voip", { Red("PIN", "DECT:getPIN query error") }, "Repeater Status", "" },
        { "DECT.Repeater:get", "voip", { Red("Repeater Status", "DECT.Repeater:get query error") }, "Radio State", "" },
        { "NMC.OrangeTV:getIPTVStatus", "iptv", { Red("IPTV Status", "NMC.OrangeTV:getIPTVStatus query error") },
          "Multi Screens Status", "" },
        { "NMC.OrangeTV:getIPTVMultiScreens", "iptv",
          { Red("Multi Screens Status", "NMC.OrangeTV:getIPTVMultiScreens query error") }, "VOD", "" },
        { "NMC.OrangeTV:getIPTVConfig", "iptv", { Red("IPTV Config", "NMC.OrangeTV:IPTVConfig query error") },
          "IPTV Status", "VOD" },
        { "Devices:get", "usb", { Red("USB", "Devices:get query error") }, "", "USB Device Storage" },
    };
    // Taken by value, so the placeholder case can be rewritten in the loop without touching the
    // table.
    for (Case aCase : CASES)
    {
        // The router's own device entry is asked under a MAC address that only a running simulator
        // knows. A probe simulator is started to read it, and the later LB5 simulator must give
        // the same address for the fail entry to match.
        if (aCase.Fail == "Devices.Device.")
        {
            // The router's own entry, under the MAC address the router gives.
            SimRouter aProbe("LB5");
            ASSERT_TRUE(aProbe.session);
            // The failing call is the MAC-specific path, while the red line's text on the next
            // line drops the address.
            aCase.Fail = "Devices.Device." + aProbe.sim->network().routerMac() + ":get";
            aCase.Red = { Red("Livebox Infos", "Devices.Device:get query error") };
            aCase.After = "Time";
            aCase.Missing = "Last Boot";
        }
        SCOPED_TRACE(aCase.Fail + " on " + aCase.Page);
        // Sign-in checks its context with "Time:getTime": that one fails only once signed in.
        const bool aSignInCall = aCase.Fail == "Time:getTime";
        // For Time:getTime the fail list stays empty, so sign-in can use that call. The failure is
        // injected only after sign-in succeeds.
        SimRouter aRouter("LB5", aSignInCall ? std::vector<std::string> {} : std::vector<std::string> { aCase.Fail });
        ASSERT_TRUE(aRouter.session);
        // A 200 reply whose status is null and which carries an errors list. The page must treat
        // it as a failed query even though the HTTP exchange itself succeeded.
        if (aSignInCall)
            aRouter.sim->injectReply(aCase.Fail, 200, R"({"result":{"status":null,"errors":[{"error":196619,)"
                                                      R"("description":"Function execution failed","info":""}]}})");
        const BvRecordSink aSink = LoadPage(aRouter, "LB5", aCase.Page);
        // Each expected red row must appear with its exact attribute, text and error qualifier.
        for (const BvInfoRow& aRow : aCase.Red)
            EXPECT_TRUE(HasRow(aRow, aSink)) << aRow.Attribute << " = " << aRow.Value;
        // Checks that the page went on past the failure to a later line.
        if (!aCase.After.empty())
        {
            EXPECT_TRUE(aSink.value(aCase.After).has_value()) << aCase.After;
        }
        // The missing name may be an attribute or a section title, such as a guest band or a port,
        // so both lookups must come up empty.
        if (!aCase.Missing.empty())
        {
            EXPECT_FALSE(aSink.value(aCase.Missing).has_value() || HasTitle(aSink, aCase.Missing)) << aCase.Missing;
        }
        // Counting every error row ensures that one failed call adds no red lines beyond those
        // listed. count_if returns a signed difference, hence the cast of the expected size.
        const auto aReds = std::count_if(aSink.rows().begin(), aSink.rows().end(),
                                         [](const BvInfoRow& iRow) { return iRow.Qualifier == ValQual::Error; });
        EXPECT_EQ(aReds, static_cast<long>(aCase.Red.size()));
    }
}

// The fibre levels drift: the fourth of every eight reads in the warning band, the eighth in the error band.
TEST(InfoPagesSim, FibreLevelsReachTheWarningAndErrorBands)
{
    SimRouter aRouter("LB5");
    ASSERT_TRUE(aRouter.session);
    std::vector<ValQual> aRx;
    // Each read loads the ONT page once on the same simulator. The expected pattern counts reads
    // from this simulator's start, so another ONT load before the loop would shift it.
    for (int aRead = 0; aRead < 8; ++aRead)
    {
        const BvRecordSink aSink = LoadPage(aRouter, "LB5", "ont");
        // find returns null when the page has no such line, which the ASSERT then reports.
        const BvInfoRow* aRow = aSink.find("Signal RxPower");
        ASSERT_NE(aRow, nullptr);
        aRx.push_back(aRow->Qualifier);
    }
    // The drift runs through warning and error bands, and the read after each of them is good
    // again.
    EXPECT_EQ(aRx, (std::vector<ValQual> { ValQual::Good, ValQual::Good, ValQual::Good, ValQual::Warn, ValQual::Good,
                                           ValQual::Good, ValQual::Good, ValQual::Error }));
}

// The export run writes the eight pages in button order into one text.
TEST(InfoPagesSim, ExportTextStartsWithTheRouterPage)
{
    SimRouter aRouter("LB6");
    ASSERT_TRUE(aRouter.session);
    std::ostringstream aText;
    // Writes the export's text form into the string stream, in the same line shape the record
    // sink's text() gives.
    BvTextSink aSink(aText);
    // The loaders come in button order, and RunInfoPages runs them into the one sink, carrying the
    // line index from page to page.
    const std::vector<BvPageLoader> aLoaders = LiveboxPageLoaders(aRouter.context("LB6"));
    RunInfoPages(aSink, aLoaders);
    const std::string aOut = aText.str();
    // rfind with position 0 is a starts-with test: the export must open on the router page's title
    // and its model line.
    EXPECT_EQ(aOut.rfind("### Livebox Information\nModel = Livebox 6\n", 0), 0u) << aOut.substr(0, 200);
    // Each title must be found after the previous one. Starting from 0 works because the first
    // title sits at position 0 and every later one after it.
    std::size_t aLast = 0;
    for (const char* aTitle : { "Internet Information", "Wifi Information", "LAN Information", "ONT Information",
                                "VoIP Information", "IPTV Information", "USB Information" })
    {
        // Searching for two newlines before "### " requires exactly one empty line ahead of every
        // title but the first.
        const std::size_t aAt = aOut.find(std::string("\n\n### ") + aTitle + "\n");
        EXPECT_NE(aAt, std::string::npos) << aTitle;
        EXPECT_GT(aAt, aLast) << aTitle;
        aLast = aAt;
    }
    // Every title but the first has exactly one empty line before it.
    EXPECT_EQ(aOut.find("\n\n\n"), std::string::npos);
    // Walks the text line by line. The "start" marker stands for the missing line before the first
    // title, so that title is exempt from the empty-line check.
    std::istringstream aLines(aOut);
    std::string aLine, aPrevious = "start";
    while (std::getline(aLines, aLine))
    {
        // Any later title must follow an empty line, so a page that ends without its spacer fails
        // here.
        if (aLine.rfind("### ", 0) == 0 && aPrevious != "start")
        {
            EXPECT_EQ(aPrevious, "") << aLine;
        }
        aPrevious = aLine;
    }
}

// One collection tick asks each interface once; the router's counters grow, and the fibre counters
// are not swapped.
TEST(InfoPagesSim, StatisticsTickAndGrowingCounters)
{
    SimRouter aRouter("LB6");
    ASSERT_TRUE(aRouter.session);
    // A raw pointer keeps the request function copyable. The session outlives every call, since
    // aRouter lives to the end of the test.
    BvSession* aSession = aRouter.session.get();
    const BvRequestFn aRequest = [aSession](const std::string& iPath, const Json& iArgs) {
        return aSession->request(iPath, iArgs);
    };
    // Clears the log so it holds only the statistics tick's requests, and not sign-in's.
    aRouter.sim->clearRequests();
    std::vector<BvStatsSample> aFirst;
    // The callback receives one sample per interface. The table passed in decides which interfaces
    // are asked and in what order.
    CollectInterfaceStats(aRequest, NET_INTF_LB6, [&](const BvStatsSample& iSample) { aFirst.push_back(iSample); });
    ASSERT_EQ(aFirst.size(), NET_INTF_LB6.size());
    std::vector<std::string> aBodies;
    for (const SimRequest& aRequestSeen : aRouter.sim->requests())
        aBodies.push_back(aRequestSeen.body);
    // Exactly one request per interface, with no retries or extra calls in a tick.
    ASSERT_EQ(aBodies.size(), NET_INTF_LB6.size());
    // Request bodies follow the table order, each naming NeMo.Intf. followed by that entry's Key.
    for (std::size_t aPos = 0; aPos < NET_INTF_LB6.size(); ++aPos)
        EXPECT_NE(aBodies[aPos].find("NeMo.Intf." + std::string(NET_INTF_LB6[aPos].Key)), std::string::npos);
    // The fibre line downloads more than it uploads; the router's own side sends more than it receives.
    EXPECT_GT(aFirst[0].RxBytes, aFirst[0].TxBytes);
    EXPECT_GT(aFirst[2].RxBytes, aFirst[2].TxBytes);

    // Counters grow with the router's uptime; wait on the router's clock, not ours.
    std::vector<BvStatsSample> aSecond;
    // Retries up to 100 times, about two seconds of 20 ms naps, until the router's clock has moved
    // the first counter. The sample list is cleared on each try, so it ends up holding one sample.
    for (int aTry = 0; aTry < 100 && (aSecond.empty() || aSecond[0].RxBytes == aFirst[0].RxBytes); ++aTry)
    {
        aSecond.clear();
        QThread::msleep(20);
        // Taking only the first table entry asks a single interface, the one whose counter is
        // compared.
        CollectInterfaceStats(aRequest, std::span(NET_INTF_LB6).first(1),
                              [&](const BvStatsSample& iSample) { aSecond.push_back(iSample); });
    }
    // If all tries pass without the counter moving, the next check fails on equal counters.
    ASSERT_EQ(aSecond.size(), 1u);
    EXPECT_GT(aSecond[0].RxBytes, aFirst[0].RxBytes);
    // Each sample is stamped as its reply came, on the monotonic clock.
    EXPECT_GT(aSecond[0].Timestamp, aFirst[0].Timestamp);
    // Samples of one tick are stamped in reply order, so stamps never go backwards across the
    // table.
    EXPECT_LE(aFirst.front().Timestamp, aFirst.back().Timestamp);
}

// The "Livebox W7" profile: a router the program has no table for. Its interfaces are read from the router,
// so its pages have filled sections and its Wi-Fi status no "E"; an LBx router shaped like an LB5 or an LB6
// reads as their own tables.
TEST(InfoPagesSim, AnLbxRoutersInterfacesComeFromTheRouter)
{
    // Flattens an interface table into "Key Name Type" strings, so two tables compare as plain
    // string lists.
    const auto Rows = [](std::span<const NetIntf> iTable) {
        std::vector<std::string> aRows;
        for (const NetIntf& aIntf : iTable)
            aRows.push_back(std::string(aIntf.Key) + " " + std::string(aIntf.Name) + " " + std::string(aIntf.Type));
        return aRows;
    };
    // W7 is run as the simulator's own profile. LB5 and LB6 are run with an injected
    // DeviceInfo:get reply, with product class strings that adoption still treats as an LBx
    // router.
    const struct
    {
        const char* SimModel;
        const char* Injected; // a "DeviceInfo:get" reply that makes the router an LBx, or null
        std::vector<std::string> Rows;
    } CASES[] = {
        { "W7", nullptr,
          { "veip0 Fiber ont", "bridge LAN lan", "ETH1 Ethernet 1 eth", "ETH2 Ethernet 2 eth", "ETH3 Ethernet 3 eth",
            "ETH4 Ethernet 4 eth", "ETH0 Ether 10G eth", "vap2g0priv Wifi 2.4GHz wif", "vap5g0priv Wifi 5GHz wif",
            "vap2g0guest Guest 2.4GHz wig", "vap5g0guest Guest 5GHz wig" } },
        { "LB5", R"({"result":{"status":{"ProductClass":"Livebox 5"}}})", Rows(NET_INTF_LB5) },
        { "LB6", R"({"result":{"status":{"ProductClass":"livebox 6"}}})", Rows(NET_INTF_LB6) },
    };
    for (const auto& aCase : CASES)
    {
        SCOPED_TRACE(aCase.SimModel);
        SimRouter aRouter(aCase.SimModel);
        ASSERT_TRUE(aRouter.session);
        if (aCase.Injected)
            aRouter.sim->injectReply("DeviceInfo:get", 200, aCase.Injected, 1);
        // Adoption names the model LBx in all three cases; only the interface table it derives
        // differs.
        EXPECT_EQ(AdoptLiveboxModel(aRouter.session.get()), "LBx");
        // AdoptLiveboxModel replaces the process-wide NET_INTF table, which is why the test sets
        // the model back at its end.
        EXPECT_EQ(Rows(NET_INTF), aCase.Rows);
        // A context made for LBx takes its interfaces from that same adopted table.
        EXPECT_EQ(Rows(aRouter.context("LBx").Interfaces), aCase.Rows);

        const BvWifiRecord aStatus = GetLiveboxWifiStatus(aRouter.context("LBx"));
        for (const auto& [aKey, aCode] : aStatus)
            EXPECT_NE(aCode, "E") << aKey;
        // Each key counts 0 or 1 in the map, so a total of 4 means both private and both guest
        // access point keys are present.
        EXPECT_EQ(aStatus.count("W2V") + aStatus.count("W5V") + aStatus.count("G2V") + aStatus.count("G5V"), 4u);
    }

    SimRouter aW7("W7");
    ASSERT_TRUE(aW7.session);
    // Called for its effect on NET_INTF, since each new simulator needs the table adopted again;
    // the returned name is already checked above.
    AdoptLiveboxModel(aW7.session.get());
    const BvRecordSink aLan = LoadPage(aW7, "LBx", "lan");
    for (const char* aPort : { "Ethernet 1", "Ethernet 4", "Ether 10G" })
    {
        const auto& aRows = aLan.rows();
        // Each port title must be followed by its Enabled line, showing that the section was
        // filled from the adopted table and not left as a bare title.
        const auto aTitle = std::find(aRows.begin(), aRows.end(), BvInfoRow { BvInfoRow::Kind::Title, "", aPort });
        ASSERT_TRUE(aTitle != aRows.end() && aTitle + 1 != aRows.end()) << aPort;
        EXPECT_EQ((aTitle + 1)->Attribute, "Enabled") << aPort;
    }
    const BvRecordSink aWifi = LoadPage(aW7, "LBx", "wifi");
    // One SSID line for each of the four Wi-Fi entries in the W7 table above, two private and two
    // guest.
    EXPECT_EQ(std::count_if(aWifi.rows().begin(), aWifi.rows().end(),
                            [](const BvInfoRow& iRow) { return iRow.Attribute == "SSID"; }),
              4);
    EXPECT_EQ(LoadPage(aW7, "LBx", "ont").value("BIAS"), "18.784 mA");
    // Sets the process-wide model back to LB5, so later tests do not run with the LBx table.
    SetLiveboxModel("LB5");
}
