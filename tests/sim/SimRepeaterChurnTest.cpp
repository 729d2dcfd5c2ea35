// Repeaters that go inactive, come back and move: the router's records and events, and the repeaters'
// own web services at their addresses.

#include "BvTestSupport.h"
#include "SimServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <set>
#include <sys/wait.h>

namespace
{
// The content type for plain service calls. The next one is used for event polls.
const char* const WS_TYPE = "application/x-sah-ws-4-call+json";
const char* const EVENT_TYPE = "application/x-sah-event-4-call+json";

// The repeaters' /24 of the running test, distinct from every other test's.
std::string TestNet()
{
    // Tests append a host part to this prefix, such as ".2".
    return BvRepeaterNet();
}

// One signed-in client of a web service (the router or a repeater).
struct Client
{
    Client(const std::string& iHost, int iPort, const std::string& iPassword = "admin") : http(iHost, iPort)
    {
        // The short connection timeout makes a sign-in at an address where no service listens fail
        // within two seconds.
        http.set_connection_timeout(std::chrono::seconds(2));
        http.set_read_timeout(std::chrono::seconds(10));
        // The result of sign-in is kept in signedIn; a failure is not reported any other way.
        signedIn = signIn(iPassword);
    }

    bool signIn(const std::string& iPassword)
    {
        auto aResult = http.Post("/ws", {{"Authorization", "X-Sah-Login"}},
                                 R"({"service":"sah.Device.Information","method":"createContext","parameters":)"
                                 R"({"applicationName":"so_sdkut","username":"admin","password":")" + iPassword + R"("}})",
                                 WS_TYPE);
        // Sign-in fails with no reply, with a non-200 status, or with a reply that has no "data".
        if (!aResult || aResult->status != 200)
            return false;
        const Json aReply = Json::parse(aResult->body);
        if (!aReply.contains("data"))
            return false;
        // contextID is read with no fallback, so it must be present whenever "data" is.
        context = aReply["data"]["contextID"];
        const std::string aSetCookie = aResult->get_header_value("Set-Cookie");
        cookie = aSetCookie.substr(0, aSetCookie.find(';'));
        return true;
    }

    Json post(const std::string& iBody, const char* iType = WS_TYPE)
    {
        auto aResult = http.Post("/ws", {{"X-Context", context}, {"Cookie", cookie}}, iBody, iType);
        // The body is cut after its last '}'. A failed or non-200 request gives an empty Json.
        return aResult && aResult->status == 200 ? Json::parse(aResult->body.substr(0, aResult->body.rfind('}') + 1))
                                                 : Json();
    }

    Json call(const std::string& iService, const std::string& iMethod)
    {
        // Calls the method with empty parameters and returns the whole reply, not only its status.
        return post(R"({"service":")" + iService + R"(","method":")" + iMethod + R"(","parameters":{}})");
    }

    httplib::Client http;
    bool signedIn = false;
    std::string context, cookie;
};

// True when a repeater's web service answers a sign-in at iAddress.
bool Answers(const std::string& iAddress, const std::string& iPassword = "admin")
{
    // Each call builds a fresh client on port 80, so it opens a new connection and makes a new
    // sign-in attempt.
    return Client(iAddress, 80, iPassword).signedIn;
}

// The router's record of iKey in "Devices:get".
Json ListedRecord(Client& iRouter, const std::string& iKey)
{
    // Fetches the whole device list on every call. It returns a null Json when the key is absent.
    const Json aReply = iRouter.call("sysbus.Devices", "get");
    for (const Json& aDevice : aReply["result"]["status"])
        if (aDevice.value("Key", "") == iKey)
            return aDevice;
    return nullptr;
}

class SimRepeaterChurn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimOptions aOptions = BvLoopbackSimOptions("LB5");
        // Two repeaters are placed on this test's own /24, with events held for 200 ms.
        aOptions.repeaters = 2;
        aOptions.repeaterNet = TestNet();
        aOptions.eventHold = std::chrono::milliseconds(200);
        _sim = std::make_unique<SimServer>(aOptions);
        ASSERT_TRUE(_sim->start());
        // Fewer than two repeaters means port 80 could not be bound at their addresses.
        ASSERT_EQ(_sim->repeaterCount(), 2) << "port 80 of the loopback addresses cannot be bound";
        _router = std::make_unique<Client>("127.0.0.1", _sim->port());
        ASSERT_TRUE(_router->signedIn);
        // The event channel opens now, so that every later event reaches it.
        events();
        // Keys are taken in the order of repeaters(), and the tests pair _keys[0] and _keys[1]
        // with repeater indices 0 and 1.
        _keys = {_sim->network().repeaters()[0]->key, _sim->network().repeaters()[1]->key};
    }

    // The events that arrived since the last poll.
    Json events()
    {
        const Json aReply = _router->post(R"({"events":["Devices.Device"],"channelid":)" + std::to_string(_channel) + "}",
                                          EVENT_TYPE);
        // The channel id is kept between polls so that each reply holds only newer events. A reply
        // without one sets it back to 0.
        _channel = aReply.value("channelid", 0L);
        return aReply.value("events", Json::array());
    }

    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<Client> _router;
    std::vector<std::string> _keys;
    long _channel = 0;
};
}

