// The journal file: what an observation writes against what the journal knows, two programs writing
// one journal, traffic counted once, the migration of an older journal, and files that are not a
// journal left exactly as they are.

#include "core/BvJournal/BvJournalQuery.h"
#include "core/BvJournal/BvJournalStore.h"
#include "BvTestSupport.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace
{
constexpr std::int64_t T0 = 1'800'000'000'000; // a moment in 2027, in ms
// Lines() prints only the name, the second field, but entries compare whole access points.
const BvAccessPoint ROUTER_5 { "wl0", "Livebox Wifi 5GHz", "HGW" };
const BvAccessPoint ROUTER_24 { "wl1", "Livebox Wifi 2.4GHz", "HGW" };
const BvAccessPoint REPEATER_5 { "_R_vap5g0priv", "RW Wifi 5GHz", "AA:AA:AA:AA:AA:01" };

// Time and Received are both set to iAt. A field left nullopt is not reported, and the cases below
// show that it leaves the journal's value as it was.
BvPresenceObservation Seen(const std::string& iKey, std::int64_t iAt, std::optional<bool> iActive,
                           std::optional<BvAccessPoint> iPoint = std::nullopt, std::optional<std::string> iName = std::nullopt,
                           std::optional<std::string> iAddress = std::nullopt)
{
    BvPresenceObservation aSeen;
    aSeen.Key = iKey;
    aSeen.Time = iAt;
    aSeen.Received = iAt;
    aSeen.Active = iActive;
    aSeen.AccessPoint = std::move(iPoint);
    aSeen.Name = std::move(iName);
    aSeen.Address = std::move(iAddress);
    return aSeen;
}

// The timestamp text, not the received time T0, decides which minute the traffic falls into.
BvTrafficObservation Counters(const std::string& iKey, const std::string& iTimestamp, std::int64_t iDown, std::int64_t iUp)
{
    return { iKey, iTimestamp, T0, iDown, iUp };
}

// "kind key name address access-point" of each entry.
std::vector<std::string> Lines(const BvJournalEntries& iEntries)
{
    // Empty fields keep their separating spaces, so a first sighting with no address and no access
    // point ends in two spaces.
    std::vector<std::string> aLines;
    for (const BvJournalEntry& aEntry : iEntries)
        aLines.push_back(std::string(JournalKindText(aEntry.Kind)) + " " + aEntry.Key + " " + aEntry.Name + " "
                         + aEntry.Address + " " + aEntry.AccessPoint.Name);
    return aLines;
}

std::string ReadAll(const std::filesystem::path& iPath)
{
    // Read in binary so the before and after contents compare byte for byte.
    std::ifstream aFile(iPath, std::ios::binary);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

// Each test gets its own scratch directory, and every store and reader opens the same journal path
// inside it.
class JournalStoreTest : public testing::Test
{
protected:
    // The open error is copied out only when the caller asks for it.
    std::unique_ptr<BvJournalStore> openStore(BvJournalOpenError* oError = nullptr)
    {
        BvJournalOpenError aError;
        auto aStore = BvJournalStore::open(path(), std::chrono::seconds(5), aError);
        if (oError)
            *oError = aError;
        return aStore;
    }
    std::string path() const { return _dir.file(JOURNAL_FILE).string(); }

    // A failing write fails the test but still returns whatever entries were filled in.
    BvJournalEntries apply(BvJournalStore& ioStore, std::vector<BvJournalItem> iItems)
    {
        BvJournalEntries aEntries;
        const BvSqlError aError = ioStore.apply(iItems, aEntries);
        EXPECT_TRUE(aError.ok()) << aError.Message;
        return aEntries;
    }

    // Reads through a separate reader, so it checks what reached the file and not the store's own
    // state. A failed read gives an empty list.
    BvJournalEntries stored(BvJournalFilter iFilter = {})
    {
        std::string aReason;
        auto aReader = BvJournalReader::open(path(), aReason);
        EXPECT_TRUE(aReader) << aReason;
        if (!aReader)
            return {};
        return aReader->entries(iFilter, aReason).value_or(BvJournalEntries {});
    }

    BvScratchDir _dir { "belvane-journal" };
};
}

TEST_F(JournalStoreTest, EachChangeOfADeviceGivesItsEntry)
{
    auto aStore = openStore();
    ASSERT_TRUE(aStore);
    // The first device list of a new journal says what was there: written, but no news for the rules.
    BvPresenceObservation aFirst = Seen("K1", T0, true, ROUTER_5, "Phone", "192.168.1.10");
    aFirst.FromLoad = true;
    // On a file journal, a device first seen on gives first-seen and then joined, both marked
    // Initial.
    const BvJournalEntries aSeeded = apply(*aStore, { aFirst });
    EXPECT_EQ(Lines(aSeeded), (std::vector<std::string> { "first-seen K1 Phone 192.168.1.10 Livebox Wifi 5GHz",
                                                            "joined K1 Phone 192.168.1.10 Livebox Wifi 5GHz" }));
    EXPECT_TRUE(aSeeded[0].Initial && aSeeded[1].Initial);

    struct Case
    {
        const char* What;
        BvPresenceObservation Seen;
        std::vector<std::string> Entries;
    };
    // Cases run in order on one device, each starting from the state the previous one left. A
    // nullopt field or an empty name changes nothing. The access point learnt while off gives no
    // entry, and the next join reports the point given with it.
    const Case CASES[] = {
        { "the same again", Seen("K1", T0 + 1, true, ROUTER_5, "Phone", "192.168.1.10"), {} },
        { "a new name", Seen("K1", T0 + 2, std::nullopt, std::nullopt, "Phone 2"), { "renamed K1 Phone 2 192.168.1.10 Livebox Wifi 5GHz" } },
        { "an empty name is no news", Seen("K1", T0 + 3, std::nullopt, std::nullopt, ""), {} },
        { "a new address", Seen("K1", T0 + 4, std::nullopt, std::nullopt, std::nullopt, "192.168.1.11"), { "address K1 Phone 2 192.168.1.11 Livebox Wifi 5GHz" } },
        { "another access point while on", Seen("K1", T0 + 5, true, REPEATER_5), { "moved K1 Phone 2 192.168.1.11 RW Wifi 5GHz" } },
        { "gone", Seen("K1", T0 + 6, false), { "left K1 Phone 2 192.168.1.11 RW Wifi 5GHz" } },
        { "access point learnt while off", Seen("K1", T0 + 7, false, ROUTER_24), {} },
        { "back through another access point", Seen("K1", T0 + 8, true, ROUTER_5), { "joined K1 Phone 2 192.168.1.11 Livebox Wifi 5GHz" } },
        { "back, renamed and gone in one record", Seen("K1", T0 + 9, false, std::nullopt, "Phone 3"),
          { "renamed K1 Phone 3 192.168.1.11 Livebox Wifi 5GHz", "left K1 Phone 3 192.168.1.11 Livebox Wifi 5GHz" } },
        { "a device never seen, off", Seen("K2", T0 + 10, false, std::nullopt, "Printer"), { "first-seen K2 Printer  " } },
    };
    for (const Case& aCase : CASES)
    {
        // Each case is applied as its own batch.
        const BvJournalEntries aEntries = apply(*aStore, { aCase.Seen });
        EXPECT_EQ(Lines(aEntries), aCase.Entries) << aCase.What;
        // Entries from later batches are news: not Initial, numbered above 0, and stamped with the
        // observation's Time.
        for (const BvJournalEntry& aEntry : aEntries)
        {
            EXPECT_FALSE(aEntry.Initial) << aCase.What;
            EXPECT_GT(aEntry.Id, 0) << aCase.What;
            EXPECT_EQ(aEntry.Time, aCase.Seen.Time) << aCase.What;
        }
    }
    // Everything reached the file, in order.
    const BvJournalEntries aStored = stored();
    // 2 seeded entries plus 8 from the cases. Index 6 is the join through ROUTER_5.
    ASSERT_EQ(aStored.size(), 10u);
    EXPECT_EQ(aStored[6].Kind, BvJournalKind::Joined);
    EXPECT_EQ(aStored[6].AccessPoint, ROUTER_5);
    // K1 left at T0+6 and at T0+9.
    EXPECT_EQ(stored({ .Key = "K1", .Kind = BvJournalKind::Left }).size(), 2u);
    // Since is inclusive and Until exclusive: moved at T0+5, left at T0+6 and joined at T0+8
    // count, while the two entries at T0+9 do not.
    EXPECT_EQ(stored({ .Since = T0 + 5, .Until = T0 + 9 }).size(), 3u);
    // A limit keeps the latest entries, here the K2 first sighting that was written last.
    EXPECT_EQ(Lines(stored({ .Limit = 1 })), std::vector<std::string> { "first-seen K2 Printer  " });
}

TEST_F(JournalStoreTest, TwoProgramsWritingOneJournalWriteEachChangeOnce)
{
    auto aWindow = openStore();
    auto aWatcher = openStore();
    ASSERT_TRUE(aWindow && aWatcher);
    // Both follow the same events, a few milliseconds apart, and write when their batches are due.
    const auto aEvents = [](std::int64_t iLag) {
        return std::vector<BvJournalItem> { Seen("K1", T0 + iLag, true, ROUTER_5, "Phone"), Seen("K1", T0 + 100 + iLag, false),
                                            Seen("K1", T0 + 200 + iLag, true), Seen("K1", T0 + 300 + iLag, true, REPEATER_5) };
    };
    const std::vector<BvJournalItem> aWindowSaw = aEvents(0);
    const std::vector<BvJournalItem> aWatcherSaw = aEvents(3);
    // The window writes the first two, the watcher all four, then the window the last two: each writes
    // what the other has not.
    EXPECT_EQ(apply(*aWindow, { aWindowSaw[0], aWindowSaw[1] }).size(), 3u);
    // The watcher starts from the journal's state. Its first two events match it, so only the
    // rejoin and the move are new.
    EXPECT_EQ(Lines(apply(*aWatcher, aWatcherSaw)),
              (std::vector<std::string> { "joined K1 Phone  Livebox Wifi 5GHz", "moved K1 Phone  RW Wifi 5GHz" }));
    // The watcher has already written the window's last two events, even though the window's times
    // are 3 ms earlier.
    EXPECT_TRUE(apply(*aWindow, { aWindowSaw[2], aWindowSaw[3] }).empty());

    EXPECT_EQ(Lines(stored()), (std::vector<std::string> { "first-seen K1 Phone  Livebox Wifi 5GHz",
                                                            "joined K1 Phone  Livebox Wifi 5GHz", "left K1 Phone  Livebox Wifi 5GHz",
                                                            "joined K1 Phone  Livebox Wifi 5GHz", "moved K1 Phone  RW Wifi 5GHz" }));

    // A device neither knew: whoever writes first gives it its one "first-seen".
    EXPECT_EQ(apply(*aWatcher, { Seen("K9", T0 + 500, true) }).front().Kind, BvJournalKind::FirstSeen);
    // The window's sighting at T0+499 then finds the device known and on, and writes nothing.
    EXPECT_TRUE(apply(*aWindow, { Seen("K9", T0 + 499, true) }).empty());
    EXPECT_EQ(stored({ .Key = "K9", .Kind = BvJournalKind::FirstSeen }).size(), 1u);

    // A program that starts later follows each device from the journal's latest entry about it.
    auto aLater = openStore();
    ASSERT_TRUE(aLater);
    // The journal's last entry has K1 on through REPEATER_5, so this observation is no change.
    EXPECT_TRUE(apply(*aLater, { Seen("K1", T0 + 20000, true, REPEATER_5) }).empty());
    EXPECT_EQ(Lines(apply(*aLater, { Seen("K1", T0 + 20001, false) })), std::vector<std::string> { "left K1 Phone  RW Wifi 5GHz" });
}

TEST_F(JournalStoreTest, AJournalInMemoryTakesUnknownDevicesAsKnown)
{
    // A memory journal does not trust a first sighting. An unknown device is recorded silently,
    // and only its later change is written.
    auto aStore = BvJournalStore::openMemory();
    ASSERT_TRUE(aStore);
    EXPECT_FALSE(aStore->trustsFirstSight());
    EXPECT_TRUE(apply(*aStore, { Seen("K1", T0, true, ROUTER_5, "Phone") }).empty());
    EXPECT_EQ(Lines(apply(*aStore, { Seen("K1", T0 + 1, false) })), std::vector<std::string> { "left K1 Phone  Livebox Wifi 5GHz" });
}

TEST_F(JournalStoreTest, TrafficIsCountedOncePerMinuteAndHourWhoeverCountsIt)
{
    auto aWindow = openStore();
    auto aWatcher = openStore();
    ASSERT_TRUE(aWindow && aWatcher);
    // K1 must be known. Traffic of an unknown key, like K9 below, is not counted.
    apply(*aWindow, { Seen("K1", T0, true) });
    // 2027-01-15 08:00 UTC onwards.
    const std::vector<BvJournalItem> aSamples {
        Counters("K1", "2027-01-15T08:00:10Z", 1000, 100),   // primes the counters
        Counters("K1", "2027-01-15T08:00:40Z", 4000, 400),   // +3000 +300
        Counters("K1", "2027-01-15T08:01:10Z", 5200, 460),   // +1200 +60, two thirds before 08:01, a third after
        Counters("K1", "2027-01-15T08:01:20Z", 700, 500),    // the router's counter was reset: +700 +40
        Counters("K1", "2027-01-15T09:30:00Z", 90000, 9000), // after a silence of more than an hour: not counted
        Counters("K1", "2027-01-15T09:30:30Z", 91000, 9100), // +1000 +100
        Counters("K9", "2027-01-15T09:30:30Z", 91000, 9100), // a device the journal does not know
    };
    // Minute 0 gets 3000 plus two thirds of 1200, which is 3800 down, and 300 plus 40, which is
    // 340 up. Minute 1 gets the remaining 400 and 20 plus the 700 and 40 after the reset, giving
    // 1100 and 60. The sample after the hour-long silence restarts from its counters, and the last
    // pair adds 1000 and 100 ninety minutes in.
    apply(*aWindow, aSamples);
    // The other program saw the same events: none counts twice.
    apply(*aWatcher, aSamples);

    std::string aReason;
    auto aReader = BvJournalReader::open(path(), aReason);
    ASSERT_TRUE(aReader) << aReason;
    // The second argument, the current time, plays no part for an absolute time.
    const std::int64_t aFrom = *ParseJournalTime("2027-01-15T08:00:00Z", 0);
    // Two hours from the first minute.
    const std::int64_t aTo = aFrom + 2 * 3600000;
    const std::vector<BvTrafficPoint> aMinutes = aReader->traffic("K1", aFrom, aTo, BvTrafficStep::Minute, aReason);
    // Only minutes with traffic are returned.
    ASSERT_EQ(aMinutes.size(), 3u);
    EXPECT_EQ(aMinutes[0].Time, aFrom);
    EXPECT_EQ(aMinutes[0].Down, 3800);
    EXPECT_EQ(aMinutes[0].Up, 340);
    EXPECT_EQ(aMinutes[1].Down, 1100);
    EXPECT_EQ(aMinutes[1].Up, 60);
    EXPECT_EQ(aMinutes[2].Time, aFrom + 90 * 60000);
    EXPECT_EQ(aMinutes[2].Down, 1000);
    const std::vector<BvTrafficPoint> aHours = aReader->traffic("K1", aFrom, aTo, BvTrafficStep::Hour, aReason);
    ASSERT_EQ(aHours.size(), 2u);
    // The first hour sums its two minutes: 3800 plus 1100 down, 340 plus 60 up.
    EXPECT_EQ(aHours[0].Down, 4900);
    EXPECT_EQ(aHours[0].Up, 400);
    EXPECT_EQ(aHours[1].Down, 1000);

    // The maintenance step drops minutes after a week, hours after 400 days.
    ASSERT_TRUE(aWindow->prune(aFrom + 8LL * 24 * 3600000).ok());
    EXPECT_TRUE(aReader->traffic("K1", aFrom, aTo, BvTrafficStep::Minute, aReason).empty());
    EXPECT_EQ(aReader->traffic("K1", aFrom, aTo, BvTrafficStep::Hour, aReason).size(), 2u);
    // Past 400 days the hours go too.
    ASSERT_TRUE(aWindow->prune(aFrom + 401LL * 24 * 3600000).ok());
    EXPECT_TRUE(aReader->traffic("K1", aFrom, aTo, BvTrafficStep::Hour, aReason).empty());
}

TEST_F(JournalStoreTest, PresenceSpansFollowJoinsMovesAndLeaves)
{
    auto aStore = openStore();
    ASSERT_TRUE(aStore);
    // On through ROUTER_5 at T0, moved to REPEATER_5 at T0+1000, off at T0+2000, on through
    // ROUTER_24 at T0+5000.
    apply(*aStore, { Seen("K1", T0, true, ROUTER_5), Seen("K1", T0 + 1000, true, REPEATER_5), Seen("K1", T0 + 2000, false),
                     Seen("K1", T0 + 5000, true, ROUTER_24) });
    std::string aReason;
    auto aReader = BvJournalReader::open(path(), aReason);
    ASSERT_TRUE(aReader);
    // From the middle of the first span to a moment the device is still on.
    const std::vector<BvPresenceSpan> aSpans = aReader->presence("K1", T0 + 500, T0 + 10000, T0 + 6000, aReason);
    ASSERT_EQ(aSpans.size(), 3u);
    EXPECT_EQ(aSpans[0].Start, T0 + 500);
    EXPECT_EQ(aSpans[0].End, T0 + 1000);
    EXPECT_EQ(aSpans[0].AccessPoint, ROUTER_5);
    EXPECT_EQ(aSpans[1].AccessPoint, REPEATER_5);
    EXPECT_EQ(aSpans[1].End, T0 + 2000);
    EXPECT_EQ(aSpans[2].Start, T0 + 5000);
    EXPECT_EQ(aSpans[2].End, T0 + 6000);
    // The device is off for the whole window, and an unknown key has no spans.
    EXPECT_TRUE(aReader->presence("K1", T0 + 2500, T0 + 4000, T0 + 6000, aReason).empty());
    EXPECT_TRUE(aReader->presence("nobody", T0, T0 + 4000, T0 + 6000, aReason).empty());
}

TEST_F(JournalStoreTest, AnOlderJournalIsMigratedWithWhatItHolds)
{
    {
        // A journal as the first version wrote it: presence only, no traffic.
        BvSqlError aError;
        // Each block closes its connection before the next one opens the file.
        auto aDb = BvSqlite::open(path(), BvSqlite::Mode::ReadWrite, aError);
        ASSERT_TRUE(aDb) << aError.Message;
        // Builds schema version 1 and fills in one device and one entry by hand.
        ASSERT_TRUE(MigrateJournal(*aDb, 0, 1).ok());
        ASSERT_TRUE(aDb->exec("INSERT INTO devices(key, name, active, first_seen, changed) VALUES ('K1', 'Phone', 1, 5, 5);"
                              "INSERT INTO entries(time, kind, device, name, address) VALUES (5, 2, 1, 'Phone', '');")
                        .ok());
    }
    {
        std::string aReason;
        auto aReader = BvJournalReader::open(path(), aReason);
        ASSERT_TRUE(aReader) << aReason;
        // A reader opens the old journal without migrating it and still lists the entry. There is
        // no traffic to read.
        EXPECT_EQ(aReader->entries({}, aReason)->size(), 1u);
        EXPECT_TRUE(aReader->traffic("K1", 0, T0, BvTrafficStep::Hour, aReason).empty());
    }
    auto aStore = openStore();
    ASSERT_TRUE(aStore);
    BvSqlError aError;
    // Opening a store migrates the file to the current schema version.
    EXPECT_EQ(aStore->db().queryInt("PRAGMA user_version", aError), JOURNAL_SCHEMA_VERSION);
    // The device stays known, and its traffic is counted now.
    EXPECT_EQ(Lines(apply(*aStore, { Seen("K1", T0, false) })), std::vector<std::string> { "left K1 Phone  " });
    // 10 bytes then 30: the second sample adds 20 down, which makes one hour point.
    apply(*aStore, { Counters("K1", "2027-01-15T08:00:10Z", 10, 10), Counters("K1", "2027-01-15T08:00:20Z", 30, 10) });
    std::string aReason;
    auto aReader = BvJournalReader::open(path(), aReason);
    EXPECT_EQ(aReader->traffic("K1", 0, T0 * 2, BvTrafficStep::Hour, aReason).size(), 1u);
    // The hand-written entry and the new left.
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(JournalStoreTest, TheJournalIsItsOwnersOnly)
{
    auto aStore = openStore();
    ASSERT_TRUE(aStore);
    apply(*aStore, { Seen("K1", T0, true) });
    // The journal and its WAL and shared-memory side files are all readable and writable by the
    // owner alone.
    for (const char* aSuffix : { "", "-wal", "-shm" })
    {
        struct stat aInfo {};
        ASSERT_EQ(::stat((path() + aSuffix).c_str(), &aInfo), 0) << aSuffix;
        EXPECT_EQ(aInfo.st_mode & 0777, 0600u) << aSuffix;
    }
    BvSqlError aError;
    // The application id marks the file as a journal, and the integrity check returns the single
    // row ok.
    EXPECT_EQ(aStore->db().queryInt("PRAGMA application_id", aError), JOURNAL_APPLICATION_ID);
    EXPECT_EQ(aStore->db().queryInt("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'", aError), 1);
}

TEST_F(JournalStoreTest, AFileThatIsNotAJournalIsLeftAsItIs)
{
    struct Case
    {
        const char* What;
        std::function<void()> Make;
        bool Lasting;
    };
    // Writes raw text over the journal path.
    const auto aWrite = [this](const std::string& iText) { std::ofstream(path(), std::ios::binary) << iText; };
    // Each case must be refused as a lasting error with a reason. Its bytes, its 0644 mode and the
    // absence of a WAL file must all stay as they were.
    const Case CASES[] = {
        { "text", [&] { aWrite("my shopping list\nmilk, eggs\n"); }, true },
        { "a database header with garbage", [&] { aWrite(std::string("SQLite format 3\0", 16) + std::string(4080, 'x')); }, true },
        { "another program's database",
          [&] {
              // A valid database holding an unrelated table.
              BvSqlError aError;
              auto aDb = BvSqlite::open(path(), BvSqlite::Mode::ReadWrite, aError);
              aDb->exec("CREATE TABLE notes(text); INSERT INTO notes VALUES ('keep me')");
          },
          true },
        { "a journal of a later version",
          [&] {
              BvSqlError aError;
              auto aDb = BvSqlite::open(path(), BvSqlite::Mode::ReadWrite, aError);
              // A genuine journal schema whose user version is then set past the current one.
              MigrateJournal(*aDb, 0, JOURNAL_SCHEMA_VERSION);
              aDb->exec("PRAGMA user_version = 99");
          },
          true },
    };
    for (const Case& aCase : CASES)
    {
        // Each case starts without a file.
        std::filesystem::remove(path());
        aCase.Make();
        ::chmod(path().c_str(), 0644);
        // Snapshot of the bytes before the open attempt.
        const std::string aBefore = ReadAll(path());
        BvJournalOpenError aError;
        EXPECT_FALSE(openStore(&aError)) << aCase.What;
        EXPECT_EQ(aError.Lasting, aCase.Lasting) << aCase.What;
        EXPECT_FALSE(aError.Reason.empty()) << aCase.What;
        EXPECT_EQ(ReadAll(path()), aBefore) << aCase.What;
        struct stat aInfo {};
        ::stat(path().c_str(), &aInfo);
        EXPECT_EQ(aInfo.st_mode & 0777, 0644u) << aCase.What << ": its permissions are the user's";
        // The open attempt must not have switched the file to WAL mode.
        EXPECT_FALSE(std::filesystem::exists(path() + "-wal")) << aCase.What;
    }
}

TEST_F(JournalStoreTest, ALinkWhereTheJournalGoesIsNotFollowed)
{
    const std::filesystem::path aOther = _dir.file("precious.txt");
    std::ofstream(aOther) << "the user's own file";
    // The journal path is a link to the user's file.
    std::filesystem::create_symlink(aOther, path());
    BvJournalOpenError aError;
    EXPECT_FALSE(openStore(&aError));
    EXPECT_EQ(ReadAll(aOther), "the user's own file");
    // The link is neither followed nor replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
}

TEST(JournalTimeTest, TheCompanionsTimesRead)
{
    const std::int64_t aNow = T0;
    // Relative forms count back from now in seconds, hours or days. A time with Z is UTC, a date
    // alone is local midnight, and a time without a zone is local.
    EXPECT_EQ(ParseJournalTime("now", aNow), aNow);
    EXPECT_EQ(ParseJournalTime("-90s", aNow), aNow - 90000);
    EXPECT_EQ(ParseJournalTime("-2h", aNow), aNow - 7200000);
    EXPECT_EQ(ParseJournalTime("-7d", aNow), aNow - 7 * 86400000LL);
    EXPECT_EQ(ParseJournalTime("2027-01-15T08:00:00Z", aNow), QDateTime(QDate(2027, 1, 15), QTime(8, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_EQ(ParseJournalTime("2027-01-15", aNow), QDate(2027, 1, 15).startOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(ParseJournalTime("2027-01-15T08:30", aNow), QDateTime(QDate(2027, 1, 15), QTime(8, 30)).toMSecsSinceEpoch());
    // An empty text, a word, a week unit, month 13 and a day-first date are all rejected.
    for (const char* aBad : { "", "yesterday", "-3w", "2027-13-01", "15/01/2027" })
        EXPECT_EQ(ParseJournalTime(aBad, aNow), std::nullopt) << aBad;
}

TEST(JournalEntryTest, TheEntryReadsAsJsonAndCsvWhateverTheNameHolds)
{
    BvJournalEntry aEntry;
    aEntry.Time = QDateTime(QDate(2027, 1, 15), QTime(8, 0, 1, 250), QTimeZone::utc()).toMSecsSinceEpoch();
    aEntry.Kind = BvJournalKind::Moved;
    aEntry.Key = "AA:BB:CC:DD:EE:FF";
    // A name holding shell syntax, a comma, quotes, a newline and an escape sequence.
    aEntry.Name = "$(touch x), \"quoted\"\n\x1b[2J";
    aEntry.Address = "192.168.1.10";
    aEntry.AccessPoint = REPEATER_5;
    // JSON escapes the quotes, the newline and the escape character, and the time is written in
    // UTC with milliseconds.
    EXPECT_EQ(JournalEntryJson(aEntry).dump(),
              R"({"time":"2027-01-15T08:00:01.250Z","kind":"moved","key":"AA:BB:CC:DD:EE:FF","name":"$(touch x), \"quoted\"\n\u001b[2J","address":"192.168.1.10","access_point":"RW Wifi 5GHz"})");
    EXPECT_EQ(JournalCsvHeader(), "time,kind,key,name,address,access_point");
    // The CSV field is quoted with its quotes doubled, and its control characters are written as
    // backslash sequences instead of raw bytes.
    EXPECT_EQ(JournalCsvLine(aEntry),
              R"(2027-01-15T08:00:01.250Z,moved,AA:BB:CC:DD:EE:FF,"$(touch x), ""quoted""\n\x1b[2J",192.168.1.10,RW Wifi 5GHz)");
    // Every kind's text reads back as that kind, and an unknown word gives nullopt.
    for (BvJournalKind aKind : JOURNAL_KINDS)
        EXPECT_EQ(JournalKindFromText(JournalKindText(aKind)), aKind);
    EXPECT_EQ(JournalKindFromText("arrived"), std::nullopt);
}
