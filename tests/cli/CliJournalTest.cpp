// belvane-cli journal and rules: the journal's entries as JSON lines and as the same rows in CSV, its
// filters, a missing journal; the rules listed, added (a command line split without a shell) and removed.

#include "core/BvJournal/BvJournalStore.h"
#include "core/BvJournal/BvWatchRules.h"
#include "BvCliRunner.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// The companion's exit statuses.
constexpr int CLI_OK = 0;
// Request failures, such as a missing journal or removing a rule that is gone, exit with 1.
constexpr int CLI_REQUEST_FAILED = 1;
// Usage errors exit with 64, whether from a bad option value, a stray argument or a conflicting
// pair of options.
constexpr int CLI_USAGE = 64;

// Every observation is a whole number of minutes after this UTC instant. For example, minute 2
// prints as 2026-12-01T08:02:00.000Z.
const std::int64_t T0 = QDateTime(QDate(2026, 12, 1), QTime(8, 0), QTimeZone::utc()).toMSecsSinceEpoch();
const std::string PHONE = "AA:00:00:00:00:02";
const std::string PLUG = "AA:00:00:00:00:03";
// This name mixes an accent, quotes, a comma, a shell substitution and an escape sequence; JSON
// must keep it exactly, and CSV must quote it.
const std::string HOSTILE = "Zoé's \"phone\", $(id)\x1b[2J";

// getline drops the trailing newline without producing an empty last element, so the vector's size
// is the number of printed lines.
std::vector<std::string> Split(const std::string& iText)
{
    std::vector<std::string> aLines;
    std::istringstream aStream(iText);
    for (std::string aLine; std::getline(aStream, aLine);)
        aLines.push_back(aLine);
    return aLines;
}

class CliJournalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_runner.isReady());
        BvJournalOpenError aError;
        // The store is written under JOURNAL_FILE in the runner's work folder, where the journal
        // command reads it.
        auto aStore = BvJournalStore::open((_runner.work() / JOURNAL_FILE).string(), std::chrono::seconds(5), aError);
        ASSERT_TRUE(aStore) << aError.Reason;
        const auto aSeen = [](const std::string& iKey, int iMinute, bool iActive, std::optional<std::string> iName = std::nullopt) {
            BvPresenceObservation aSeen;
            aSeen.Key = iKey;
            aSeen.Time = aSeen.Received = T0 + iMinute * 60000LL;
            aSeen.Active = iActive;
            aSeen.Name = std::move(iName);
            aSeen.Address = "192.168.1." + iKey.substr(iKey.size() - 1);
            aSeen.AccessPoint = BvAccessPoint { "wl0", "Livebox Wifi 5GHz", "HGW" };
            return aSeen;
        };
        BvJournalEntries aEntries;
        // Five observations give six entries. The filter counts below imply that PHONE at minute 0
        // yields first-seen and joined, PLUG at minute 1 yields first-seen, PHONE at minute 2
        // yields left, and PLUG at minute 3 and PHONE at minute 4 each yield joined.
        ASSERT_TRUE(aStore->apply({ aSeen(PHONE, 0, true, HOSTILE), aSeen(PLUG, 1, false, "Plug"), aSeen(PHONE, 2, false),
                                    aSeen(PLUG, 3, true), aSeen(PHONE, 4, true) },
                                  aEntries)
                        .ok());
        ASSERT_EQ(aEntries.size(), 6u);
    }

    BvCliRunner _runner { "belvane-cli-journal" };
};
}