TEST_F(SimRepeaterChurn, InactiveRepeaterRefusesAndComesBackWithFreshContexts)
{
    const std::string aAddress = _sim->repeaterAddress(0);
    Client aBefore(aAddress, 80);
    ASSERT_TRUE(aBefore.signedIn);
    // Remembers the server object so the test can show later that reactivation replaces it.
    SimServer* aFirst = &_sim->repeaterServer(0);

    // Deactivating stops the repeater's service at its address, while the other repeater keeps
    // answering.
    ASSERT_TRUE(_sim->setRepeaterActive(0, false));
    EXPECT_FALSE(_sim->isRepeaterActive(0));
    EXPECT_FALSE(Answers(aAddress));
    EXPECT_TRUE(Answers(_sim->repeaterAddress(1))) << "the other repeater is untouched";
    // The stopped server stays reachable through the simulator, with its counts.
    EXPECT_EQ(&_sim->repeaterServer(0), aFirst);
    // The count still includes aBefore's one sign-in.
    EXPECT_EQ(aFirst->contextsCreated(), 1);

    // Same two-event pattern as a station that leaves: the string "0" in "changed" and the bool
    // false in "device_updated".
    const Json aGone = events();
    ASSERT_EQ(aGone.size(), 2u) << aGone.dump();
    EXPECT_EQ(aGone[0]["data"]["handler"], "Devices.Device." + _keys[0]);
    EXPECT_EQ(aGone[0]["data"]["object"]["reason"], "changed");
    EXPECT_EQ(aGone[0]["data"]["object"]["attributes"], Json({{"Active", "0"}}));
    EXPECT_EQ(aGone[1]["data"]["object"]["reason"], "device_updated");
    EXPECT_EQ(aGone[1]["data"]["object"]["attributes"][_keys[0]]["Active"], false);
    EXPECT_EQ(ListedRecord(*_router, _keys[0])["Active"], false);
    EXPECT_EQ(_router->call("sysbus.Devices.Device." + _keys[0], "get")["result"]["status"]["Active"], false);

    ASSERT_TRUE(_sim->setRepeaterActive(0, true));
    // Reactivation builds a new server object at the same address. Its context count restarts, so
    // it reads 1 after aAfter's sign-in, and the earlier context is not valid on it.
    EXPECT_NE(&_sim->repeaterServer(0), aFirst);
    Client aAfter(aAddress, 80);
    ASSERT_TRUE(aAfter.signedIn) << "the same administrator account";
    EXPECT_EQ(_sim->repeaterServer(0).contextsCreated(), 1);
    EXPECT_FALSE(_sim->repeaterServer(0).isContextValid(aBefore.context)) << "contexts are forgotten";
    const Json aBack = events();
    ASSERT_EQ(aBack.size(), 2u);
    EXPECT_EQ(aBack[0]["data"]["object"]["attributes"], Json({{"Active", "1"}}));
    EXPECT_EQ(aBack[1]["data"]["object"]["attributes"][_keys[0]]["Active"], true);
    EXPECT_EQ(ListedRecord(*_router, _keys[0])["Active"], true);

    // A repeater already in that state: nothing happens.
    EXPECT_TRUE(_sim->setRepeaterActive(0, true));
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(_sim->setRepeaterActive(2, false));
}

