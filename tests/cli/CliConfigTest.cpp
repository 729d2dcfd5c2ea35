// belvane-cli config, run as a program: from the build tree (configuration folder ".") and from a copy
// laid out like an installation (folder under HOME, key under share/belvane).

#include "BvCliRunner.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvTools/BvJson.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Binary mode writes the text byte for byte, with no newline conversion.
void WriteFile(const fs::path& iPath, const std::string& iText)
{
    std::ofstream(iPath, std::ios::binary) << iText;
}

// The search resumes one byte past each match, so overlapping matches count: "aa" in "aaa" counts
// 2.
int CountOf(const std::string& iText, const std::string& iPart)
{
    int aCount = 0;
    for (auto aAt = iText.find(iPart); aAt != std::string::npos; aAt = iText.find(iPart, aAt + 1))
        ++aCount;
    return aCount;
}

class CliConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_cli.isReady());
        // _dir holds the scratch files; _work is the folder the program runs in, its configuration
        // folder "." when run from the build tree.
        _dir = _cli.dir();
        _work = _cli.work();
    }

    // Runs iProgram config with iArgs in the work folder, iEnv prefixed ("NAME=value" or "-u NAME").
    BvCliRun config(const std::vector<std::string>& iArgs, const std::string& iStdin = {},
                    const std::vector<std::string>& iEnv = { SECRET_ENV }, const fs::path& iProgram = BUILT_CLI)
    {
        // Every run here is the config command, with iArgs after it.
        std::vector<std::string> aArgs = { "config" };
        aArgs.insert(aArgs.end(), iArgs.begin(), iArgs.end());
        return _cli.run(aArgs, iStdin, iEnv, iProgram);
    }

    static Json readConfig(const fs::path& iPath)
    {
        // On a missing or malformed file the EXPECT records a failure, and an empty object is
        // returned so later value() calls give their defaults.
        auto aJson = ParseJson(ReadFile(iPath));
        EXPECT_TRUE(aJson && aJson->is_object()) << iPath;
        return aJson ? *aJson : Json::object();
    }

    // A copy of the program outside any build tree, as an installation has it: <root>/bin/belvane-cli.
    fs::path installCopy()
    {
        fs::create_directories(_dir / "root" / "bin");
        const fs::path aProgram = _dir / "root" / "bin" / "belvane-cli";
        // Outside the build tree the program uses the installed layout: the folder under HOME and
        // the key under share/belvane beside bin.
        fs::copy_file(BUILT_CLI, aProgram);
        return aProgram;
    }

    BvCliRunner _cli { "bvcli" };
    fs::path _dir;
    fs::path _work;
};
}

TEST_F(CliConfigTest, ShowOnAFreshFolderCreatesTheFile)
{
    // With no Config.txt, --show reports the defaults, creates the file and says so in one line on
    // standard error.
    const BvCliRun aRun = config({"--show"});
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(aRun.Out, "Configuration folder: .\n"
                        "Livebox URL: http://livebox.home/\n"
                        "Livebox User: admin\n"
                        "Livebox Password: (empty)\n"
                        "MacAddr Table File: MacAddrTable.txt\n"
                        "MacAddr API Key: (empty)\n"
                        "Trusted Repeaters: (none)\n");
    EXPECT_EQ(aRun.Err, "No or wrong configuration file, creating one.\n");
    struct stat aStat {};
    ASSERT_EQ(::stat((_work / "Config.txt").c_str(), &aStat), 0);
    // The created file is readable and writable by its owner only.
    EXPECT_EQ(aStat.st_mode & 0777, 0600u);
}

// Repeaters accepted for the router's account are added once each, kept in the file, and shown.
TEST_F(CliConfigTest, TrustRepeaterAddsKeysToTheFile)
{
    BvCliRun aRun = config({"--trust-repeater", "AA:BB:CC:00:00:01", "--trust-repeater", "AA:BB:CC:00:00:02"});
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    // The key given again in lower case is not added a second time; the upper-case spelling first
    // given is kept, and both keys stay in the order they were given.
    aRun = config({"--trust-repeater", "aa:bb:cc:00:00:01", "--show"});
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_NE(aRun.Out.find("Trusted Repeaters: AA:BB:CC:00:00:01 AA:BB:CC:00:00:02\n"), std::string::npos) << aRun.Out;
    const std::optional<Json> aFile = ParseJson(ReadFile(_work / "Config.txt"));
    ASSERT_TRUE(aFile);
    EXPECT_EQ(aFile->value("Trusted Repeaters", Json()), Json::array({ "AA:BB:CC:00:00:01", "AA:BB:CC:00:00:02" }));

    // An empty key is bad usage: exit 64 and one line naming the option.
    aRun = config({"--trust-repeater", ""});
    EXPECT_EQ(aRun.Status, 64);
    EXPECT_EQ(aRun.Err, "belvane-cli config: the --trust-repeater key is empty (see belvane-cli config --help)\n");
}

