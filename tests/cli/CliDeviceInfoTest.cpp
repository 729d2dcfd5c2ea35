// belvane-cli device, block, unblock, name and type against an in-process simulator: the page's lines,
// the blocking state after Block and Unblock, names reaching the router and the local table, types sent
// as typed, and an unknown device.

#include "BvCliRunner.h"
#include "core/BvTools/BvJson.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
class CliDeviceInfoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_cli.isReady());
        _sim = std::make_unique<SimServer>(SimOptions { .listen = "127.0.0.1:0" });
        ASSERT_TRUE(_sim->start());
        const BvCliRun aConfig = run({ "config", "--url", _sim->baseUrl(), "--password-stdin" }, "admin\n");
        ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;
        ASSERT_FALSE(_sim->network().devices().empty());
        _key = _sim->network().devices().front().key;
    }

    BvCliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {})
    {
        return _cli.run(iArgs, iStdin, { SECRET_ENV, "TMPDIR=" + _cli.dir().string() });
    }

    // The value of the first line "attribute = value" of iOut for this attribute, or "<none>".
    static std::string Value(const std::string& iOut, const std::string& iAttribute)
    {
        std::istringstream aIn(iOut);
        for (std::string aLine; std::getline(aIn, aLine);)
            if (aLine.rfind(iAttribute + " = ", 0) == 0)
                return aLine.substr(iAttribute.size() + 3);
        return "<none>";
    }

    BvCliRunner _cli { "bvdevinfo" };
    std::unique_ptr<SimServer> _sim;
    std::string _key;
};
}

TEST_F(CliDeviceInfoTest, PageLinesAndBlocking)
{
    BvCliRun aPage = run({ "device", _key });
    ASSERT_EQ(aPage.Status, 0) << aPage.Err;
    EXPECT_EQ(Value(aPage.Out, "Blocked"), "False");
    EXPECT_NE(Value(aPage.Out, "Livebox Name"), "<none>");
    EXPECT_NE(Value(aPage.Out, "IPv4 Address"), "<none>");
    // No key configured: no lookup and no line.
    EXPECT_EQ(Value(aPage.Out, "Manufacturer"), "<none>");
    // Every line is "attribute = value".
    std::istringstream aIn(aPage.Out);
    for (std::string aLine; std::getline(aIn, aLine);)
        EXPECT_NE(aLine.find(" = "), std::string::npos) << aLine;

    const BvCliRun aBlock = run({ "block", _key });
    ASSERT_EQ(aBlock.Status, 0) << aBlock.Err;
    EXPECT_EQ(aBlock.Out, "Device " + _key + " successfully blocked.\n");
    EXPECT_EQ(Value(run({ "device", _key }).Out, "Blocked"), "True");
    ASSERT_EQ(run({ "unblock", _key }).Status, 0);
    EXPECT_EQ(Value(run({ "device", _key }).Out, "Blocked"), "False");
}

TEST_F(CliDeviceInfoTest, UnknownDeviceFails)
{
    for (const char* aCommand : { "device", "block", "unblock" })
    {
        SCOPED_TRACE(aCommand);
        const BvCliRun aRun = run({ aCommand, "00:00:00:00:00:00" });
        EXPECT_EQ(aRun.Status, 1);
        EXPECT_TRUE(aRun.Out.empty());
    }
    EXPECT_NE(run({ "device", "00:00:00:00:00:00" }).Err.find("Error getting device information."), std::string::npos);
    EXPECT_EQ(run({ "type", "00:00:00:00:00:00", "Computer" }).Status, 1);
}

TEST_F(CliDeviceInfoTest, NamesAndTypes)
{
    const BvCliRun aName = run({ "name", _key, "--local", "Den PC", "--router", "den-pc" });
    ASSERT_EQ(aName.Status, 0) << aName.Err;
    EXPECT_EQ(aName.Out, "Livebox name successfully assigned.\n");
    BvCliRun aPage = run({ "device", _key });
    EXPECT_EQ(Value(aPage.Out, "Livebox Name"), "den-pc");
    EXPECT_EQ(Value(aPage.Out, "Name"), "den-pc (webui)");
    // The local table is in the configuration folder.
    const BvCliRun aDevices = run({ "devices", "--json" });
    ASSERT_EQ(aDevices.Status, 0) << aDevices.Err;
    EXPECT_NE(aDevices.Out.find("\"Den PC\""), std::string::npos);

    const BvCliRun aRemove = run({ "name", _key, "--remove-local", "--remove-router" });
    ASSERT_EQ(aRemove.Status, 0) << aRemove.Err;
    EXPECT_EQ(aRemove.Out, "Livebox name successfully removed.\n");
    EXPECT_NE(Value(run({ "device", _key }).Out, "Livebox Name"), "den-pc");
    EXPECT_EQ(run({ "devices", "--json" }).Out.find("\"Den PC\""), std::string::npos);

    // A type key the program does not know is sent as typed.
    ASSERT_EQ(run({ "type", _key, "NoSuchType" }).Status, 0);
    EXPECT_EQ(Value(run({ "device", _key }).Out, "Type"), "NoSuchType (webui)");

    EXPECT_EQ(run({ "name", _key }).Status, 64);
    EXPECT_EQ(run({ "name", _key, "--local", "x", "--remove-local" }).Status, 64);
}