TEST_F(SimRepeaterChurn, MovedRepeaterAnswersOnlyAtItsNewAddress)
{
    const std::string aOld = _sim->repeaterAddress(0);
    const std::string aOther = _sim->repeaterAddress(1);
    // The first repeater starts at host .2 of the test net.
    ASSERT_EQ(aOld, TestNet() + ".2");

    // Refused: outside the /24, the other repeater's address, the same address, no such repeater.
    for (const std::string& aBad : {std::string("127.99.99.7"), aOther, aOld, TestNet() + ".255", TestNet() + ".07",
                                    TestNet() + ".x"})
        EXPECT_FALSE(_sim->moveRepeater(0, aBad)) << aBad;
    // Each bad target above is refused: an address outside the net, one held by the other
    // repeater, its own address, .255, the zero-padded ".07" and a non-number. Moving a repeater
    // index that does not exist also fails, and none of these refusals raises an event.
    EXPECT_FALSE(_sim->moveRepeater(5));
    EXPECT_TRUE(events().empty());

    // Without a target the repeater takes a free address. With .2 and .3 held, that is .4.
    ASSERT_TRUE(_sim->moveRepeater(0));
    const std::string aNew = _sim->repeaterAddress(0);
    EXPECT_EQ(aNew, TestNet() + ".4") << "the first address no repeater has";
    EXPECT_FALSE(Answers(aOld));
    Client aThere(aNew, 80);
    ASSERT_TRUE(aThere.signedIn);
    // The service at the new address reports the repeaters' model name.
    EXPECT_EQ(aThere.call("sysbus.DeviceInfo", "get")["result"]["status"]["ModelName"], "WIFI6REPSERCOMM");

    // A move raises three events: "ip_address_added" with the full address entry, then the
    // IPv4Address.1 object's new IPAddress, then "device_updated" with both address members.
    const Json aEvents = events();
    ASSERT_EQ(aEvents.size(), 3u) << aEvents.dump();
    EXPECT_EQ(aEvents[0]["data"]["handler"], "Devices.Device." + _keys[0]);
    EXPECT_EQ(aEvents[0]["data"]["object"]["reason"], "ip_address_added");
    EXPECT_EQ(aEvents[0]["data"]["object"]["attributes"][_keys[0]],
              Json({{"Family", "ipv4"}, {"Address", aNew}, {"Status", "reachable"}, {"Reserved", false}}));
    EXPECT_EQ(aEvents[1]["data"]["handler"], "Devices.Device." + _keys[0] + ".IPv4Address.1");
    EXPECT_EQ(aEvents[1]["data"]["object"]["attributes"], Json({{"IPAddress", aNew}}));
    EXPECT_EQ(aEvents[2]["data"]["object"]["reason"], "device_updated");
    const Json& aUpdated = aEvents[2]["data"]["object"]["attributes"][_keys[0]];
    EXPECT_EQ(aUpdated["IPAddress"], aNew);
    EXPECT_EQ(aUpdated["IPv4Address"][0]["Address"], aNew);

    const Json aListed = ListedRecord(*_router, _keys[0]);
    EXPECT_EQ(aListed["IPAddress"], aNew);
    EXPECT_EQ(aListed["IPv4Address"][0]["Address"], aNew);
    // The move leaves the other repeater's record untouched.
    EXPECT_EQ(ListedRecord(*_router, _keys[1])["IPv4Address"][0]["Address"], aOther) << "the other keeps its address";

    // An inactive repeater moves without answering anywhere, and comes back at the new address.
    ASSERT_TRUE(_sim->setRepeaterActive(1, false));
    // The inactive repeater moves to the address the first one freed, and stays silent there until
    // it is reactivated.
    ASSERT_TRUE(_sim->moveRepeater(1, aOld));
    EXPECT_FALSE(Answers(aOld));
    ASSERT_TRUE(_sim->setRepeaterActive(1, true));
    EXPECT_TRUE(Answers(aOld));
    // After coming back it answers only at the new address and no longer at its former one.
    EXPECT_FALSE(Answers(aOther));
}

