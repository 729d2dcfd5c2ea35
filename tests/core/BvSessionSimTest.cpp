// The router session against the simulator on a loopback port: sign-in and its saved state,
// the exact wire form, reply reading, threads, close and abort.
#include "core/BvConfig/BvConf.h"
#include "core/BvSession/BvCancel.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"
#include "BvTextLines.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <future>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;

namespace
{
constexpr const char* PASSWORD = "pa\"ss\\w\xc3\xb6rd";

// Reads the whole file as bytes. A missing or unreadable file gives an empty string, because the
// stream iterator then ends at once. Tests that compare states therefore get "" rather than an
// exception.
std::string ReadFile(const std::string& iPath)
{
    std::ifstream aFile(iPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(aFile), {});
}

// Gives "(absent)" when the recorded request lacks the header, so an assertion can tell a missing
// header from an empty one. The lookup matches the name exactly as the simulator stored it.
std::string Header(const SimRequest& iRequest, const std::string& iName)
{
    const auto aIt = iRequest.headers.find(iName);
    return aIt == iRequest.headers.end() ? std::string("(absent)") : aIt->second;
}

// A simulator with a password that needs escaping, and the configuration that matches it.
class BvSessionSim : public ::testing::Test
{
protected:
    // Each test gets its own simulator on a loopback port chosen by the system (port 0). Event
    // polls are held up to thirty seconds, so a long poll stays pending while other requests run.
    void SetUp() override
    {
        _sim = std::make_unique<SimServer>(SimOptions { .listen = "127.0.0.1:0", .password = PASSWORD, .eventHold = 30s });
        ASSERT_TRUE(_sim->start());
        BvConf::LiveboxURL = _sim->baseUrl();
        BvConf::LiveboxUser = "admin";
        BvConf::LiveboxPassword = PASSWORD;
        // The test name makes the state file path differ per test. Removing the file first means
        // no test starts from a context that another test saved.
        _name = std::string("BvSessionSimTest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove(BvSession(std::nullopt, _name).stateFilePath());
    }

    // BvConf is global, so the URL and password are put back for the tests that follow. The state
    // file goes too, so it cannot leak into a rerun.
    void TearDown() override
    {
        std::filesystem::remove(BvSession(std::nullopt, _name).stateFilePath());
        BvConf::LiveboxURL = LIVEBOX_URL;
        BvConf::LiveboxPassword = LIVEBOX_PASSWORD;
    }

    // A fresh session with the same name reads the same state file, which is how these tests model
    // a second start of the program.
    std::unique_ptr<BvSession> session() { return std::make_unique<BvSession>(std::nullopt, _name); }

    std::unique_ptr<SimServer> _sim;
    std::string _name;
};
}

TEST_F(BvSessionSim, WireFormOfSignInAndRequest)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    ASSERT_NE(aSession->request("DeviceInfo:get"), nullptr);

    const std::vector<SimRequest> aRequests = _sim->requests();
    // Three requests in order: createContext, then the check sent under the new context, then the
    // get. So signin(true) here costs exactly two requests.
    ASSERT_EQ(aRequests.size(), 3u);
    const SimRequest& aCreate = aRequests[0];
    EXPECT_EQ(aCreate.method, "POST");
    EXPECT_EQ(aCreate.path, "/ws");
    EXPECT_EQ(aCreate.body, R"({"service":"sah.Device.Information","method":"createContext","parameters":)"
                            R"({"applicationName":"so_sdkut","username":"admin","password":"pa\"ss\\w\u00f6rd"}})");
    // The sign-in request carries the login marker as its Authorization and no X-Context, because
    // no context exists yet.
    EXPECT_EQ(Header(aCreate, "Accept"), "*/*");
    EXPECT_EQ(Header(aCreate, "Authorization"), "X-Sah-Login");
    EXPECT_EQ(Header(aCreate, "Content-Type"), "application/x-sah-ws-4-call+json");
    EXPECT_EQ(Header(aCreate, "X-Context"), "(absent)");

    const SimRequest& aCheck = aRequests[1];
    // The check is the first request under the context. It carries the context twice, as X-Context
    // and as "X-Sah <context>", along with the cookie the simulator set on the sign-in reply.
    EXPECT_EQ(aCheck.body, CHECK_BODY);
    const std::string aContext = Header(aCheck, "X-Context");
    EXPECT_TRUE(_sim->isContextValid(aContext));
    EXPECT_EQ(Header(aCheck, "Authorization"), "X-Sah " + aContext);
    EXPECT_EQ(Header(aCheck, "Content-Type"), "application/x-sah-ws-4-call+json; charset=UTF-8");
    EXPECT_NE(Header(aCheck, "Cookie").find(_sim->cookieName() + "="), std::string::npos);

    const SimRequest& aGet = aRequests[2];
    // After sign-in, bodies use ", " and ": " separators and the key order parameters, service,
    // method, unlike the compact createContext body. The comparison is byte for byte, so changing
    // either form fails here.
    EXPECT_EQ(aGet.body, R"({"parameters": {}, "service": "sysbus.DeviceInfo", "method": "get"})");
    EXPECT_EQ(Header(aGet, "X-Context"), aContext);
    // The get reuses the check's cookie header unchanged, so the cookie is kept for the life of
    // the session.
    EXPECT_EQ(Header(aGet, "Cookie"), Header(aCheck, "Cookie"));
}

