// belvane-cli's command line: the usage made from the command table, each command's --help, the
// version, and bad usage told in one line with status 64. Nothing here reaches a router.

#include "BvCliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace
{
const std::vector<std::string> COMMANDS = { "config", "call", "devices" };

// Counts newline characters, so "a\nb" gives 1 and a text without its final newline counts one
// line short.
int LineCount(const std::string& iText)
{
    return static_cast<int>(std::count(iText.begin(), iText.end(), '\n'));
}

class CliUsageTest : public testing::Test
{
protected:
    // A failed assertion here stops the test before any command is run.
    void SetUp() override { ASSERT_TRUE(_cli.isReady()); }

    BvCliRun run(const std::vector<std::string>& iArgs) const { return _cli.run(iArgs); }

    BvCliRunner _cli { "bvusage" };
};
}

TEST_F(CliUsageTest, UsageListsEveryCommand)
{
    // All three spellings must print the same usage to standard output with status 0.
    for (const std::vector<std::string>& aArgs : { std::vector<std::string> { "--help" }, { "-h" }, { "help" } })
    {
        const BvCliRun aRun = run(aArgs);
        EXPECT_EQ(aRun.Status, 0) << aArgs.front();
        EXPECT_EQ(aRun.Err, "");
        EXPECT_TRUE(aRun.Out.starts_with("Usage: belvane-cli COMMAND")) << aRun.Out;
        // The two leading spaces and the trailing space tie the name to the start of a listed
        // line, not to a word inside a description.
        for (const std::string& aCommand : COMMANDS)
            EXPECT_NE(aRun.Out.find("\n  " + aCommand + " "), std::string::npos) << aCommand << "\n" << aRun.Out;
    }
    // Without a command the usage goes to the error stream, as bad usage.
    const BvCliRun aBare = run({});
    EXPECT_EQ(aBare.Status, 64);
    EXPECT_EQ(aBare.Out, "");
    // A separate --help run supplies the expected text, so the bare call must print the same
    // usage, only on the error stream.
    EXPECT_EQ(aBare.Err, run({ "--help" }).Out);
}

TEST_F(CliUsageTest, EachCommandHasItsHelp)
{
    // Pieces that each command's help must contain; at() below throws if a command of COMMANDS has
    // no entry here, failing the test.
    const std::map<std::string, std::vector<std::string>> aOptions = {
        { "config", { "--url URL", "--user NAME", "--password-stdin", "--api-key-stdin", "--show", "-h, --help" } },
        { "call", { "PATH", "JSON-OBJECT", "-h, --help", "Exit status: " } },
        { "devices", { "--json", "-h, --help", "Exit status: " } },
    };
    for (const std::string& aCommand : COMMANDS)
    {
        SCOPED_TRACE(aCommand);
        // Help wins wherever it stands and whatever else is given, and nothing is touched.
        for (const std::vector<std::string>& aArgs : { std::vector<std::string> { aCommand, "--help" },
                                                       { aCommand, "-h" },
                                                       { aCommand, "x:y", "--help" },
                                                       { "help", aCommand } })
        {
            const BvCliRun aRun = run(aArgs);
            EXPECT_EQ(aRun.Status, 0) << aRun.Err;
            EXPECT_EQ(aRun.Err, "");
            EXPECT_TRUE(aRun.Out.starts_with("Usage: belvane-cli " + aCommand + " [OPTIONS]")) << aRun.Out;
            for (const std::string& aOption : aOptions.at(aCommand))
                EXPECT_NE(aRun.Out.find(aOption), std::string::npos) << aOption << "\n" << aRun.Out;
        }
        // Checked after all four forms, config --help among them: none created the configuration
        // file.
        EXPECT_FALSE(std::filesystem::exists(_cli.work() / "Config.txt"));
    }
}

