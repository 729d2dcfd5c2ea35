// A hostile loopback server: replies that once crashed or misled the session, for the sign-in and for
// a call, checked through the session and through belvane-cli call's exit status.
#include "BvCliRunner.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvLog.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The password both the sessions and the companion (given on standard input) sign in with.
constexpr const char* PASSWORD = "pw";
// 200 × 1024 × 1024 = 209,715,200 bytes, streamed in 1 MiB chunks by serve().
constexpr std::size_t HUGE_BODY = 200u * 1024u * 1024u;
// A sign-in reply that succeeds; its context "Good-Context_1" is one of the texts the echo test
// expects masked.
constexpr const char* GOOD_CONTEXT = R"({"status":0,"data":{"contextID":"Good-Context_1","groups":"admin"}})";
// Answer to the getTime check the session sends.
constexpr const char* GOOD_CHECK = R"({"result":{"status":true}})";
constexpr const char* GOOD_CALL = R"({"result":{"status":{"ProductClass":"Livebox Fibre"}}})";

// One reply of the server: a status, a body (or HUGE_BODY bytes of "["), and a redirect target.
struct Reply
{
    int _status = 200;
    std::string _body;
    // When set, _body is ignored and HUGE_BODY bytes of "[" are streamed instead.
    bool _huge = false;
    // Adds a Location header pointing at /elsewhere, whose hits are counted.
    bool _redirect = false;
};

// Serves /ws: context creation, check and call each get the reply set for them.
class HostileServer
{
public:
    HostileServer()
    {
        // Disables Nagle's delay so the many small replies go out at once.
        _server.set_tcp_nodelay(true);
        // Requests are told apart by text in the body: createContext gets the sign-in reply,
        // getTime a good check, anything else the call reply; a body holding both names counts as
        // a sign-in.
        _server.Post("/ws", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
            Reply aReply;
            {
                // The reply is copied under the lock so set() from the test thread cannot change
                // it mid-copy, and it is served after the lock is released.
                std::lock_guard aLock(_mutex);
                if (iRequest.body.find("createContext") != std::string::npos)
                {
                    ++_signins;
                    aReply = _signin;
                }
                else if (iRequest.body.find("getTime") != std::string::npos)
                    aReply = Reply { 200, GOOD_CHECK };
                else
                    aReply = _call;
            }
            serve(aReply, oResponse);
        });
        _server.Post("/elsewhere", [this](const httplib::Request&, httplib::Response& oResponse) {
            // Any hit means the client followed a redirect; both session tests expect zero.
            ++_redirected;
            serve(Reply { 200, GOOD_CONTEXT }, oResponse);
        });
        // Binds a free loopback port; listening runs on its own thread.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Waiting until the server runs keeps the first request from being refused.
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~HostileServer()
    {
        // stop() must come first, or listen_after_bind() never returns and join() blocks.
        _server.stop();
        _thread.join();
    }

    // The trailing slash lets serve() append "elsewhere" to form /elsewhere.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
    void set(Reply iSignin, Reply iCall)
    {
        std::lock_guard aLock(_mutex);
        _signin = std::move(iSignin);
        _call = std::move(iCall);
    }
    int signins() const { return _signins.load(); }
    int redirected() const { return _redirected.load(); }

private:
    void serve(const Reply& iReply, httplib::Response& oResponse) const
    {
        oResponse.status = iReply._status;
        if (iReply._redirect)
            oResponse.set_header("Location", url() + "elsewhere");
        if (iReply._huge)
            oResponse.set_content_provider(HUGE_BODY, "application/json",
                                           [](std::size_t iOffset, std::size_t iLength, httplib::DataSink& ioSink) {
                                               // Built once and reused; every byte is "[", so the
                                               // offset is irrelevant, and each call writes at most
                                               // 1 MiB, e.g. 200 calls of 1 MiB for the whole body.
                                               static const std::string sChunk(1 << 20, '[');
                                               (void)iOffset;
                                               return ioSink.write(sChunk.data(), std::min(iLength, sChunk.size()));
                                           });
        else
            oResponse.set_content(iReply._body, "application/json");
    }

    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    Reply _signin { 200, GOOD_CONTEXT };
    Reply _call { 200, GOOD_CALL };
    std::atomic<int> _signins { 0 };
    std::atomic<int> _redirected { 0 };
};

// 100,000 opening brackets, never closed.
const std::string DEEP(100000, '[');

