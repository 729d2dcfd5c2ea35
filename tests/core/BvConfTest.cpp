// The configuration file and the device-name table in a scratch configuration folder: the tests run
// from the build tree, so the folder is the working directory, and the key comes from BELVANE_SECRET.

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvPrivateFile.h"
#include "BvTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
    for (const std::string& aText : std::vector<std::string>{"not json", "[1, 2]", "\"text\"", "{\"Livebox User\": ", "{\"a\": 1e999}",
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

// One typo must not cost every name: a table file that does not read as a table is kept aside, with
// one line, before anything can write over it; the next name change starts a new file beside it.
TEST_F(BvConfTest, UnreadableNameTableIsKeptAsideBeforeTheNextSave)
{
    const std::string aNames = "{\n    \"AA:BB:CC:DD:EE:01\": \"TV\",\n    \"AA:BB:CC:DD:EE:02\": \"NAS\" oops\n}";
    WriteFile(MACADDR_TABLE_FILE, aNames);
    ::chmod(MACADDR_TABLE_FILE, 0644);
    testing::internal::CaptureStderr();
    BvConf::loadMacAddrTable();
    std::string aErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(aErr.rfind("Wrong MacAddress file, starting with no names. The wrong one is kept as MacAddrTable.txt.bad. "
                         "Error: ", 0), 0u) << aErr;
    EXPECT_EQ(CountOf(aErr, "\n"), 1) << aErr;
    EXPECT_TRUE(BvConf::MacAddrTable.empty());

    BvConf::MacAddrTable["AA:BB:CC:DD:EE:03"] = "new";
    BvConf::saveMacAddrTable();
    EXPECT_EQ(ReadFile("MacAddrTable.txt.bad"), aNames);
    // The kept copy holds the names: owner-only, whatever the file was.
    EXPECT_EQ(Mode("MacAddrTable.txt.bad"), 0600u);
    EXPECT_EQ(ReadFile(MACADDR_TABLE_FILE), "{\n    \"AA:BB:CC:DD:EE:03\": \"new\"\n}");

    // Every other shape that is no table goes aside the same way, each to a copy of its own; an
    // empty file holds nothing to keep.
    int aKept = 1;
    for (const std::string aText : { "[\"a\"]", "42", "\"names\"", "{\"a\": \"b\"} {}", "{\"a\": 1e999}" })
    {
        WriteFile(MACADDR_TABLE_FILE, aText);
        testing::internal::CaptureStderr();
        BvConf::loadMacAddrTable();
        aErr = testing::internal::GetCapturedStderr();
        const std::string aName = "MacAddrTable.txt.bad." + std::to_string(aKept++);
        EXPECT_NE(aErr.find("kept as " + aName + "."), std::string::npos) << aText << ": " << aErr;
        EXPECT_EQ(ReadFile(aName), aText);
        EXPECT_TRUE(BvConf::MacAddrTable.empty()) << aText;
    }
    WriteFile(MACADDR_TABLE_FILE, "");
    testing::internal::CaptureStderr();
    BvConf::loadMacAddrTable();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::exists(MACADDR_TABLE_FILE));
}

// Wrong files are kept under at most ten names: the first ones are never overwritten, the newest
// takes the last name once all are used, and a copy already kept is not kept twice.
TEST_F(BvConfTest, KeptCopiesOfWrongFilesAreBoundedAndNeverReplaceTheFirst)
{
    const auto aBad = [](int iNumber) { return "{\"Livebox User\": \"user " + std::to_string(iNumber) + "\" oops"; };
    const auto aLoad = [](const std::string& iText) {
        WriteFile(CONFIG_FILE, iText);
        BvConf::reset();
        testing::internal::CaptureStderr();
        BvConf::load();
        return testing::internal::GetCapturedStderr();
    };
    for (int aNumber = 0; aNumber < KEPT_BAD_COPIES + 2; ++aNumber)
    {
        const std::string aName = aNumber == 0                  ? std::string(BAD_CONFIG_FILE)
                                  : aNumber < KEPT_BAD_COPIES ? std::string(BAD_CONFIG_FILE) + "." + std::to_string(aNumber)
                                                                : std::string(BAD_CONFIG_FILE) + ".9";
        EXPECT_EQ(aLoad(aBad(aNumber)), "No or wrong configuration file, creating one. The wrong one is kept as " + aName + ".\n")
            << aNumber;
        EXPECT_EQ(Mode(aName), 0600u) << "it holds a password token";
    }
    EXPECT_EQ(ReadFile(BAD_CONFIG_FILE), aBad(0));
    EXPECT_EQ(ReadFile(std::string(BAD_CONFIG_FILE) + ".8"), aBad(8));
    EXPECT_EQ(ReadFile(std::string(BAD_CONFIG_FILE) + ".9"), aBad(KEPT_BAD_COPIES + 1));
    // The first wrong file again: it is kept already.
    EXPECT_EQ(aLoad(aBad(0)), "No or wrong configuration file, creating one. The wrong one is kept as Config.txt.bad.\n");
    EXPECT_EQ(ReadFile(std::string(BAD_CONFIG_FILE) + ".9"), aBad(KEPT_BAD_COPIES + 1));
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), KEPT_BAD_COPIES + 1);
}

