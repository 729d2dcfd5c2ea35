// Request bodies, request paths and reply reading of the router session, on plain data.
#include "core/BvConfig/BvConf.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvLog.h"
#include "BvTestSupport.h"
#include "BvTextLines.h"

#include <QDir>

#include <algorithm>

#include <gtest/gtest.h>

// ServiceAndMethod drops a leading "/", "sysbus." or "sysbus/", puts "sysbus." in front, and cuts
// at the last colon. For example, "Devices.Device.AA:BB:CC:DD:EE:FF:setName" gives the method
// "setName" and keeps the five colons of the address in the service.
TEST(BvSessionPaths, ServiceAndMethod)
{
    struct Case
    {
        std::string _path, _service, _method;
    };
    const std::vector<Case> aCases = {
        { "DeviceInfo:get", "sysbus.DeviceInfo", "get" },
        { "NeMo.Intf.lan:getMIBs", "sysbus.NeMo.Intf.lan", "getMIBs" },
        { "/DeviceInfo:get", "sysbus.DeviceInfo", "get" },
        { "sysbus.DeviceInfo:get", "sysbus.DeviceInfo", "get" },
        { "sysbus/DeviceInfo:get", "sysbus.DeviceInfo", "get" },
        // The colons of a MAC address stay in the service: the cut is at the last colon.
        { "Devices.Device.AA:BB:CC:DD:EE:FF:setName", "sysbus.Devices.Device.AA:BB:CC:DD:EE:FF", "setName" },
        { "sah.Device.Information:releaseContext", "sysbus.sah.Device.Information", "releaseContext" },
    };
    for (const auto& aCase : aCases)
    {
        // ServiceAndMethod returns a pair that is unpacked here; each failure message names the
        // path that was tried.
        const auto [aService, aMethod] = ServiceAndMethod(aCase._path);
        EXPECT_EQ(aService, aCase._service) << aCase._path;
        EXPECT_EQ(aMethod, aCase._method) << aCase._path;
    }
}

TEST(BvSessionBodies, ServiceRequestKeepsOrderAndEscapes)
{
    EXPECT_EQ(ServiceRequestBody("DeviceInfo:get"),
              R"({"parameters": {}, "service": "sysbus.DeviceInfo", "method": "get"})");
    Json aArgs = Json::object();
    aArgs["mibs"] = "gpon";
    aArgs["flag"] = Json::array({ 1, true });
    aArgs["name"] = "Salle à manger";
    EXPECT_EQ(ServiceRequestBody("NeMo.Intf.lan:getMIBs", aArgs),
              R"({"parameters": {"mibs": "gpon", "flag": [1, true], "name": "Salle \u00e0 manger"}, )"
              R"("service": "sysbus.NeMo.Intf.lan", "method": "getMIBs"})");
}

// Channel 0 leaves out "channelid" entirely. Any other channel is sent as a JSON string ("12"),
// not as a number.
TEST(BvSessionBodies, EventRequestLeavesOutChannelZero)
{
    const Json aEvents = Json::array({ "Devices.Device" });
    EXPECT_EQ(EventRequestBody(aEvents, 0), R"({"events": ["Devices.Device"]})");
    EXPECT_EQ(EventRequestBody(aEvents, 12), R"({"events": ["Devices.Device"], "channelid": "12"})");
}

TEST(BvSessionBodies, CreateContextIsExactAndEscaped)
{
    EXPECT_EQ(CreateContextBody("admin", "pa\"ss\\w\xc3\xb6rd\n"),
              R"({"service":"sah.Device.Information","method":"createContext","parameters":)"
              R"({"applicationName":"so_sdkut","username":"admin","password":"pa\"ss\\w\u00f6rd\n"}})");
    // CHECK_BODY is a fixed literal, compared as a C string.
    EXPECT_STREQ(CHECK_BODY, R"({"service":"Time", "method":"getTime", "parameters":{}})");
}

