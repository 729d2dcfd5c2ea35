// The device page on canned replies (its lines, malformed replies, the blocking state) and the vendor
// lookup against a local HTTPS stub whose certificate is made here.

#include "core/BvDeviceInfoTab/BvDeviceActions.h"
#include "core/BvDeviceInfoTab/BvDevicePage.h"
#include "core/BvTools/BvEscape.h"
#include "BvTestSupport.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
BvReply Ok(Json iResult)
{
    BvReply aReply;
    aReply._result = std::move(iResult);
    return aReply;
}

BvReply Raised()
{
    BvReply aReply;
    aReply._kind = BvFailure::Transport;
    aReply._reason = "no answer";
    return aReply;
}

BvCallFn Canned(Json iDevice, BvReply iSchedule)
{
    return [=](const std::string& iPath, const Json&) {
        return iPath == "Scheduler:getSchedule" ? iSchedule : Ok(iDevice);
    };
}

const Json RECORD = Json::parse(R"({"status": {
  "Active": false, "Name": "nas", "DeviceType": "NAS", "PhysAddress": "AA:BB:CC:00:00:01",
  "Names": [{"Name": "nas", "Source": "webui"}, {"Name": "diskstation", "Source": "dhcp"}],
  "IPv4Address": [{"Address": "192.168.1.20", "Status": "reachable", "Reserved": true}],
  "DeviceTypes": [{"Type": "NAS", "Source": "webui"}],
  "SSW": {"State": "Synced", "Protocol": "MQTT"}, "SignalStrength": -51}})");
}

TEST(BvDevicePage, LinesOfARecord)
{
    BvRecordSink aSink;
    // Loads the page with a schedule reply that carries only a status and no schedule data, which
    // is why the expected text shows "Blocked = False" right after the Active line.
    const BvDevicePage aPage = LoadDevicePage(Canned(RECORD, Ok({ { "status", true } })), aSink, "AA:BB:CC:00:00:01", "");
    ASSERT_TRUE(aPage.Loaded);
    EXPECT_EQ(aSink.text(), "Active = False\nBlocked = False\nLivebox Name = nas\nName = nas (webui)\n"
                            "Name = diskstation (dhcp)\nType = NAS (webui)\n"
                            "IPv4 Address = 192.168.1.20 (reachable) - Reserved\nState = Synced\nProtocol = MQTT\n"
                            "Wifi Signal Strength = -51\n");
    // Line counts the lines the page wrote: ten here, one for each line of the expected text
    // above.
    EXPECT_EQ(aPage.Line, 10);
    // Context keeps what the actions need afterwards: the key passed in, the router's name for the
    // device and its type from the record.
    EXPECT_EQ(aPage.Context.MacAddr, "AA:BB:CC:00:00:01");
    EXPECT_EQ(aPage.Context.LiveboxName, "nas");
    EXPECT_EQ(aPage.Context.Type, "NAS");
}