// What the simulator's --log file shows of the same exchange: the bodies exactly as they were sent.
TEST_F(BvSessionSim, LogFileShowsTheBodiesByteForByte)
{
    const std::filesystem::path aLog = std::filesystem::temp_directory_path() / (_name + ".log");
    // The log file is removed first, so lines from an earlier run cannot be counted with this one.
    std::filesystem::remove(aLog);
    // A second simulator with a log file. Only the URL is moved to it; TearDown moves it back.
    SimServer aSim(SimOptions { .listen = "127.0.0.1:0", .password = PASSWORD, .logFile = aLog.string() });
    ASSERT_TRUE(aSim.start());
    BvConf::LiveboxURL = aSim.baseUrl();
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    ASSERT_NE(aSession->request("DeviceInfo:get"), nullptr);
    // Stopping the simulator before reading means no further exchange can add lines.
    aSim.stop();

    std::vector<std::string> aBodies;
    std::ifstream aFile(aLog);
    // Each log line is one JSON record. A line that does not parse becomes an empty Json instead
    // of ending the loop, and then shows up as a mismatch in the comparison below.
    for (std::string aLine; std::getline(aFile, aLine);)
        aBodies.push_back(JsonString(ParseJson(aLine).value_or(Json()), "body"));
    std::filesystem::remove(aLog);
    const std::vector<std::string> aExpected = {
        R"({"service":"sah.Device.Information","method":"createContext","parameters":)"
        R"({"applicationName":"so_sdkut","username":"admin","password":"pa\"ss\\w\u00f6rd"}})",
        CHECK_BODY,
        R"({"parameters": {}, "service": "sysbus.DeviceInfo", "method": "get"})",
    };
    // Comparing the vectors checks the count and the order as well as the bytes.
    EXPECT_EQ(aBodies, aExpected);
}

TEST_F(BvSessionSim, EventRequestsFollowTheChannel)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    Json aEvent = { { "data", { { "handler", "Devices.Device.AA:BB:CC:DD:EE:FF" } } } };
    _sim->pushEvent(aEvent);
    // The simulator, like the router, ends the reply with "null".
    const Json aFirst = aSession->eventRequest(Json::array({ "Devices.Device" }), 0);
    // A poll with channel 0 opens a channel. Its reply must be an object holding the pushed event
    // and a positive channelid.
    ASSERT_TRUE(aFirst.is_object()) << aFirst;
    ASSERT_EQ(JsonArray(aFirst, "events").size(), 1u);
    const long long aChannel = JsonInt(aFirst, "channelid");
    ASSERT_GT(aChannel, 0);

    _sim->pushEvent(aEvent);
    EXPECT_TRUE(aSession->eventRequest(Json::array({ "Devices.Device" }), aChannel).is_object());
    const std::vector<SimRequest> aRequests = _sim->requests();
    // Requests 0 and 1 are the sign-in. Request 2, the first poll, names only the events. Request
    // 3 sends the channelid back as a quoted string, even though it was read as an integer.
    EXPECT_EQ(aRequests[2].body, R"({"events": ["Devices.Device"]})");
    EXPECT_EQ(aRequests[3].body, R"({"events": ["Devices.Device"], "channelid": ")" + std::to_string(aChannel) + "\"}");
    // Event polls use their own content type, distinct from the ws-4-call type of ordinary
    // requests.
    EXPECT_EQ(Header(aRequests[3], "Content-Type"), "application/x-sah-event-4-call+json; charset=UTF-8");
}