TEST_F(SimRepeaterChurn, ChurnTakesTheRepeatersInTurnThroughTheirThreeSteps)
{
    // Each call steps one repeater, in turn: all repeaters go inactive, then active, then move,
    // and then the cycle starts over. Each returned text starts with the repeater's 1-based
    // number.
    const char* const EXPECTED[] = {"1 inactive", "2 inactive", "1 active", "2 active", "1 moved to", "2 moved to",
                                    "1 inactive", "2 inactive"};
    for (const char* aStep : EXPECTED)
        EXPECT_EQ(_sim->churnRepeaters().rfind(aStep, 0), 0u) << aStep;
    EXPECT_FALSE(_sim->isRepeaterActive(0));
    EXPECT_FALSE(_sim->isRepeaterActive(1));
    // A change of activity raises two events and a move raises three, so the eight steps raise 18
    // events.
    EXPECT_EQ(events().size(), 2u + 2 + 2 + 2 + 3 + 3 + 2 + 2);
}

TEST(SimRepeaterPassword, RepeatersCanRefuseTheRoutersPassword)
{
    SimOptions aOptions = BvLoopbackSimOptions("LB5");
    aOptions.repeaters = 1;
    aOptions.repeaterNet = TestNet();
    // Only the repeaters get the other password; the router keeps "admin".
    aOptions.repeaterPassword = "other";
    SimServer aSim(aOptions);
    ASSERT_TRUE(aSim.start());
    ASSERT_EQ(aSim.repeaterCount(), 1);
    EXPECT_FALSE(Answers(aSim.repeaterAddress(0), "admin"));
    EXPECT_TRUE(Answers(aSim.repeaterAddress(0), "other"));
    EXPECT_TRUE(Client("127.0.0.1", aSim.port(), "admin").signedIn) << "the router keeps its own";
}

TEST(SimRepeaterProgram, ChurnOptionIsCheckedAndListed)
{
    // Runs the built program through the shell.
    const std::string aProgram = std::string(BELVANE_BINARY_DIR) + "/belvane-sim";
    for (const char* aArgs : {"--repeater-churn x", "--repeater-churn -1"})
        EXPECT_EQ(WEXITSTATUS(std::system((aProgram + " " + aArgs + " >/dev/null 2>&1").c_str())), 2) << aArgs;
    // grep -q exits with 0 only when the help text mentions the option.
    EXPECT_EQ(WEXITSTATUS(std::system((aProgram + " --help | grep -q -- --repeater-churn").c_str())), 0);
}

namespace
{
// The IPv4 addresses a record gives for its own device: "IPAddress", "Address" and those of "IPv4Address".
std::vector<std::string> OwnAddresses(const Json& iRecord)
{
    std::vector<std::string> aAddresses;
    // A value that is not an object gives no addresses.
    if (!iRecord.is_object())
        return aAddresses;
    // Collects only string values: "IPAddress" and "Address" first, then each "Address" in the
    // "IPv4Address" list.
    for (const char* aMember : {"IPAddress", "Address"})
        if (iRecord.contains(aMember) && iRecord[aMember].is_string())
            aAddresses.push_back(iRecord[aMember]);
    if (iRecord.contains("IPv4Address") && iRecord["IPv4Address"].is_array())
        for (const Json& aEntry : iRecord["IPv4Address"])
            if (aEntry.is_object() && aEntry.contains("Address") && aEntry["Address"].is_string())
                aAddresses.push_back(aEntry["Address"]);
    return aAddresses;
}

// Every address the router gives for a repeater, wherever it sits in iValue: the records and topology
// nodes of the repeaters iKeys and of any device with the repeaters' product class.
void RepeaterAddresses(const Json& iValue, const std::set<std::string>& iKeys, std::vector<std::string>& ioFound)
{
    if (iValue.is_object())
    {
        // A node without a string Key is tagged with an empty key in the found entries.
        const std::string aKey = iValue.contains("Key") && iValue["Key"].is_string() ? iValue["Key"].get<std::string>() : "";
        // A node counts as a repeater's either by its key or by the repeaters' product class, so a
        // repeater whose key is not in iKeys is caught too.
        const bool aRepeater = iKeys.count(aKey)
                               || (iValue.contains("ProductClass") && iValue["ProductClass"] == "WIFI6REPSERCOMM");
        if (aRepeater)
            for (const std::string& aAddress : OwnAddresses(iValue))
                ioFound.push_back(aKey + " " + aAddress);
    }
    // The search goes on into every object and array, including the members of a node that already
    // matched.
    if (iValue.is_object() || iValue.is_array())
        for (const Json& aMember : iValue)
            RepeaterAddresses(aMember, iKeys, ioFound);
}
}

