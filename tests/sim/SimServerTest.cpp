// The simulated router's web service, seen from a plain HTTP client on loopback.

#include "BvTestSupport.h"
#include "SimServer.h"
#include "core/BvConfig/BvModels.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace
{
// Content types the client sends: ordinary calls use the first, event polls the second. The log
// test expects the first back exactly as sent.
const char* const WS_TYPE = "application/x-sah-ws-4-call+json; charset=UTF-8";
const char* const EVENT_TYPE = "application/x-sah-event-4-call+json; charset=UTF-8";

// The log test compares the logged body with this text byte for byte, so its exact spelling and
// key order matter.
std::string SignInBody(const std::string& iUser, const std::string& iPassword)
{
    return R"({"service":"sah.Device.Information","method":"createContext","parameters":{"applicationName":"so_sdkut","username":")"
           + iUser + R"(","password":")" + iPassword + R"("}})";
}

// "parameters" goes first and is pasted in as raw JSON text, so callers pass an object string such
// as {"mibs": "dsl"}.
std::string ServiceBody(const std::string& iService, const std::string& iMethod, const std::string& iParameters = "{}")
{
    return R"({"parameters": )" + iParameters + R"(, "service": ")" + iService + R"(", "method": ")" + iMethod + R"("})";
}

// A client that signs in like the program: context identifier in the headers, cookie kept by hand.
struct Client
{
    // The cookie name comes from the server. The 60 s read timeout is longer than the 30 s event
    // holds used below, so a held poll ends because the server answers, not because the client
    // gives up.
    explicit Client(const SimServer& iServer) : http("127.0.0.1", iServer.port()), cookieName(iServer.cookieName())
    {
        http.set_read_timeout(std::chrono::seconds(60));
    }

    // The "X-Sah-Login" authorization marks the createContext call. On HTTP 200 the contextID is
    // kept, and the cookie becomes the Set-Cookie value up to the first ';': "n=v; Path=/" gives
    // "n=v". A refused sign-in has no Set-Cookie, so the cookie becomes empty while the old
    // context stays.
    httplib::Result signIn(const std::string& iUser = "admin", const std::string& iPassword = "admin")
    {
        auto aResult = http.Post("/ws", {{"Authorization", "X-Sah-Login"}}, SignInBody(iUser, iPassword),
                                 "application/x-sah-ws-4-call+json");
        if (aResult && aResult->status == 200)
        {
            // An injected reply can be "not json", so the body is parsed into an optional and used
            // only when it holds an object with "data".
            std::optional<Json> aReply = ParseJson(aResult->body);
            if (aReply && aReply->contains("data"))
                context = (*aReply)["data"]["contextID"];
            std::string aSetCookie = aResult->get_header_value("Set-Cookie");
            cookie = aSetCookie.substr(0, aSetCookie.find(';'));
        }
        return aResult;
    }

    httplib::Result post(const std::string& iBody, const char* iType = WS_TYPE)
    {
        // The context is sent twice, as "X-Sah <context>" in Authorization and as X-Context. The
        // Cookie header is left out when empty, so the no-cookie case sends no cookie at all.
        httplib::Headers aHeaders = {{"Authorization", "X-Sah " + context}, {"X-Context", context}};
        if (!cookie.empty())
            aHeaders.emplace("Cookie", cookie);
        return http.Post("/ws", aHeaders, iBody, iType);
    }

    Json call(const std::string& iService, const std::string& iMethod, const std::string& iParameters = "{}")
    {
        auto aResult = post(ServiceBody(iService, iMethod, iParameters));
        // A transport failure gives a null Json, and lookups on it fail the test's comparisons.
        // Json::parse throws on a non-JSON body, so call is used only where JSON is expected.
        return aResult ? Json::parse(aResult->body) : Json();
    }

    httplib::Client http;
    std::string cookieName;
    std::string context;
    std::string cookie;
};

SimOptions Options(const std::string& iModel = "LB5")
{
    // The 200 ms event hold makes polls that carry no events return quickly.
    SimOptions aOptions = BvLoopbackSimOptions(iModel);
    aOptions.eventHold = std::chrono::milliseconds(200);
    return aOptions;
}

// The expected refusal, compared as a whole object. The info is the service name without
// "sysbus.", as the callers show, e.g. "DeviceInfo".
Json PermissionDenied(const std::string& iInfo)
{
    return Json::parse(R"({"result":{"status":null,"errors":[{"error":13,"description":"Permission denied","info":")"
                       + iInfo + R"("}]}})");
}
}