TEST_F(BvSessionSim, SavedStateIsWrittenPrivatelyAndCostsOneRequest)
{
    auto aFirst = session();
    ASSERT_EQ(aFirst->signin(false), 1);
    const std::string aPath = aFirst->stateFilePath();
    struct stat aInfo {};
    ASSERT_EQ(::stat(aPath.c_str(), &aInfo), 0);
    // Only the owner's read and write bits may be set on the state file.
    EXPECT_EQ(aInfo.st_mode & 0777, 0600u);
    EXPECT_EQ(_sim->contextsCreated(), 1);

    // Clearing the log means the second session's requests are counted alone.
    _sim->clearRequests();
    auto aSecond = session();
    ASSERT_EQ(aSecond->signin(false), 1);
    // The second start reuses the saved state: a single check request, and no new createContext.
    ASSERT_EQ(_sim->requests().size(), 1u);
    EXPECT_EQ(_sim->requests()[0].body, CHECK_BODY);
    EXPECT_EQ(_sim->contextsCreated(), 1);
    // The reloaded cookie goes with the requests that follow.
    EXPECT_NE(aSecond->request("DeviceInfo:get"), nullptr);

    // The file is a token of the installation's key: whoever reads it learns neither the context
    // nor the cookie that the router takes for the signed-in administrator.
    const SimRequest aLast = _sim->requests().back();
    const std::string aContext = Header(aLast, "X-Context");
    const std::string aCookie = Header(aLast, "Cookie");
    // A context of four characters or fewer could turn up in the file by chance, so a longer one
    // is required before searching for it.
    ASSERT_GT(aContext.size(), 4u);
    ASSERT_NE(aCookie.find('='), std::string::npos);
    const std::string aState = ReadFile(aPath);
    EXPECT_EQ(aState.find(aContext), std::string::npos) << aState;
    // Only the cookie's value, after the '=', is searched for, since the cookie name may appear in
    // the file.
    EXPECT_EQ(aState.find(aCookie.substr(aCookie.find('=') + 1)), std::string::npos) << aState;
}

TEST_F(BvSessionSim, StaleStateGivesANewContextAndFile)
{
    auto aFirst = session();
    ASSERT_EQ(aFirst->signin(false), 1);
    const std::string aOldState = ReadFile(aFirst->stateFilePath());
    // The saved context is now refused by the simulator, so the check made under it fails.
    _sim->invalidateContexts();

    _sim->clearRequests();
    auto aSecond = session();
    ASSERT_EQ(aSecond->signin(false), 1);
    EXPECT_EQ(_sim->requests().size(), 3u); // failed check, new context, check
    EXPECT_EQ(_sim->contextsCreated(), 2);
    const std::string aNewState = ReadFile(aSecond->stateFilePath());
    EXPECT_FALSE(aNewState.empty());
    // The file is rewritten with the new context rather than being left as it was or removed.
    EXPECT_NE(aNewState, aOldState);
    EXPECT_NE(aSecond->request("DeviceInfo:get"), nullptr);
}

TEST_F(BvSessionSim, UnreadableStateIsTreatedAsStale)
{
    auto aSession = session();
    {
        // Nothing else is at this path, because the fixture removed any earlier file. "garbage" is
        // the whole content.
        std::ofstream aFile(aSession->stateFilePath());
        aFile << "garbage";
    }
    // Unreadable content leads to one new context and a successful sign-in, the same as a stale
    // state.
    ASSERT_EQ(aSession->signin(false), 1);
    EXPECT_EQ(_sim->contextsCreated(), 1);
}

TEST_F(BvSessionSim, RefusedPasswordCostsOneRequestAndLeavesNoState)
{
    BvConf::LiveboxPassword = "wrong";
    auto aSession = session();
    testing::internal::CaptureStderr();
    EXPECT_EQ(aSession->signin(true), 0);
    const std::string aOutput = testing::internal::GetCapturedStderr();
    // The refused createContext is the only request: no check follows it.
    EXPECT_EQ(_sim->requests().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(aSession->stateFilePath()));
    // Exactly one "Auth error " line, and the report ends with the failure line. The password
    // itself is never echoed.
    EXPECT_EQ(LinesStartingWith(aOutput, "Auth error "), 1) << aOutput;
    EXPECT_TRUE(aOutput.ends_with("Authentification failed.\n")) << aOutput;
    EXPECT_EQ(aOutput.find("wrong"), std::string::npos);
    EXPECT_FALSE(aSession->isSignedIn());
    // A request after a refusal returns null without reaching the simulator, so the request count
    // below stays at one.
    EXPECT_TRUE(aSession->request("DeviceInfo:get").is_null());
    EXPECT_EQ(_sim->requests().size(), 1u);
}

