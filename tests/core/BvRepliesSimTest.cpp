// The request helpers the window and the companion share, against the simulator: model detection,
// the device list's two requests and how an unusable reply is told.
#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModelDetect.h"
#include "core/BvDeviceListTab/BvDeviceListRequests.h"
#include "core/BvSession/BvReplies.h"
#include "core/BvSession/BvSession.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace
{
// A signed-in session to a simulator of its own; its state file is the test's own.
class BvRepliesSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, which baseUrl() then reports; the model LB6 is
        // why the first detection case expects "LB6" with nothing injected.
        _sim = std::make_unique<SimServer>(SimOptions { .listen = "127.0.0.1:0", .model = "LB6" });
        ASSERT_TRUE(_sim->start());
        // BvConf holds the credentials globally, so they are set before the session is built, and
        // TearDown puts the password back for later tests.
        BvConf::LiveboxUser = "admin";
        BvConf::LiveboxPassword = "admin";
        // The test's name goes into the session name so each test keeps a state file of its own,
        // which TearDown removes.
        const std::string aName = std::string("BvRepliesSimTest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        _session = std::make_unique<BvSession>(_sim->baseUrl(), aName);
        // A sign-in that does not return 1 stops the test here, before any request is tried.
        ASSERT_EQ(_session->signin(true), 1);
    }

    void TearDown() override
    {
        // A failed ASSERT in SetUp can leave _session null, so the state file is removed only when
        // a session exists.
        if (_session)
            std::filesystem::remove(_session->stateFilePath());
        BvConf::LiveboxPassword = LIVEBOX_PASSWORD;
    }

    // Runs iCall with the error stream captured; gives what was written there.
    template <typename Call>
    static std::string errorsOf(Call&& iCall)
    {
        // Only standard error is captured; the captured text is returned even when iCall writes
        // nothing, giving "".
        testing::internal::CaptureStderr();
        iCall();
        return testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<SimServer> _sim;
    std::unique_ptr<BvSession> _session;
};

int LineCount(const std::string& iText)
{
    // Counts newline characters, so "Error: x\n" is one line and text without a final newline
    // counts one less.
    return static_cast<int>(std::count(iText.begin(), iText.end(), '\n'));
}
}

TEST_F(BvRepliesSim, ModelDetection)
{
    struct Case
    {
        const char* What;
        std::string Body; // injected as the reply to "DeviceInfo:get"; empty: the simulator's own (LB6)
        std::string Model;
        std::string Errors;
    };
    // ProductClass must match exactly, case included; a status that lacks it or is no object gives
    // LBx silently, while a missing status or a top-level refusal also writes the error line.
    const Case aCases[] = {
        { "the simulator's router", "", "LB6", "" },
        { "Livebox Fibre", R"({"result": {"status": {"ProductClass": "Livebox Fibre"}}})", "LB5", "" },
        { "Livebox 5 is no LB5", R"({"result": {"status": {"ProductClass": "Livebox 5"}}})", "LBx", "" },
        { "case counts", R"({"result": {"status": {"ProductClass": "livebox 6"}}})", "LBx", "" },
        { "no ProductClass", R"({"result": {"status": {}}})", "LBx", "" },
        { "status not an object", R"({"result": {"status": "Livebox 6"}})", "LBx", "" },
        { "no status", R"({"result": {}})", "LBx", "Error: cannot determine Livebox model\n" },
        { "refused at the top", R"({"errors": [{"error": 196618}]})", "LBx", "Error: cannot determine Livebox model\n" },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.What);
        // Clearing first keeps an earlier case's injected reply from answering this one.
        _sim->clearInjections();
        if (!aCase.Body.empty())
            _sim->injectReply("DeviceInfo:get", 200, aCase.Body, 1);
        std::string aModel;
        // The lambda writes aModel by reference, so the model and the captured error text come
        // from the same call.
        EXPECT_EQ(errorsOf([&] { aModel = DetectLiveboxModel(_session.get()); }), aCase.Errors);
        EXPECT_EQ(aModel, aCase.Model);
    }

    // A failed request: the session's line, then the model's.
    _sim->injectReply("DeviceInfo:get", 500, "", 1);
    std::string aModel;
    const std::string aErrors = errorsOf([&] { aModel = DetectLiveboxModel(_session.get()); });
    EXPECT_EQ(aModel, "LBx");
    // Only the end is compared, because the session's own line before it is not fixed by this
    // test.
    EXPECT_TRUE(aErrors.ends_with("\nError: cannot determine Livebox model\n")) << aErrors;
    // A null session gives LBx without a request being made.
    EXPECT_EQ(DetectLiveboxModel(nullptr), "LBx");
}