TEST_F(CliConfigTest, OptionsAndSecretsFromStandardInputAreSaved)
{
    // Both secrets are read from standard input, the password from the first line and the API key
    // from the second; the first line ends with "\r\n" and holds non-ASCII UTF-8 bytes.
    BvCliRun aRun = config({"--url", "http://127.0.0.1:8080", "--user=bob", "--password-stdin", "--api-key-stdin", "--show"},
                        "Pw-\xc3\xa9t\xc3\xa9\r\nApiKey-42\n");
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_NE(aRun.Out.find("Livebox URL: http://127.0.0.1:8080\n"), std::string::npos) << aRun.Out;
    EXPECT_NE(aRun.Out.find("Livebox User: bob\n"), std::string::npos) << aRun.Out;
    EXPECT_NE(aRun.Out.find("Livebox Password: (set)\n"), std::string::npos) << aRun.Out;
    EXPECT_NE(aRun.Out.find("MacAddr API Key: (set)\n"), std::string::npos) << aRun.Out;
    EXPECT_EQ(CountOf(aRun.Err, "Warning: "), 1) << "a URL without a trailing / is used as written, with a warning";
    // Neither secret appears in the program's output, nor in its errors.
    for (const std::string& aText : {aRun.Out, aRun.Err})
        EXPECT_TRUE(aText.find("Pw-") == std::string::npos && aText.find("ApiKey") == std::string::npos) << aText;

    Json aConfig = readConfig(_work / "Config.txt");
    EXPECT_EQ(aConfig.value("Livebox URL", ""), "http://127.0.0.1:8080");
    // The secrets are stored encrypted with KEY; decrypting gives the password without its "\r".
    EXPECT_EQ(FernetDecrypt(KEY, aConfig.value("Livebox Password", "")), "Pw-\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(FernetDecrypt(KEY, aConfig.value("MacAddr API Key", "")), "ApiKey-42");

    // Nothing changed: the file is left as it is.
    const std::string aBefore = ReadFile(_work / "Config.txt");
    // The URL now ends with "/", so it differs from the stored one: the file is rewritten, and no
    // warning is given.
    aRun = config({"--user", "bob", "--url", "http://127.0.0.1:8080/"}, "");
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(aRun.Err, "");
    EXPECT_NE(ReadFile(_work / "Config.txt"), aBefore) << "the URL did change";
    const std::string aAfterUrl = ReadFile(_work / "Config.txt");
    aRun = config({"--user", "bob"});
    // Setting the user to the value it already has leaves the file byte for byte as it was.
    EXPECT_EQ(ReadFile(_work / "Config.txt"), aAfterUrl);

    // One secret alone takes the first line and leaves the other one alone.
    aRun = config({"--password-stdin"}, "second\n");
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    aConfig = readConfig(_work / "Config.txt");
    // With --password-stdin alone, the first line becomes the password and the stored API key is
    // kept.
    EXPECT_EQ(FernetDecrypt(KEY, aConfig.value("Livebox Password", "")), "second");
    EXPECT_EQ(FernetDecrypt(KEY, aConfig.value("MacAddr API Key", "")), "ApiKey-42");
}

TEST_F(CliConfigTest, BadOptionsExit64WithoutTouchingTheFolder)
{
    // Each case is checked before the next runs, so the check that no Config.txt exists holds for
    // each case separately.
    const std::vector<std::vector<std::string>> aCases = {
        {"--bogus"}, {"--url"}, {"--show", "extra"}, {"--user", ""}, {"-x", "--show"},
    };
    for (const auto& aArgs : aCases)
    {
        const BvCliRun aRun = config(aArgs);
        EXPECT_EQ(aRun.Status, 64) << aArgs.front();
        EXPECT_EQ(CountOf(aRun.Err, "\n"), 1) << aRun.Err;
        EXPECT_EQ(aRun.Err.rfind("belvane-cli config: ", 0), 0u) << aRun.Err;
        EXPECT_FALSE(fs::exists(_work / "Config.txt"));
    }
    // --help exits 0 and lists the options, among them --api-key-stdin.
    const BvCliRun aHelp = config({"--help"});
    EXPECT_EQ(aHelp.Status, 0);
    EXPECT_NE(aHelp.Out.find("--api-key-stdin"), std::string::npos);
}

TEST_F(CliConfigTest, InstalledLayoutUsesHomeAndTheInstalledKey)
{
    const fs::path aProgram = installCopy();
    const fs::path aHome = _dir / "home";
    fs::create_directories(_dir / "root" / "share" / "belvane");
    const std::string aKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
    WriteFile(_dir / "root" / "share" / "belvane" / "secret.key", aKey + "\n");

    // "-u BELVANE_SECRET" unsets the key variable, so only the key file under share/belvane can
    // encrypt; HOME points into the scratch folder.
    const BvCliRun aRun = config({"--password-stdin", "--show"}, "pw\n", {"-u", "BELVANE_SECRET", "HOME=" + aHome.string()},
                              aProgram);
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    const fs::path aFolder = aHome / ".config" / "Belvane";
    // The configuration folder is HOME/.config/Belvane, shown as a full path rather than ".".
    EXPECT_NE(aRun.Out.find("Configuration folder: " + aFolder.string() + "\n"), std::string::npos) << aRun.Out;
    // The password decrypts with the installed key, not with KEY.
    EXPECT_EQ(FernetDecrypt(aKey, readConfig(aFolder / "Config.txt").value("Livebox Password", "")), "pw");
    // The build-tree folder is left untouched.
    EXPECT_FALSE(fs::exists(_work / "Config.txt"));
}

TEST_F(CliConfigTest, InstalledLayoutFailures)
{
    const fs::path aProgram = installCopy();
    const fs::path aHome = _dir / "home";

    // No key anywhere: one line says so, and nothing is stored in the clear.
    BvCliRun aRun = config({"--password-stdin"}, "pw\n", {"-u", "BELVANE_SECRET", "HOME=" + aHome.string()}, aProgram);
    // The counts pin the wording: exactly one line begins with "Error: no installation key", and
    // the full "Cannot save" sentence appears twice.
    EXPECT_EQ(CountOf(aRun.Err, "\nError: no installation key"), 1) << aRun.Err;
    EXPECT_EQ(CountOf(aRun.Err, "Cannot save configuration file. Error: no installation key"), 2) << aRun.Err;
    // Without a key no file is written, and the password does not appear on standard error.
    EXPECT_FALSE(fs::exists(aHome / ".config" / "Belvane" / "Config.txt"));
    EXPECT_EQ(aRun.Err.find("pw"), std::string::npos);

    // A HOME that is a file: the folder cannot be made.
    WriteFile(_dir / "plain-file", "");
    // BELVANE_SECRET supplies a key here, so the only failure left is HOME being a regular file.
    aRun = config({"--show"}, "", {"BELVANE_SECRET=" + std::string(KEY), "HOME=" + (_dir / "plain-file").string()},
                  aProgram);
    // rfind(..., 0) == 0 tests that standard error starts with these two texts.
    EXPECT_EQ(aRun.Err.rfind("No or wrong configuration file, creating one.\n"
                             "Cannot create configuration folder. Error: ",
                             0),
              0u)
        << aRun.Err;
    // Exactly two lines: the notice about creating the file and the folder error.
    EXPECT_EQ(CountOf(aRun.Err, "\n"), 2) << aRun.Err;
}

// A save by the companion writes its settings into the file as it stands: "MacAddr API Host", which it
// reads but never writes, and members it does not know keep their values and places.
TEST_F(CliConfigTest, SavingKeepsMembersTheCompanionDoesNotWrite)
{
    // The file sets the URL, a member the program only reads, and a member it does not know.
    WriteFile(_work / "Config.txt", "{\n    \"Livebox URL\": \"http://127.0.0.1:8080/\",\n"
                                    "    \"MacAddr API Host\": \"127.0.0.1:8443\",\n"
                                    "    \"Someone Else's\": {\"a\": [1, 2]}\n}");
    const BvCliRun aRun = config({ "--user", "x" });
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(aRun.Err, "");
    const Json aConfig = readConfig(_work / "Config.txt");
    std::vector<std::string> aKeys;
    for (const auto& [aKey, aValue] : aConfig.items())
        aKeys.push_back(aKey);
    // The members already in the file keep their places, and the settings the save writes follow
    // them in this order.
    EXPECT_EQ(aKeys, (std::vector<std::string> { "Livebox URL", "MacAddr API Host", "Someone Else's", "Livebox User",
                                                 "Livebox Password", "MacAddr Table File", "MacAddr API Key" }));
    EXPECT_EQ(aConfig.value("MacAddr API Host", ""), "127.0.0.1:8443");
    EXPECT_EQ(aConfig["Someone Else's"], Json::parse("{\"a\": [1, 2]}"));
    EXPECT_EQ(aConfig.value("Livebox User", ""), "x");
}