// At high rates of live events and churn, every address the router reports for a repeater, in the
// device list, the topology, the device records and every event, is on the repeaters' network.
TEST(SimRepeaterAddress, EveryAddressReportedForARepeaterIsOnTheRepeaterNet)
{
    SimOptions aOptions = BvLoopbackSimOptions("LB5");
    aOptions.repeaters = 2;
    aOptions.repeaterNet = TestNet();
    // A high event rate and repeater churn every 40 ms make addresses change while the router is
    // being read.
    aOptions.eventRate = 2000;
    aOptions.eventHold = std::chrono::milliseconds(300);
    aOptions.repeaterChurn = std::chrono::milliseconds(40);
    SimServer aSim(aOptions);
    ASSERT_TRUE(aSim.start());
    ASSERT_EQ(aSim.repeaterCount(), 2);
    std::set<std::string> aKeys;
    for (const SimDevice* aRepeater : aSim.network().repeaters())
        aKeys.insert(aRepeater->key);
    Client aRouter("127.0.0.1", aSim.port());
    ASSERT_TRUE(aRouter.signedIn);

    std::vector<std::string> aFound;
    long aChannel = 0;
    int aEvents = 0;
    // Three seconds, or longer on a slow machine (a sanitizer build), until more than a thousand events.
    const auto aStart = std::chrono::steady_clock::now();
    // Runs for at least three seconds, then keeps going until more than a thousand events have
    // arrived or sixty seconds have passed.
    while (std::chrono::steady_clock::now() < aStart + std::chrono::seconds(3)
           || (aEvents <= 1000 && std::chrono::steady_clock::now() < aStart + std::chrono::seconds(60)))
    {
        const Json aReply = aRouter.post(R"({"events":["Devices.Device"],"channelid":)" + std::to_string(aChannel) + "}",
                                         EVENT_TYPE);
        aChannel = aReply.value("channelid", 0L);
        for (const Json& aEvent : aReply.value("events", Json::array()))
        {
            ++aEvents;
            const std::string aHandler = aEvent["data"].value("handler", "");
            const Json& aAttributes = aEvent["data"]["object"]["attributes"];
            // When an event's handler contains a repeater key, its attributes are read both at top
            // level and under that key. This covers the per-device form and the "device_updated"
            // form, and also handlers such as those ending in ".IPv4Address.1".
            for (const std::string& aKey : aKeys)
                if (aHandler.find(aKey) != std::string::npos)
                {
                    for (const std::string& aAddress : OwnAddresses(aAttributes))
                        aFound.push_back(aKey + " " + aAddress);
                    if (aAttributes.contains(aKey))
                        for (const std::string& aAddress : OwnAddresses(aAttributes[aKey]))
                            aFound.push_back(aKey + " " + aAddress);
                }
            // The general scan also catches repeater records nested under other keys.
            RepeaterAddresses(aAttributes, aKeys, aFound);
        }
        // Each pass also reads the device list, the topology and every listed device's own record.
        const Json aDevices = aRouter.call("sysbus.Devices", "get");
        RepeaterAddresses(aDevices, aKeys, aFound);
        RepeaterAddresses(aRouter.call("sysbus.TopologyDiagnostics", "buildTopology"), aKeys, aFound);
        for (const Json& aDevice : aDevices["result"]["status"])
            RepeaterAddresses(aRouter.call("sysbus.Devices.Device." + aDevice.value("Key", ""), "get"), aKeys, aFound);
    }
    EXPECT_GT(aEvents, 1000);
    std::set<std::string> aDistinct;
    std::vector<std::string> aOff;
    for (const std::string& aOne : aFound)
    {
        // The address is the part after the first space of a "key address" entry.
        const std::string aAddress = aOne.substr(aOne.find(' ') + 1);
        aDistinct.insert(aAddress);
        if (aAddress.rfind(TestNet() + ".", 0) != 0)
            aOff.push_back(aOne);
    }
    EXPECT_TRUE(aOff.empty()) << aOff.size() << " off the repeater net, the first: " << aOff.front();
    // More than two distinct addresses show that the repeaters moved while the test ran.
    EXPECT_GT(aDistinct.size(), 2u) << "the repeaters moved meanwhile";
}

