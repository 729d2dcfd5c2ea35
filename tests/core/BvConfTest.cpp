// The configuration file and the device-name table in a scratch configuration folder: the tests run
// from the build tree, so the folder is the working directory, and the key comes from BELVANE_SECRET.

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "core/BvTools/BvJson.h"
#include "BvTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* KEY = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";
constexpr const char* OTHER_KEY = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
constexpr const char* PYTHON = "/usr/bin/python3";

std::string ReadFile(const fs::path& iPath)
{
    std::ifstream aFile(iPath, std::ios::binary);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

void WriteFile(const fs::path& iPath, const std::string& iText)
{
    std::ofstream(iPath, std::ios::binary) << iText;
}

unsigned Mode(const fs::path& iPath)
{
    struct stat aStat {};
    EXPECT_EQ(::stat(iPath.c_str(), &aStat), 0) << iPath;
    return aStat.st_mode & 0777;
}

int CountOf(const std::string& iText, const std::string& iPart)
{
    int aCount = 0;
    for (auto aAt = iText.find(iPart); aAt != std::string::npos; aAt = iText.find(iPart, aAt + 1))
        ++aCount;
    return aCount;
}

// Output of a command, with its exit status.
std::string RunCommand(const std::string& iCommand, int& oStatus)
{
    std::string aOut;
    FILE* aPipe = ::popen(iCommand.c_str(), "r");
    if (!aPipe)
    {
        oStatus = -1;
        return aOut;
    }
    char aBuffer[512];
    while (std::size_t aRead = std::fread(aBuffer, 1, sizeof aBuffer, aPipe))
        aOut.append(aBuffer, aRead);
    oStatus = ::pclose(aPipe);
    return aOut;
}

bool PythonHasFernet()
{
    int aStatus = 0;
    RunCommand(std::string(PYTHON) + " -c 'import cryptography.fernet' 2>/dev/null", aStatus);
    return aStatus == 0;
}

class BvConfTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_scratch.isReady());
        _dir = _scratch.path();
        _previous = fs::current_path();
        fs::current_path(_dir);
        useKey(KEY);
        BvConf::reset();
    }

    void TearDown() override
    {
        fs::current_path(_previous);
        ::unsetenv("BELVANE_SECRET");
        ForgetBvSecret();
        BvConf::reset();
    }

    static void useKey(const char* iKey)
    {
        ::setenv("BELVANE_SECRET", iKey, 1);
        ForgetBvSecret();
    }

    static Json readConfig()
    {
        auto aJson = ParseJson(ReadFile(CONFIG_FILE));
        EXPECT_TRUE(aJson && aJson->is_object());
        return aJson ? *aJson : Json::object();
    }

    BvScratchDir _scratch;
    fs::path _dir;
    fs::path _previous;
};
}

TEST_F(BvConfTest, FirstStartWritesTheDefaultsOwnerOnly)
{
    testing::internal::CaptureStderr();
    BvConf::load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No or wrong configuration file, creating one.\n");

    const std::string aText = ReadFile(CONFIG_FILE);
    const Json aConfig = readConfig();
    const std::string aPassword = aConfig.value("Livebox Password", "");
    const std::string aApiKey = aConfig.value("MacAddr API Key", "");
    EXPECT_EQ(aText, "{\n"
                     "    \"Livebox URL\": \"http://livebox.home/\",\n"
                     "    \"Livebox User\": \"admin\",\n"
                     "    \"Livebox Password\": \"" + aPassword + "\",\n"
                     "    \"MacAddr Table File\": \"MacAddrTable.txt\",\n"
                     "    \"MacAddr API Key\": \"" + aApiKey + "\"\n"
                     "}");
    EXPECT_EQ(FernetDecrypt(KEY, aPassword), "");
    EXPECT_EQ(FernetDecrypt(KEY, aApiKey), "");
    EXPECT_EQ(Mode(CONFIG_FILE), 0600u);
    // The atomic replace leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), 1);
}

