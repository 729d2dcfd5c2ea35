// The fault injector: each kind of fault shows for a seed and a rate, a seed gives the same faults to
// the same requests, hostile names, reboots and vanishing repeaters come over time (repeaters still on
// their network), and nothing of it happens without --chaos.

#include "BvTestSupport.h"
#include "SimServer.h"
#include "core/BvTools/BvJson.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <set>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Content type of an ordinary call; the event polls below send EVENT_TYPE instead.
const char* const WS_TYPE = "application/x-sah-ws-4-call+json";
const char* const EVENT_TYPE = "application/x-sah-event-4-call+json; charset=UTF-8";
// Body of a sign-in call. Its reply carries data.contextID, which Post reads into Answer::context.
const char* const SIGN_IN = R"({"service":"sah.Device.Information","method":"createContext","parameters":)"
                            R"({"applicationName":"so_sdkut","username":"admin","password":"admin"}})";

// Builds loopback options with chaos on and a single rate set, for iFault. The default seed 7
// makes repeated runs draw the same faults. The 300 ms event hold keeps an ordinary event poll
// well inside the 1 s time-out that the Hang case relies on.
SimOptions ChaosOptions(SimFault iFault, double iRate, std::uint64_t iSeed = 7)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 300ms;
    aOptions.chaos.enabled = true;
    aOptions.chaos.seed = iSeed;
    aOptions.chaos.silent().setRate(iFault, iRate);
    return aOptions;
}

// What came back for one request: nothing (a reset, a time-out), or a status and a body.
struct Answer
{
    bool arrived = false;
    int status = 0;
    std::string body;
    std::string context, cookie;
};

// Opens a new client for each request. Without iSignedIn it sends the X-Sah-Login header. With
// iSignedIn it sends that answer's context in both Authorization and X-Context, along with its
// cookie.
Answer Post(const SimServer& iSim, const std::string& iBody, const char* iType = WS_TYPE, const Answer* iSignedIn = nullptr,
            std::chrono::seconds iTimeout = 10s)
{
    httplib::Client aHttp("127.0.0.1", iSim.port());
    aHttp.set_read_timeout(iTimeout);
    httplib::Headers aHeaders = { { "Authorization", "X-Sah-Login" } };
    if (iSignedIn)
        aHeaders = { { "Authorization", "X-Sah " + iSignedIn->context }, { "X-Context", iSignedIn->context },
                     { "Cookie", iSignedIn->cookie } };
    Answer aAnswer;
    auto aResult = aHttp.Post("/ws", aHeaders, iBody, iType);
    // A reset, a refused connection or a read time-out leaves no result, so arrived stays false
    // and status stays 0.
    if (!aResult)
        return aAnswer;
    aAnswer.arrived = true;
    aAnswer.status = aResult->status;
    aAnswer.body = aResult->body;
    // The context is read only from a parseable reply that has a data member, so a spoiled body
    // leaves it empty.
    if (std::optional<Json> aReply = ParseJson(aResult->body); aReply && aReply->contains("data"))
        aAnswer.context = JsonString((*aReply)["data"], "contextID");
    const std::string aSetCookie = aResult->get_header_value("Set-Cookie");
    // Keeps only the name=value part of the cookie, e.g. "s=abc; path=/" becomes "s=abc". With no
    // Set-Cookie header, the empty string stays empty.
    aAnswer.cookie = aSetCookie.substr(0, aSetCookie.find(';'));
    return aAnswer;
}

// Every member's path and type: what a reply of a call looks like whatever its values.
std::string Shape(const Json& iValue, const std::string& iPath = "")
{
    // Records each member's path and type name, e.g. a top-level string member "x" adds
    // "/x:string;". Arrays are not descended into, so the elements of an array do not change the
    // shape.
    std::string aShape = iPath + ":" + iValue.type_name() + ";";
    if (iValue.is_object())
        for (const auto& [aName, aMember] : iValue.items())
            aShape += Shape(aMember, iPath + "/" + aName);
    return aShape;
}