// The manual page is made from --help-all: the usage, then every command of the usage with its whole
// help, indented under its name.
TEST_F(CliUsageTest, HelpAllHoldsEveryCommandsHelp)
{
    const BvCliRun aAll = run({ "--help-all" });
    ASSERT_EQ(aAll.Status, 0) << aAll.Err;
    EXPECT_EQ(aAll.Err, "");
    const std::string aUsage = run({ "--help" }).Out;
    ASSERT_TRUE(aAll.Out.starts_with(aUsage + "\n*Commands*\n")) << aAll.Out;

    // The command names are the first words of the usage's lines under "Commands:", up to "Options:".
    std::vector<std::string> aListed;
    // If "Commands:" were absent, find would give npos and substr would throw std::out_of_range,
    // failing the test.
    std::istringstream aLines(aUsage.substr(aUsage.find("Commands:\n")));
    std::string aLine;
    // Skips the "Commands:" heading line itself.
    std::getline(aLines, aLine);
    while (std::getline(aLines, aLine) && aLine != "Options:")
        if (aLine.starts_with("  ") && aLine[2] != ' ')
            aListed.push_back(aLine.substr(2, aLine.find(' ', 2) - 2));
    // At least the COMMANDS entries, which shows the section was found and parsed.
    ASSERT_GE(aListed.size(), COMMANDS.size());

    std::string aExpected = aUsage + "\n*Commands*\n";
    for (const std::string& aCommand : aListed)
    {
        aExpected += "\n" + aCommand + ":\n";
        std::istringstream aHelp(run({ aCommand, "--help" }).Out);
        for (std::string aHelpLine; std::getline(aHelp, aHelpLine);)
            aExpected += (aHelpLine.empty() ? "" : "  ") + aHelpLine + "\n";
    }
    EXPECT_EQ(aAll.Out, aExpected);
}

TEST_F(CliUsageTest, Version)
{
    const BvCliRun aRun = run({ "--version" });
    EXPECT_EQ(aRun.Status, 0);
    EXPECT_EQ(aRun.Out, "belvane-cli 0.9.4 (build 2308)\n");
}

TEST_F(CliUsageTest, BadUsageIsOneLineAndStatus64)
{
    // Expected error lines without their final newline; an empty one means only the single-line
    // count is checked.
    const std::pair<std::vector<std::string>, std::string> aCases[] = {
        { { "frobnicate" }, "belvane-cli: unknown command \"frobnicate\" (see belvane-cli --help)" },
        { { "--bogus", "call" }, "belvane-cli: unknown option \"--bogus\" (see belvane-cli --help)" },
        { { "help", "nope" }, "belvane-cli: unknown command \"nope\" (see belvane-cli --help)" },
        // What was typed is quoted with its control characters escaped.
        { { "\x1b]0;owned\x07" }, "belvane-cli: unknown command \"\\x1b]0;owned\\x07\" (see belvane-cli --help)" },
        { { "devices", "--bogus" }, "belvane-cli devices: unknown option \"--bogus\" (see belvane-cli devices --help)" },
        { { "devices", "-x" }, "belvane-cli devices: unknown option \"-x\" (see belvane-cli devices --help)" },
        { { "devices", "extra" }, "belvane-cli devices: unexpected argument \"extra\" (see belvane-cli devices --help)" },
        { { "call", "a:b", "{}", "more" }, "belvane-cli call: unexpected argument \"more\" (see belvane-cli call --help)" },
        { { "call", "DeviceInfo" },
          "belvane-cli call: the path \"DeviceInfo\" names no method (expected SERVICE:METHOD) (see belvane-cli call --help)" },
        { { "config", "--url" }, "" },
        { { "config", "--user=" }, "belvane-cli config: the user name may not be empty (see belvane-cli config --help)" },
    };
    for (const auto& [aArgs, aLine] : aCases)
    {
        // Labels each case with its first one or two arguments, so a failure names the case.
        SCOPED_TRACE(aArgs.front() + (aArgs.size() > 1 ? " " + aArgs[1] : std::string()));
        const BvCliRun aRun = run(aArgs);
        EXPECT_EQ(aRun.Status, 64);
        EXPECT_EQ(aRun.Out, "");
        EXPECT_EQ(LineCount(aRun.Err), 1) << aRun.Err;
        if (!aLine.empty())
        {
            EXPECT_EQ(aRun.Err, aLine + "\n");
        }
    }
    // None of the bad usages, the config ones included, wrote Config.txt.
    EXPECT_FALSE(std::filesystem::exists(_cli.work() / "Config.txt"));
}