TEST_F(BvSessionSim, CheckFailures)
{
    // One reply with an empty body is injected for Time:getTime, which the comment below calls the
    // check.
    _sim->injectReply("Time:getTime", 200, "", 1, 0ms);
    auto aFirst = session();
    // A first new context whose check reply is not JSON is tried once more; two passes, two new contexts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(aFirst->signin(false), 1);
    testing::internal::GetCapturedStderr();
    // The first context's check failed, and the retry made a second context whose check succeeded.
    EXPECT_EQ(_sim->contextsCreated(), 2);

    // The check cannot reach the device: -1 and the state file goes.
    const std::string aPath = aFirst->stateFilePath();
    ASSERT_TRUE(std::filesystem::exists(aPath));
    // With the simulator stopped, the saved state cannot be checked at all.
    _sim->stop();
    auto aSecond = session();
    testing::internal::CaptureStderr();
    // -1 marks a check that could not be made, as distinct from 0 for a refusal. The state file is
    // removed in this case.
    EXPECT_EQ(aSecond->signin(false), -1);
    const std::string aOutput = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(aOutput.ends_with("Authentification check query failed.\n")) << aOutput;
    EXPECT_FALSE(std::filesystem::exists(aPath));
    EXPECT_FALSE(aSecond->isSignedIn());
}

// Malformed replies give null and one error report ("Error: ..." and, for a body that is not JSON, the
// "Bad json: ..." line that shows it); wrong types that parse are handed back for the caller to check.
TEST_F(BvSessionSim, MalformedReplies)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    // _lines counts the newline characters written to stderr. For example, "not json" gives two
    // lines: "Error: ..." and the "Bad json" line.
    struct Case
    {
        int _status;
        std::string _body;
        Json _expected;
        std::string _firstLine; // how the error output begins, empty when there is none
        int _lines;
    };
    // The first three bodies do not parse. A 500 status gives one line whatever its body, even
    // valid JSON. An errors array gives null and one line. The last four parse and come back
    // unchanged, except that {"result": 5} is unwrapped to 5.
    const std::vector<Case> aCases = {
        { 200, "not json", nullptr, "Error: ", 2 },
        { 200, R"({"result": {"status": {"a": [1, 2)", nullptr, "Error: ", 2 },
        { 200, "", nullptr, "Error: ", 2 },
        { 500, "<html><body><h1>500 Internal Server Error</h1></body></html>", nullptr, "Request error: HTTP status 500", 1 },
        { 500, R"({"result": {"status": {"ProductClass": "Livebox Fibre"}}})", nullptr, "Request error: HTTP status 500", 1 },
        { 200, R"({"result": {"status": null, "errors": [{"error": 196618, "description": "Object or parameter not found"}]}})", nullptr, "Error: ", 1 },
        { 200, "[1, 2]", Json::array({ 1, 2 }), "", 0 },
        { 200, R"("text")", Json("text"), "", 0 },
        { 200, R"({"result": 5})", Json(5), "", 0 },
        { 200, R"({"status": true})", Json { { "status", true } }, "", 0 },
    };
    for (const auto& aCase : aCases)
    {
        // Each injected reply serves one request, so the check after the loop gets the simulator's
        // normal reply.
        _sim->injectReply("DeviceInfo:get", aCase._status, aCase._body, 1);
        testing::internal::CaptureStderr();
        const Json aReply = aSession->request("DeviceInfo:get");
        const std::string aOutput = testing::internal::GetCapturedStderr();
        EXPECT_EQ(aReply, aCase._expected) << aCase._body;
        // starts_with("") is always true, so for the silent cases only the zero newline count
        // proves that nothing was written.
        EXPECT_TRUE(aOutput.starts_with(aCase._firstLine)) << aCase._body << "\n" << aOutput;
        EXPECT_EQ(std::count(aOutput.begin(), aOutput.end(), '\n'), aCase._lines) << aCase._body << "\n" << aOutput;
    }
    // The session is still fine afterwards.
    EXPECT_TRUE(JsonObject(aSession->request("DeviceInfo:get"), "status").is_object());
}