// A file that is not a configuration is replaced by the defaults, but a hand edit gone wrong is kept
// beside as Config.txt.bad first: one typo must not silently cost the URL, user and password.
TEST_F(BvConfTest, FilesThatAreNotAnObjectAreKeptAndReplaced)
{
    for (const std::string aText : std::vector<std::string>{"not json", "[1, 2]", "\"text\"", "{\"Livebox User\": ", "{\"a\": 1e999}",
                                    std::string(100000, '[')})
    {
        WriteFile(CONFIG_FILE, aText);
        fs::remove(BAD_CONFIG_FILE);
        BvConf::reset();
        BvConf::LiveboxUser = "kept";
        testing::internal::CaptureStderr();
        BvConf::load();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "No or wrong configuration file, creating one. The wrong one is kept as Config.txt.bad.\n")
            << aText.substr(0, 20);
        EXPECT_EQ(readConfig().value("Livebox User", ""), "kept") << aText.substr(0, 20);
        EXPECT_EQ(ReadFile(BAD_CONFIG_FILE), aText) << aText.substr(0, 20);
    }
    // An empty file holds nothing to keep.
    WriteFile(CONFIG_FILE, "");
    fs::remove(BAD_CONFIG_FILE);
    testing::internal::CaptureStderr();
    BvConf::load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No or wrong configuration file, creating one.\n");
    EXPECT_FALSE(fs::exists(BAD_CONFIG_FILE));
}

// Saves replace a link instead of writing through it, and an unchanged password is not saved again.
TEST_F(BvConfTest, SavesReplaceLinksAndSkipUnchangedPasswords)
{
    WriteFile("target", "untouched");
    fs::create_symlink(_dir / "target", CONFIG_FILE);
    fs::create_symlink(_dir / "target", MACADDR_TABLE_FILE);
    ASSERT_TRUE(BvConf::save());
    BvConf::MacAddrTable["AA"] = "x";
    BvConf::saveMacAddrTable();
    EXPECT_EQ(ReadFile("target"), "untouched");
    EXPECT_FALSE(fs::is_symlink(CONFIG_FILE));
    EXPECT_FALSE(fs::is_symlink(MACADDR_TABLE_FILE));
    EXPECT_EQ(Mode(CONFIG_FILE), 0600u);

    BvConf::setLiveboxPassword("pw");
    const std::string aSaved = ReadFile(CONFIG_FILE);
    BvConf::setLiveboxPassword("pw");
    EXPECT_EQ(ReadFile(CONFIG_FILE), aSaved);
}

// Without a usable key, a token in "MacAddr API Key" is no key: the lookup must not get token text.
TEST_F(BvConfTest, UndecryptableApiKeyTokenIsEmpty)
{
    for (const char* aKey : {OTHER_KEY, "malformed"})
    {
        WriteFile(CONFIG_FILE, "{\"MacAddr API Key\": \"" + *FernetEncrypt(KEY, "secret-key") + "\"}");
        useKey(aKey);
        BvConf::reset();
        testing::internal::CaptureStderr();
        BvConf::load();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(BvConf::MacAddrApiKey, "") << aKey;
    }
}

// The table keeps the file's order; new names go at the end.
TEST_F(BvConfTest, DeviceNameTableKeepsTheFileOrder)
{
    WriteFile(MACADDR_TABLE_FILE, "{\"ZZ\": \"last by key\", \"AA\": \"first by key\", \"MM\": \"middle\"}");
    BvConf::loadMacAddrTable();
    BvConf::MacAddrTable["BB"] = "new";
    BvConf::MacAddrTable["AA"] = "renamed";
    BvConf::saveMacAddrTable();
    EXPECT_EQ(ReadFile(MACADDR_TABLE_FILE), "{\n    \"ZZ\": \"last by key\",\n    \"AA\": \"renamed\",\n"
                                            "    \"MM\": \"middle\",\n    \"BB\": \"new\"\n}");
}