TEST_F(CliJournalTest, TheJournalPrintsAsJsonLinesAndAsTheSameRowsInCsv)
{
    const BvCliRun aJson = _runner.run({ "journal" });
    ASSERT_EQ(aJson.Status, CLI_OK) << aJson.Err;
    const std::vector<std::string> aLines = Split(aJson.Out);
    ASSERT_EQ(aLines.size(), 6u) << aJson.Out;
    const Json aFirst = Json::parse(aLines.front());
    EXPECT_EQ(aFirst, Json::parse(R"({"time": "2026-12-01T08:00:00.000Z", "kind": "first-seen", "key": "AA:00:00:00:00:02",
        "name": "Zo\u00e9's \"phone\", $(id)\u001b[2J", "address": "192.168.1.2", "access_point": "Livebox Wifi 5GHz"})"));
    // Oldest first, members in order, nothing that could drive a terminal.
    EXPECT_EQ(aLines.front().rfind("{\"time\": ", 0), 0u);
    EXPECT_EQ(aJson.Out.find('\x1b'), std::string::npos);
    EXPECT_EQ(Json::parse(aLines.back())["kind"], "joined");

    const BvCliRun aCsv = _runner.run({ "journal", "--csv" });
    ASSERT_EQ(aCsv.Status, CLI_OK) << aCsv.Err;
    const std::vector<std::string> aRows = Split(aCsv.Out);
    // The CSV has one header row plus one row per JSON line.
    ASSERT_EQ(aRows.size(), aLines.size() + 1);
    EXPECT_EQ(aRows.front(), "time,kind,key,name,address,access_point");
    // The name field is quoted with its inner quotes doubled, and the escape byte appears as the
    // four characters \x1b rather than raw.
    EXPECT_EQ(aRows[1], R"(2026-12-01T08:00:00.000Z,first-seen,AA:00:00:00:00:02,"Zoé's ""phone"", $(id)\x1b[2J",192.168.1.2,Livebox Wifi 5GHz)");
    for (std::size_t aIndex = 0; aIndex < aLines.size(); ++aIndex)
    {
        const Json aEntry = Json::parse(aLines[aIndex]);
        // Row i+1 must start with the time, kind and key of JSON line i, so both forms list the
        // same entries in the same order.
        const std::string aStart = aEntry["time"].get<std::string>() + "," + aEntry["kind"].get<std::string>() + ","
            + aEntry["key"].get<std::string>() + ",";
        EXPECT_EQ(aRows[aIndex + 1].rfind(aStart, 0), 0u) << aRows[aIndex + 1];
    }
}

TEST_F(CliJournalTest, FiltersAndWhatTheyRefuse)
{
    struct Case
    {
        std::vector<std::string> Args;
        std::size_t Lines;
    };
    // Worked against the six entries above. PLUG has 2 entries. The --since 08:02 filter keeps
    // minutes 2 to 4, which is 3 entries, so since is inclusive. The range 08:01 to 08:03 keeps
    // only minutes 1 and 2, so until is exclusive. A date-only until before T0 matches nothing.
    const Case CASES[] = {
        { { "journal", "--device", PLUG }, 2 },
        { { "journal", "--kind", "left" }, 1 },
        { { "journal", "--device", PHONE, "--kind", "joined" }, 2 },
        { { "journal", "--since", "2026-12-01T08:02:00Z" }, 3 },
        { { "journal", "--since", "2026-12-01T08:01:00Z", "--until", "2026-12-01T08:03:00Z" }, 2 },
        { { "journal", "--until", "2026-11-30" }, 0 },
        { { "journal", "--device", "nobody" }, 0 },
    };
    for (const Case& aCase : CASES)
    {
        const BvCliRun aRun = _runner.run(aCase.Args);
        EXPECT_EQ(aRun.Status, CLI_OK) << aCase.Args.back() << aRun.Err;
        EXPECT_EQ(Split(aRun.Out).size(), aCase.Lines) << aCase.Args.back() << "\n" << aRun.Out;
    }
    // An unknown kind, an unreadable time and a stray argument each exit 64 with a one-line error.
    for (const std::vector<std::string>& aBad : { std::vector<std::string> { "journal", "--kind", "arrived" },
                                                 std::vector<std::string> { "journal", "--since", "yesterday" },
                                                 std::vector<std::string> { "journal", "extra" } })
    {
        const BvCliRun aRun = _runner.run(aBad);
        EXPECT_EQ(aRun.Status, CLI_USAGE) << aBad.back();
        EXPECT_EQ(Split(aRun.Err).size(), 1u) << aRun.Err;
    }

    // With the journal file gone, the run is a request failure saying "no journal yet", not a
    // usage error.
    std::filesystem::remove(_runner.work() / JOURNAL_FILE);
    const BvCliRun aMissing = _runner.run({ "journal" });
    EXPECT_EQ(aMissing.Status, CLI_REQUEST_FAILED);
    EXPECT_NE(aMissing.Err.find("no journal yet"), std::string::npos) << aMissing.Err;
}

TEST_F(CliJournalTest, RulesAreListedAddedAndRemoved)
{
    // With no rules yet, the list prints as an empty JSON array.
    EXPECT_EQ(_runner.run({ "rules" }).Out, "[]\n");
    const BvCliRun aAdded = _runner.run({ "rules", "--add", "joins", "--device", PHONE, "--notify", "--command",
                                          "notify-send \"Someone is home\" $(id)", "--post", "https://hooks.example/x" });
    ASSERT_EQ(aAdded.Status, CLI_OK) << aAdded.Err;
    const Json aRule = Json::parse(aAdded.Out);
    EXPECT_EQ(aRule["id"], 1);
    EXPECT_EQ(aRule["when"], "joins");
    EXPECT_EQ(aRule["device"], PHONE);
    ASSERT_EQ(aRule["actions"].size(), 3u);
    EXPECT_EQ(aRule["actions"][0]["type"], "notify");
    // Split as words, as written; nothing is expanded.
    EXPECT_EQ(aRule["actions"][1]["command"], Json::parse(R"x(["notify-send", "Someone is home", "$(id)"])x"));
    EXPECT_EQ(aRule["actions"][2]["url"], "https://hooks.example/x");

    struct stat aInfo {};
    ASSERT_EQ(::stat((_runner.work() / WATCH_RULES_FILE).c_str(), &aInfo), 0);
    // The rules file is written readable and writable by its owner only.
    EXPECT_EQ(aInfo.st_mode & 0777, 0600u);

    ASSERT_EQ(_runner.run({ "rules", "--add", "moves-to", "--repeater", "AA:00:00:00:00:0F", "--post", "http://127.0.0.1:9/h" }).Status, CLI_OK);
    const Json aList = Json::parse(_runner.run({ "rules" }).Out);
    ASSERT_EQ(aList.size(), 2u);
    EXPECT_EQ(aList[1]["id"], 2);

    EXPECT_EQ(_runner.run({ "rules", "--remove", "1" }).Status, CLI_OK);
    EXPECT_EQ(Json::parse(_runner.run({ "rules" }).Out).size(), 1u);
    // Removing an id that is no longer present is a request failure, not a usage error.
    EXPECT_EQ(_runner.run({ "rules", "--remove", "1" }).Status, CLI_REQUEST_FAILED);

    struct Bad
    {
        std::vector<std::string> Args;
        const char* Says;
    };
    // Each refused combination must exit 64 with the quoted phrase; the check afterwards confirms
    // that none of them changed the stored list.
    const Bad BAD[] = {
        { { "rules", "--add", "moves-to", "--notify" }, "needs a repeater" },
        { { "rules", "--add", "joins" }, "at least one action" },
        { { "rules", "--add", "arrives", "--notify" }, "unknown WHEN" },
        { { "rules", "--add", "joins", "--post", "ftp://x/y" }, "not an http" },
        { { "rules", "--device", PHONE }, "needs --add" },
        { { "rules", "--add", "joins", "--remove", "2" }, "one at a time" },
    };
    for (const Bad& aBad : BAD)
    {
        const BvCliRun aRun = _runner.run(aBad.Args);
        EXPECT_EQ(aRun.Status, CLI_USAGE) << aBad.Says;
        EXPECT_NE(aRun.Err.find(aBad.Says), std::string::npos) << aRun.Err;
    }
    EXPECT_EQ(Json::parse(_runner.run({ "rules" }).Out).size(), 1u);

    // A rules file that does not read is listed as far as it goes and never rewritten.
    std::ofstream(_runner.work() / WATCH_RULES_FILE) << "{ broken";
    // Adding to an unreadable rules file fails with 1, and the file keeps its bytes.
    const BvCliRun aBroken = _runner.run({ "rules", "--add", "joins", "--notify" });
    EXPECT_EQ(aBroken.Status, CLI_REQUEST_FAILED);
    EXPECT_EQ(ReadFile(_runner.work() / WATCH_RULES_FILE), "{ broken");
}
