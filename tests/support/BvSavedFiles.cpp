/*
 * Gives each saved file a Save that writes version N through the program's own saving code and a
 * Check that reads the file back from a folder and returns the one version it holds in full. Every
 * value a Save writes carries the version number (user, names, export lines, rule commands,
 * journal names), so a Check reads the number from the first item and then demands that every
 * other item match that same number exactly; parts of two versions fail. BvSavedFiles() lists the
 * five pairs, and BvSaveLoop saves them in that order for each version. Saves write into the
 * working directory, while Checks take the folder as an argument.
 */
#include "BvSavedFiles.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "core/BvInfoTab/BvInfoSink.h"
#include "core/BvJournal/BvJournalStore.h"
#include "core/BvJournal/BvSqlite.h"
#include "core/BvJournal/BvWatchRules.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvJson.h"

#include <QString>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// Enough names and lines that a save takes a while and kills often land in the middle of one, few
// enough that hundreds of rounds take seconds.
constexpr int TABLE_NAMES = 500;
constexpr int EXPORT_LINES = 500;
constexpr int WATCH_RULES = 100;
constexpr int JOURNAL_DEVICES = 50;

// A file that cannot be opened gives nullopt with oWhy naming it; a file that opens but is empty
// gives an empty string.
std::optional<std::string> ReadWhole(const std::filesystem::path& iPath, std::string& oWhy)
{
    std::ifstream aFile(iPath, std::ios::binary);
    if (!aFile)
    {
        oWhy = "no file " + iPath.filename().string();
        return std::nullopt;
    }
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

// The number after iPrefix at the start of iText, or -1.
int VersionAfter(const std::string& iText, const std::string& iPrefix)
{
    // rfind at position 0 only tests the prefix. For example "user 12" with "user " gives
    // stoi("12") = 12, and stoi stops at the first non-digit, so "12 of 3" also gives 12. No
    // digits, or a number out of range, makes stoi throw, which gives -1 here.
    if (iText.rfind(iPrefix, 0) != 0)
        return -1;
    try
    {
        return std::stoi(iText.substr(iPrefix.size()));
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

// Decrypts iToken with the key from BvSecret(). A missing key or a failed decryption gives "(no
// token)", which never equals an expected "password N" or "key N", so the check fails.
std::string Secret(const std::string& iToken)
{
    const std::optional<std::string> aKey = BvSecret();
    const std::optional<std::string> aPlain = aKey ? FernetDecrypt(*aKey, iToken) : std::nullopt;
    return aPlain.value_or("(no token)");
}

// Config.txt: the user, the password and the vendor key of one version, and a member the program
// does not write, kept by every save.
bool SaveConfig(int iVersion)
{
    // The member is set only when absent, so it stays in BvConf::ConfigMembers through every later
    // save, and CheckConfig requires it to read "yes".
    if (!BvConf::ConfigMembers.contains("Kept by hand"))
        BvConf::ConfigMembers["Kept by hand"] = "yes";
    BvConf::LiveboxUser = "user " + std::to_string(iVersion);
    BvConf::LiveboxPassword = "password " + std::to_string(iVersion);
    BvConf::MacAddrApiKey = "key " + std::to_string(iVersion);
    return BvConf::save();
}

std::optional<int> CheckConfig(const std::filesystem::path& iDir, std::string& oWhy)
{
    const std::optional<std::string> aText = ReadWhole(iDir / CONFIG_FILE, oWhy);
    if (!aText)
        return std::nullopt;
    const std::optional<Json> aConfig = ParseJson(*aText);
    if (!aConfig || !aConfig->is_object())
    {
        oWhy = "Config.txt does not parse: " + CutText(*aText, 80);
        return std::nullopt;
    }
    // The version comes from the user field. The password and key must then decrypt to the same
    // number, so a file with "user 7" beside "password 6" is rejected.
    const int aVersion = VersionAfter(JsonString(*aConfig, "Livebox User"), "user ");
    const std::string aNumber = std::to_string(aVersion);
    if (aVersion < 0 || Secret(JsonString(*aConfig, "Livebox Password")) != "password " + aNumber
        || Secret(JsonString(*aConfig, "MacAddr API Key")) != "key " + aNumber
        || JsonString(*aConfig, "Kept by hand") != "yes")
    {
        oWhy = "Config.txt holds no one version whole: " + CutText(*aText, 300);
        return std::nullopt;
    }
    return aVersion;
}

// Fixed-width uppercase hex, for example index 300 gives "AA:BB:CC:DD:01:2C". CheckTable and
// CheckJournal both expect the keys in index order.
std::string DeviceKey(int iIndex)
{
    char aKey[32];
    std::snprintf(aKey, sizeof aKey, "AA:BB:CC:DD:%02X:%02X", (iIndex >> 8) & 0xFF, iIndex & 0xFF);
    return aKey;
}

bool SaveTable(int iVersion)
{
    // Cleared first, so the table holds exactly TABLE_NAMES entries of this version and no
    // leftovers.
    BvConf::MacAddrTable.clear();
    for (int aIndex = 0; aIndex < TABLE_NAMES; ++aIndex)
        BvConf::MacAddrTable[DeviceKey(aIndex)] = "name " + std::to_string(iVersion) + " of " + std::to_string(aIndex);
    return BvConf::saveMacAddrTable();
}

std::optional<int> CheckTable(const std::filesystem::path& iDir, std::string& oWhy)
{
    const std::optional<std::string> aText = ReadWhole(iDir / MACADDR_TABLE_FILE, oWhy);
    if (!aText)
        return std::nullopt;
    const std::optional<BvNameTable> aTable = BvConf::parseNameTable(*aText, &oWhy);
    if (!aTable)
        return std::nullopt;
    // An empty table gives -1. Otherwise the first entry's name sets the version, and every entry
    // is then held to it.
    const int aVersion = aTable->empty() ? -1 : VersionAfter(aTable->begin()->second, "name ");
    // The count must be exact before the walk starts; the loop then stops at the first key or name
    // that differs.
    bool aWhole = aVersion >= 0 && aTable->size() == static_cast<std::size_t>(TABLE_NAMES);
    int aIndex = 0;
    for (auto aIt = aTable->begin(); aWhole && aIt != aTable->end(); ++aIt, ++aIndex)
        aWhole = aIt->first == DeviceKey(aIndex)
            && aIt->second == "name " + std::to_string(aVersion) + " of " + std::to_string(aIndex);
    if (!aWhole)
    {
        oWhy = "MacAddrTable.txt holds no one version whole (" + std::to_string(aTable->size()) + " names)";
        return std::nullopt;
    }
    return aVersion;
}

constexpr const char* EXPORT_FILE = "Livebox Infos.txt";

std::string ExportTitle(int iVersion)
{
    return "Export " + std::to_string(iVersion);
}

bool SaveExport(int iVersion)
{
    // Adds one title line and EXPORT_LINES info lines, each add taking the line number returned by
    // the one before.
    const BvPageLoader aPage = [iVersion](BvInfoSink& ioSink, int iLine) {
        iLine = ioSink.addTitleLine(iLine, ExportTitle(iVersion));
        for (int aIndex = 0; aIndex < EXPORT_LINES; ++aIndex)
            iLine = ioSink.addInfoLine(iLine, "Line " + std::to_string(aIndex), "pass phrase " + std::to_string(iVersion));
        return iLine;
    };
    // Counts as saved only when the file was both created and written.
    const BvExportResult aResult = ExportInfoPages(QString::fromLatin1(EXPORT_FILE), std::vector<BvPageLoader> { aPage });
    return aResult.Created && aResult.Written;
}

std::optional<int> CheckExport(const std::filesystem::path& iDir, std::string& oWhy)
{
    const std::optional<std::string> aText = ReadWhole(iDir / EXPORT_FILE, oWhy);
    if (!aText)
        return std::nullopt;
    const int aVersion = VersionAfter(*aText, "### Export ");
    std::string aExpected = "### " + ExportTitle(aVersion) + "\n";
    for (int aIndex = 0; aIndex < EXPORT_LINES; ++aIndex)
        aExpected += "Line " + std::to_string(aIndex) + " = pass phrase " + std::to_string(aVersion) + "\n";
    if (aVersion < 0 || *aText != aExpected)
    {
        oWhy = "the export holds no one version whole (" + std::to_string(aText->size()) + " bytes)";
        return std::nullopt;
    }
    return aVersion;
}

// WatchRules.txt: rules whose commands name the version, as the companion and the dialog save them.
BvWatchSettings RulesOf(int iVersion)
{
    BvWatchSettings aSettings;
    // CloseToTray alternates with the version's parity, so settings and rules from different saves
    // do not compare equal.
    aSettings.CloseToTray = iVersion % 2 == 1;
    // Rule ids start at 1. Each rule fires when device aIndex joins and has one Command action:
    // "logger", "version N", "rule i".
    for (int aIndex = 0; aIndex < WATCH_RULES; ++aIndex)
        aSettings.Rules.push_back({ aIndex + 1, BvRuleTrigger::Joins, DeviceKey(aIndex), {},
                                    { { BvActionKind::Command, { "logger", "version " + std::to_string(iVersion), "rule " + std::to_string(aIndex) }, {} } } });
    return aSettings;
}

bool SaveRules(int iVersion)
{
    // An empty string from SaveWatchSettings means success; anything else is logged and returns
    // false.
    const std::string aError = SaveWatchSettings(WATCH_RULES_FILE, RulesOf(iVersion));
    if (!aError.empty())
        Error("Cannot save the watch rules. Error:", aError);
    return aError.empty();
}

std::optional<int> CheckRules(const std::filesystem::path& iDir, std::string& oWhy)
{
    const std::string aPath = (iDir / WATCH_RULES_FILE).string();
    if (!std::filesystem::exists(aPath))
    {
        oWhy = std::string("no file ") + WATCH_RULES_FILE;
        return std::nullopt;
    }
    std::string aProblem;
    // Any problem LoadWatchSettings reports fails the check. The version is read from the second
    // word of the first rule's first command, and an empty rule list, no actions or a short
    // command gives -1 instead.
    const BvWatchSettings aSettings = LoadWatchSettings(aPath, &aProblem);
    const int aVersion = aSettings.Rules.empty() || aSettings.Rules.front().Actions.empty()
            || aSettings.Rules.front().Actions.front().Command.size() < 2
        ? -1
        : VersionAfter(aSettings.Rules.front().Actions.front().Command[1], "version ");
    // After the version is found, the loaded settings must equal RulesOf of that version in every
    // rule and in CloseToTray.
    if (!aProblem.empty() || aVersion < 0 || aSettings != RulesOf(aVersion))
    {
        oWhy = std::string(WATCH_RULES_FILE) + " holds no one version whole (" + std::to_string(aSettings.Rules.size())
            + " rules" + (aProblem.empty() ? "" : ", " + aProblem) + ")";
        return std::nullopt;
    }
    return aVersion;
}

// Journal.sqlite: one transaction renaming every device to the version's name, as the journal's
// writer applies what it saw; whole when every device bears one version's name and that version's
// entries are all there.
bool SaveJournal(int iVersion)
{
    BvJournalOpenError aOpenError;
    std::unique_ptr<BvJournalStore> aStore = BvJournalStore::open(JOURNAL_FILE, std::chrono::seconds(5), aOpenError);
    if (!aStore)
    {
        Error("Journal:", JOURNAL_FILE, "cannot be opened (" + aOpenError.Reason + ")");
        return false;
    }
    std::vector<BvJournalItem> aItems;
    for (int aIndex = 0; aIndex < JOURNAL_DEVICES; ++aIndex)
    {
        BvPresenceObservation aSeen;
        aSeen.Key = DeviceKey(aIndex);
        // Later versions later, a millisecond apart per device: every rename is an entry of its own.
        aSeen.Time = aSeen.Received = 1'700'000'000'000LL + static_cast<std::int64_t>(iVersion) * 1000 + aIndex;
        aSeen.Active = true;
        aSeen.Name = "name " + std::to_string(iVersion) + " of " + std::to_string(aIndex);
        aItems.emplace_back(std::move(aSeen));
    }
    BvJournalEntries aEntries;
    // A BvSqlError that tests true means apply failed; the entries it filled are not used.
    if (const BvSqlError aError = aStore->apply(aItems, aEntries))
    {
        Error("Journal:", JOURNAL_FILE, "cannot be written (" + aError.Message + ")");
        return false;
    }
    return true;
}

std::optional<int> CheckJournal(const std::filesystem::path& iDir, std::string& oWhy)
{
    const std::string aPath = (iDir / JOURNAL_FILE).string();
    if (!std::filesystem::exists(aPath))
    {
        oWhy = std::string("no file ") + JOURNAL_FILE;
        return std::nullopt;
    }
    BvSqlError aError;
    const std::unique_ptr<BvSqlite> aDb = BvSqlite::open(aPath, BvSqlite::Mode::ReadWrite, aError);
    // A sound database answers the integrity check with exactly one "ok" row; any other answer, or
    // a failure to open, is reported with the SQLite message.
    if (!aDb || aDb->queryInt("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'", aError) != 1)
    {
        oWhy = std::string(JOURNAL_FILE) + " does not open whole: " + aError.Message;
        return std::nullopt;
    }
    // Every device holds the name of one version, and that version's renames are all in the entries.
    BvSqlStatement aNames = aDb->prepare("SELECT key, name FROM devices ORDER BY key", aError);
    int aVersion = -1;
    int aIndex = 0;
    // A statement that did not prepare leaves aWhole false, so no rows are read.
    bool aWhole = aNames.valid();
    for (; aWhole && aNames.step() == SQLITE_ROW; ++aIndex)
    {
        // The first row sets the version, and every later row must carry that same number in its
        // place.
        if (aIndex == 0)
            aVersion = VersionAfter(aNames.columnText(1), "name ");
        aWhole = aNames.columnText(0) == DeviceKey(aIndex)
            && aNames.columnText(1) == "name " + std::to_string(aVersion) + " of " + std::to_string(aIndex);
    }
    // The row count must equal JOURNAL_DEVICES, so a missing or extra device fails.
    aWhole = aWhole && aVersion >= 0 && aIndex == JOURNAL_DEVICES;
    if (aWhole)
    {
        // The " of " after the number keeps version 1 from matching "name 12 of 3". All
        // JOURNAL_DEVICES devices must have an entry with this version's name.
        const std::string aCount = "SELECT count(DISTINCT device) FROM entries WHERE name LIKE 'name " + std::to_string(aVersion) + " of %'";
        aWhole = aDb->queryInt(aCount.c_str(), aError) == JOURNAL_DEVICES;
    }
    if (!aWhole)
    {
        oWhy = std::string(JOURNAL_FILE) + " holds no one version whole (" + std::to_string(aIndex) + " devices)";
        return std::nullopt;
    }
    return aVersion;
}
}

const std::vector<BvSavedFile>& BvSavedFiles()
{
    // Built once on first use. Its order is the order in which BvSaveLoop saves the files in each
    // round.
    static const std::vector<BvSavedFile> FILES = {
        { CONFIG_FILE, SaveConfig, CheckConfig },
        { MACADDR_TABLE_FILE, SaveTable, CheckTable },
        { EXPORT_FILE, SaveExport, CheckExport },
        { WATCH_RULES_FILE, SaveRules, CheckRules },
        { JOURNAL_FILE, SaveJournal, CheckJournal },
    };
    return FILES;
}

int BvSaveLoop(int iFirst, int iCount, int iReadyFd)
{
    // Writes one 'r' byte to signal that saving starts, then closes the descriptor. A failed write
    // returns 1 before anything is saved.
    if (iReadyFd >= 0)
    {
        const char aByte = 'r';
        if (::write(iReadyFd, &aByte, 1) != 1)
            return 1;
        ::close(iReadyFd);
    }
    bool aAllSaved = true;
    // An iCount of 0 makes the condition always true, so the loop runs until the process is
    // killed.
    for (int aVersion = iFirst; iCount == 0 || aVersion < iFirst + iCount; ++aVersion)
        for (const BvSavedFile& aFile : BvSavedFiles())
            aAllSaved = aFile.Save(aVersion) && aAllSaved;
    return aAllSaved ? 0 : 1;
}