// Replies of every shape never crash; a record that is no object is no page.
TEST(BvDevicePage, MalformedReplies)
{
    // Each device reply is paired with whether a page must load from it; the first five have no
    // object under "status", the last two have objects whose members have the wrong types.
    const struct
    {
        const char* Device;
        bool Loaded;
    } CASES[] = {
        { "null", false }, { "{}", false }, { R"({"status": null})", false }, { R"({"status": [1]})", false },
        { R"({"status": "x"})", false },
        { R"({"status": {"Names": 3, "mDNSService": [1, null, "x"], "IPv4Address": {"a": 1}, "SSW": [],
             "Active": "yes", "Name": 5, "FirstSeen": 7, "SignalStrength": "strong"}})", true },
        { R"({"status": {"Names": [{"Name": null, "Source": []}], "SSW": {"PairingTime": "garbage"}}})", true },
    };
    // Schedule replies of wrong shapes; each is crossed with every device case, so 28 loads run.
    const Json SCHEDULES[] = { nullptr, Json::array(), Json::parse(R"({"data": 1})"),
                               Json::parse(R"({"data": {"scheduleInfo": []}})") };
    for (const auto& aCase : CASES)
        for (const Json& aSchedule : SCHEDULES)
        {
            SCOPED_TRACE(std::string(aCase.Device) + " / " + aSchedule.dump());
            BvRecordSink aSink;
            EXPECT_EQ(LoadDevicePage(Canned(Json::parse(aCase.Device), Ok(aSchedule)), aSink, "K", "").Loaded,
                      aCase.Loaded);
            if (aCase.Loaded)
            {
                // None of these schedules carries a blocking override, so every page that loads
                // shows Blocked as False.
                EXPECT_EQ(aSink.value("Blocked"), "False");
            }
        }
    // Each of these replies is no object or has an absent, zero, empty or false status;
    // OverrideSchedule must report each as not ok.
    for (const char* aReply : { "null", "[]", "{}", R"({"status": 0})", R"({"status": ""})", R"({"status": false})" })
        EXPECT_FALSE(OverrideSchedule([&](const std::string&, const Json&) { return Ok(Json::parse(aReply)); }, "K", true).ok())
            << aReply;
}

TEST(BvDevicePage, BlockedState)
{
    const struct
    {
        const char* Schedule;
        bool Blocked;
    } CASES[] = {
        { R"({"data": {"scheduleInfo": {"override": "Disable", "value": "Disable"}}})", true },
        { R"({"data": {"scheduleInfo": {"override": "Disable", "value": "Enable"}}})", false },
        { R"({"data": {"scheduleInfo": {"override": "Enable", "value": "Disable"}}})", false },
        { R"({"data": {"scheduleInfo": {"override": "Disable"}}})", false },
        { R"({"status": false})", false },
    };
    // Only the case where both override and value are "Disable" is blocked; a missing value, or a
    // reply with no data at all, counts as not blocked.
    for (const auto& aCase : CASES)
        EXPECT_EQ(ScheduleBlocked(Json::parse(aCase.Schedule)), aCase.Blocked) << aCase.Schedule;

    BvRecordSink aSink;
    // The schedule query raises, yet the record still loads; the Blocked line then holds the query
    // error with an Error qualifier instead of True or False.
    LoadDevicePage(Canned(RECORD, Raised()), aSink, "K", "");
    ASSERT_NE(aSink.find("Blocked"), nullptr);
    EXPECT_EQ(aSink.find("Blocked")->Value, "Scheduler:getSchedule query error");
    EXPECT_EQ(aSink.find("Blocked")->Qualifier, ValQual::Error);
}