TEST_F(BvSessionSim, RequestsFromFourThreadsDuringALongPoll)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    // The poll is started first with no event queued, so the simulator holds it for up to thirty
    // seconds while the threads run.
    auto aPoll = std::async(std::launch::async, [&] { return aSession->eventRequest(Json::array({ "Devices.Device" }), 0); });

    std::atomic<int> aGood { 0 };
    std::vector<std::thread> aThreads;
    for (int aThread = 0; aThread < 4; ++aThread)
        aThreads.emplace_back([&] {
            for (int aRound = 0; aRound < 15; ++aRound)
                if (JsonObject(aSession->request("DeviceInfo:get"), "status").is_object())
                    ++aGood;
        });
    for (auto& aThread : aThreads)
        aThread.join();
    // 4 threads × 15 rounds = 60. Every request must succeed while the poll is outstanding.
    EXPECT_EQ(aGood.load(), 60);
    // A poll still pending here shows that the ordinary requests were not queued behind it.
    EXPECT_EQ(aPoll.wait_for(0ms), std::future_status::timeout) << "the long poll should still be pending";

    // Pushing an event releases the held poll, which then returns that one event.
    _sim->pushEvent(Json { { "data", { { "handler", "Devices.Device.AA:BB:CC:DD:EE:FF" } } } });
    const Json aEvents = aPoll.get();
    EXPECT_EQ(JsonArray(aEvents, "events").size(), 1u) << aEvents;
}

TEST_F(BvSessionSim, CloseReleasesOnlyWhatWasSignedIn)
{
    auto aNever = session();
    aNever->close();
    // Closing a session that never signed in sends nothing, not even a release.
    EXPECT_TRUE(_sim->requests().empty());

    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    aSession->close();
    EXPECT_EQ(_sim->contextsReleased(), 1);
    EXPECT_EQ(_sim->requests().back().body,
              R"({"parameters": {"applicationName": "so_sdkut"}, "service": "sysbus.sah.Device.Information", "method": "releaseContext"})");
    EXPECT_FALSE(aSession->isSignedIn());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(aSession->request("DeviceInfo:get").is_null());
    // After close, a request reports "not signed in" once and sends nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Request error: not signed in\n");
}

// A request the router holds gives up promptly when the session or the worker aborts it.
TEST_F(BvSessionSim, AbortsPendingRequests)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);

    // Each case ends the same delayed request by a different route: the session's own abort, or
    // the token the thread is bound to.
    struct Case
    {
        std::string _what;
        std::function<void(BvCancelToken&)> _abort;
    };
    const std::vector<Case> aCases = {
        { "abortPending", [&](BvCancelToken&) { aSession->abortPending(); } },
        { "worker token", [](BvCancelToken& iToken) { iToken.cancel(); } },
    };
    for (const auto& aCase : aCases)
    {
        // The simulator delays the next DeviceInfo:get by ten seconds, far longer than the 300 ms
        // wait before the abort.
        _sim->injectDelay("DeviceInfo:get", 10s, 1);
        BvCancelToken aToken;
        auto aPending = std::async(std::launch::async, [&] {
            // The scope ties aToken to this thread's request. That is how the second case's cancel
            // reaches a request it was never given.
            BvCancelScope aScope(aToken);
            testing::internal::CaptureStderr();
            Json aReply = aSession->request("DeviceInfo:get");
            return std::make_pair(aReply, testing::internal::GetCapturedStderr());
        });
        std::this_thread::sleep_for(300ms);
        // Checking that the request is still pending proves the abort, and not an early reply, is
        // what ends it.
        ASSERT_EQ(aPending.wait_for(0ms), std::future_status::timeout) << aCase._what;
        const auto aStart = std::chrono::steady_clock::now();
        aCase._abort(aToken);
        const auto [aReply, aOutput] = aPending.get();
        const auto aTaken = std::chrono::steady_clock::now() - aStart;
        // The time taken is printed for the reader only; no assertion bounds it.
        std::cout << aCase._what << " returned after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(aTaken).count() << " ms\n";
        // Without the abort the reply would come, filled, after the ten seconds of the delay.
        EXPECT_TRUE(aReply.is_null()) << aCase._what;
        // Giving up on purpose is not an error to report.
        EXPECT_EQ(aOutput, "") << aCase._what;
    }
    // Requests made after an abort go through.
    EXPECT_NE(aSession->request("DeviceInfo:get"), nullptr);
}