// Any save writes its settings into the file as read: members the program does not write ("MacAddr
// API Host", the settings of other versions, anything added by hand) keep their values and places.
TEST_F(BvConfTest, SavesKeepEveryMemberInItsOrder)
{
    WriteFile(CONFIG_FILE, "{\"Custom\": [1, {\"x\": null}], \"MacAddr API Host\": \"127.0.0.1:8443\", "
                           "\"Livebox URL\": null, \"Livebox User\": \"u\", \"Later\": {\"on\": true}}");
    BvConf::load();
    BvConf::setLiveboxPassword("typed");

    const Json aConfig = readConfig();
    std::vector<std::string> aKeys;
    for (const auto& [aKey, aValue] : aConfig.items())
        aKeys.push_back(aKey);
    EXPECT_EQ(aKeys, (std::vector<std::string> { "Custom", "MacAddr API Host", "Livebox URL", "Livebox User", "Later",
                                                 "Livebox Password", "MacAddr Table File", "MacAddr API Key" }));
    EXPECT_EQ(aConfig["Custom"], Json::parse("[1, {\"x\": null}]"));
    EXPECT_EQ(aConfig["Later"], Json::parse("{\"on\": true}"));
    EXPECT_EQ(aConfig["Livebox URL"], LIVEBOX_URL);
    EXPECT_EQ(FernetDecrypt(KEY, aConfig.value("Livebox Password", "")), "typed");

    // A second save in the same run, and the next start, still have them.
    BvConf::LiveboxUser = "v";
    ASSERT_TRUE(BvConf::save());
    BvConf::reset();
    BvConf::load();
    EXPECT_EQ(BvConf::MacAddrApiHost, "127.0.0.1:8443");
    EXPECT_EQ(BvConf::LiveboxUser, "v");
    EXPECT_EQ(readConfig()["Custom"], Json::parse("[1, {\"x\": null}]"));
}