// A reply that carries the router's "errors" writes the one "Error:" line a request writes for it, on
// every call of the page and of its actions; the body is cut as in every error line.
TEST(BvDevicePage, RouterErrorsWriteOneErrorLinePerCall)
{
    // The info member is 400 characters long so that the body is longer than CutText keeps, which
    // lets the test see that error lines are cut.
    const std::string aBody = R"({"result": {"status": null, "errors": [{"error": 196618, "description": "Object or )"
                              R"(parameter not found", "info": ")" + std::string(400, 'x') + R"("}]}})";
    const BvReply aErrors = DecodeReplyBody(aBody, false);
    ASSERT_EQ(aErrors._kind, BvFailure::RouterError);
    ASSERT_LT(CutText(aBody).size(), aBody.size()) << "the body is cut";

    // Builds a call function that answers any path containing iRefused with the error reply and
    // every other path with RECORD, so exactly one request fails in each case.
    const auto aRefusing = [&](const std::string& iRefused) {
        return [=](const std::string& iPath, const Json&) {
            return iPath.find(iRefused) != std::string::npos ? aErrors : Ok(RECORD);
        };
    };
    // ":get" matches the device record query; overrideSchedule is listed twice to cover both
    // blocking and unblocking, the second case checking the unblock message.
    const struct
    {
        const char* Refused;
        std::function<void(const BvCallFn&)> Run;
    } CASES[] = {
        { ":get", [](const BvCallFn& iCall) { BvRecordSink aSink; LoadDevicePage(iCall, aSink, "K", ""); } },
        { "getSchedule", [](const BvCallFn& iCall) { BvRecordSink aSink; LoadDevicePage(iCall, aSink, "K", ""); } },
        { "setName", [](const BvCallFn& iCall) { EXPECT_EQ(SetLiveboxName(iCall, "K", "n").Result, BvActionResult::Failed); } },
        { "removeName", [](const BvCallFn& iCall) { EXPECT_EQ(RemoveLiveboxName(iCall, "K").Result, BvActionResult::Failed); } },
        { "setType", [](const BvCallFn& iCall) { EXPECT_EQ(SetDeviceType(iCall, "K", "TV").Result, BvActionResult::Failed); } },
        { "overrideSchedule", [](const BvCallFn& iCall) { EXPECT_EQ(OverrideSchedule(iCall, "K", true).Result, BvActionResult::Failed); } },
        { "overrideSchedule", [](const BvCallFn& iCall) { EXPECT_EQ(OverrideSchedule(iCall, "K", false).Message, "Unblock query failed."); } },
    };
    for (const auto& aCase : CASES)
    {
        // Standard error is captured around each case and compared whole, so a call that wrote its
        // error line twice, or not at all, fails.
        testing::internal::CaptureStderr();
        aCase.Run(aRefusing(aCase.Refused));
        const std::string aErr = testing::internal::GetCapturedStderr();
        // The line as the error output shows it: control characters escaped.
        EXPECT_EQ(aErr, "Error: " + EscapeControls(CutText(aBody)) + "\n") << aCase.Refused;
    }
}