TEST_F(BvSessionSim, CloseEndsAPendingLongPollAndStillReleases)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    auto aPoll = std::async(std::launch::async, [&] { return aSession->eventRequest(Json::array({ "Devices.Device" }), 0); });
    // The 300 ms pause lets the poll reach the simulator and be held there before close is called.
    std::this_thread::sleep_for(300ms);
    const auto aStart = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    aSession->close();
    const Json aReply = aPoll.get();
    const std::string aOutput = testing::internal::GetCapturedStderr();
    std::cout << "close ended the long poll after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - aStart).count()
              << " ms\n";
    // Held to its end, the poll would answer an empty event list, not null.
    EXPECT_TRUE(aReply.is_null());
    // Ending the poll through close writes no error.
    EXPECT_EQ(aOutput, "");
    // The release is sent even though a poll was still in flight.
    EXPECT_EQ(_sim->contextsReleased(), 1);
}

// Debug output at the highest level shows the traffic but never a password, context or cookie.
TEST_F(BvSessionSim, DebugOutputHidesSecrets)
{
    // Verbosity is global. It is put back before the first ASSERT below, so a failure there cannot
    // leave later tests at level 3.
    const int aSaved = gVerbosity;
    gVerbosity = 3;
    auto aSession = session();
    testing::internal::CaptureStderr();
    const int aSignin = aSession->signin(false);
    aSession->request("DeviceInfo:get");
    _sim->pushEvent(Json { { "data", { { "handler", "Devices.Device.AA:BB:CC:DD:EE:FF" } } } });
    aSession->eventRequest(Json::array({ "Devices.Device" }), 0);
    aSession->close();
    const std::string aOutput = testing::internal::GetCapturedStderr();
    gVerbosity = aSaved;
    ASSERT_EQ(aSignin, 1);

    // With no saved state, requests()[0] is createContext and [1] is the check, the first request
    // that carries both context and cookie.
    const SimRequest aCheck = _sim->requests()[1];
    const std::string aContext = Header(aCheck, "X-Context");
    const std::string aCookie = Header(aCheck, "Cookie");
    const std::string aCookieValue = aCookie.substr(aCookie.find('=') + 1);
    ASSERT_FALSE(aContext.empty());
    ASSERT_FALSE(aCookieValue.empty());
    // The password is searched for both as it appears in the JSON body and as raw bytes, along
    // with the context and the cookie value.
    for (const std::string& aSecret : { std::string(R"(pa\"ss\\w\u00f6rd)"), std::string(PASSWORD), aContext, aCookieValue })
        EXPECT_EQ(aOutput.find(aSecret), std::string::npos) << aSecret << "\n" << aOutput;
    // Each expected line is tagged with its level (L1 to L3), so level 3 must show the output of
    // every level.
    for (const char* aLine : { "###DEBUG-L3: State file", "###DEBUG-L2: Auth with", "###DEBUG-L2: Auth return",
                               "###DEBUG-L1: Setting cookies", "###DEBUG-L1: Request: ws with", "###DEBUG-L1: JSON DUMP:",
                               "###DEBUG-L1: Reply:", "###DEBUG-L2: Request duration:" })
        EXPECT_NE(aOutput.find(aLine), std::string::npos) << aLine << "\n" << aOutput;
}

// A context the router stops accepting is replaced once, and the call goes through.
TEST_F(BvSessionSim, CallAfterExpirySignsInAgain)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(false), 1);
    const std::string aOldState = ReadFile(aSession->stateFilePath());
    _sim->invalidateContexts();
    testing::internal::CaptureStderr();
    const BvReply aReply = aSession->call("DeviceInfo:get");
    // Replacing the context writes nothing to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(aReply.ok()) << aReply._reason;
    // _renewed reports that this call needed a new context.
    EXPECT_TRUE(aReply._renewed);
    EXPECT_TRUE(JsonObject(aReply._result, "status").is_object());
    EXPECT_EQ(_sim->contextsCreated(), 2);
    // The saved state holds the new context, so the next start reuses it.
    EXPECT_NE(ReadFile(aSession->stateFilePath()), aOldState);
    _sim->clearRequests();
    EXPECT_EQ(session()->signin(false), 1);
    // The next start reuses the renewed state with a single check request.
    EXPECT_EQ(_sim->requests().size(), 1u);
}

