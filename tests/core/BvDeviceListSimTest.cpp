// The device list against the router simulator: the Wi-Fi collection of one tick in-process, and
// "belvane-cli devices" run as a program.
#include "BvCliRunner.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvWifiStats.h"
#include "core/BvSession/BvSession.h"
#include "BvTestSupport.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace
{
// A scratch folder: the working folder of the program (its configuration folder, since it runs
// from the build tree) and its temporary folder (the saved session state).
class ScratchFolder
{
public:
    ScratchFolder()
    {
        if (_cli.isReady())
            fs::create_directory(_cli.dir() / "tmp");
    }

    fs::path work() const { return _cli.work(); }

    BvCliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {}) const
    {
        return _cli.run(iArgs, iStdin, { SECRET_ENV, "TMPDIR=" + (_cli.dir() / "tmp").string() });
    }

    // Points the configuration at iUrl with the simulator's password.
    void configure(const std::string& iUrl, const std::string& iPassword = "admin") const
    {
        const BvCliRun aRun = run({ "config", "--url", iUrl, "--password-stdin" }, iPassword + "\n");
        EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    }

private:
    BvCliRunner _cli { "bvdev" };
};

// The link a device must show, worked out from how the simulator wired its network.
std::string ExpectedLink(const SimNetwork& iNetwork, const SimDevice& iDevice, const IntfNameMap& iLabels)
{
    // The router builds its tree from what is connected now.
    if (!iDevice.active)
        return "Unknown";
    if (iDevice.parentKey.empty())
    {
        for (const SimInterface& aIntf : iNetwork.routerInterfaces())
            if (aIntf.key == iDevice.interfaceKey)
                return aIntf.wifi ? "Livebox Wifi " + aIntf.band
                                  : "Livebox " + std::string(MapIntfName(iLabels.Livebox, aIntf.netDevName));
        return "Unknown";
    }
    const SimDevice* aParent = iNetwork.findDevice(iDevice.parentKey);
    if (!aParent)
        return "Unknown";
    // Behind a switch a device hangs straight below the switch's node: it shares the switch's link.
    if (iDevice.interfaceKey.empty())
        return ExpectedLink(iNetwork, *aParent, iLabels);
    if (!aParent->active)
        return "Unknown";
    for (const SimInterface& aIntf : iNetwork.repeaterInterfaces())
        if (aIntf.key == iDevice.interfaceKey)
            return aParent->name + " " +
                   (aIntf.wifi ? "Wifi " + aIntf.band : std::string(MapIntfName(iLabels.Repeater, aIntf.netDevName)));
    return "Unknown";
}

// The service and method of a request body the simulator logged, e.g. "NeMo.Intf.wl0:getStationStats".
std::string PathOf(const SimRequest& iRequest)
{
    const auto aBody = ParseJson(iRequest.body);
    if (!aBody)
        return {};
    std::string aService = JsonString(*aBody, "service");
    if (aService.starts_with("sysbus."))
        aService.erase(0, 7);
    return aService + ":" + JsonString(*aBody, "method");
}
}