TEST(SimServer, SignInGivesContextAndCookieOnlyForTheRightAccount)
{
    SimServer aServer(Options());
    ASSERT_TRUE(aServer.start());
    // The cookie name is eight lowercase hex digits followed by "/sessid".
    EXPECT_TRUE(std::regex_match(aServer.cookieName(), std::regex("[0-9a-f]{8}/sessid")));

    struct Case { const char* user; const char* password; bool accepted; };
    // Only admin/admin is accepted. A wrong password, a wrong user and an empty pair are each
    // refused.
    const Case CASES[] = {{"admin", "admin", true}, {"admin", "wrong", false}, {"root", "admin", false}, {"", "", false}};
    int aAccepted = 0;
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(std::string(aCase.user) + "/" + aCase.password);
        Client aClient(aServer);
        auto aResult = aClient.signIn(aCase.user, aCase.password);
        ASSERT_TRUE(aResult);
        // Refusals are also HTTP 200; the error is carried only in the body.
        EXPECT_EQ(aResult->status, 200);
        Json aReply = Json::parse(aResult->body);
        if (aCase.accepted)
        {
            ++aAccepted;
            EXPECT_EQ(aReply["status"], 0);
            EXPECT_EQ(aReply["data"]["username"], "admin");
            EXPECT_EQ(aReply["data"]["groups"], "http,admin");
            EXPECT_FALSE(aClient.context.empty());
            EXPECT_TRUE(aServer.isContextValid(aClient.context));
            // The kept cookie must start with the server's cookie name followed by '='.
            EXPECT_EQ(aClient.cookie.rfind(aServer.cookieName() + "=", 0), 0u);
            EXPECT_NE(aResult->get_header_value("Set-Cookie").find("Path=/"), std::string::npos);
        }
        else
        {
            EXPECT_FALSE(aReply.contains("data"));
            EXPECT_FALSE(aReply.contains("result"));
            EXPECT_EQ(aReply["errors"][0]["error"], 13);
            EXPECT_FALSE(aResult->has_header("Set-Cookie"));
        }
    }
    // Only accepted sign-ins create a context, so the count equals the single accepted case.
    EXPECT_EQ(aServer.contextsCreated(), aAccepted);
}

TEST(SimServer, CallsNeedBothTheContextAndItsCookie)
{
    SimServer aServer(Options());
    ASSERT_TRUE(aServer.start());
    // Two sign-ins give two separate context and cookie pairs, needed for the case that pairs one
    // context with the other's cookie.
    Client aFirst(aServer), aSecond(aServer);
    ASSERT_TRUE(aFirst.signIn());
    ASSERT_TRUE(aSecond.signIn());

    struct Case { const char* what; std::string context; std::string cookie; bool allowed; };
    // Each refused case breaks one part of the matching pair. A context that is valid but paired
    // with the wrong cookie is refused as well.
    const Case CASES[] = {
        {"context and cookie", aFirst.context, aFirst.cookie, true},
        {"no context", "", aFirst.cookie, false},
        {"no cookie", aFirst.context, "", false},
        {"another context's cookie", aFirst.context, aSecond.cookie, false},
        {"made-up context", "bogus", aFirst.cookie, false},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.what);
        Client aClient(aServer);
        aClient.context = aCase.context;
        aClient.cookie = aCase.cookie;
        // The program's check request names the service without "sysbus.".
        auto aResult = aClient.post(R"({"service":"Time", "method":"getTime", "parameters":{}})");
        ASSERT_TRUE(aResult);
        Json aReply = Json::parse(aResult->body);
        if (aCase.allowed)
            EXPECT_EQ(aReply["result"]["status"], true);
        else
            EXPECT_EQ(aReply, PermissionDenied("Time"));
    }
}

TEST(SimServer, ReleasedAndInvalidatedContextsAreRefused)
{
    SimServer aServer(Options());
    ASSERT_TRUE(aServer.start());
    Client aClient(aServer), aOther(aServer);
    ASSERT_TRUE(aClient.signIn());
    ASSERT_TRUE(aOther.signIn());

    // The context releases itself. Only this context becomes invalid; the other keeps working.
    Json aRelease = aClient.call("sah.Device.Information", "releaseContext", R"({"applicationName": "so_sdkut"})");
    EXPECT_FALSE(aRelease["result"].contains("errors"));
    EXPECT_EQ(aServer.contextsReleased(), 1);
    EXPECT_FALSE(aServer.isContextValid(aClient.context));
    EXPECT_EQ(aClient.call("sysbus.DeviceInfo", "get"), PermissionDenied("DeviceInfo"));
    EXPECT_EQ(aOther.call("sysbus.DeviceInfo", "get")["result"]["status"]["ProductClass"], "Livebox Fibre");

    // invalidateContexts drops every context without counting releases, so the release count stays
    // at one.
    aServer.invalidateContexts();
    EXPECT_FALSE(aServer.isContextValid(aOther.context));
    EXPECT_EQ(aOther.call("sysbus.DeviceInfo", "get"), PermissionDenied("DeviceInfo"));
    EXPECT_EQ(aServer.contextsReleased(), 1);
    // A fresh sign-in after the invalidation gives a working context again.
    ASSERT_TRUE(aOther.signIn());
    EXPECT_EQ(aOther.call("sysbus.Time", "getTime")["result"]["status"], true);
}