TEST_F(BvSessionSim, FourThreadsShareOneNewSignIn)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    _sim->invalidateContexts();
    std::atomic<int> aGood { 0 };
    std::vector<std::thread> aThreads;
    for (int aThread = 0; aThread < 4; ++aThread)
        aThreads.emplace_back([&] {
            if (JsonObject(aSession->request("DeviceInfo:get"), "status").is_object())
                ++aGood;
        });
    for (auto& aThread : aThreads)
        aThread.join();
    EXPECT_EQ(aGood.load(), 4);
    // Two contexts in all: the original, and one new one shared by all four threads.
    EXPECT_EQ(_sim->contextsCreated(), 2);
}

// An event channel of the old context ends; the event request starts a new channel on the new one.
TEST_F(BvSessionSim, PendingEventRequestAcrossExpiry)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    const Json aDevices = Json::array({ "Devices.Device" });
    const Json aEvent = { { "data", { { "handler", "Devices.Device.AA:BB:CC:DD:EE:FF" } } } };
    // This poll is already in flight under the old context when the contexts are invalidated.
    auto aPoll = std::async(std::launch::async, [&] { return aSession->eventCall(aDevices, 0); });
    std::this_thread::sleep_for(200ms);
    _sim->invalidateContexts();
    _sim->pushEvent(aEvent);
    const BvReply aFirst = aPoll.get();
    // The channel comes from the first reply, which may belong to the old context.
    const long long aChannel = JsonInt(aFirst._result, "channelid");

    auto aNext = std::async(std::launch::async, [&] { return aSession->eventCall(aDevices, aChannel); });
    std::this_thread::sleep_for(300ms);
    _sim->pushEvent(aEvent);
    const BvReply aSecond = aNext.get();
    ASSERT_TRUE(aSecond.ok()) << aSecond._reason;
    EXPECT_TRUE(aSecond._renewed);
    EXPECT_EQ(JsonArray(aSecond._result, "events").size(), 1u) << aSecond._result;
    EXPECT_EQ(_sim->contextsCreated(), 2);
    // The last poll names only the events, with no channelid: after renewal the session opened a
    // new channel instead of resending the old id.
    EXPECT_EQ(_sim->requests().back().body, R"({"events": ["Devices.Device"]})");
}

// A password that no longer works ends the session as a refused sign-in does.
TEST_F(BvSessionSim, RefusedSignInAgainEndsTheSession)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    _sim->invalidateContexts();
    // One createContext reply is injected with an errors entry, and the session reads it as a
    // refusal of the renewed sign-in.
    _sim->injectReply("sah.Device.Information:createContext", 200, R"({"status":null,"errors":[{"error":13}]})", 1);
    testing::internal::CaptureStderr();
    const BvReply aReply = aSession->call("DeviceInfo:get");
    const std::string aOutput = testing::internal::GetCapturedStderr();
    EXPECT_EQ(aReply._kind, BvFailure::SigninRefused);
    EXPECT_FALSE(aSession->isSignedIn());
    // The refusal comes back through _kind alone, with nothing on stderr.
    EXPECT_EQ(aOutput, "");
}

// After "wait N s" the router gets no sign-in before the wait is over, from any session of the process.
TEST_F(BvSessionSim, LockoutIsHonouredAndTold)
{
    _sim->injectReply("sah.Device.Information:createContext", 200,
                      R"({"result":{"status":null,"errors":[{"description":"too many failed login attempts, wait 15s","waittime":15}]}})", 1);
    auto aFirst = session();
    const BvSignin aOutcome = aFirst->signinOutcome(true);
    EXPECT_EQ(aOutcome._code, BvSigninCode::LockedOut);
    // The wait is taken from the reply's waittime field, 15 here.
    EXPECT_EQ(aOutcome._wait.count(), 15);
    // value() is 0 for a lockout, the same as for a refused sign-in.
    EXPECT_EQ(aOutcome.value(), 0);
    ASSERT_EQ(_sim->requests().size(), 1u);

    auto aSecond = session();
    testing::internal::CaptureStderr();
    // A second session in the same process sees the lockout and returns 0 without sending
    // anything.
    EXPECT_EQ(aSecond->signin(true), 0);
    const std::string aOutput = testing::internal::GetCapturedStderr();
    EXPECT_EQ(_sim->requests().size(), 1u) << "a sign-in was sent during the lockout";
    EXPECT_GT(aSecond->lockoutWait().count(), 0);
    // The remaining wait counts down from 15, so it lies in (0, 15].
    EXPECT_LE(aSecond->lockoutWait().count(), 15);
    EXPECT_NE(aOutput.find("The Livebox refuses sign-in for "), std::string::npos) << aOutput;
}