// Neither file is believed beyond its size bound, nor read from anything but a regular file: a link to
// /dev/zero, a file larger than the bound and a FIFO are kept aside unread, at once.
TEST_F(BvConfTest, FilesThatAreNoFileOrTooLargeAreKeptAsideUnread)
{
    fs::create_symlink("/dev/zero", MACADDR_TABLE_FILE);
    testing::internal::CaptureStderr();
    BvConf::loadMacAddrTable();
    std::string aErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(aErr.find("kept as MacAddrTable.txt.bad. Error: not a regular file"), std::string::npos) << aErr;
    EXPECT_TRUE(fs::is_symlink("MacAddrTable.txt.bad"));
    EXPECT_TRUE(BvConf::MacAddrTable.empty());

    WriteFile(MACADDR_TABLE_FILE, "{}");
    fs::resize_file(MACADDR_TABLE_FILE, MAX_NAME_TABLE_BYTES + 1); // sparse: no disk is used
    testing::internal::CaptureStderr();
    BvConf::loadMacAddrTable();
    aErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(aErr.find("kept as MacAddrTable.txt.bad.1. Error: larger than"), std::string::npos) << aErr;

    ASSERT_EQ(::mkfifo(MACADDR_TABLE_FILE, 0600), 0);
    testing::internal::CaptureStderr();
    BvConf::loadMacAddrTable();
    aErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(aErr.find("kept as MacAddrTable.txt.bad.2. Error: not a regular file"), std::string::npos) << aErr;

    // The configuration file the same way; the defaults are written in its place.
    fs::create_symlink("/dev/zero", CONFIG_FILE);
    testing::internal::CaptureStderr();
    BvConf::load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No or wrong configuration file, creating one. The wrong one is kept as Config.txt.bad.\n");
    EXPECT_TRUE(fs::is_symlink(BAD_CONFIG_FILE));
    EXPECT_EQ(readConfig().value("Livebox User", ""), LIVEBOX_USER);
}

// The table's text is written member by member and read through the parser's events (both in linear
// time): the same text as the JSON writer's, and the same table back, after names are removed too.
TEST_F(BvConfTest, LargeNameTablesRoundTripInOrder)
{
    BvNameTable aTable;
    EXPECT_EQ(BvConf::nameTableText(aTable), DumpIndented(Json::object(), 4));
    for (int aIndex = 0; aIndex < 20000; ++aIndex)
        aTable["AA:BB:" + std::to_string(aIndex)] = "name " + std::to_string(aIndex);
    aTable.erase("AA:BB:10");
    aTable.erase(aTable.begin());
    aTable["AA:BB:11"] = "renamed";
    aTable["q\"uote\\back"] = "tab\there \x01 caf\xc3\xa9 \xf0\x9f\x93\xba";
    aTable.erase("AA:BB:20");
    aTable["AA:BB:20"] = "back at the end";
    EXPECT_EQ(aTable.size(), 19999u);
    EXPECT_EQ(aTable.begin()->first, "AA:BB:1");
    EXPECT_EQ((aTable.end() - 1)->second, "back at the end");
    ASSERT_NE(aTable.find("AA:BB:19999"), aTable.end());
    EXPECT_EQ(aTable.find("AA:BB:19999")->second, "name 19999");
    EXPECT_EQ(aTable.find("AA:BB:10"), aTable.end());

    // The JSON writer looks every member up among those before it: compared on the first names only.
    BvNameTable aFirst;
    Json aObject = Json::object();
    for (auto aIt = aTable.begin(); aIt != aTable.begin() + 100; ++aIt)
        aObject[aIt->first] = aFirst[aIt->first] = aIt->second;
    aObject["q\"uote\\back"] = aFirst["q\"uote\\back"] = aTable["q\"uote\\back"];
    EXPECT_EQ(BvConf::nameTableText(aFirst), DumpIndented(aObject, 4));
    const std::string aText = BvConf::nameTableText(aTable);
    const std::optional<BvNameTable> aRead = BvConf::parseNameTable(aText);
    ASSERT_TRUE(aRead);
    EXPECT_EQ(*aRead, aTable);
    EXPECT_EQ(aRead->find("AA:BB:11")->second, "renamed");

    // Deep nesting inside a member is skipped, not walked; duplicate keys keep the last name.
    const std::optional<BvNameTable> aOdd =
        BvConf::parseNameTable("{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"b\": \"1\", \"b\": \"2\"}");
    ASSERT_TRUE(aOdd);
    EXPECT_EQ(*aOdd, (BvNameTable { { "b", "2" } }));
}