bool Parses(const std::string& iBody) { return ParseJson(iBody).has_value(); }
}

// Each fault of a request, alone at rate 1: what the client sees, and the injector's count.
TEST(SimChaos, EachFaultOfARequestShows)
{
    // A server without chaos gives the reference shape of a sign-in reply, which the WrongType
    // case compares against.
    BvStartedSim aClean = BvStartSim(BvLoopbackSimOptions());
    ASSERT_TRUE(aClean);
    const std::string aCleanShape = Shape(*ParseJson(Post(*aClean.server, SIGN_IN).body));

    struct Case
    {
        SimFault fault;
        std::function<bool(const Answer&)> seen;
    };
    // Each predicate tells one fault apart from a clean reply. Delay still brings a full sign-in.
    // ServerError brings a 5xx status with an HTML page. Truncate brings a body that begins like
    // JSON but does not parse. BadUtf8 brings a body that parses once its encoding is repaired.
    // WrongType brings valid JSON of another shape.
    const Case CASES[] = {
        { SimFault::Delay, [](const Answer& iAnswer) { return iAnswer.arrived && !iAnswer.context.empty(); } },
        { SimFault::ServerError, [](const Answer& iAnswer) {
             return iAnswer.status >= 500 && iAnswer.status <= 504 && iAnswer.body.find("<html>") == 0;
         } },
        { SimFault::Reset, [](const Answer& iAnswer) { return !iAnswer.arrived; } },
        { SimFault::Truncate, [](const Answer& iAnswer) {
             return iAnswer.status == 200 && iAnswer.body.rfind("{", 0) == 0 && !Parses(iAnswer.body);
         } },
        { SimFault::BadJson, [](const Answer& iAnswer) { return iAnswer.status == 200 && !Parses(iAnswer.body); } },
        { SimFault::BadUtf8, [](const Answer& iAnswer) {
             return !IsValidUtf8(iAnswer.body) && !Parses(iAnswer.body) && Parses(ToValidUtf8(iAnswer.body));
         } },
        { SimFault::WrongType, [&](const Answer& iAnswer) {
             return Parses(iAnswer.body) && Shape(*ParseJson(iAnswer.body)) != aCleanShape;
         } },
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(SimFaultKindOf(aCase.fault).option);
        // A fresh server for each case, so its history holds only the fault of this one request.
        BvStartedSim aSim = BvStartSim(ChaosOptions(aCase.fault, 1));
        ASSERT_TRUE(aSim);
        const auto aStart = std::chrono::steady_clock::now();
        const Answer aAnswer = Post(*aSim.server, SIGN_IN);
        EXPECT_TRUE(aCase.seen(aAnswer)) << aAnswer.status << " " << aAnswer.body.substr(0, 200);
        // Rate 1 spoils the single request exactly once, and no other fault is recorded.
        EXPECT_EQ(aSim->chaosHistory(), std::vector<SimFault> { aCase.fault });
        if (aCase.fault == SimFault::Delay)
        {
            EXPECT_GE(std::chrono::steady_clock::now() - aStart, 50ms);
        }
    }

    // A stall outlasts a client's patience; so does an event poll that is never answered.
    for (const SimFault aFault : { SimFault::Stall, SimFault::Hang })
    {
        SCOPED_TRACE(SimFaultKindOf(aFault).option);
        BvStartedSim aSim = BvStartSim(ChaosOptions(aFault, 1));
        ASSERT_TRUE(aSim);
        // Hang applies to event polls, so that case sends a poll with the event type. Stall sends
        // an ordinary sign-in. Both are given only a 1 s time-out.
        const bool aEvent = aFault == SimFault::Hang;
        EXPECT_FALSE(Post(*aSim.server, aEvent ? R"({"events": ["Devices.Device"]})" : SIGN_IN, aEvent ? EVENT_TYPE : WS_TYPE,
                          nullptr, 1s)
                         .arrived);
        EXPECT_EQ(aSim->chaosHistory(), std::vector<SimFault> { aFault });
    }

    // A context that expires: the sign-in has none to lose, the call after it loses its own.
    BvStartedSim aSim = BvStartSim(ChaosOptions(SimFault::Expire, 1));
    ASSERT_TRUE(aSim);
    const Answer aSignedIn = Post(*aSim.server, SIGN_IN);
    ASSERT_FALSE(aSignedIn.context.empty());
    // The sign-in creates the context, so nothing has expired yet and the history is still empty.
    EXPECT_TRUE(aSim->chaosHistory().empty());
    const Answer aCall = Post(*aSim.server, R"({"service":"DeviceInfo","method":"get","parameters":{}})", WS_TYPE, &aSignedIn);
    EXPECT_NE(aCall.body.find(R"("description":"Permission denied")"), std::string::npos) << aCall.body;
    EXPECT_EQ(aSim->chaosHistory(), std::vector<SimFault> { SimFault::Expire });
}