// The repeaters accepted for the router's account survive a save and a load; keys compare without
// regard to letter case; a member that is no array of keys accepts nothing.
TEST_F(BvConfTest, TrustedRepeatersAreKeptInTheFile)
{
    BvConf::load();
    EXPECT_FALSE(BvConf::isRepeaterTrusted("AA:BB:CC:00:00:01"));
    EXPECT_TRUE(BvConf::trustRepeater("AA:BB:CC:00:00:01"));
    EXPECT_TRUE(BvConf::trustRepeater("aa:bb:cc:00:00:01")) << "already accepted";
    BvConf::reset();
    BvConf::load();
    EXPECT_TRUE(BvConf::isRepeaterTrusted("aa:bb:cc:00:00:01"));
    EXPECT_FALSE(BvConf::isRepeaterTrusted("AA:BB:CC:00:00:02"));
    EXPECT_FALSE(BvConf::isRepeaterTrusted(""));
    EXPECT_EQ(BvConf::TrustedRepeaters, std::vector<std::string> { "AA:BB:CC:00:00:01" });

    for (const char* aValue : { "\"AA:BB:CC:00:00:01\"", "{\"AA:BB:CC:00:00:01\": true}", "[1, null, \"\"]" })
    {
        WriteFile(CONFIG_FILE, std::string("{\"Trusted Repeaters\": ") + aValue + "}");
        BvConf::reset();
        BvConf::load();
        EXPECT_TRUE(BvConf::TrustedRepeaters.empty()) << aValue;
    }
}

TEST_F(BvConfTest, LoadTakesPresentValuesAndKeepsDefaultsForNull)
{
    const std::string aText = "{\n"
                              "    \"Livebox URL\": null,\n"
                              "    \"Livebox User\": \"b\\u00e9a\",\n"
                              "    \"Livebox Password\": \"" + *FernetEncrypt(KEY, "s3cr\xc3\xa9t") + "\",\n"
                              "    \"MacAddr Table File\": null,\n"
                              "    \"Something Else\": [1],\n"
                              "    \"MacAddr API Key\": null\n"
                              "}";
    WriteFile(CONFIG_FILE, aText);
    testing::internal::CaptureStderr();
    BvConf::load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(BvConf::LiveboxURL, LIVEBOX_URL);
    EXPECT_EQ(BvConf::LiveboxUser, "b\xc3\xa9" "a");
    EXPECT_EQ(BvConf::LiveboxPassword, "s3cr\xc3\xa9t");
    EXPECT_EQ(BvConf::MacAddrTableFile, MACADDR_TABLE_FILE);
    EXPECT_EQ(BvConf::MacAddrApiKey, MACADDR_API_KEY);
    // A good file is not rewritten by loading it.
    EXPECT_EQ(ReadFile(CONFIG_FILE), aText);
}

TEST_F(BvConfTest, ForeignPasswordTokenLoadsEmptyAndPlainApiKeyIsKept)
{
    // A hand-edited file in Latin-1 still loads.
    WriteFile(CONFIG_FILE, "{\"Livebox User\": \"h\xe9l\xe8ne\", \"Livebox Password\": \"" +
                               *FernetEncrypt(OTHER_KEY, "old") + "\", \"MacAddr API Key\": \"plain-key\"}");
    BvConf::load();
    EXPECT_EQ(BvConf::LiveboxUser, "h\xc3\xa9l\xc3\xa8ne");
    EXPECT_EQ(BvConf::LiveboxPassword, "");
    EXPECT_EQ(BvConf::MacAddrApiKey, "plain-key");

    // The password typed at sign-in is saved at once, under the current key; the plain key becomes a token.
    BvConf::setLiveboxPassword("typed");
    const Json aConfig = readConfig();
    EXPECT_EQ(aConfig.value("Livebox User", ""), "h\xc3\xa9l\xc3\xa8ne");
    EXPECT_EQ(FernetDecrypt(KEY, aConfig.value("Livebox Password", "")), "typed");
    EXPECT_NE(aConfig.value("MacAddr API Key", ""), "plain-key");
    EXPECT_EQ(FernetDecrypt(KEY, aConfig.value("MacAddr API Key", "")), "plain-key");
    EXPECT_NE(ReadFile(CONFIG_FILE).find("h\\u00e9l\\u00e8ne"), std::string::npos);
}