TEST(SimServer, ContextsStopWorkingOnceExpired)
{
    struct Case { std::chrono::milliseconds lifetime; bool allowed; };
    // Ten minutes outlasts the test. For the 50 ms lifetime the test sleeps three times as long,
    // 150 ms, so that context has surely expired.
    for (const Case& aCase : {Case {std::chrono::minutes(10), true}, Case {std::chrono::milliseconds(50), false}})
    {
        SCOPED_TRACE(aCase.lifetime.count());
        SimOptions aOptions = Options();
        aOptions.expireContexts = aCase.lifetime;
        SimServer aServer(aOptions);
        ASSERT_TRUE(aServer.start());
        Client aClient(aServer);
        ASSERT_TRUE(aClient.signIn());
        if (!aCase.allowed)
            std::this_thread::sleep_for(aCase.lifetime * 3);
        EXPECT_EQ(aServer.isContextValid(aClient.context), aCase.allowed);
        if (aCase.allowed)
            EXPECT_EQ(aClient.call("sysbus.DeviceInfo", "get")["result"]["status"]["ProductClass"], "Livebox Fibre");
        else
        {
            EXPECT_EQ(aClient.call("sysbus.DeviceInfo", "get"), PermissionDenied("DeviceInfo"));
            // An expired context is refused on the event channel too, with the error under
            // "result".
            auto aEvent = aClient.post(R"({"events": ["Devices.Device"]})", EVENT_TYPE);
            ASSERT_TRUE(aEvent);
            EXPECT_EQ(Json::parse(aEvent->body)["result"]["errors"][0]["error"], 13);
        }
    }
}

TEST(SimServer, RefusedSignInsInARowLockSignInForAWhile)
{
    SimOptions aOptions = Options();
    // Two refusals in a row lock sign-in for ten minutes.
    aOptions.lockout = 2;
    aOptions.lockoutTime = std::chrono::minutes(10);
    SimServer aServer(aOptions);
    ASSERT_TRUE(aServer.start());

    // A good sign-in between two refusals starts the count again.
    for (const char* aPassword : {"wrong", "admin", "wrong"})
        EXPECT_EQ(Client(aServer).signIn("admin", aPassword)->status, 200);
    EXPECT_EQ(Json::parse(Client(aServer).signIn()->body)["status"], 0);
    // No lockout has happened yet.
    EXPECT_EQ(aServer.lockedOutSignIns(), 0);

    // Two refusals in a row now reach the limit of two. Neither of them counts as a locked-out
    // sign-in.
    for (int aTry = 0; aTry < 2; ++aTry)
        EXPECT_EQ(Json::parse(Client(aServer).signIn("admin", "wrong")->body)["errors"][0]["error"], 13);
    // Locked: even the right password gets the lockout answer, and no context is made.
    const int aCreated = aServer.contextsCreated();
    for (const char* aPassword : {"admin", "wrong"})
    {
        SCOPED_TRACE(aPassword);
        Client aClient(aServer);
        auto aResult = aClient.signIn("admin", aPassword);
        ASSERT_TRUE(aResult);
        EXPECT_EQ(aResult->status, 200);
        EXPECT_FALSE(aResult->has_header("Set-Cookie"));
        Json aReply = Json::parse(aResult->body);
        EXPECT_TRUE(aReply["status"].is_null());
        EXPECT_FALSE(aReply.contains("data"));
        const Json& aError = aReply["errors"][0];
        // While the lock holds, the right password gets the same answer as a wrong one.
        EXPECT_EQ(aError["error"], SIM_ERROR_LOCKED_OUT);
        // 600 is the ten-minute lockoutTime expressed in seconds.
        EXPECT_EQ(aError["description"], "too many failed login attempts, wait 600s");
        EXPECT_EQ(aError["waittime"], 600);
        // The first key must be "error"; this check relies on Json keeping keys in the order the
        // server wrote them.
        EXPECT_EQ(aError.begin().key(), "error");
    }
    EXPECT_EQ(aServer.contextsCreated(), aCreated);
    // Only the two attempts made during the lock are counted, not the refusals that caused it.
    EXPECT_EQ(aServer.lockedOutSignIns(), 2);
}

TEST(SimServer, SignInLockEndsAfterItsTime)
{
    SimOptions aOptions = Options();
    // One refusal locks sign-in for 50 ms. The 150 ms sleep outlasts the lock, so the right
    // password is accepted again.
    aOptions.lockout = 1;
    aOptions.lockoutTime = std::chrono::milliseconds(50);
    SimServer aServer(aOptions);
    ASSERT_TRUE(aServer.start());
    EXPECT_EQ(Json::parse(Client(aServer).signIn("admin", "wrong")->body)["errors"][0]["error"], 13);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Client aClient(aServer);
    EXPECT_EQ(Json::parse(aClient.signIn()->body)["status"], 0);
    EXPECT_TRUE(aServer.isContextValid(aClient.context));
}