// The same seed gives the same faults to the same requests; another seed other faults.
TEST(SimChaos, ASeedGivesTheSameFaults)
{
    // Only the five faults that spoil a reply body get a rate, 0.1 each. The other faults are set
    // to 0, so every request comes back and its body can be compared. The status and body of all
    // 150 requests are recorded.
    auto aRun = [](std::uint64_t iSeed) {
        SimOptions aOptions = BvLoopbackSimOptions();
        aOptions.chaos.enabled = true;
        aOptions.chaos.seed = iSeed;
        for (const SimFault aFault : { SimFault::ServerError, SimFault::Truncate, SimFault::BadJson, SimFault::BadUtf8,
                                       SimFault::WrongType })
            aOptions.chaos.setRate(aFault, 0.1);
        for (const SimFault aFault : { SimFault::Delay, SimFault::Stall, SimFault::Hang, SimFault::Reset, SimFault::Expire,
                                       SimFault::Reboot, SimFault::RepeaterGone, SimFault::HostileName })
            aOptions.chaos.setRate(aFault, 0);
        BvStartedSim aSim = BvStartSim(aOptions);
        std::vector<std::string> aBodies;
        for (int aRequest = 0; aRequest < 150; ++aRequest)
        {
            const Answer aAnswer = Post(*aSim.server, R"({"service":"sah.Device.Information","method":"createContext"})");
            aBodies.push_back(std::to_string(aAnswer.status) + " " + aAnswer.body);
        }
        return std::make_pair(aSim->chaosHistory(), aBodies);
    };
    const auto aFirst = aRun(11);
    // More than 30 faults in 150 requests shows that the rates actually fire before sameness is
    // checked.
    EXPECT_GT(aFirst.first.size(), 30u);
    // The same seed must repeat both which faults occurred and the exact bodies that came back.
    EXPECT_EQ(aRun(11), aFirst);
    // Another seed is compared only on its fault history, not on its bodies.
    EXPECT_NE(aRun(12).first, aFirst.first);
}