// A saved state that is not plainly the program's own is ignored, never followed or waited on;
// the new state replaces it.
TEST_F(BvSessionSim, UntrustedStateFilesAreIgnored)
{
    auto aFirst = session();
    ASSERT_EQ(aFirst->signin(false), 1);
    const std::string aPath = aFirst->stateFilePath();
    const std::string aGood = ReadFile(aPath);
    // The symlink case points here, and the final check confirms the file was never written
    // through the link.
    const std::string aTarget = aPath + "-target";
    // The first session's context and cookie, still valid on the router.
    const SimRequest aCheck = _sim->requests().back();
    const std::string aCookie = Header(aCheck, "Cookie");
    // aPlain is readable JSON holding the live cookie and context. Following it would work, which
    // is exactly why it must be ignored.
    const std::string aPlain = Json { { "cookies", { { aCookie.substr(0, aCookie.find('=')), aCookie.substr(aCookie.find('=') + 1) } } },
                                      { "contextID", Header(aCheck, "X-Context") } }.dump();
    struct Case
    {
        std::string _what;
        std::function<void()> _plant;
    };
    // Each case plants one kind of file. Reading the fifo would block with no writer, which is why
    // it must never be opened for reading.
    const std::vector<Case> aCases = {
        { "wider bits", [&] { std::ofstream(aPath) << aGood; ::chmod(aPath.c_str(), 0644); } },
        { "fifo", [&] { ::mkfifo(aPath.c_str(), 0600); } },
        { "symlink", [&] { std::ofstream(aTarget) << aGood; ::chmod(aTarget.c_str(), 0600); std::filesystem::create_symlink(aTarget, aPath); } },
        { "huge sparse", [&] { std::ofstream(aPath) << aGood; ::chmod(aPath.c_str(), 0600); std::filesystem::resize_file(aPath, 1ull << 32); } },
        // Readable state, as anyone could write it (and as earlier versions did): not the program's token.
        { "plain state", [&] { std::ofstream(aPath) << aPlain; ::chmod(aPath.c_str(), 0600); } },
    };
    int aCreated = _sim->contextsCreated();
    for (const Case& aCase : aCases)
    {
        // Removing first gives each plant an empty path; for the symlink case this removes the
        // link, not its target.
        std::filesystem::remove(aPath);
        aCase._plant();
        auto aSession = session();
        EXPECT_EQ(aSession->signin(false), 1) << aCase._what;
        // Every case costs exactly one new context, showing the planted state was not used.
        EXPECT_EQ(_sim->contextsCreated(), ++aCreated) << aCase._what;
        struct stat aInfo {};
        // lstat sees a symlink as itself, so S_ISREG fails if the link was left in place.
        ASSERT_EQ(::lstat(aPath.c_str(), &aInfo), 0) << aCase._what;
        EXPECT_TRUE(S_ISREG(aInfo.st_mode)) << aCase._what;
        EXPECT_EQ(aInfo.st_mode & 0777, 0600u) << aCase._what;
        // The 4 GiB sparse file must have been replaced by a small state file, not kept or read.
        EXPECT_LT(aInfo.st_size, 4096) << aCase._what;
    }
    // The target still holds the first session's state, so nothing was written through the link.
    EXPECT_EQ(ReadFile(aTarget), aGood);
    std::filesystem::remove(aTarget);
}

// A router that stopped answering does not hold up close for long: the release gives up.
TEST_F(BvSessionSim, CloseGivesUpOnASilentRouter)
{
    auto aSession = session();
    ASSERT_EQ(aSession->signin(true), 1);
    // The release is delayed ten seconds, longer than close waits.
    _sim->injectDelay("sah.Device.Information:releaseContext", 10s, 1);
    testing::internal::CaptureStderr();
    aSession->close();
    const std::string aOutput = testing::internal::GetCapturedStderr();
    // Without a time-out of its own the release would wait the ten seconds and succeed silently.
    EXPECT_TRUE(aOutput.starts_with("Request error: ")) << aOutput;
    // The session ends signed out even though the release got no answer.
    EXPECT_FALSE(aSession->isSignedIn());
}