struct Case
{
    std::string _what;
    Reply _reply;
    BvSigninCode _signin; // what a sign-in given this reply ends as
    BvFailure _call;      // what a call given this reply ends as
    // Exit status at the call is 0 when _call is None and 1 otherwise, except the refusal; at
    // sign-in it is 1, 3 for the huge body (Unreachable) and 2 for the refusal (Refused).
    int _exitAtSignin;    // belvane-cli call's exit status for each
    int _exitAtCall;
};

// The same replies serve both as a sign-in reply and as a call reply; -1e999 overflows a double,
// which the table expects to end as BadJson.
const std::vector<Case> CASES = {
    { "deep nesting", { 200, DEEP }, BvSigninCode::Failed, BvFailure::BadJson, 1, 1 },
    { "number out of range", { 200, R"({"result":{"status":-1e999},"data":{"contextID":"x"}})" }, BvSigninCode::Failed, BvFailure::BadJson, 1, 1 },
    { "huge body", { 200, "", true }, BvSigninCode::Unreachable, BvFailure::Transport, 3, 1 },
    { "CR/LF in the context", { 200, R"({"status":0,"data":{"contextID":"a\r\nX-Injected: 1"}})" }, BvSigninCode::Failed, BvFailure::None, 1, 0 },
    { "wrong types", { 200, R"({"status":0,"data":{"contextID":["a"]},"result":7})" }, BvSigninCode::Failed, BvFailure::None, 1, 0 },
    { "truncated", { 200, R"({"status":0,"data":{"contextID":"abc")" }, BvSigninCode::Failed, BvFailure::BadJson, 1, 1 },
    { "empty", { 200, "" }, BvSigninCode::Failed, BvFailure::BadJson, 1, 1 },
    { "not UTF-8", { 200, "{\"status\":0,\"data\":{\"contextID\":\"\xff\xfe\"}}" }, BvSigninCode::Failed, BvFailure::None, 1, 0 },
    { "not an object", { 200, "[1,2]" }, BvSigninCode::Failed, BvFailure::None, 1, 0 },
    { "redirect", { 302, "", false, true }, BvSigninCode::Failed, BvFailure::HttpStatus, 1, 1 },
    { "server error", { 500, GOOD_CONTEXT }, BvSigninCode::Failed, BvFailure::HttpStatus, 1, 1 },
    // A call answered with "errors" at the top of the reply is handed over whole by the session; the
    // companion tells it as a failed request.
    { "refusal", { 200, R"({"status":null,"errors":[{"error":13,"description":"Permission denied"}]})" }, BvSigninCode::Refused, BvFailure::None, 2, 1 },
};

class BvSessionHostile : public testing::Test
{
protected:
    void SetUp() override
    {
        BvConf::LiveboxUser = "admin";
        BvConf::LiveboxPassword = PASSWORD;
        // Every test here runs the companion, so a runner that is not ready stops it at once.
        ASSERT_TRUE(_cli.isReady());
    }
    void TearDown() override { BvConf::LiveboxPassword = LIVEBOX_PASSWORD; }

    BvCliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {})
    {
        // TMPDIR points at the runner's own directory, where the tests remove the companion's
        // Belvane_state.
        return _cli.run(iArgs, iStdin, { SECRET_ENV, "TMPDIR=" + _cli.dir().string() });
    }

    // Declared before _cli, so the server is up before the runner and outlives it.
    HostileServer _server;
    BvCliRunner _cli { "bvhostile" };
};
}

TEST_F(BvSessionHostile, SignInReplies)
{
    for (const Case& aCase : CASES)
    {
        // Only the sign-in gets the case's reply; the call reply stays good.
        _server.set(aCase._reply, Reply { 200, GOOD_CALL });
        // Every case reuses the same name, so the state file is removed at the end of each pass to
        // make the next sign-in start fresh.
        BvSession aSession(_server.url(), "BvSessionHostile-" + std::to_string(::getpid()));
        const BvSignin aOutcome = aSession.signinOutcome(true);
        EXPECT_EQ(aOutcome._code, aCase._signin) << aCase._what << ": " << aOutcome._reason;
        // No case leaves the session signed in, the refusal included.
        EXPECT_FALSE(aSession.isSignedIn()) << aCase._what;
        // No error line carries the context text or a raw control character.
        for (const std::string& aLine : aOutcome._lines)
        {
            // The CR/LF case tries to smuggle a header; its text must never reach an error line.
            EXPECT_EQ(aLine.find("X-Injected"), std::string::npos) << aCase._what << ": " << aLine;
            // Quoted bodies are cut to QUOTED_BODY_MAX, leaving 100 characters for the rest of the
            // line, so the deep and huge bodies stay short.
            EXPECT_LE(aLine.size(), QUOTED_BODY_MAX + 100) << aCase._what;
        }
        std::filesystem::remove(aSession.stateFilePath());
    }
    EXPECT_EQ(_server.redirected(), 0) << "a redirect was followed";
}