// Over time: devices take hostile names (in the events and in the device list), the router reboots,
// and repeaters vanish and come back, always on their own network.
TEST(SimChaos, HostileNamesShowInEventsAndInTheList)
{
    // HostileName is a per-minute fault, so 6000 means about 100 renamings a second.
    SimOptions aOptions = ChaosOptions(SimFault::HostileName, 6000);
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    const Answer aSignedIn = Post(*aSim.server, SIGN_IN);
    ASSERT_FALSE(aSignedIn.context.empty());

    std::set<std::string> aSeen;
    bool aRawInvalid = false;
    // Coverage needs one raw body that is invalid UTF-8, and, among the names seen, one with each
    // of: a quote, a backslash, an escape byte, a newline, a script tag, the shell text, and a
    // name over 4000 bytes.
    auto aCovered = [&] {
        auto aAny = [&](const std::function<bool(const std::string&)>& iTest) {
            return std::any_of(aSeen.begin(), aSeen.end(), iTest);
        };
        return aRawInvalid && aAny([](const std::string& iName) { return iName.find('"') != std::string::npos; })
               && aAny([](const std::string& iName) { return iName.find('\\') != std::string::npos; })
               && aAny([](const std::string& iName) { return iName.find('\x1b') != std::string::npos; })
               && aAny([](const std::string& iName) { return iName.find('\n') != std::string::npos; })
               && aAny([](const std::string& iName) { return iName.find("<script>") != std::string::npos; })
               && aAny([](const std::string& iName) { return iName.find("$(touch /tmp/x); | &") != std::string::npos; })
               && aAny([](const std::string& iName) { return iName.size() > 4000; });
    };
    // Channel "0" opens a new channel. The id from each reply is sent back on the next poll.
    std::string aChannel = "0";
    for (int aPoll = 0; aPoll < 200 && !aCovered(); ++aPoll)
    {
        const Answer aAnswer = Post(*aSim.server, R"({"events": ["Devices.Device"], "channelid": ")" + aChannel + "\"}",
                                    EVENT_TYPE, &aSignedIn);
        ASSERT_TRUE(aAnswer.arrived);
        aRawInvalid = aRawInvalid || !IsValidUtf8(aAnswer.body);
        const std::string aText = ToValidUtf8(aAnswer.body);
        // Cuts everything after the last closing brace, so a reply that ends with a trailing null
        // still parses.
        const std::optional<Json> aReply = ParseJson(aText.substr(0, aText.rfind('}') + 1));
        ASSERT_TRUE(aReply) << aText.substr(0, 300);
        aChannel = std::to_string(aReply->value("channelid", 0));
        for (const Json& aEvent : JsonArray(*aReply, "events"))
        {
            const Json& aObject = aEvent["data"]["object"];
            // Only events with the reason "changed" carry a new Name attribute.
            if (aObject["reason"] == "changed")
                aSeen.insert(JsonString(aObject["attributes"], "Name"));
        }
    }
    EXPECT_TRUE(aCovered()) << aSeen.size() << " names";

    // The device list carries them too.
    const Answer aList = Post(*aSim.server, R"({"service":"Devices","method":"get","parameters":{}})", WS_TYPE, &aSignedIn);
    const std::optional<Json> aDevices = ParseJson(ToValidUtf8(aList.body));
    ASSERT_TRUE(aDevices);
    int aHostile = 0;
    for (const Json& aDevice : JsonArray(JsonObject(*aDevices, "result"), "status"))
        aHostile += aSeen.count(ToValidUtf8(JsonString(aDevice, "Name"))) ? 1 : 0;
    EXPECT_GT(aHostile, 0);
}