TEST(SimServer, TimeDeviceInfoAndUnknownObjectsPerModel)
{
    struct Case { const char* model; const char* productClass; };
    // Each model reports its own product class, which maps back to the model name.
    for (const Case& aCase : {Case {"LB5", "Livebox Fibre"}, Case {"LB6", "Livebox 6"}})
    {
        SCOPED_TRACE(aCase.model);
        SimServer aServer(Options(aCase.model));
        ASSERT_TRUE(aServer.start());
        Client aClient(aServer);
        ASSERT_TRUE(aClient.signIn());

        Json aTime = aClient.call("sysbus.Time", "getTime");
        EXPECT_EQ(aTime["result"]["status"], true);
        // The time text has a three-letter day, a two-digit day of month, a three-letter month, a
        // four-digit year, hh:mm:ss, then "GMT" with a signed four-digit offset.
        EXPECT_TRUE(std::regex_match(aTime["result"]["data"]["time"].get<std::string>(),
                                     std::regex(R"([A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d GMT[+-]\d{4})")));

        Json aInfo = aClient.call("sysbus.DeviceInfo", "get")["result"]["status"];
        EXPECT_EQ(aInfo["ProductClass"], aCase.productClass);
        EXPECT_EQ(LiveboxModelOf(aInfo["ProductClass"].get<std::string>()), aCase.model);
        // "Manufacturer" is the first key, which relies on key order being kept as written.
        EXPECT_EQ(aInfo.begin().key(), "Manufacturer");
        // BaseMAC is the router MAC of the simulated network.
        EXPECT_EQ(aInfo["BaseMAC"], aServer.network().routerMac());
        // The reply must not contain the text "REDACTED" anywhere.
        EXPECT_EQ(aInfo.dump().find("REDACTED"), std::string::npos);

        // An unknown object gives the not-found error, with the object path (without "sysbus.") as
        // info.
        Json aUnknown = aClient.call("sysbus.NeMo.Intf.dsl0", "getMIBs", R"({"mibs": "dsl"})");
        EXPECT_EQ(aUnknown, Json::parse(R"({"result":{"status":null,"errors":[{"error":196618,)"
                                        R"("description":"Object or parameter not found","info":"NeMo.Intf.dsl0"}]}})"));
        // An unknown method on a known object gives the same not-found code.
        EXPECT_EQ(aClient.call("sysbus.DeviceInfo", "noSuchMethod")["result"]["errors"][0]["error"], 196618);
    }
}

TEST(SimServer, DeviceCallsKeepTheColonsOfTheMac)
{
    SimServer aServer(Options());
    ASSERT_TRUE(aServer.start());
    Client aClient(aServer);
    ASSERT_TRUE(aClient.signIn());
    const SimDevice& aDevice = aServer.network().devices().front();
    // The device key contains colons and goes into the path as it is; the reply must carry the
    // same key back.
    Json aReply = aClient.call("sysbus.Devices.Device." + aDevice.key, "get");
    EXPECT_EQ(aReply["result"]["status"]["Key"], aDevice.key);
    // An unknown MAC is refused, and its info keeps the colons of the path.
    EXPECT_EQ(aClient.call("sysbus.Devices.Device.00:00:00:00:00:00", "get")["result"]["errors"][0]["info"],
              "Devices.Device.00:00:00:00:00:00");
}

TEST(SimServer, StationStatsPerInterfaceOfEachModel)
{
    for (const char* aModel : {"LB5", "LB6"})
    {
        SCOPED_TRACE(aModel);
        SimServer aServer(Options(aModel));
        ASSERT_TRUE(aServer.start());
        Client aClient(aServer);
        ASSERT_TRUE(aClient.signIn());
        // Every interface of the model's own table is tried, so each interface type is covered.
        for (const NetIntf& aIntf : std::string(aModel) == "LB6" ? std::span<const NetIntf>(NET_INTF_LB6)
                                                                  : std::span<const NetIntf>(NET_INTF_LB5))
        {
            std::string aKey(aIntf.Key);
            SCOPED_TRACE(aKey);
            Json aReply = aClient.call("sysbus.NeMo.Intf." + aKey, "getStationStats");
            // "wif" interfaces list their stations. Each station's MAC must belong to an active
            // device on that interface. "wig" gives an empty array, and any other type gives the
            // not-found error.
            if (aIntf.Type == "wif")
            {
                const Json& aStations = aReply["result"]["status"];
                ASSERT_TRUE(aStations.is_array());
                EXPECT_FALSE(aStations.empty());
                for (const Json& aStation : aStations)
                {
                    const SimDevice* aDevice = aServer.network().findDevice(aStation["MACAddress"]);
                    ASSERT_NE(aDevice, nullptr);
                    EXPECT_EQ(aDevice->interfaceKey, aKey);
                    EXPECT_TRUE(aDevice->active);
                    EXPECT_TRUE(aStation["TxBytes"].is_number_integer());
                }
            }
            else if (aIntf.Type == "wig")
                EXPECT_EQ(aReply["result"]["status"], Json::array());
            else
                EXPECT_EQ(aReply["result"]["errors"][0]["error"], 196618);
        }
    }
}