// One tick asks the private bands only, in table order, with empty parameters; a failed band is
// skipped and the others still answer.
TEST(BvDeviceListSim, CollectOneTickOfStationCounters)
{
    SimServer aSim(BvLoopbackSimOptions("LB6"));
    ASSERT_TRUE(aSim.start());
    BvConf::LiveboxUser = "admin";
    BvConf::LiveboxPassword = "admin";
    BvSession aSession(aSim.baseUrl(), "BelvaneDevcoreTest" + std::to_string(::getpid()));
    ASSERT_EQ(aSession.signin(true), 1);

    std::set<std::string> aExpected;
    for (const SimDevice& aDevice : aSim.network().devices())
        if (aDevice.active && aDevice.parentKey.empty() && !aDevice.band.empty())
            aExpected.insert(aDevice.key + "_" + aDevice.interfaceKey);
    ASSERT_FALSE(aExpected.empty());

    struct Case
    {
        const char* What;
        std::string FailingIntf;
    };
    for (const Case& aCase : { Case { "all bands answer", "" }, Case { "5 GHz fails", "vap5g0priv0" } })
    {
        SCOPED_TRACE(aCase.What);
        aSim.clearRequests();
        if (!aCase.FailingIntf.empty())
            aSim.injectReply("NeMo.Intf." + aCase.FailingIntf + ":getStationStats", 500, "oops", 1);

        std::set<std::string> aKeys;
        const std::chrono::milliseconds aBefore = MonotonicNow();
        const BvWifiTickSamples aTick = CollectWifiSamples(aSession, NET_INTF_LB6);
        const std::chrono::milliseconds aAfter = MonotonicNow();
        for (const BvWifiSample& aSample : aTick.Samples)
        {
            EXPECT_TRUE(aKeys.insert(aSample.Key).second) << aSample.Key;
            EXPECT_GE(aSample.Timestamp, aBefore);
            EXPECT_LE(aSample.Timestamp, aAfter);
        }
        // A band that failed is not among those that answered: its stations did not leave.
        std::vector<std::string> aAnswered { "vap2g0priv0", "vap5g0priv0", "vap6g0priv0" };
        std::erase(aAnswered, aCase.FailingIntf);
        EXPECT_EQ(aTick.AnsweredIntf, aAnswered);

        std::set<std::string> aWanted;
        for (const std::string& aKey : aExpected)
            if (aCase.FailingIntf.empty() || !aKey.ends_with("_" + aCase.FailingIntf))
                aWanted.insert(aKey);
        EXPECT_EQ(aKeys, aWanted);

        std::vector<std::string> aPaths;
        for (const SimRequest& aRequest : aSim.requests())
        {
            aPaths.push_back(PathOf(aRequest));
            const auto aBody = ParseJson(aRequest.body);
            ASSERT_TRUE(aBody);
            EXPECT_EQ((*aBody)["parameters"], Json::object());
        }
        EXPECT_EQ(aPaths, (std::vector<std::string> { "NeMo.Intf.vap2g0priv0:getStationStats",
                                                      "NeMo.Intf.vap5g0priv0:getStationStats",
                                                      "NeMo.Intf.vap6g0priv0:getStationStats" }));
    }
    fs::remove(aSession.stateFilePath());
    BvConf::reset();
}