// The vendor lookup against an HTTPS stub on loopback with a certificate made for this test.
class BvVendorLookup : public testing::Test
{
protected:
    // Runs once for the suite: a scratch folder, a self-signed certificate valid one day for the
    // loopback address, and an HTTPS stub serving on its own thread; static pointers hold them
    // until TearDownTestSuite.
    static void SetUpTestSuite()
    {
        _dir = new BvScratchDir("bvvendor");
        const std::string aDir = _dir->path().string();
        const std::string aCommand = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                     " -addext subjectAltName=IP:127.0.0.1 -keyout '" + aDir + "/key.pem' -out '"
                                     + aDir + "/cert.pem' 2>/dev/null";
        // Needs the openssl command on the path; without it the suite setup fails here.
        ASSERT_EQ(std::system(aCommand.c_str()), 0);
        _server = new httplib::SSLServer((aDir + "/cert.pem").c_str(), (aDir + "/key.pem").c_str());
        // Stub replies: a wrong apiKey gets an error object, the first address gets vendor
        // details, the second gets text that is not JSON, and any other address gets an object
        // with no vendor details.
        _server->Get("/v1", [](const httplib::Request& iRequest, httplib::Response& oResponse) {
            if (iRequest.get_param_value("apiKey") != SECRET_KEY)
                return oResponse.set_content(R"({"error": "refused"})", "application/json");
            if (iRequest.get_param_value("search") == "AA:BB:CC:00:00:01")
                return oResponse.set_content(R"({"vendorDetails": {"companyName": "Acme", "countryCode": "FR"}})",
                                             "application/json");
            if (iRequest.get_param_value("search") == "AA:BB:CC:00:00:02")
                return oResponse.set_content("not json", "text/plain");
            oResponse.set_content(R"({"macAddressDetails": {}})", "application/json");
        });
        // Binds to a free port chosen by the system; Trusted reads it from _port.
        _port = _server->bind_to_any_port("127.0.0.1");
        _thread = new std::thread([] { _server->listen_after_bind(); });
        // Waits until the server thread is listening, so the first lookup cannot reach the port
        // before anything is listening on it.
        while (!_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The server is stopped first so that listen_after_bind returns and the thread can be joined;
    // only then are the thread, server and folder freed.
    static void TearDownTestSuite()
    {
        _server->stop();
        _thread->join();
        delete _thread;
        delete _server;
        delete _dir;
    }

    // The stub as a service: its port, its own certificate as the CA file, and a five-second
    // timeout.
    static BvVendorService Trusted()
    {
        return { "127.0.0.1:" + std::to_string(_port), (_dir->path() / "cert.pem").string(), std::chrono::seconds(5) };
    }

    static inline const std::string SECRET_KEY = "k3y-Sekret-9";
    static inline BvScratchDir* _dir = nullptr;
    static inline httplib::SSLServer* _server = nullptr;
    static inline std::thread* _thread = nullptr;
    static inline int _port = 0;
};

TEST_F(BvVendorLookup, AnswersAndFailures)
{
    // A found vendor is shown as the company name and country code joined by " - ".
    BvVendorResult aFound = LookupVendor(SECRET_KEY, "AA:BB:CC:00:00:01", Trusted());
    EXPECT_FALSE(aFound.Failed) << aFound.Reason;
    EXPECT_EQ(aFound.Value, "Acme - FR");
    // Unknown to the service, or a refused key: no line.
    EXPECT_EQ(LookupVendor(SECRET_KEY, "AA:BB:CC:00:00:09", Trusted()).Value, "");
    // A refused key gives the stub's error object; the lookup does not count that as a failure.
    EXPECT_FALSE(LookupVendor("other", "AA:BB:CC:00:00:01", Trusted()).Failed);
    // A reply that is not JSON is a failure.
    EXPECT_TRUE(LookupVendor(SECRET_KEY, "AA:BB:CC:00:00:02", Trusted()).Failed);
    // An empty key sends nothing (a dead port would fail otherwise).
    EXPECT_FALSE(LookupVendor("", "AA:BB:CC:00:00:01", { "127.0.0.1:1", "", std::chrono::seconds(1) }).Failed);
}

// An untrusted certificate and an unreachable service both give the red line; the key is in no output.
TEST_F(BvVendorLookup, FailuresShowWebQueryErrorAndHideTheKey)
{
    // The same stub with no CA file, so its self-signed certificate cannot be verified and the
    // connection must fail.
    BvVendorService aUntrusted = Trusted();
    aUntrusted.CaFile.clear();
    // BvClosedPort gives a port nothing listens on; the shorter timeout keeps the failing case
    // quick.
    BvVendorService aDead { "127.0.0.1:" + std::to_string(BvClosedPort()), "", std::chrono::seconds(2) };
    for (const BvVendorService& aService : { aUntrusted, aDead })
    {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        BvRecordSink aSink;
        const Json aDevice = RECORD;
        const BvDevicePage aPage = LoadDevicePage(Canned(aDevice, Ok(nullptr)), aSink, "K", SECRET_KEY, 0, aService);
        const std::string aErr = testing::internal::GetCapturedStderr();
        const std::string aOut = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(aPage.Loaded);
        ASSERT_NE(aSink.find("Manufacturer"), nullptr);
        EXPECT_EQ(aSink.find("Manufacturer")->Value, "Web query error");
        EXPECT_EQ(aSink.find("Manufacturer")->Qualifier, ValQual::Error);
        EXPECT_NE(aErr.find("Error: "), std::string::npos);
        // The key must appear in neither standard error, standard output nor the page's lines, for
        // both failing services.
        EXPECT_EQ((aErr + aOut + aSink.text()).find(SECRET_KEY), std::string::npos) << aErr;
    }
    // Every occurrence of the secret is masked, including values of parameters other than apiKey.
    EXPECT_EQ(RemoveSecret("https://h/v1?apiKey=S&x=S", "S"), "https://h/v1?apiKey=***&x=***");
}