TEST_F(BvConfTest, EverySaveMakesFreshTokens)
{
    BvConf::LiveboxPassword = "same";
    ASSERT_TRUE(BvConf::save());
    const std::string aFirst = readConfig().value("Livebox Password", "");
    ::chmod(CONFIG_FILE, 0644);
    ASSERT_TRUE(BvConf::save());
    const std::string aSecond = readConfig().value("Livebox Password", "");
    EXPECT_NE(aFirst, aSecond);
    EXPECT_EQ(FernetDecrypt(KEY, aFirst), "same");
    EXPECT_EQ(FernetDecrypt(KEY, aSecond), "same");
    // Replacing a file that was opened up makes it owner-only again.
    EXPECT_EQ(Mode(CONFIG_FILE), 0600u);

    BvConf::reset();
    BvConf::load();
    EXPECT_EQ(BvConf::LiveboxPassword, "same");
}

TEST_F(BvConfTest, UnwritableFileGivesTheErrorLineAndKeepsMembers)
{
    fs::create_directory(CONFIG_FILE);
    BvConf::LiveboxUser = "u";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(BvConf::save());
    const std::string aErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(aErr.rfind("Cannot save configuration file. Error: ", 0), 0u) << aErr;
    EXPECT_EQ(CountOf(aErr, "\n"), 1) << aErr;
    EXPECT_EQ(BvConf::LiveboxUser, "u");
}

TEST_F(BvConfTest, MalformedKeyIsOneErrorAndNoTokenDecrypts)
{
    const std::string aText = "{\"Livebox Password\": \"" + *FernetEncrypt(KEY, "pw") + "\", \"MacAddr API Key\": \"" +
                              *FernetEncrypt(KEY, "api") + "\"}";
    WriteFile(CONFIG_FILE, aText);
    for (const char* aBadKey : {"", "too-short", "cw/0x689RpI+jtRR7oE8h/eQsKImvJapLeSbXpwF4e4="})
    {
        useKey(aBadKey);
        BvConf::reset();
        testing::internal::CaptureStderr();
        BvConf::load();
        BvConf::LiveboxPassword = "new";
        EXPECT_FALSE(BvConf::save());
        const std::string aErr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountOf(aErr, "BELVANE_SECRET is malformed"), 2) << aErr; // the key's line, then the save's reason
        EXPECT_EQ(CountOf(aErr, "Cannot save configuration file. Error: "), 1) << aErr;
        EXPECT_EQ(CountOf(aErr, "\n"), 2) << aErr;
        EXPECT_EQ(aErr.find("too-short"), std::string::npos) << "the key is never written out";
        EXPECT_EQ(BvConf::LiveboxPassword, "new");
        // A token that cannot be read is no key: the vendor lookup must not get the token text.
        EXPECT_EQ(BvConf::MacAddrApiKey, "");
        // Nothing is stored in the clear.
        EXPECT_EQ(ReadFile(CONFIG_FILE), aText);
    }
}