// The companion's device list is the tab's after a load: the listed devices, active first, each
// with its link, address, activity, type and local name.
TEST(BvDeviceListSim, CliDevicesJsonForBothModels)
{
    for (const char* aModel : { "LB5", "LB6" })
    {
        SCOPED_TRACE(aModel);
        SimServer aSim(BvLoopbackSimOptions(aModel));
        ASSERT_TRUE(aSim.start());
        const SimNetwork& aNetwork = aSim.network();
        const IntfNameMap& aLabels = std::string(aModel) == "LB6" ? INTF_NAME_MAP_LB6 : INTF_NAME_MAP_LB5;

        ScratchFolder aFolder;
        aFolder.configure(aSim.baseUrl());
        const std::string aNamedKey = aNetwork.devices().at(1).key;
        std::ofstream(aFolder.work() / "MacAddrTable.txt") << Json { { aNamedKey, "Ordinateur d'Hélène" } }.dump();

        const BvCliRun aRun = aFolder.run({ "devices", "--json" });
        ASSERT_EQ(aRun.Status, 0) << aRun.Err;
        const auto aList = ParseJson(aRun.Out);
        ASSERT_TRUE(aList && aList->is_array()) << aRun.Out;

        // Active devices first, the router's order kept within each group.
        std::vector<const SimDevice*> aOrder;
        for (const bool aActive : { true, false })
            for (const SimDevice& aDevice : aNetwork.devices())
                if (aDevice.active == aActive)
                    aOrder.push_back(&aDevice);
        ASSERT_EQ(aList->size(), aOrder.size());

        std::map<std::string, int> aLinkKinds;
        for (std::size_t aIndex = 0; aIndex < aOrder.size(); ++aIndex)
        {
            const SimDevice& aDevice = *aOrder[aIndex];
            const Json& aLine = (*aList)[aIndex];
            SCOPED_TRACE(aDevice.key);
            EXPECT_EQ(JsonString(aLine, "Key"), aDevice.key);
            EXPECT_EQ(JsonString(aLine, "LBName"), aDevice.name);
            EXPECT_EQ(JsonString(aLine, "MAC"), aDevice.key);
            EXPECT_EQ(JsonString(aLine, "IP"), aDevice.ipv4);
            EXPECT_EQ(aLine["Active"], aDevice.active);
            EXPECT_EQ(JsonString(aLine, "Type"), aDevice.deviceType);
            EXPECT_EQ(JsonString(aLine, "Link"), ExpectedLink(aNetwork, aDevice, aLabels));
            EXPECT_EQ(aLine["Name"], aDevice.key == aNamedKey ? Json("Ordinateur d'Hélène") : Json());
            ++aLinkKinds[JsonString(aLine, "Link").substr(0, 7)];
        }
        // The network has devices on the router, behind the repeater and with no link.
        EXPECT_GT(aLinkKinds["Livebox"], 0);
        EXPECT_GT(aLinkKinds["Unknown"], 0);
        EXPECT_LT(aLinkKinds["Livebox"] + aLinkKinds["Unknown"], static_cast<int>(aOrder.size()));

        // The text form: a header and one line per device.
        const BvCliRun aText = aFolder.run({ "devices" });
        ASSERT_EQ(aText.Status, 0) << aText.Err;
        EXPECT_TRUE(aText.Out.starts_with("Name ")) << aText.Out;
        EXPECT_EQ(static_cast<std::size_t>(std::count(aText.Out.begin(), aText.Out.end(), '\n')), aOrder.size() + 1);
        EXPECT_NE(aText.Out.find("Ordinateur d'Hélène"), std::string::npos);
    }
}

// What goes wrong, and the exit status it gives.
TEST(BvDeviceListSim, CliDevicesFailures)
{
    SimServer aSim(BvLoopbackSimOptions("LB5"));
    ASSERT_TRUE(aSim.start());

    struct Case
    {
        const char* What;
        std::string Password;
        std::string InjectPath;
        int Status;
        const char* ErrPart;
    };
    const std::vector<Case> aCases = {
        { "password refused", "wrong", "", 2, "refused the password" },
        { "device list fails", "admin", "Devices:get", 1, "Devices:get" },
        { "topology fails", "admin", "TopologyDiagnostics:buildTopology", 0, "Error getting device topology." },
        { "model unknown", "admin", "DeviceInfo:get", 0, "Error: cannot determine Livebox model" },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.What);
        aSim.clearInjections();
        if (!aCase.InjectPath.empty())
            aSim.injectReply(aCase.InjectPath, 200, R"({"result":{"status":null,"errors":[{"error":1}]}})");
        ScratchFolder aFolder;
        aFolder.configure(aSim.baseUrl(), aCase.Password);
        const BvCliRun aRun = aFolder.run({ "devices", "--json" });
        EXPECT_EQ(aRun.Status, aCase.Status) << aRun.Err;
        EXPECT_NE(aRun.Err.find(aCase.ErrPart), std::string::npos) << aRun.Err;
        if (aCase.Status == 0)
        {
            const auto aList = ParseJson(aRun.Out);
            ASSERT_TRUE(aList && aList->is_array() && !aList->empty()) << aRun.Out;
            if (aCase.InjectPath.starts_with("Topology"))
            {
                for (const Json& aLine : *aList)
                    EXPECT_EQ(JsonString(aLine, "Link"), "Unknown");
            }
        }
    }
    aSim.clearInjections();

    ScratchFolder aFolder;
    aFolder.configure("http://127.0.0.1:" + std::to_string(aSim.port()) + "/");
    aSim.stop();
    const BvCliRun aRun = aFolder.run({ "devices" });
    EXPECT_EQ(aRun.Status, 3) << aRun.Err;

    EXPECT_EQ(aFolder.run({ "devices", "--bogus" }).Status, 64);
}