TEST(SimServer, IconsForEveryDeviceTypeAndNotFoundOtherwise)
{
    SimServer aServer(Options());
    ASSERT_TRUE(aServer.start());
    // Icons are fetched without a context or cookie, showing they need no sign-in.
    httplib::Client aHttp("127.0.0.1", aServer.port());
    std::map<std::string, std::string> aPictures;
    for (const DeviceType& aType : DEVICE_TYPES)
    {
        std::string aFile(aType.Icon);
        auto aResult = aHttp.Get(("/assets/common/images/app_conf/" + aFile).c_str());
        ASSERT_TRUE(aResult) << aFile;
        EXPECT_EQ(aResult->status, 200) << aFile;
        // A PNG file starts with one byte followed by "PNG", so bytes 1 to 3 identify the format.
        EXPECT_EQ(aResult->body.substr(1, 3), "PNG") << aFile;
        aPictures[aFile] = aResult->body;
    }
    // The map holds one body per file name. The set of bodies is the same size only if no two
    // icons share the same bytes.
    std::set<std::string> aDistinct;
    for (const auto& [aFile, aPng] : aPictures)
        aDistinct.insert(aPng);
    EXPECT_EQ(aDistinct.size(), aPictures.size());
    // An unknown icon name and a path outside app_conf both give 404.
    for (const char* aPath : {"/assets/common/images/app_conf/e_nothing.png", "/assets/common/images/other.png"})
        EXPECT_EQ(aHttp.Get(aPath)->status, 404) << aPath;
}

TEST(SimServer, EventPollIsHeldAndCarriesPushedEvents)
{
    SimOptions aOptions = Options();
    aOptions.eventHold = std::chrono::milliseconds(200);
    SimServer aServer(aOptions);
    ASSERT_TRUE(aServer.start());
    Client aClient(aServer);
    ASSERT_TRUE(aClient.signIn());

    // Nothing happens: the hold runs out, the reply opens a channel and ends with "null".
    auto aFirst = aClient.post(R"({"events": ["Devices.Device"]})", EVENT_TYPE);
    ASSERT_TRUE(aFirst);
    // The body is a JSON object followed directly by "null", so the last four characters are cut
    // off before parsing.
    ASSERT_GE(aFirst->body.size(), 4u);
    EXPECT_EQ(aFirst->body.substr(aFirst->body.size() - 4), "null");
    Json aEmpty = Json::parse(aFirst->body.substr(0, aFirst->body.size() - 4));
    // "channelid" must be the first key of the reply.
    EXPECT_EQ(aEmpty.begin().key(), "channelid");
    EXPECT_EQ(aEmpty["events"], Json::array());
    long aChannel = aEmpty["channelid"];
    // The channel id is sent back as a string, and the reply keeps the same number because this
    // channel was opened by the first poll.
    auto aSecond = aClient.post(R"({"events": ["Devices.Device"], "channelid": ")" + std::to_string(aChannel) + "\"}",
                                EVENT_TYPE);
    ASSERT_TRUE(aSecond);
    EXPECT_EQ(Json::parse(aSecond->body.substr(0, aSecond->body.size() - 4))["channelid"], aChannel);

    // Without a context the channel is refused.
    Client aStranger(aServer);
    // A client with no context and no cookie is refused, with the error under "result".
    EXPECT_EQ(Json::parse(aStranger.post(R"({"events": ["Devices.Device"]})", EVENT_TYPE)->body)["result"]["errors"][0]["error"], 13);
}

