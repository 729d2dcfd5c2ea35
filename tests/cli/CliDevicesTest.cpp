// belvane-cli devices, run as a program against an in-process simulator whose device list is
// replaced: a list that is no list, and names that try to drive the terminal.

#include "BvCliRunner.h"
#include "core/BvTools/BvJson.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Each test gets its own runner folder and a simulator on a loopback port, and the CLI is
// configured to that simulator before the test body runs; a failed configuration stops the test
// because every later command depends on it.
class CliDevicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_cli.isReady());
        // Port 0 lets the system pick a free port, and baseUrl() then reports the address actually
        // bound, which is what config receives.
        _sim = std::make_unique<SimServer>(SimOptions { .listen = "127.0.0.1:0" });
        ASSERT_TRUE(_sim->start());
        const BvCliRun aConfig = run({ "config", "--url", _sim->baseUrl(), "--password-stdin" }, "admin\n");
        ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;
    }

    BvCliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {})
    {
        // Every run carries SECRET_ENV and points TMPDIR into the runner's own folder, so
        // temporary files stay inside that folder.
        return _cli.run(iArgs, iStdin, { SECRET_ENV, "TMPDIR=" + _cli.dir().string() });
    }

    BvCliRunner _cli { "bvdevices" };
    std::unique_ptr<SimServer> _sim;
};

// One listed device with the router's name iName.
std::string DeviceListWithName(const std::string& iName)
{
    // Builds a Devices:get reply of the form {"result":{"status":[device]}} holding one active
    // device whose Key and PhysAddress are the same address, with only Name varying between cases.
    Json aDevice = Json::object();
    aDevice["Key"] = "AA:BB:CC:00:00:01";
    aDevice["PhysAddress"] = "AA:BB:CC:00:00:01";
    aDevice["DiscoverySource"] = "bridge";
    aDevice["DeviceType"] = "Computer";
    aDevice["Name"] = iName;
    aDevice["Active"] = true;
    Json aReply = Json::object();
    aReply["result"]["status"] = Json::array({ aDevice });
    return aReply.dump();
}
}

// A device list that is not a list fails the command in one line, in both output forms.
TEST_F(CliDevicesTest, AStatusThatIsNoListFails)
{
    // Each body is paired with a fragment the error line must contain. An object, a string or a
    // number in place of the list reads "is not a list". A null or absent status reads no
    // "status". An errors array passes its description through.
    const std::pair<const char*, const char*> aCases[] = {
        { R"({"result": {"status": {}}})", "is not a list" },
        { R"({"result": {"status": "busy"}})", "is not a list" },
        { R"({"result": {"status": 0}})", "is not a list" },
        { R"({"result": {"status": null}})", "no \"status\"" },
        { R"({"result": {}})", "no \"status\"" },
        { R"({"errors": [{"error": 196618, "description": "Function execution failed"}]})", "Function execution failed" },
    };
    for (const auto& [aBody, aReason] : aCases)
        for (const char* aForm : { "--json", "" })
        {
            SCOPED_TRACE(std::string(aBody) + " " + aForm);
            // The last argument equals the number of Devices:get calls that follow: one run here,
            // and two (text then JSON) in the next test.
            _sim->injectReply("Devices:get", 200, aBody, 1);
            // With the empty form the argument list is just "devices", so no empty argument
            // reaches the parser.
            const BvCliRun aRun = run(*aForm ? std::vector<std::string> { "devices", aForm } : std::vector<std::string> { "devices" });
            EXPECT_EQ(aRun.Status, 1);
            EXPECT_EQ(aRun.Out, "");
            // Exactly one newline means the whole failure is a single stderr line, the same in
            // both output forms.
            EXPECT_EQ(std::count(aRun.Err.begin(), aRun.Err.end(), '\n'), 1) << aRun.Err;
            EXPECT_TRUE(aRun.Err.starts_with("belvane-cli: the request Devices:get failed (")) << aRun.Err;
            EXPECT_NE(aRun.Err.find(aReason), std::string::npos) << aRun.Err;
        }
}

// Names come from the devices: their control characters reach the terminal only as escapes.
TEST_F(CliDevicesTest, ControlCharactersInNamesAreEscaped)
{
    const std::pair<std::string, std::string> aCases[] = {
        { "\x1b[2J\x1b]0;pwned\x07TV", "\\x1b[2J\\x1b]0;pwned\\x07TV" },
        { "fake\rLaptop", "fake\\rLaptop" },
        { "two\nlines", "two\\nlines" },
        { "\xc2\x9b" "31mred", "\\u009b31mred" },
        { "Caf\xc3\xa9 Ph\xc3\xb4ne", "Caf\xc3\xa9 Ph\xc3\xb4ne" },
    };
    for (const auto& [aName, aShown] : aCases)
    {
        SCOPED_TRACE(aShown);
        _sim->injectReply("Devices:get", 200, DeviceListWithName(aName), 2);

        const BvCliRun aText = run({ "devices" });
        ASSERT_EQ(aText.Status, 0) << aText.Err;
        EXPECT_TRUE(std::none_of(aText.Out.begin(), aText.Out.end(), [](char c) { return c == '\x1b' || c == '\r' || c == '\x07'; }));
        EXPECT_EQ(aText.Out.find("\xc2\x9b"), std::string::npos);
        // Two lines, the name in the column under its header.
        ASSERT_EQ(std::count(aText.Out.begin(), aText.Out.end(), '\n'), 2) << aText.Out;
        // The row is everything after the header line. The escaped name starting at the same
        // offset as the "Livebox Name" header shows that the escapes keep the column aligned.
        const std::string aRow = aText.Out.substr(aText.Out.find('\n') + 1);
        EXPECT_EQ(aRow.find(aShown), aText.Out.find("Livebox Name")) << aText.Out;

        const BvCliRun aJson = run({ "devices", "--json" });
        ASSERT_EQ(aJson.Status, 0) << aJson.Err;
        // Only printable ASCII and newlines are allowed, so the JSON form must escape the accented
        // letters as well as the control characters.
        EXPECT_TRUE(std::all_of(aJson.Out.begin(), aJson.Out.end(),
                                [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); }))
            << aJson.Out;
        const auto aList = ParseJson(aJson.Out);
        ASSERT_TRUE(aList && aList->is_array() && aList->size() == 1) << aJson.Out;
        // Parsing the JSON gives back the original bytes, unlike the table, whose escapes are
        // one-way.
        EXPECT_EQ(JsonString(aList->at(0), "LBName"), aName) << "the JSON form keeps the name exactly";
    }
}