// What each reply body gives, and how many "Error" lines it writes.
TEST(BvSessionReplies, DecodeTable)
{
    // Each row holds a reply body, whether it is an event reply, the Json that DecodeReply must
    // return (null on failure), and how many stderr lines must start with "Error".
    struct Case
    {
        std::string _body;
        bool _event;
        Json _expected;
        int _errorLines;
    };
    const std::vector<Case> aCases = {
        { R"({"result": {"status": true, "data": {"a": 1}}})", false, Json::parse(R"({"status": true, "data": {"a": 1}})"), 0 },
        { R"({"status": 3})", false, Json::parse(R"({"status": 3})"), 0 },
        // Wrong types that parse are handed back; callers check what they read.
        { R"([1, 2])", false, Json::array({ 1, 2 }), 0 },
        { R"("text")", false, Json("text"), 0 },
        { R"({"result": 5})", false, Json(5), 0 },
        { R"({"result": {"status": null, "errors": [{"error": 13}]}})", false, nullptr, 1 },
        { "not json", false, nullptr, 1 },
        { R"({"result": {"status": tr)", false, nullptr, 1 },
        { "", false, nullptr, 1 },
        { "<html><body>500 Internal Server Error</body></html>", false, nullptr, 1 },
        { R"({"channelid": 12, "events": []}null)", true, Json::parse(R"({"channelid": 12, "events": []})"), 0 },
        // Only event replies lose a trailing "null".
        { R"({"a": 1}null)", false, nullptr, 1 },
        // Invalid UTF-8 is read with replacement characters, not refused.
        { "{\"name\": \"caf\xe9\"}", false, Json::parse("{\"name\": \"caf\xef\xbf\xbd\"}"), 0 },
    };
    // Stderr is captured around each single call, so the "Error" line count belongs to that case
    // alone.
    for (const auto& aCase : aCases)
    {
        testing::internal::CaptureStderr();
        const Json aReply = DecodeReply(aCase._body, aCase._event);
        const std::string aOutput = testing::internal::GetCapturedStderr();
        EXPECT_EQ(aReply, aCase._expected) << aCase._body;
        EXPECT_EQ(LinesStartingWith(aOutput, "Error"), aCase._errorLines) << aCase._body << "\n" << aOutput;
    }
}

// A parse failure prints a line starting "Error: " and then a line "Bad json: " followed by the
// body itself.
TEST(BvSessionReplies, BadJsonShowsKindAndBody)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(DecodeReply("oops", false).is_null());
    const std::string aOutput = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(aOutput.starts_with("Error: ")) << aOutput;
    EXPECT_NE(aOutput.find("\nBad json: oops\n"), std::string::npos) << aOutput;
}

// Replies that used to crash the program or flood the terminal: null, and at most two short lines.
TEST(BvSessionReplies, HostileBodies)
{
    // The hostile bodies are: nesting 100000 levels deep, a number that overflows a double, an
    // unterminated 100000-character string, and terminal escape and bell bytes. Each must fail as
    // BadJson and must not crash.
    const std::vector<std::string> aBodies = {
        std::string(100000, '['),
        R"({"result":{"status":-1e999}})",
        "{\"result\": \"" + std::string(100000, 'x'),
        "\x1b]0;title\x07\x1b[2J",
    };
    for (const std::string& aBody : aBodies)
    {
        // DecodeReplyBody returns the failure kind and the lines to show, so these can be checked
        // without reading stderr.
        const BvReply aReply = DecodeReplyBody(aBody, false);
        EXPECT_EQ(aReply._kind, BvFailure::BadJson) << aBody.substr(0, 30);
        ASSERT_EQ(aReply._lines.size(), 2u);
        EXPECT_TRUE(aReply._lines[1].starts_with("Bad json: "));
        // The quoted body is cut so that the "Bad json: " line stays within QUOTED_BODY_MAX plus a
        // small margin, even for the 100000-byte inputs.
        EXPECT_LE(aReply._lines[1].size(), QUOTED_BODY_MAX + 20);
        testing::internal::CaptureStderr();
        // The event path is checked as well, since it also strips a trailing "null".
        EXPECT_TRUE(DecodeReply(aBody, true).is_null());
        const std::string aOutput = testing::internal::GetCapturedStderr();
        // No ESC byte may reach the terminal, and exactly two newlines means exactly two printed
        // lines.
        EXPECT_EQ(aOutput.find('\x1b'), std::string::npos);
        EXPECT_EQ(std::count(aOutput.begin(), aOutput.end(), '\n'), 2) << aOutput.substr(0, 100);
    }
    // A router error quotes the body, cut.
    const BvReply aError = DecodeReplyBody(R"({"result": {"errors": [{"error": 1, "info": ")" + std::string(5000, 'y') + "\"}]}}", false);
    // Error 13 with "Permission denied" gets its own kind, Permission. Other router errors, such
    // as error 1 here, are RouterError.
    EXPECT_EQ(aError._kind, BvFailure::RouterError);
    EXPECT_LE(aError._lines.at(0).size(), QUOTED_BODY_MAX + 20);
    // The router's refusal of an expired context is told apart from other errors.
    EXPECT_EQ(DecodeReplyBody(R"({"result": {"status": null, "errors": [{"error": 13, "description": "Permission denied"}]}})", false)._kind,
              BvFailure::Permission);
}