// A list that is not a list is a failed request with one line saying why, never an empty list.
TEST_F(BvRepliesSim, DeviceListRequests)
{
    struct Case
    {
        const char* What;
        std::string Body;
        bool Fails;
        // find("") returns 0, so the successful cases, with an empty ErrorPart, always pass the
        // substring check.
        const char* ErrorPart;
    };
    // A null status counts as a missing one ("no \"status\""), not as a non-list; an "errors" key
    // inside the result fails even beside a valid empty list.
    const Case aCases[] = {
        { "a list", R"({"result": {"status": [{"Key": "AA"}]}})", false, "" },
        { "an empty list", R"({"result": {"status": []}})", false, "" },
        { "an object", R"({"result": {"status": {"Key": "AA"}}})", true, "is not a list" },
        { "a text", R"({"result": {"status": "busy"}})", true, "is not a list" },
        { "false", R"({"result": {"status": false}})", true, "is not a list" },
        { "null", R"({"result": {"status": null}})", true, "no \"status\"" },
        { "no status", R"({"result": {"data": []}})", true, "no \"status\"" },
        { "refused at the top", R"({"errors": [{"error": 196618, "description": "Function execution failed"}]})", true,
          "Function execution failed" },
        { "refused in the result", R"({"result": {"status": [], "errors": [{"error": 1}]}})", true, "errors" },
    };
    // Both requests run through the same table, each pairing the injected path with the function
    // that sends it.
    for (const auto& [aPath, aRequest] : { std::pair { "Devices:get", &RequestDevices },
                                           std::pair { "TopologyDiagnostics:buildTopology", &RequestTopology } })
        for (const Case& aCase : aCases)
        {
            SCOPED_TRACE(std::string(aPath) + ": " + aCase.What);
            _sim->injectReply(aPath, 200, aCase.Body, 1);
            Json aStatus;
            const std::string aErrors = errorsOf([&] { aStatus = aRequest(_session.get()); });
            // Failure is told only by a null Json, so an empty array must stay distinct from it.
            EXPECT_EQ(aStatus.is_null(), aCase.Fails) << aStatus;
            // A failure writes exactly one line; a success writes none.
            EXPECT_EQ(LineCount(aErrors), aCase.Fails ? 1 : 0) << aErrors;
            EXPECT_NE(aErrors.find(aCase.ErrorPart), std::string::npos) << aErrors;
            if (!aCase.Fails)
            {
                EXPECT_TRUE(aStatus.is_array());
            }
        }

    // The router wants the text "false", not a boolean.
    _sim->clearRequests();
    const Json aTopology = RequestTopology(_session.get());
    EXPECT_TRUE(aTopology.is_array() && !aTopology.empty());
    // clearRequests() just before leaves exactly this request recorded.
    ASSERT_EQ(_sim->requests().size(), 1u);
    // The match is on the serialized text, so both the string "false" and the spacing the request
    // is written with must stay as shown.
    EXPECT_NE(_sim->requests().front().body.find(R"("parameters": {"SendXmlFile": "false"})"), std::string::npos)
        << _sim->requests().front().body;
    EXPECT_TRUE(RequestDevices(nullptr).is_null());
}

TEST(BvReplies, ReplyErrors)
{
    // Any reply with a top-level "errors" key, even an empty one, comes back whole as text with
    // the spacing shown; anything else, an array or a null Json included, gives "".
    EXPECT_EQ(ReplyErrors(Json::parse(R"({"errors": [{"error": 13}]})")), R"({"errors": [{"error": 13}]})");
    EXPECT_EQ(ReplyErrors(Json::parse(R"({"status": true, "errors": []})")), R"({"status": true, "errors": []})");
    EXPECT_EQ(ReplyErrors(Json::parse(R"({"status": true})")), "");
    EXPECT_EQ(ReplyErrors(Json::parse(R"(["errors"])")), "");
    EXPECT_EQ(ReplyErrors(Json()), "");
}