TEST(SimServer, PendingEventPollWakesOnPushWhileOtherCallsAreServed)
{
    SimOptions aOptions = Options();
    // A 30 s hold means only the push can end the poll within the test, well inside the client's
    // 60 s timeout.
    aOptions.eventHold = std::chrono::seconds(30);
    SimServer aServer(aOptions);
    ASSERT_TRUE(aServer.start());
    Client aPoller(aServer);
    ASSERT_TRUE(aPoller.signIn());
    // This client shares the poller's context and cookie but uses its own httplib client, so its
    // calls go over a separate connection.
    Client aOther(aServer);
    aOther.context = aPoller.context;
    aOther.cookie = aPoller.cookie;

    const Json aEvent = Json::parse(R"({"data":{"handler":"Devices.Device.AA:BB:CC:DD:EE:FF",)"
                                    R"("object":{"reason":"Statistics","attributes":{"RxBytes":1}}}})");
    std::string aBody;
    std::thread aPoll([&] {
        auto aResult = aPoller.post(R"({"events": ["Devices.Device"], "channelid": "40"})", EVENT_TYPE);
        if (aResult)
            aBody = aResult->body;
    });
    // Wait until the poll has arrived, then show that other calls are still answered.
    auto aPolled = [&] {
        // The sign-in body has no "channelid", so the first recorded request containing it is the
        // held poll.
        for (const SimRequest& aRequest : aServer.requests())
            if (aRequest.body.find("channelid") != std::string::npos)
                return true;
        return false;
    };
    while (!aPolled())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Three calls are answered while the poll is still held, showing that a held poll does not
    // block other requests.
    for (int aCall = 0; aCall < 3; ++aCall)
        EXPECT_EQ(aOther.call("sysbus.Time", "getTime")["result"]["status"], true);
    aServer.pushEvent(aEvent);
    aPoll.join();

    ASSERT_GE(aBody.size(), 4u);
    Json aReply = Json::parse(aBody.substr(0, aBody.size() - 4));
    // Channel 40 was never opened: the router opens a channel of its own choosing instead.
    EXPECT_NE(aReply["channelid"], 40);
    EXPECT_EQ(aReply["events"], Json::array({aEvent}));
}