// What a context-creation reply means: only the router's refusal is a refused password, only a
// clean identifier is a context, and no line ever shows the context, however it is spelled.
TEST(BvSessionReplies, ContextReplies)
{
    using K = BvContextReply;
    // Each row holds a context-creation reply, the kind it must give, the context identifier that
    // must come out (empty unless the kind is Context), and the lock wait.
    struct Case
    {
        std::string _body;
        K::Kind _kind;
        std::string _context;
        long _wait;
    };
    const std::vector<Case> aCases = {
        { R"({"status":0,"data":{"contextID":"Ab+/09=","groups":"admin"}})", K::Context, "Ab+/09=", 0 },
        { R"({"status":0,"data":{"contextID":"ab\/c\u0043d"}})", K::Context, "ab/cCd", 0 },
        { R"({"status":null,"errors":[{"error":13,"description":"Permission denied"}]})", K::Refused, "", 0 },
        { R"({"status":null,"errors":[]})", K::Refused, "", 0 },
        { R"({"errors":[{"description":"too many failed login attempts, wait 15s","waittime":15}]})", K::Locked, "", 15 },
        { R"({"result":{"errors":[{"description":"wait","waittime":2.5}]}})", K::Locked, "", 3 },
        { R"({"status":0,"data":{"contextID":"abc\r\nX-Evil: 1"}})", K::Invalid, "", 0 },
        { R"({"status":0,"data":{"contextID":"with space"}})", K::Invalid, "", 0 },
        { R"({"status":0,"data":{"contextID":""}})", K::Invalid, "", 0 },
        { R"({"status":0,"data":{"contextID":")" + std::string(MAX_CONTEXT_ID + 1, 'a') + "\"}}", K::Invalid, "", 0 },
        { R"({"status":0,"data":{"contextID":5}})", K::Invalid, "", 0 },
        { R"({"status":0,"data":{"contextID":"abc"})", K::Invalid, "", 0 },
        { "", K::Invalid, "", 0 },
        { "[1]", K::Invalid, "", 0 },
        { R"({"status":0})", K::Invalid, "", 0 },
        { "{\"status\":0,\"data\":{\"contextID\":\"caf\xe9\"}}", K::Invalid, "", 0 },
        { R"({"status":-1e999,"data":{"contextID":"abc"}})", K::Invalid, "", 0 },
        { std::string(100000, '['), K::Invalid, "", 0 },
    };
    for (const Case& aCase : aCases)
    {
        const BvContextReply aReply = ReadContextReply(aCase._body);
        EXPECT_EQ(aReply._kind, aCase._kind) << aCase._body.substr(0, 60);
        EXPECT_EQ(aReply._contextID, aCase._context) << aCase._body.substr(0, 60);
        // _wait is a duration, and its count() must equal the expected wait; it stays 0 whenever
        // the reply is not Locked.
        EXPECT_EQ(aReply._wait.count(), aCase._wait) << aCase._body.substr(0, 60);
        // _shown, the text for display, is bounded near QUOTED_BODY_MAX.
        EXPECT_LE(aReply._shown.size(), QUOTED_BODY_MAX + 3);
        // Both the decoded and the raw escaped spellings of the identifiers are searched for, so
        // neither form may appear in _shown.
        for (const char* aSecret : { "Ab+/09=", "ab/cCd", "ab\\/c", "u0043", "X-Evil" })
            EXPECT_EQ(aReply._shown.find(aSecret), std::string::npos) << aReply._shown;
    }
}