TEST(SimChaos, SpontaneousRebootsRefuseConnectionsThenForgetContexts)
{
    // Per-minute rate 6000 with a 1 s reboot time: reboots come often and each one is short. Up to
    // 300 tries, 10 ms apart, are made to catch a refused connection.
    SimOptions aOptions = ChaosOptions(SimFault::Reboot, 6000);
    aOptions.rebootTime = 1s;
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    const Answer aSignedIn = Post(*aSim.server, SIGN_IN);
    bool aRefused = false;
    for (int aTry = 0; aTry < 300 && !aRefused; ++aTry)
    {
        aRefused = !Post(*aSim.server, SIGN_IN).arrived;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(aRefused);
    EXPECT_GE(aSim->chaosCount(SimFault::Reboot), 1);
    // Between reboots the router answers again, and the context of before is gone.
    Answer aCall;
    // Retries until the router answers again. The context obtained before the reboot must then be
    // refused.
    for (int aTry = 0; aTry < 300 && !aCall.arrived; ++aTry)
    {
        aCall = Post(*aSim.server, R"({"service":"DeviceInfo","method":"get","parameters":{}})", WS_TYPE, &aSignedIn);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(aCall.arrived);
    EXPECT_NE(aCall.body.find(R"("description":"Permission denied")"), std::string::npos) << aCall.body;
}

TEST(SimChaos, RepeatersVanishAndComeBackOnTheirNetwork)
{
    // With this seed a repeater vanishes at the first draw, for about 4 s.
    SimOptions aOptions = ChaosOptions(SimFault::RepeaterGone, 60, 41);
    // Two repeaters on BvRepeaterNet. Their Active and IPAddress changes arrive as device events.
    aOptions.repeaters = 2;
    aOptions.repeaterNet = BvRepeaterNet();
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    ASSERT_EQ(aSim->repeaterCount(), 2);
    const Answer aSignedIn = Post(*aSim.server, SIGN_IN);
    std::vector<std::string> aActivity, aAddresses;
    std::string aChannel = "0";
    const auto aEnd = std::chrono::steady_clock::now() + 40s;
    // Polls until an Active of "1" shows that a repeater came back, or until 40 s have passed.
    while (std::chrono::steady_clock::now() < aEnd
           && std::count(aActivity.begin(), aActivity.end(), "1") == 0)
    {
        const Answer aAnswer = Post(*aSim.server, R"({"events": ["Devices.Device"], "channelid": ")" + aChannel + "\"}",
                                    EVENT_TYPE, &aSignedIn);
        ASSERT_TRUE(aAnswer.arrived);
        const std::optional<Json> aReply = ParseJson(aAnswer.body.substr(0, aAnswer.body.rfind('}') + 1));
        ASSERT_TRUE(aReply);
        aChannel = std::to_string(aReply->value("channelid", 0));
        for (const Json& aEvent : JsonArray(*aReply, "events"))
        {
            const Json& aAttributes = aEvent["data"]["object"]["attributes"];
            if (aAttributes.contains("Active"))
                aActivity.push_back(aAttributes["Active"]);
            if (aAttributes.contains("IPAddress"))
                aAddresses.push_back(aAttributes["IPAddress"]);
        }
    }
    ASSERT_FALSE(aActivity.empty());
    // The first activity change must be the repeater vanishing ("0"), and exactly one return ("1")
    // may follow it.
    EXPECT_EQ(aActivity.front(), "0");
    EXPECT_EQ(std::count(aActivity.begin(), aActivity.end(), "1"), 1) << "it came back";
    EXPECT_GE(aSim->chaosCount(SimFault::RepeaterGone), 1);
    // Every address a repeater reports must begin with the repeater network followed by a dot.
    for (const std::string& aAddress : aAddresses)
        EXPECT_EQ(aAddress.rfind(BvRepeaterNet() + ".", 0), 0u) << aAddress;
}

// Without --chaos nothing is spoiled, and the program takes the rates only with a seed.
TEST(SimChaos, NothingWithoutChaos)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    // Every fault gets a high rate: 6000 for per-minute faults, 1 for per-request faults.
    // Chaos.enabled stays false, so all 20 sign-ins must still succeed and nothing may be
    // recorded.
    for (const SimFaultKind& aKind : SimFaultKinds())
        aOptions.chaos.setRate(aKind.fault, aKind.perMinute ? 6000 : 1);
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    for (int aRequest = 0; aRequest < 20; ++aRequest)
        EXPECT_FALSE(Post(*aSim.server, SIGN_IN).context.empty());
    EXPECT_TRUE(aSim->chaosHistory().empty());

    const std::string aProgram = std::string(BELVANE_BINARY_DIR) + "/belvane-sim";
    // Each argument set must make the program exit with status 2. The sets are: a rate without
    // --chaos, a seed that is not a number, a negative seed, a per-request rate above 1, a
    // negative per-minute rate, and a rate that is not a number.
    for (const char* aArgs : { "--chaos-5xx 0.5", "--chaos x", "--chaos -3", "--chaos 1 --chaos-5xx 2",
                               "--chaos 1 --chaos-reboot -1", "--chaos 1 --chaos-hang y" })
        EXPECT_EQ(WEXITSTATUS(std::system((aProgram + " " + aArgs + " >/dev/null 2>&1").c_str())), 2) << aArgs;
    // grep -q exits with 0 only if the help text names the hostile-name option.
    EXPECT_EQ(WEXITSTATUS(std::system((aProgram + " --help | grep -q -- --chaos-hostile-name").c_str())), 0);
}