// A reboot: the reply goes out, then the router refuses connections and drops the poll it held; once
// back, it answers again with every context and event channel of before gone.
TEST(SimServer, RebootRefusesConnectionsThenEveryContextIsInvalid)
{
    // The long hold keeps the second poll pending until the reboot. The 1.5 s reboot time sets how
    // long connections are refused.
    SimOptions aOptions = Options();
    aOptions.eventHold = std::chrono::seconds(30);
    aOptions.rebootTime = std::chrono::milliseconds(1500);
    SimServer aServer(aOptions);
    ASSERT_TRUE(aServer.start());
    Client aClient(aServer);
    ASSERT_TRUE(aClient.signIn());
    // The event is pushed before the channel opens, so the opening poll has an event to carry. Its
    // body is cut after the last '}' to parse the object without the text that follows.
    aServer.pushEvent(Json::parse(R"({"data": {"handler": "x"}})"));
    auto aOpened = aClient.post(R"({"events": ["Devices.Device"]})", EVENT_TYPE);
    ASSERT_TRUE(aOpened);
    const long aChannel = Json::parse(aOpened->body.substr(0, aOpened->body.rfind('}') + 1))["channelid"];

    Client aPoller(aServer);
    aPoller.context = aClient.context;
    aPoller.cookie = aClient.cookie;
    bool aPolled = true;
    std::thread aPoll([&] { aPolled = static_cast<bool>(aPoller.post(R"({"events": ["Devices.Device"], "channelid": "40"})", EVENT_TYPE)); });
    // The three requests are the sign-in, the opening poll and the held poll, so the held poll has
    // reached the server before the reboot.
    while (aServer.requests().size() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // The reboot call itself is answered, and the server reports itself down right after.
    EXPECT_EQ(aClient.call("sysbus.NMC", "reboot", R"({"reason": "GUI_Reboot"})")["result"]["status"], true);
    const auto aRebooted = std::chrono::steady_clock::now();
    EXPECT_TRUE(aServer.isDown());
    aPoll.join();
    EXPECT_FALSE(aPolled) << "the held poll loses its connection without an answer";

    // Refused while down: a new connection, and the sign-in the program would try. The listening
    // socket closes on the simulator's own thread just after the answer to the reboot: a connection
    // made in that moment is cut without an answer, then connections are refused.
    httplib::Error aError = httplib::Error::Success;
    // A connection made while the listening socket is closing gets no answer, which shows as a
    // read error. The loop retries until a connection is refused, but only within the reboot time.
    do
    {
        Client aLate(aServer);
        auto aRefused = aLate.signIn();
        ASSERT_FALSE(aRefused) << "nothing is answered while the router is down";
        aError = aRefused.error();
    } while (aError == httplib::Error::Read && std::chrono::steady_clock::now() - aRebooted < aOptions.rebootTime);
    EXPECT_EQ(aError, httplib::Error::Connection);
    // The refusal must be seen before the reboot time runs out, so the server really was down.
    EXPECT_LT(std::chrono::steady_clock::now() - aRebooted, aOptions.rebootTime);

    // Back after the reboot time (and the idle connections' end): the old context is unknown.
    Client aAfter(aServer);
    bool aBack = false;
    // The client retries every 50 ms for up to 20 s, since idle connections can outlast the reboot
    // time.
    while (!(aBack = static_cast<bool>(aAfter.signIn())) && std::chrono::steady_clock::now() - aRebooted < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(aBack) << "the router comes back";
    EXPECT_GE(std::chrono::steady_clock::now() - aRebooted, aOptions.rebootTime);
    EXPECT_FALSE(aServer.isDown());
    EXPECT_EQ(aClient.call("sysbus.DeviceInfo", "get"), PermissionDenied("DeviceInfo"));
    // The reboot object answers get with three entries.
    EXPECT_EQ(aAfter.call("sysbus.NMC.Reboot.Reboot", "get")["result"]["status"].size(), 3u);
    // A new event is pushed after the reboot. Asking for the old channel id gives a new channel
    // carrying only this event, not the "x" pushed before the reboot.
    aServer.pushEvent(Json::parse(R"({"data": {"handler": "y"}})"));
    auto aReopened = aAfter.post(R"({"events": ["Devices.Device"], "channelid": ")" + std::to_string(aChannel) + "\"}",
                                 EVENT_TYPE);
    ASSERT_TRUE(aReopened);
    const Json aReply = Json::parse(aReopened->body.substr(0, aReopened->body.rfind('}') + 1));
    EXPECT_NE(aReply["channelid"], aChannel) << "the channel went with the reboot";
    EXPECT_EQ(aReply["events"], Json::parse(R"([{"data": {"handler": "y"}}])"));
}

TEST(SimServer, InjectedRepliesAndDelaysAreCountedPerPath)
{
    SimServer aServer(Options());
    ASSERT_TRUE(aServer.start());
    Client aClient(aServer);
    ASSERT_TRUE(aClient.signIn());

    // Injections are keyed by the service path without "sysbus.". DeviceInfo:get answers 500
    // "oops" twice, and Time:getTime is delayed 50 ms once.
    aServer.injectReply("DeviceInfo:get", 500, "oops", 2);
    aServer.injectDelay("Time:getTime", std::chrono::milliseconds(50), 1);
    for (int aCall = 0; aCall < 2; ++aCall)
    {
        auto aResult = aClient.post(ServiceBody("sysbus.DeviceInfo", "get"));
        ASSERT_TRUE(aResult);
        EXPECT_EQ(aResult->status, 500);
        EXPECT_EQ(aResult->body, "oops");
    }
    // The injection's count is used up, so the normal reply returns.
    EXPECT_TRUE(aClient.call("sysbus.DeviceInfo", "get")["result"]["status"].is_object());
    EXPECT_EQ(aClient.call("sysbus.Time", "getTime")["result"]["status"], true);

    // A lasting injection replaces even the sign-in, until cleared.
    aServer.injectReply("sah.Device.Information:createContext", 200, "not json");
    for (int aCall = 0; aCall < 2; ++aCall)
        EXPECT_EQ(Client(aServer).signIn()->body, "not json");
    aServer.clearInjections();
    // Once injections are cleared, sign-in works again.
    EXPECT_EQ(Json::parse(Client(aServer).signIn()->body)["status"], 0);
}

TEST(SimServer, ListensOnlyOnLoopback)
{
    struct Case { const char* listen; bool starts; };
    // Any 127.x address and "localhost" start. Wildcard, private and IPv6 loopback addresses are
    // refused, as is a port above 65535.
    const Case CASES[] = {{"127.0.0.1:0", true}, {"127.0.0.9:0", true},  {"localhost:0", true},
                          {"0.0.0.0:0", false},  {"192.168.1.1:0", false}, {"10.0.0.1:0", false},
                          {"::1:0", false},       {"127.0.0.1:99999", false}};
    for (const Case& aCase : CASES)
    {
        SimOptions aOptions = Options();
        aOptions.listen = aCase.listen;
        SimServer aServer(aOptions);
        EXPECT_EQ(aServer.start(), aCase.starts) << aCase.listen;
        if (aCase.starts)
        {
            // Even for "localhost" the base URL starts with a numeric 127.0.0. address.
            EXPECT_EQ(aServer.baseUrl().rfind("http://127.0.0.", 0), 0u);
        }
    }
}

TEST(SimServer, LogFileHasOneLinePerRequestWithTheExactBody)
{
    BvScratchDir aScratch;
    ASSERT_TRUE(aScratch.isReady());
    const std::filesystem::path aLog = aScratch.file("requests.jsonl");
    SimOptions aOptions = Options();
    aOptions.logFile = aLog.string();
    {
        SimServer aServer(aOptions);
        ASSERT_TRUE(aServer.start());
        Client aClient(aServer);
        ASSERT_TRUE(aClient.signIn());
        const std::string aBody = ServiceBody("sysbus.Devices", "get", R"({"expression": "caf\u00e9"})");
        ASSERT_TRUE(aClient.post(aBody));
        aClient.http.Get("/assets/common/images/app_conf/e_mobile.png");

        std::vector<SimRequest> aRequests = aServer.requests();
        std::ifstream aFile(aLog);
        std::vector<Json> aLines;
        for (std::string aLine; std::getline(aFile, aLine);)
            aLines.push_back(Json::parse(aLine));
        // The three lines are the sign-in, the call and the icon GET, in that order.
        ASSERT_EQ(aLines.size(), 3u);
        ASSERT_EQ(aRequests.size(), 3u);
        for (std::size_t aPos = 0; aPos < aLines.size(); ++aPos)
        {
            EXPECT_EQ(aLines[aPos]["method"], aRequests[aPos].method);
            EXPECT_EQ(aLines[aPos]["path"], aRequests[aPos].path);
            EXPECT_EQ(aLines[aPos]["body"], aRequests[aPos].body);
        }
        // The sign-in carries the login authorization. The call carries the context, cookie and
        // content type exactly as sent.
        EXPECT_EQ(aLines[0]["headers"]["Authorization"], "X-Sah-Login");
        EXPECT_EQ(aLines[0]["body"], SignInBody("admin", "admin"));
        EXPECT_EQ(aLines[1]["body"], aBody);
        EXPECT_EQ(aLines[1]["headers"]["X-Context"], aClient.context);
        EXPECT_EQ(aLines[1]["headers"]["Cookie"], aClient.cookie);
        EXPECT_EQ(aLines[1]["headers"]["Content-Type"], WS_TYPE);
        EXPECT_EQ(aLines[2]["method"], "GET");

        // clearRequests empties the in-memory list of recorded requests.
        aServer.clearRequests();
        EXPECT_TRUE(aServer.requests().empty());
    }
}

TEST(SimServer, TestsStartOneOnAFreePortBesideADeadOne)
{
    BvDeadPort aDead;
    ASSERT_GT(aDead.port(), 0);
    SimOptions aOptions = Options();
    aOptions.listen = "127.0.0.9:" + std::to_string(aDead.port());
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    EXPECT_NE(aSim->port(), aDead.port());
    EXPECT_EQ(aSim.url, "http://127.0.0.9:" + std::to_string(aSim->port()) + "/");
    // A 404 for an unknown path shows that the sim, not some other listener, answers on the new
    // port.
    auto aAnswer = httplib::Client("127.0.0.9", aSim->port()).Get("/nothing");
    ASSERT_TRUE(aAnswer);
    EXPECT_EQ(aAnswer->status, 404);

    // Nobody answers on the dead port, nor on a port bound and let go.
    for (int aPort : {aDead.port(), BvClosedPort()})
        EXPECT_FALSE(httplib::Client("127.0.0.1", aPort).Get("/")) << aPort;
}

TEST(SimServer, ManyConcurrentCallsAreAllAnswered)
{
    SimServer aServer(Options());
    ASSERT_TRUE(aServer.start());
    Client aSignIn(aServer);
    ASSERT_TRUE(aSignIn.signIn());
    // Eight threads make ten calls each, all on one shared context, so every call succeeding gives
    // 80.
    std::atomic<int> aGood {0};
    std::vector<std::thread> aThreads;
    for (int aThread = 0; aThread < 8; ++aThread)
        aThreads.emplace_back([&] {
            Client aClient(aServer);
            aClient.context = aSignIn.context;
            aClient.cookie = aSignIn.cookie;
            for (int aCall = 0; aCall < 10; ++aCall)
                if (aClient.call("sysbus.Devices", "get")["result"]["status"].is_array())
                    ++aGood;
        });
    for (std::thread& aThread : aThreads)
        aThread.join();
    EXPECT_EQ(aGood, 80);
}

TEST(SimProgram, RefusesBadOptionsAndForeignAddresses)
{
    const std::string aProgram = std::string(BELVANE_BINARY_DIR) + "/belvane-sim";
    // Each case is a foreign address, unknown model, non-number, negative value, unknown option or
    // missing value, and each must exit with status 2.
    const char* const CASES[] = {"--listen 0.0.0.0:8080", "--listen 192.168.1.10:80", "--model LB7", "--devices many",
                                 "--event-hold -1", "--frobnicate 1", "--listen",
                                 "--lockout -1", "--lockout x", "--expire-contexts soon"};
    for (const char* aArgs : CASES)
    {
        // std::system returns a wait status. WIFEXITED checks that the program exited normally
        // rather than being killed by a signal.
        int aStatus = std::system((aProgram + " " + aArgs + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(aStatus)) << aArgs;
        EXPECT_EQ(WEXITSTATUS(aStatus), 2) << aArgs;
    }
    // "--help" exits with status 0.
    EXPECT_EQ(WEXITSTATUS(std::system((aProgram + " --help >/dev/null").c_str())), 0);
}