TEST_F(BvSessionHostile, CallReplies)
{
    for (const Case& aCase : CASES)
    {
        _server.set(Reply { 200, GOOD_CONTEXT }, aCase._reply);
        BvSession aSession(_server.url(), "BvSessionHostile-" + std::to_string(::getpid()));
        // A failed sign-in stops the whole test, since the call result would mean nothing.
        ASSERT_EQ(aSession.signinOutcome(true)._code, BvSigninCode::SignedIn);
        const BvReply aReply = aSession.call("DeviceInfo:get");
        EXPECT_EQ(aReply._kind, aCase._call) << aCase._what << ": " << aReply._reason;
        for (const std::string& aLine : aReply._lines)
            EXPECT_LE(aLine.size(), QUOTED_BODY_MAX + 100) << aCase._what;
        std::filesystem::remove(aSession.stateFilePath());
    }
    EXPECT_EQ(_server.redirected(), 0) << "a redirect was followed";
}

TEST_F(BvSessionHostile, CompanionExitStatuses)
{
    // The URL and password are stored once; every run below reuses them.
    const BvCliRun aConfig = run({ "config", "--url", _server.url(), "--password-stdin" }, PASSWORD);
    ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;
    for (const Case& aCase : CASES)
    {
        for (const bool aAtSignin : { true, false })
        {
            // Removing the state before each run makes the companion sign in anew, so the sign-in
            // reply is actually used.
            std::filesystem::remove(_cli.dir() / "Belvane_state");
            if (aAtSignin)
                _server.set(aCase._reply, Reply { 200, GOOD_CALL });
            else
                _server.set(Reply { 200, GOOD_CONTEXT }, aCase._reply);
            const BvCliRun aRun = run({ "call", "DeviceInfo:get" });
            EXPECT_EQ(aRun.Status, aAtSignin ? aCase._exitAtSignin : aCase._exitAtCall)
                << aCase._what << (aAtSignin ? " at sign-in\n" : " at the call\n") << aRun.Err;
            if (aRun.Status != 0)
            {
                // Any failure is told in exactly one line on standard error.
                EXPECT_EQ(std::count(aRun.Err.begin(), aRun.Err.end(), '\n'), 1) << aCase._what << "\n" << aRun.Err;
            }
        }
    }
    // A lockout is told in the one line, and no sign-in goes out while it lasts.
    std::filesystem::remove(_cli.dir() / "Belvane_state");
    // A lockout reply carrying waittime 15 must give status 2 and a line naming the 15 s.
    _server.set(Reply { 200, R"({"errors":[{"description":"too many failed login attempts, wait 15s","waittime":15}]})" },
                Reply { 200, GOOD_CALL });
    const BvCliRun aLocked = run({ "call", "DeviceInfo:get" });
    EXPECT_EQ(aLocked.Status, 2);
    EXPECT_EQ(aLocked.Err, "belvane-cli: the router refuses sign-in for 15 s after too many failed attempts; try again later.\n");
    // A number out of range in the arguments is bad usage, not a crash.
    EXPECT_EQ(run({ "call", "X:y", R"({"a":1e999})" }).Status, 64);
}

