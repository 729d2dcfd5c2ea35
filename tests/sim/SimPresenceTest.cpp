// Presence churn: Wi-Fi stations in turn leave, come back and move, with the router's records (the
// device list, each device's record, the topology) and its events following.

#include "BvTestSupport.h"
#include "SimServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QElapsedTimer>
#include <QThread>

using namespace std::chrono_literals;

namespace
{
// The content type for plain service calls. The next one is used for event polls.
const char* const WS_TYPE = "application/x-sah-ws-4-call+json";
const char* const EVENT_TYPE = "application/x-sah-event-4-call+json";

// One signed-in client of the simulated router.
struct Client
{
    // Signs in with the fixed admin account as soon as the client is built. On failure, context
    // and cookie stay empty, and SetUp asserts against an empty context.
    explicit Client(int iPort) : http("127.0.0.1", iPort)
    {
        http.set_read_timeout(std::chrono::seconds(10));
        auto aResult = http.Post("/ws", { { "Authorization", "X-Sah-Login" } },
                                 R"({"service":"sah.Device.Information","method":"createContext","parameters":)"
                                 R"({"applicationName":"so_sdkut","username":"admin","password":"admin"}})",
                                 WS_TYPE);
        if (!aResult || aResult->status != 200)
            return;
        // value() falls back to an empty context when contextID is missing.
        context = Json::parse(aResult->body)["data"].value("contextID", "");
        const std::string aSetCookie = aResult->get_header_value("Set-Cookie");
        // Only the name=value part of Set-Cookie is kept; the attributes after the first ';' are
        // dropped.
        cookie = aSetCookie.substr(0, aSetCookie.find(';'));
    }

    Json post(const std::string& iBody, const char* iType = WS_TYPE)
    {
        auto aResult = http.Post("/ws", { { "X-Context", context }, { "Cookie", cookie } }, iBody, iType);
        // The body is cut after its last '}', so anything trailing is ignored. A failed or non-200
        // request gives an empty Json.
        return aResult && aResult->status == 200 ? Json::parse(aResult->body.substr(0, aResult->body.rfind('}') + 1)) : Json();
    }

    Json status(const std::string& iService, const std::string& iMethod, const std::string& iParameters = "{}")
    {
        // Builds the call as JSON text and returns only the reply's result.status.
        return post(R"({"service":")" + iService + R"(","method":")" + iMethod + R"(","parameters":)" + iParameters + "}")["result"]["status"];
    }

    // The events that arrived since the last poll.
    Json events()
    {
        // The channel id from the previous reply is sent back, so the reply holds only the events
        // since then. The first poll sends 0.
        const Json aReply = post(R"({"events":["Devices.Device"],"channelid":)" + std::to_string(channel) + "}", EVENT_TYPE);
        // A reply without a channelid sets the stored id back to 0.
        channel = aReply.value("channelid", 0L);
        return aReply.value("events", Json::array());
    }

    httplib::Client http;
    std::string context, cookie;
    long channel = 0;
};

// The node of iKey in a topology, and the key of the interface node it hangs under.
const Json* FindNode(const Json& iNodes, const std::string& iKey, std::string& oInterface, const std::string& iAbove = {})
{
    // Searches depth-first, in tree order. Each "selflan" or "ssw" node becomes the interface for
    // its own subtree only, because aAbove is a fresh local.
    for (const Json& aNode : iNodes)
    {
        // The key is matched before the node's own source is looked at, so finding an interface by
        // its key reports the interface above it.
        if (aNode.value("Key", "") == iKey)
        {
            oInterface = iAbove;
            return &aNode;
        }
        const std::string aSource = aNode.value("DiscoverySource", "");
        const std::string aAbove = aSource == "selflan" || aSource == "ssw" ? aNode.value("Key", "") : iAbove;
        if (aNode.contains("Children"))
            if (const Json* aFound = FindNode(aNode["Children"], iKey, oInterface, aAbove))
                return aFound;
    }
    // When nothing matches, the result is nullptr and oInterface is left as it was.
    return nullptr;
}

Json ListedRecord(Client& iRouter, const std::string& iKey)
{
    // Fetches the whole device list on every call and returns a null Json when the key is absent.
    for (const Json& aDevice : iRouter.status("sysbus.Devices", "get"))
        if (aDevice.value("Key", "") == iKey)
            return aDevice;
    return nullptr;
}

std::string Reason(const Json& iEvent)
{
    // Gives an empty reason when the event has none.
    return iEvent["data"]["object"].value("reason", "");
}

class SimPresence : public testing::Test
{
protected:
    void SetUp() override
    {
        SimOptions aOptions = BvLoopbackSimOptions("LB5");
        aOptions.eventHold = 200ms;
        _sim = std::make_unique<SimServer>(aOptions);
        ASSERT_TRUE(_sim->start());
        _router = std::make_unique<Client>(_sim->port());
        ASSERT_FALSE(_router->context.empty());
        _router->events(); // the channel opens now, so that every later event reaches it
        // Stations are the active devices that have a band and no product class, which leaves out
        // the repeater. They are kept in the network's order, and churn takes them in that order.
        for (const SimDevice& aDevice : _sim->network().devices())
            if (!aDevice.band.empty() && aDevice.active && aDevice.productClass.empty())
                _stations.push_back(&aDevice);
        // The test needs at least two stations.
        ASSERT_GE(_stations.size(), 2u);
    }

    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<Client> _router;
    std::vector<const SimDevice*> _stations;
};
}