// A second simulator on the same repeater network lists only the repeaters it answers itself: never
// one at an address another simulator holds (with another password).
TEST(SimRepeaterAddress, ASecondSimulatorListsOnlyTheRepeatersItServes)
{
    SimOptions aOptions = BvLoopbackSimOptions("LB5");
    aOptions.repeaters = 1;
    aOptions.repeaterNet = TestNet();
    SimServer aFirst(aOptions);
    ASSERT_TRUE(aFirst.start());
    ASSERT_EQ(aFirst.repeaterCount(), 1);

    // Signs in to a simulator's router and collects the IPAddress of every listed record that has
    // the repeaters' product class.
    auto aListed = [](const SimServer& iSim) {
        Client aRouter("127.0.0.1", iSim.port());
        std::vector<std::string> aAddresses;
        const Json aReply = aRouter.call("sysbus.Devices", "get");
        for (const Json& aDevice : aReply["result"]["status"])
            if (aDevice.value("ProductClass", "") == "WIFI6REPSERCOMM")
                aAddresses.push_back(aDevice.value("IPAddress", ""));
        return aAddresses;
    };

    // The second simulator asks for two repeaters, with another password, on the same net. It ends
    // up serving one, at .3, and lists only that one.
    aOptions.repeaters = 2;
    aOptions.repeaterPassword = "other";
    SimServer aSecond(aOptions);
    ASSERT_TRUE(aSecond.start());
    ASSERT_EQ(aSecond.repeaterCount(), 1);
    EXPECT_EQ(aSecond.repeaterAddress(0), TestNet() + ".3");
    EXPECT_EQ(aListed(aSecond), std::vector<std::string> {TestNet() + ".3"});
    EXPECT_TRUE(Answers(TestNet() + ".3", "other"));
    EXPECT_TRUE(Answers(TestNet() + ".2", "admin")) << "the first keeps its repeater";
    EXPECT_FALSE(Answers(TestNet() + ".2", "other"));
    // Moving onto .2, which the first simulator holds, is refused.
    EXPECT_FALSE(aSecond.moveRepeater(0, TestNet() + ".2")) << "nor can the second move onto it";

    aOptions.repeaters = 1;
    SimServer aThird(aOptions);
    ASSERT_TRUE(aThird.start());
    // A third simulator on the same net, asking for one repeater, serves none and lists none.
    EXPECT_EQ(aThird.repeaterCount(), 0);
    EXPECT_TRUE(aListed(aThird).empty());

    // The router's own address is not shared either.
    SimOptions aSamePort = BvLoopbackSimOptions("LB5");
    // A simulator told to listen on the first one's router address must fail to start.
    aSamePort.listen = "127.0.0.1:" + std::to_string(aFirst.port());
    EXPECT_FALSE(SimServer(aSamePort).start());
}