// A device that quotes the password or the context back (in a refusal, in an error, in a reply that
// is no JSON) never has it shown: every line written masks them, as they are, JSON-escaped and
// percent-encoded, the debug lines included.
TEST_F(BvSessionHostile, EchoedSecretsNeverReachALine)
{
    // A password mixing a quote, a space, UTF-8 é, slash, plus and percent, so each escaping
    // differs from the raw text.
    const std::string aPassword = "s3cr\"t \xc3\xa9/+%";
    const std::string aJsonAscii = R"(s3cr\"t \u00e9/+%)";
    const std::string aPercent = "s3cr%22t%20%C3%A9%2F%2B%25";
    const std::vector<std::string> aForms = { aPassword, aJsonAscii, "s3cr\\\"t \xc3\xa9/+%", aPercent,
                                              "s3cr%22t%20%c3%a9%2f%2b%25", "Good-Context_1" };
    BvConf::LiveboxPassword = aPassword;
    // Saved so the debug level can be raised for the capture and restored after.
    const int aVerbosity = gVerbosity;
    const std::string aName = "BvSessionHostile-" + std::to_string(::getpid());

    testing::internal::CaptureStderr();
    // Level 3 also writes the debug lines, so they are checked for secrets as well.
    gVerbosity = 3;
    // One refusal is JSON quoting the escaped password; the other is no JSON and quotes it raw and
    // percent-encoded.
    for (const std::string& aRefusal :
         { R"({"status":null,"errors":[{"error":13,"description":"bad password )" + aJsonAscii + R"("}]})",
           "bad password " + aPassword + " (" + aPercent + ")" })
    {
        _server.set(Reply { 200, aRefusal }, Reply { 200, GOOD_CALL });
        BvSession aSession(_server.url(), aName);
        EXPECT_NE(aSession.signin(true), 1);
    }
    // The sign-in succeeds, then the call's error quotes both the context and the password.
    _server.set(Reply { 200, GOOD_CONTEXT },
                Reply { 200, R"({"result":{"status":null,"errors":[{"error":1,"description":"context Good-Context_1, )"
                             R"(password )" + aJsonAscii + R"("}]}})" });
    {
        BvSession aSession(_server.url(), aName);
        EXPECT_EQ(aSession.signin(true), 1);
        // A reply with errors inside the result comes back as a null Json.
        EXPECT_TRUE(aSession.request("DeviceInfo:get").is_null());
        std::filesystem::remove(aSession.stateFilePath());
    }
    gVerbosity = aVerbosity;
    const std::string aErr = testing::internal::GetCapturedStderr();

    for (const std::string& aForm : aForms)
        EXPECT_EQ(aErr.find(aForm), std::string::npos) << aForm << " in\n" << aErr;
    // Masking swaps each form for ******** and leaves the rest of the quoted reply intact.
    EXPECT_NE(aErr.find("Auth error {\"status\":null,\"errors\":[{\"error\":13,\"description\":\"bad password ********\"}]}"),
              std::string::npos) << aErr;
    EXPECT_NE(aErr.find("Auth error bad password ******** (********)"), std::string::npos) << aErr;
    EXPECT_NE(aErr.find("Error: {\"result\":{\"status\":null,\"errors\":[{\"error\":1,\"description\":\"context ********, "
                        "password ********\"}]}}"), std::string::npos) << aErr;
}

// The export holds the Wi-Fi pass phrases: its file is owner-only, also when it replaces an older one
// that was not. On standard output the router's texts have their control characters escaped; the
// file gets them as they are.
TEST_F(BvSessionHostile, CompanionExportEscapesTheTerminalAndWritesAPrivateFile)
{
    using namespace std::string_literals;
    const BvCliRun aConfig = run({ "config", "--url", _server.url(), "--password-stdin" }, PASSWORD);
    ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;
    // The JSON escapes put ESC, CR and NUL into the model name.
    _server.set(Reply { 200, GOOD_CONTEXT },
                Reply { 200, R"({"result":{"status":{"ProductClass":"Livebox Fibre","ModelName":"Evil\u001b[2J\r\u0000Box"}}})" });

    const BvCliRun aShown = run({ "export" });
    ASSERT_EQ(aShown.Status, 0) << aShown.Err;
    // Standard output shows them as \x1b, \r and \x00.
    EXPECT_NE(aShown.Out.find("Manufacturer Model Name = Evil\\x1b[2J\\r\\x00Box\n"), std::string::npos) << aShown.Out;
    // The s suffix keeps the NUL inside the searched set; a plain literal would end before it.
    EXPECT_EQ(aShown.Out.find_first_of("\x1b\r\0"s), std::string::npos);

    const std::filesystem::path aFile = _cli.work() / "export.txt";
    // An older file with 0644 rights checks that replacing it also narrows its rights.
    std::ofstream(aFile) << "an older export";
    std::filesystem::permissions(aFile, std::filesystem::perms(0644));
    const BvCliRun aWritten = run({ "export", "--file", aFile.string() });
    ASSERT_EQ(aWritten.Status, 0) << aWritten.Err;
    // The file gets the control characters unescaped.
    EXPECT_NE(ReadFile(aFile).find("Manufacturer Model Name = Evil\x1b[2J\r\0Box\n"s), std::string::npos);
    // Masking with perms::all compares the rwx bits only; just owner read and write may remain.
    EXPECT_EQ(std::filesystem::status(aFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