TEST_F(SimPresence, StationsInTurnLeaveComeBackAndMoveWithTheRoutersRecordsAndEvents)
{
    const SimDevice& aFirst = *_stations[0];
    const std::string& aKey = aFirst.key;
    const std::string aHandler = "Devices.Device." + aKey;

    // The first churn takes the first station out. It raises two events: "changed", with Active as
    // the string "0", then "device_updated", with Active as a bool.
    EXPECT_EQ(_sim->churnPresence(), aFirst.name + " left");
    Json aEvents = _router->events();
    ASSERT_EQ(aEvents.size(), 2u) << aEvents.dump();
    EXPECT_EQ(aEvents[0]["data"]["handler"], aHandler);
    EXPECT_EQ(Reason(aEvents[0]), "changed");
    EXPECT_EQ(aEvents[0]["data"]["object"]["attributes"]["Active"], "0");
    EXPECT_EQ(Reason(aEvents[1]), "device_updated");
    EXPECT_EQ(aEvents[1]["data"]["object"]["attributes"][aKey]["Active"], false);
    EXPECT_EQ(ListedRecord(*_router, aKey)["Active"], false);
    EXPECT_EQ(_router->status("sysbus.Devices.Device." + aKey, "get")["Active"], false);
    std::string aInterface;
    // A station that left stays in the topology, marked inactive, under its original interface.
    const Json aTopology = _router->status("sysbus.TopologyDiagnostics", "buildTopology", R"({"SendXmlFile":"false"})");
    const Json* aNode = FindNode(aTopology, aKey, aInterface);
    ASSERT_TRUE(aNode);
    EXPECT_EQ((*aNode)["Active"], false);
    EXPECT_EQ(aInterface, aFirst.interfaceKey);

    // The second churn brings the same station back with the same pair of events, now "1" and
    // true.
    EXPECT_EQ(_sim->churnPresence(), aFirst.name + " joined");
    aEvents = _router->events();
    ASSERT_EQ(aEvents.size(), 2u);
    EXPECT_EQ(aEvents[0]["data"]["object"]["attributes"]["Active"], "1");
    EXPECT_EQ(ListedRecord(*_router, aKey)["Active"], true);

    // The third churn moves it. It raises a single event, whose ULinks names the new interface.
    const std::string aMove = _sim->churnPresence();
    EXPECT_EQ(aMove.rfind(aFirst.name + " moved to ", 0), 0u) << aMove;
    aEvents = _router->events();
    ASSERT_EQ(aEvents.size(), 1u);
    EXPECT_EQ(Reason(aEvents[0]), "wifi_device_updated");
    const Json& aLinks = aEvents[0]["data"]["object"]["attributes"][aKey]["ULinks"];
    ASSERT_EQ(aLinks.size(), 1u);
    const std::string aNewInterface = aLinks[0];
    EXPECT_NE(aNewInterface, aFirst.interfaceKey);
    // The topology has the station under its new access point, on.
    const Json aMoved = _router->status("sysbus.TopologyDiagnostics", "buildTopology", R"({"SendXmlFile":"false"})");
    aNode = FindNode(aMoved, aKey, aInterface);
    ASSERT_TRUE(aNode);
    EXPECT_EQ(aInterface, aNewInterface);
    EXPECT_EQ((*aNode)["Active"], true);

    // Then the next station.
    EXPECT_EQ(_sim->churnPresence(), _stations[1]->name + " left");
    // The fourth churn starts the same cycle on the second station.
    EXPECT_EQ(_router->events()[0]["data"]["handler"], "Devices.Device." + _stations[1]->key);

    // Around the list, each station keeps moving on from where it is.
    for (std::size_t aStep = 4; aStep < 3 * _stations.size() + 2; ++aStep)
        _sim->churnPresence();
    // Each station takes three steps in turn. After the four calls above and the loop's 3n−2
    // calls, 3n+2 steps have run, so the next step is the first station's move in the second
    // round. For example, with n = 4, fourteen steps have run and step fifteen moves the first
    // station. This poll drains the events so that the next one holds only that move's events.
    _router->events();
    const std::string aAgain = _sim->churnPresence();
    EXPECT_EQ(aAgain.rfind(aFirst.name + " moved to ", 0), 0u) << aAgain;
    aEvents = _router->events();
    // The second move takes the station on from where it is, to an interface other than the one it
    // reached in the first round.
    EXPECT_NE(aEvents[0]["data"]["object"]["attributes"][aKey]["ULinks"][0], aNewInterface);
}

TEST_F(SimPresence, TheChurnRunsOnItsOwnAtItsPaceUntilTheRouterStops)
{
    SimOptions aOptions = BvLoopbackSimOptions("LB5");
    aOptions.eventHold = 200ms;
    // Churn runs on its own every 100 ms in this second server, apart from the one SetUp started.
    aOptions.presenceChurn = 100ms;
    SimServer aSim(aOptions);
    ASSERT_TRUE(aSim.start());
    Client aRouter(aSim.port());
    // Events raised before the first poll wait for it.
    std::vector<std::string> aReasons;
    QElapsedTimer aClock;
    aClock.start();
    // Polls for up to ten seconds, until five reasons have arrived.
    while (aReasons.size() < 5 && aClock.elapsed() < 10000)
        for (const Json& aEvent : aRouter.events())
            aReasons.push_back(Reason(aEvent));
    // Leave (two events), come back (two events), move (one).
    ASSERT_GE(aReasons.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(aReasons.begin(), aReasons.begin() + 5),
              (std::vector<std::string> { "changed", "device_updated", "changed", "device_updated", "wifi_device_updated" }));
    aSim.stop();
}