TEST_F(BvConfTest, DeviceNameTableRoundTripsAndSurvivesBadFiles)
{
    // Invalid JSON or the wrong shape load as an empty table; non-string names are skipped.
    for (const std::string aText : {"{oops", "[\"a\"]", "42", ""})
    {
        WriteFile(MACADDR_TABLE_FILE, aText);
        BvConf::MacAddrTable = {{"stale", "x"}};
        BvConf::loadMacAddrTable();
        EXPECT_TRUE(BvConf::MacAddrTable.empty()) << aText;
    }
    WriteFile(MACADDR_TABLE_FILE, "{\"AA:BB:CC:DD:EE:01\": \"TV\", \"AA:BB:CC:DD:EE:02\": 3, \"x\": null, \"y\": {}}");
    BvConf::loadMacAddrTable();
    EXPECT_EQ(BvConf::MacAddrTable, (BvNameTable{{"AA:BB:CC:DD:EE:01", "TV"}}));

    WriteFile(MACADDR_TABLE_FILE, "{oops");
    BvConf::loadMacAddrTable();
    BvConf::MacAddrTable["AA:BB:CC:DD:EE:03"] = "Salle \xc3\xa0 manger \xf0\x9f\x93\xba";
    BvConf::saveMacAddrTable();
    EXPECT_EQ(ReadFile(MACADDR_TABLE_FILE),
              "{\n    \"AA:BB:CC:DD:EE:03\": \"Salle \\u00e0 manger \\ud83d\\udcfa\"\n}");
    EXPECT_EQ(Mode(MACADDR_TABLE_FILE), 0600u);
    const auto aSaved = BvConf::MacAddrTable;
    BvConf::MacAddrTable.clear();
    BvConf::loadMacAddrTable();
    EXPECT_EQ(BvConf::MacAddrTable, aSaved);

    // The table file name comes from the configuration; a folder in its place cannot be written.
    BvConf::MacAddrTableFile = "names";
    fs::create_directory("names");
    testing::internal::CaptureStderr();
    BvConf::saveMacAddrTable();
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Cannot save MacAddress file. Error: ", 0), 0u);
}

TEST_F(BvConfTest, TokensInteroperateWithPython)
{
    if (!PythonHasFernet())
        GTEST_SKIP() << PYTHON << " lacks the cryptography module (Debian package python3-cryptography)";

    // Python's token loads here.
    ::setenv("BV_TEST_KEY", KEY, 1);
    ::setenv("BV_TEST_TEXT", "p\xc3\xa4ss w\xc3\xb6rd", 1);
    int aStatus = 0;
    const std::string aPythonToken = RunCommand(
        std::string(PYTHON) + " -c 'import os; from cryptography.fernet import Fernet; "
                              "print(Fernet(os.environ[\"BV_TEST_KEY\"]).encrypt(os.environb[b\"BV_TEST_TEXT\"]).decode())'",
        aStatus);
    ASSERT_EQ(aStatus, 0);
    WriteFile(CONFIG_FILE, "{\"Livebox Password\": \"" + aPythonToken.substr(0, aPythonToken.find('\n')) + "\"}");
    BvConf::load();
    EXPECT_EQ(BvConf::LiveboxPassword, "p\xc3\xa4ss w\xc3\xb6rd");

    // Belvane's file decrypts in Python.
    BvConf::MacAddrApiKey = "api-\xc3\xa9";
    ASSERT_TRUE(BvConf::save());
    const std::string aPlain = RunCommand(
        std::string(PYTHON) + " -c 'import os, json, sys; from cryptography.fernet import Fernet; "
                              "f = Fernet(os.environ[\"BV_TEST_KEY\"]); c = json.load(open(\"Config.txt\")); "
                              "sys.stdout.buffer.write(f.decrypt(c[\"Livebox Password\"].encode()) + b\"|\" + "
                              "f.decrypt(c[\"MacAddr API Key\"].encode()))'",
        aStatus);
    EXPECT_EQ(aStatus, 0);
    EXPECT_EQ(aPlain, "p\xc3\xa4ss w\xc3\xb6rd|api-\xc3\xa9");
    ::unsetenv("BV_TEST_KEY");
    ::unsetenv("BV_TEST_TEXT");
}