// Port 1 on the loopback address is never contacted, because the session fails before sending when
// it holds no context.
TEST(BvSessionOffline, NotSignedInFailsWithoutContactingAnyone)
{
    BvSession aSession(std::string("http://127.0.0.1:1/"), "BvSessionTestOffline");
    EXPECT_FALSE(aSession.isSignedIn());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(aSession.request("DeviceInfo:get").is_null());
    EXPECT_TRUE(aSession.eventRequest(Json::array({ "Devices.Device" }), 0).is_null());
    // close() on a session that never signed in adds no output; the exact match below proves it.
    aSession.close();
    const std::string aOutput = testing::internal::GetCapturedStderr();
    // One line per refused call, with a prefix that tells a plain request from an event request.
    EXPECT_EQ(aOutput, "Request error: not signed in\nEvent request error: not signed in\n");
}

// The credentials are global settings that signin reads. The state file is removed first so that
// no saved state from an earlier run is found.
TEST(BvSessionOffline, UnreachableDeviceGivesMinusOne)
{
    BvConf::LiveboxUser = "admin";
    BvConf::LiveboxPassword = "secret";
    BvSession aSession("http://127.0.0.1:" + std::to_string(BvClosedPort()) + "/", "BvSessionTestUnreachable");
    ::unlink(aSession.stateFilePath().c_str());
    testing::internal::CaptureStderr();
    // -1 means the device could not be reached. Only one "Error: " line is printed, and the
    // password never appears in it.
    EXPECT_EQ(aSession.signin(true), -1);
    const std::string aOutput = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinesStartingWith(aOutput, "Error: "), 1) << aOutput;
    EXPECT_EQ(aOutput.find("secret"), std::string::npos);
    EXPECT_FALSE(aSession.isSignedIn());
}

// The default constructor takes BvConf::LiveboxURL when it is built, uses the name "Belvane", and
// derives the state file name as "<name>_state".
TEST(BvSessionOffline, DefaultsToTheConfiguredRouter)
{
    BvConf::LiveboxURL = "http://127.0.0.1:9/";
    const BvSession aSession;
    EXPECT_EQ(aSession.url(), "http://127.0.0.1:9/");
    EXPECT_EQ(aSession.name(), "Belvane");
    EXPECT_TRUE(aSession.stateFilePath().ends_with("/Belvane_state"));
    // This restores the global setting so that later tests see the usual router address.
    BvConf::LiveboxURL = LIVEBOX_URL;
}

// Names containing "..", slashes or an absolute path must still give a file directly inside the
// temporary folder.
TEST(BvSessionOffline, StateFileStaysInTheTemporaryFolderWhateverTheName)
{
    // A repeater's session is named after its local device name, which the user chose.
    const std::string aFolder = QDir::tempPath().toStdString() + "/";
    for (const char* aName : { "../x", "a/b", "/etc/passwd", "..", "RW #1" })
    {
        const BvSession aSession("http://127.0.0.1:9/", aName);
        const std::string aPath = aSession.stateFilePath();
        ASSERT_TRUE(aPath.starts_with(aFolder)) << aName;
        // Searching for '/' only after the folder prefix checks that the file name part holds no
        // separator.
        EXPECT_EQ(aPath.find('/', aFolder.size()), std::string::npos) << aPath;
    }
}
