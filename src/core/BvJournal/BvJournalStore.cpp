/*
 * Keeps a journal of device presence and traffic in an SQLite file that several programs may write
 * at once. open refuses a file that is neither blank nor one of these journals, migrates the
 * schema inside a write transaction, prepares the statements and records a new writer row;
 * openMemory does the same for a private in-memory database. Each apply batch runs in one
 * immediate transaction: refreshCache reloads the cached device and access-point rows when another
 * connection has committed, applyPresence and applyTraffic turn observations into pending entries
 * and traffic buckets, writeEntries skips entries another writer already recorded (twins), and
 * writeDirtyRows stores changed device rows before the commit. On any error the cache is marked
 * stale and the per-device views are dropped, so the next batch starts again from what the
 * database holds.
 */
#include "core/BvJournal/BvJournalStore.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The schema's steps: step N takes a journal from version N to N + 1.
constexpr std::array<const char*, JOURNAL_SCHEMA_VERSION> MIGRATIONS { {
    // 1: the presence journal. Devices, access points and the programs that write (each run of one
    // gets a number) are numbered so that entries stay small; a device's row holds the state of its
    // latest entry, from which a program that starts follows it.
    R"sql(
        CREATE TABLE writers(
            id INTEGER PRIMARY KEY,
            opened INTEGER NOT NULL);
        CREATE TABLE access_points(
            id INTEGER PRIMARY KEY,
            key TEXT NOT NULL,
            name TEXT NOT NULL,
            device TEXT NOT NULL,
            UNIQUE(key, name, device));
        CREATE TABLE devices(
            id INTEGER PRIMARY KEY,
            key TEXT NOT NULL UNIQUE,
            name TEXT NOT NULL DEFAULT '',
            address TEXT NOT NULL DEFAULT '',
            ap INTEGER REFERENCES access_points(id),
            active INTEGER NOT NULL DEFAULT 0,
            first_seen INTEGER NOT NULL,
            changed INTEGER NOT NULL);
        CREATE TABLE entries(
            id INTEGER PRIMARY KEY,
            time INTEGER NOT NULL,
            kind INTEGER NOT NULL,
            device INTEGER NOT NULL REFERENCES devices(id),
            name TEXT NOT NULL,
            address TEXT NOT NULL,
            ap INTEGER REFERENCES access_points(id),
            writer INTEGER NOT NULL DEFAULT 0);
        CREATE UNIQUE INDEX entries_by_device ON entries(device, time, kind);
        CREATE INDEX entries_by_time ON entries(time);
    )sql",
    // 2: traffic, per minute and per hour, and each device's last counters.
    R"sql(
        ALTER TABLE devices ADD COLUMN stats_time INTEGER;
        ALTER TABLE devices ADD COLUMN rx_counter INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE devices ADD COLUMN tx_counter INTEGER NOT NULL DEFAULT 0;
        CREATE TABLE traffic_minutes(
            device INTEGER NOT NULL,
            minute INTEGER NOT NULL,
            rx INTEGER NOT NULL,
            tx INTEGER NOT NULL,
            PRIMARY KEY(device, minute)) WITHOUT ROWID;
        CREATE TABLE traffic_hours(
            device INTEGER NOT NULL,
            hour INTEGER NOT NULL,
            rx INTEGER NOT NULL,
            tx INTEGER NOT NULL,
            PRIMARY KEY(device, hour)) WITHOUT ROWID;
    )sql",
} };

// Width of a traffic bucket in milliseconds; a bucket's number is the epoch time divided by it, so
// 125000 ms falls in minute 2 and hour 0.
constexpr std::int64_t MINUTE_MS = 60 * 1000;
constexpr std::int64_t HOUR_MS = 60 * MINUTE_MS;

// Steps a statement once and resets it so it can be bound and stepped again. A row counts as
// success, so callers that only write never read it. When the connection reports no error for a
// failing code, SQLite's generic text for that code is used.
BvSqlError StepDone(BvSqlStatement& ioStatement, BvSqlite& iDb)
{
    const int aCode = ioStatement.step();
    ioStatement.reset();
    if (aCode == SQLITE_DONE || aCode == SQLITE_ROW)
        return {};
    BvSqlError aError = iDb.lastError();
    if (aError.ok())
        aError = { aCode, sqlite3_errstr(aCode) };
    return aError;
}

// Undoes an open transaction unless it was committed. Its statements are compiled once by whoever
// writes often (the writer's batches); otherwise the texts are run as they are.
class Transaction
{
public:
    // Prepared BEGIN IMMEDIATE, COMMIT and ROLLBACK statements; a null or invalid pointer makes
    // run execute the text instead.
    struct Statements
    {
        BvSqlStatement* Begin = nullptr;
        BvSqlStatement* Commit = nullptr;
        BvSqlStatement* Rollback = nullptr;
    };

    explicit Transaction(BvSqlite& iDb) : _db(iDb) {}
    Transaction(BvSqlite& iDb, Statements iStatements) : _db(iDb), _statements(iStatements) {}
    // Rolls back when begin succeeded and commit did not, so every early return inside a batch
    // undoes its writes; a failed rollback is ignored.
    ~Transaction()
    {
        if (_open)
            run(_statements.Rollback, "ROLLBACK");
    }
    // IMMEDIATE takes the write lock at the start, so a second writer waits out the busy timeout
    // here instead of failing later in the batch when it would need to upgrade a read lock.
    BvSqlError begin()
    {
        BvSqlError aError = run(_statements.Begin, "BEGIN IMMEDIATE");
        _open = aError.ok();
        return aError;
    }
    // A failed commit leaves _open set, so the destructor still rolls back.
    BvSqlError commit()
    {
        BvSqlError aError = run(_statements.Commit, "COMMIT");
        if (aError.ok())
            _open = false;
        return aError;
    }

private:
    BvSqlError run(BvSqlStatement* ioStatement, const char* iSql)
    {
        return ioStatement && ioStatement->valid() ? StepDone(*ioStatement, _db) : _db.exec(iSql);
    }

    BvSqlite& _db;
    // Copied at construction; by default every pointer is null and run executes the plain texts.
    const Statements _statements {};
    bool _open = false;
};

// A file of owner-only permissions for a new journal, made without following a link; an existing
// file is left as it is until it is known to be a journal.
std::string PrepareFile(const std::string& iPath)
{
    std::error_code aError;
    const std::filesystem::path aFolder = std::filesystem::path(iPath).parent_path();
    // An error from is_directory, such as a missing folder, falls through to create_directories,
    // whose error is the one reported.
    if (!aFolder.empty() && !std::filesystem::is_directory(aFolder, aError))
    {
        std::filesystem::create_directories(aFolder, aError);
        if (aError)
            return "cannot create the folder " + aFolder.string() + ": " + aError.message();
    }
    const int aFile = ::open(iPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (aFile >= 0)
        ::close(aFile);
    return {};
}

// Owner-only permissions on a journal and its companion files, through descriptors opened without
// following a link.
void MakePrivate(const std::string& iPath)
{
    for (const std::string& aPath : { iPath, iPath + "-wal", iPath + "-shm" })
    {
        const int aFile = ::open(aPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (aFile < 0)
            continue;
        struct stat aInfo {};
        if (::fstat(aFile, &aInfo) == 0 && S_ISREG(aInfo.st_mode) && (aInfo.st_mode & 077) != 0)
            ::fchmod(aFile, aInfo.st_mode & 0700);
        ::close(aFile);
    }
}

// Parses an ISO 8601 timestamp into milliseconds since the epoch; an empty or unparseable text
// gives iFallback, which applyTraffic passes as the sample's receive time.
std::int64_t ReadRouterTime(const std::string& iText, std::int64_t iFallback)
{
    if (iText.empty())
        return iFallback;
    const QDateTime aTime = QDateTime::fromString(QString::fromStdString(iText), Qt::ISODate);
    return aTime.isValid() ? aTime.toMSecsSinceEpoch() : iFallback;
}
}

// Runs steps iFrom up to iTo, capped at the number of steps; going from 0 to 2 runs the presence
// tables, then the traffic tables. It then stamps user_version with iTo and the application id.
// The caller supplies any transaction. The first failing step's error is returned, and nothing is
// stamped.
BvSqlError MigrateJournal(BvSqlite& ioDb, int iFrom, int iTo)
{
    for (int aVersion = iFrom; aVersion < iTo && aVersion < JOURNAL_SCHEMA_VERSION; ++aVersion)
        if (BvSqlError aError = ioDb.exec(MIGRATIONS[static_cast<std::size_t>(aVersion)]))
            return aError;
    const std::string aPragma = "PRAGMA user_version = " + std::to_string(iTo) + "; PRAGMA application_id = "
        + std::to_string(JOURNAL_APPLICATION_ID);
    return ioDb.exec(aPragma.c_str());
}

// Returns null and fills oError on failure. The flag stored with each error is the opposite of
// aFail's aRetry: it is false only for busy, locked, full-disk and I/O errors.
std::unique_ptr<BvJournalStore> BvJournalStore::open(const std::string& iPath, std::chrono::milliseconds iBusyTimeout,
                                                     BvJournalOpenError& oError)
{
    oError = {};
    if (std::string aReason = PrepareFile(iPath); !aReason.empty())
    {
        oError = { std::move(aReason), true };
        return nullptr;
    }
    BvSqlError aError;
    std::unique_ptr<BvSqlite> aDb = BvSqlite::open(iPath, BvSqlite::Mode::ReadWrite, aError);
    if (!aDb)
    {
        // A busy or locked file at open is flagged like the retryable errors in aFail.
        oError = { aError.Message, aError.Code != SQLITE_BUSY && aError.Code != SQLITE_LOCKED };
        return nullptr;
    }
    // The timeout covers every lock wait on this connection, including the BEGIN IMMEDIATE below
    // and every later batch.
    aDb->setBusyTimeout(static_cast<int>(iBusyTimeout.count()));

    // Read before anything is written: a file that is not a database, or not ours, stays untouched.
    const auto aFail = [&](const BvSqlError& iError) -> std::unique_ptr<BvJournalStore> {
        const bool aRetry = iError.Code == SQLITE_BUSY || iError.Code == SQLITE_LOCKED || iError.Code == SQLITE_FULL
            || iError.Code == SQLITE_IOERR;
        oError = { iError.Message, !aRetry };
        return nullptr;
    };
    const std::optional<std::int64_t> aApplication = aDb->queryInt("PRAGMA application_id", aError);
    if (!aApplication)
        return aFail(aError);
    const std::optional<std::int64_t> aTables = aDb->queryInt("SELECT count(*) FROM sqlite_master", aError);
    if (!aTables)
        return aFail(aError);
    // Application id 0 with no tables is a blank database, such as the file PrepareFile just
    // created, and is accepted; a foreign id, or id 0 with tables, is refused before anything is
    // written.
    if (*aApplication != JOURNAL_APPLICATION_ID && (*aApplication != 0 || *aTables != 0))
    {
        oError = { "not a journal of this program", true };
        return nullptr;
    }
    std::optional<std::int64_t> aVersion = aDb->queryInt("PRAGMA user_version", aError);
    if (!aVersion)
        return aFail(aError);
    // A newer schema is refused: there are no migrations for it here, and writing could damage it.
    if (*aVersion > JOURNAL_SCHEMA_VERSION)
    {
        oError = { "written by a later version of Belvane (schema " + std::to_string(*aVersion) + ")", true };
        return nullptr;
    }
    MakePrivate(iPath);

    // A crash or a kill leaves a journal that opens: WAL keeps every committed transaction, and
    // NORMAL synchronisation only risks the last ones on a power cut, not on a program's death.
    if (BvSqlError aMode = aDb->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL"))
        return aFail(aMode);
    // The store appends and rewrites the rows of a few hundred devices: a small page cache holds what
    // it writes, where SQLite's default one would keep growing with the file up to 2 MB.
    if (BvSqlError aCache = aDb->exec(("PRAGMA cache_size = -" + std::to_string(JOURNAL_STORE_CACHE_KIB)).c_str()))
        return aFail(aCache);
    {
        // Two programs opening a new journal at once: the second finds it made.
        Transaction aTransaction(*aDb);
        if (BvSqlError aBegin = aTransaction.begin())
            return aFail(aBegin);
        // Read again under the write lock: another program may have migrated between the first
        // read and BEGIN, and then nothing is run.
        aVersion = aDb->queryInt("PRAGMA user_version", aError);
        if (!aVersion)
            return aFail(aError);
        if (*aVersion < JOURNAL_SCHEMA_VERSION)
            if (BvSqlError aMigrate = MigrateJournal(*aDb, static_cast<int>(*aVersion), JOURNAL_SCHEMA_VERSION))
                return aFail(aMigrate);
        if (BvSqlError aCommit = aTransaction.commit())
            return aFail(aCommit);
    }
    MakePrivate(iPath);

    // True here, false for openMemory: only a file-backed store writes FirstSeen and Joined
    // entries for a device it has never seen.
    std::unique_ptr<BvJournalStore> aStore(new BvJournalStore(std::move(aDb), true));
    if (BvSqlError aPrepare = aStore->prepareStatements())
        return aFail(aPrepare);
    if (BvSqlError aWriter = aStore->registerWriter())
        return aFail(aWriter);
    return aStore;
}

// Any failure gives null with no detail. Migration runs outside a transaction, and there are no
// file permissions to set.
std::unique_ptr<BvJournalStore> BvJournalStore::openMemory()
{
    BvSqlError aError;
    std::unique_ptr<BvSqlite> aDb = BvSqlite::open({}, BvSqlite::Mode::Memory, aError);
    if (!aDb || MigrateJournal(*aDb, 0, JOURNAL_SCHEMA_VERSION))
        return nullptr;
    std::unique_ptr<BvJournalStore> aStore(new BvJournalStore(std::move(aDb), false));
    if (aStore->prepareStatements() || aStore->registerWriter())
        return nullptr;
    return aStore;
}

// _trustFirstSight decides whether applyPresence queues entries for a device that is new to the
// journal.
BvJournalStore::BvJournalStore(std::unique_ptr<BvSqlite> iDb, bool iTrustFirstSight)
    : _db(std::move(iDb))
    , _trustFirstSight(iTrustFirstSight)
{
}

// Inserts a writers row stamped with the current time. Its row id tags every entry this store
// writes, so _findTwins can exclude this store's own entries; _openedAt is where each device's
// twin search starts.
BvSqlError BvJournalStore::registerWriter()
{
    BvSqlError aError;
    BvSqlStatement aInsert = _db->prepare("INSERT INTO writers(opened) VALUES (?1)", aError);
    if (aError)
        return aError;
    _openedAt = QDateTime::currentMSecsSinceEpoch();
    aInsert.bind(1, _openedAt);
    if ((aError = StepDone(aInsert, *_db)))
        return aError;
    _writerId = _db->lastInsertRowId();
    return {};
}

// Compiles each statement into its member once; the first failure is returned and the statements
// after it stay unprepared.
BvSqlError BvJournalStore::prepareStatements()
{
    struct Statement
    {
        BvSqlStatement* Target;
        const char* Sql;
    };
    // _insertAccessPoint ignores a triple that already exists, and _findAccessPoint then fetches
    // the id either way. _findTwins lists entries of one device and kind by other writers within
    // the time window, strictly after a (time, id) place, in that order. _addMinute and _addHour
    // add to an existing bucket rather than replace it.
    const Statement STATEMENTS[] = {
        { &_insertDevice, "INSERT INTO devices(key, name, address, ap, active, first_seen, changed) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)" },
        { &_updateDevice, "UPDATE devices SET name = ?2, address = ?3, ap = ?4, active = ?5, changed = ?6, "
                          "stats_time = ?7, rx_counter = ?8, tx_counter = ?9 WHERE id = ?1" },
        { &_insertAccessPoint, "INSERT OR IGNORE INTO access_points(key, name, device) VALUES (?1, ?2, ?3)" },
        { &_findAccessPoint, "SELECT id FROM access_points WHERE key = ?1 AND name = ?2 AND device = ?3" },
        { &_insertEntry, "INSERT OR IGNORE INTO entries(time, kind, device, name, address, ap, writer) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)" },
        { &_findTwins, "SELECT name, address, ap, time, id FROM entries WHERE device = ?1 AND time BETWEEN ?2 AND ?3 "
                       "AND kind = ?4 AND writer != ?5 AND (time > ?6 OR (time = ?6 AND id > ?7)) ORDER BY time, id" },
        { &_addMinute, "INSERT INTO traffic_minutes(device, minute, rx, tx) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT(device, minute) DO UPDATE SET rx = rx + excluded.rx, tx = tx + excluded.tx" },
        { &_addHour, "INSERT INTO traffic_hours(device, hour, rx, tx) VALUES (?1, ?2, ?3, ?4) "
                     "ON CONFLICT(device, hour) DO UPDATE SET rx = rx + excluded.rx, tx = tx + excluded.tx" },
        { &_begin, "BEGIN IMMEDIATE" },
        { &_commit, "COMMIT" },
        { &_rollback, "ROLLBACK" },
        { &_dataVersion, "PRAGMA data_version" },
    };
    for (const Statement& aStatement : STATEMENTS)
    {
        BvSqlError aError;
        *aStatement.Target = _db->prepare(aStatement.Sql, aError);
        if (aError)
            return aError;
    }
    return {};
}

void BvJournalStore::setMaxPageCount(std::int64_t iPages)
{
    const std::string aPragma = "PRAGMA max_page_count = " + std::to_string(iPages);
    _db->exec(aPragma.c_str());
}

// Rebuilds the maps of devices by key and access points by id and by triple from the database, but
// only when data_version shows another connection's commit since the last rebuild or the cache was
// invalidated.
BvSqlError BvJournalStore::refreshCache()
{
    // Another connection's commit changes the number; this connection's own commits do not.
    if (_dataVersion.step() != SQLITE_ROW)
    {
        BvSqlError aError = _db->lastError();
        _dataVersion.reset();
        return aError.ok() ? BvSqlError { SQLITE_INTERNAL, "no data version" } : aError;
    }
    const std::int64_t aVersion = _dataVersion.columnInt(0);
    _dataVersion.reset();
    if (_cacheValid && aVersion == _cachedVersion)
        return {};

    BvSqlError aError;
    _devices.clear();
    // _dirtyRows holds pointers into _devices, so it is cleared with it.
    _dirtyRows.clear();
    _accessPointIds.clear();
    _accessPoints.clear();
    BvSqlStatement aPoints = _db->prepare("SELECT id, key, name, device FROM access_points", aError);
    if (aError)
        return aError;
    while (aPoints.step() == SQLITE_ROW)
    {
        BvAccessPoint aPoint { aPoints.columnText(1), aPoints.columnText(2), aPoints.columnText(3) };
        _accessPointIds[{ aPoint.Key, aPoint.Name, aPoint.Device }] = aPoints.columnInt(0);
        _accessPoints[aPoints.columnInt(0)] = std::move(aPoint);
    }
    BvSqlStatement aRows = _db->prepare("SELECT id, key, name, address, ap, active, changed, stats_time, "
                                        "rx_counter, tx_counter FROM devices", aError);
    if (aError)
        return aError;
    int aCode = SQLITE_ROW;
    while ((aCode = aRows.step()) == SQLITE_ROW)
    {
        DeviceRow aRow;
        aRow.Id = aRows.columnInt(0);
        aRow.Name = aRows.columnText(2);
        aRow.Address = aRows.columnText(3);
        // A NULL access point becomes 0, which stands for no access point throughout this code.
        aRow.AccessPoint = aRows.columnIsNull(4) ? 0 : aRows.columnInt(4);
        aRow.Active = aRows.columnInt(5) != 0;
        aRow.Changed = aRows.columnInt(6);
        // A NULL stats_time leaves StatsTime empty, so the device's next traffic sample only sets
        // a baseline.
        if (!aRows.columnIsNull(7))
            aRow.StatsTime = aRows.columnInt(7);
        aRow.Down = aRows.columnInt(8);
        aRow.Up = aRows.columnInt(9);
        _devices.emplace(aRows.columnText(1), std::move(aRow));
    }
    if (aCode != SQLITE_DONE)
        return _db->lastError();
    // The version is stored only after a complete read, so a failed read makes the next call
    // reload.
    _cachedVersion = aVersion;
    _cacheValid = true;
    return {};
}

// Clears oEntries, then fills it with the entries actually inserted, in the order they were
// queued. On any failure the whole batch is rolled back and oEntries is left empty.
BvSqlError BvJournalStore::apply(const std::vector<BvJournalItem>& iItems, BvJournalEntries& oEntries)
{
    oEntries.clear();
    std::vector<Pending> aPending;
    Transaction aTransaction(*_db, { &_begin, &_commit, &_rollback });
    BvSqlError aError = aTransaction.begin();
    if (!aError)
        aError = refreshCache();
    if (!aError)
    {
        // A new journal's first device list only says what was there already.
        const bool aSeeding = _devices.empty();
        for (const BvJournalItem& aItem : iItems)
        {
            if (const auto* aPresence = std::get_if<BvPresenceObservation>(&aItem))
                aError = applyPresence(*aPresence, aSeeding, aPending);
            else
                aError = applyTraffic(std::get<BvTrafficObservation>(aItem));
            if (aError)
                break;
        }
    }
    // Entries are written after all items are applied, so every device they name has a row id and
    // a view.
    if (!aError)
        aError = writeEntries(aPending, oEntries);
    if (!aError)
        aError = writeDirtyRows();
    if (!aError)
        aError = aTransaction.commit();
    if (aError)
    {
        // What is in memory may hold what was rolled back: the journal's state is read again, and the
        // devices are followed from it.
        _cacheValid = false;
        // Views follow devices from this program's observations, and these may include rolled-back
        // ones; without them, the next observation rebuilds each view from its stored row.
        _views.clear();
        oEntries.clear();
    }
    return aError;
}

// Builds an entry from the view's current state; an access point id of 0, or one not in the cache,
// leaves the entry's access point at its default.
BvJournalEntry BvJournalStore::makeEntry(BvJournalKind iKind, const std::string& iKey, const DeviceView& iView,
                                         std::int64_t iTime) const
{
    BvJournalEntry aEntry;
    aEntry.Time = iTime;
    aEntry.Kind = iKind;
    aEntry.Key = iKey;
    aEntry.Name = iView.Name;
    aEntry.Address = iView.Address;
    if (const auto aPoint = _accessPoints.find(iView.AccessPoint); aPoint != _accessPoints.end())
        aEntry.AccessPoint = aPoint->second;
    return aEntry;
}

// For a new key, the device row is inserted at once to get its id, and a view is created; a
// trusted store then queues FirstSeen, plus Joined if the device is active, both marked as first
// sight so writeEntries never searches twins for them. For a known key, each field present in the
// observation is compared with the view, and an entry is queued for each change.
BvSqlError BvJournalStore::applyPresence(const BvPresenceObservation& iSeen, bool iSeeding, std::vector<Pending>& oPending)
{
    std::int64_t aPointId = 0;
    // An absent or empty access point leaves the id at 0, meaning none.
    if (iSeen.AccessPoint && !iSeen.AccessPoint->empty())
        if (BvSqlError aError = accessPointId(*iSeen.AccessPoint, aPointId))
            return aError;
    const auto aKnown = _devices.find(iSeen.Key);

    if (aKnown == _devices.end())
    {
        DeviceView aView;
        aView.Name = iSeen.Name.value_or(std::string());
        aView.Address = iSeen.Address.value_or(std::string());
        aView.AccessPoint = aPointId;
        aView.Active = iSeen.Active.value_or(false);
        // Twin search for this device starts at this program's opening, so entries written before
        // it never count as twins.
        aView.TwinsAfter = { _openedAt, 0 };
        DeviceRow aRow;
        aRow.Name = aView.Name;
        aRow.Address = aView.Address;
        aRow.AccessPoint = aView.AccessPoint;
        aRow.Active = aView.Active;
        aRow.Changed = iSeen.Time;
        if (BvSqlError aError = insertDevice(iSeen.Key, aRow, iSeen.Time))
            return aError;
        // Stored only after the insert succeeded, so the cached row carries its id.
        _devices.emplace(iSeen.Key, std::move(aRow));
        const DeviceView& aStored = _views.insert_or_assign(iSeen.Key, std::move(aView)).first->second;
        if (!_trustFirstSight)
            return {};
        const bool aInitial = iSeeding && iSeen.FromLoad;
        // Each Pending holds the entry, whether the device is active after it, and whether it
        // comes from a first sight.
        oPending.push_back({ makeEntry(BvJournalKind::FirstSeen, iSeen.Key, aStored, iSeen.Time), aStored.Active, true });
        oPending.back().Entry.Initial = aInitial;
        if (aStored.Active)
        {
            oPending.push_back({ makeEntry(BvJournalKind::Joined, iSeen.Key, aStored, iSeen.Time), true, true });
            oPending.back().Entry.Initial = aInitial;
        }
        return {};
    }

    // This program follows the device from its own observations, in their order; the first time, from
    // the state of the journal's latest entry about it.
    auto aViewIt = _views.find(iSeen.Key);
    if (aViewIt == _views.end())
    {
        const DeviceRow& aRow = aKnown->second;
        DeviceView aView;
        aView.Name = aRow.Name;
        aView.Address = aRow.Address;
        aView.AccessPoint = aRow.AccessPoint;
        aView.Active = aRow.Active;
        aView.TwinsAfter = { _openedAt, 0 };
        aViewIt = _views.emplace(iSeen.Key, std::move(aView)).first;
    }
    DeviceView& aView = aViewIt->second;

    // An absent optional is treated as unknown, not as a change: with Active absent, the device
    // neither joins nor leaves, and an absent or empty name or address renames nothing.
    const bool aJoined = iSeen.Active && *iSeen.Active && !aView.Active;
    const bool aLeft = iSeen.Active && !*iSeen.Active && aView.Active;
    const bool aRenamed = iSeen.Name && !iSeen.Name->empty() && *iSeen.Name != aView.Name;
    const bool aReaddressed = iSeen.Address && !iSeen.Address->empty() && *iSeen.Address != aView.Address;
    const bool aNewPoint = aPointId != 0 && aPointId != aView.AccessPoint;
    // A move is a change of access point while the device stays on; coming back through another
    // access point is a join there.
    const auto aPointKey = [this](std::int64_t iId) {
        const auto aIt = _accessPoints.find(iId);
        return aIt == _accessPoints.end() ? std::string() : aIt->second.Key;
    };
    // Requires different keys: two access point rows that differ only in name or device still move
    // the view's access point, but they write no Moved entry.
    const bool aMoved = aNewPoint && aView.Active && !aJoined && !aLeft && aView.AccessPoint != 0
        && aPointKey(aPointId) != aPointKey(aView.AccessPoint);

    if (aRenamed)
        aView.Name = *iSeen.Name;
    if (aReaddressed)
        aView.Address = *iSeen.Address;
    if (aNewPoint)
        aView.AccessPoint = aPointId;
    if (aJoined || aLeft)
        aView.Active = *iSeen.Active;

    // The device came first, then what changed with it; leaving comes last.
    const std::uint64_t aObservation = ++_observations;
    // Entries are made after the view is updated, so a Joined entry also carries a new name given
    // in the same observation; the shared observation number lets writeEntries tell where one
    // observation's entries end.
    const auto aAdd = [&](BvJournalKind iKind) {
        oPending.push_back({ makeEntry(iKind, iSeen.Key, aView, iSeen.Time), aView.Active, false, aObservation });
    };
    if (aJoined)
        aAdd(BvJournalKind::Joined);
    if (aRenamed)
        aAdd(BvJournalKind::Renamed);
    if (aReaddressed)
        aAdd(BvJournalKind::Address);
    if (aMoved)
        aAdd(BvJournalKind::Moved);
    if (aLeft)
        aAdd(BvJournalKind::Left);
    return {};
}

BvSqlError BvJournalStore::applyTraffic(const BvTrafficObservation& iSeen)
{
    // Traffic for a key without a device row is dropped, so a device must have been seen for
    // presence first.
    const auto aKnown = _devices.find(iSeen.Key);
    if (aKnown == _devices.end())
        return {};
    DeviceRow& aRow = aKnown->second;
    const std::int64_t aTime = ReadRouterTime(iSeen.Timestamp, iSeen.Received);
    // The first sample only sets the baseline; nothing is counted.
    if (!aRow.StatsTime)
    {
        aRow.StatsTime = aTime;
        aRow.Down = iSeen.Down;
        aRow.Up = iSeen.Up;
        markDirty(aRow);
        return {};
    }
    // Counters the journal has counted already (this program's or another's) are not counted again.
    if (aTime < *aRow.StatsTime || (aTime == *aRow.StatsTime && iSeen.Down <= aRow.Down && iSeen.Up <= aRow.Up))
        return {};
    // A counter lower than before was reset by the router: all of it is new.
    std::int64_t aDown = iSeen.Down >= aRow.Down ? iSeen.Down - aRow.Down : iSeen.Down;
    std::int64_t aUp = iSeen.Up >= aRow.Up ? iSeen.Up - aRow.Up : iSeen.Up;
    const std::int64_t aFrom = *aRow.StatsTime;
    // Beyond TRAFFIC_GAP_LIMIT the counters still become the new baseline, but the difference is
    // dropped.
    if (aTime - aFrom > TRAFFIC_GAP_LIMIT.count())
        aDown = aUp = 0;
    aRow.StatsTime = aTime;
    aRow.Down = iSeen.Down;
    aRow.Up = iSeen.Up;
    markDirty(aRow);
    if (aDown == 0 && aUp == 0)
        return {};
    if (BvSqlError aError = spreadTraffic(_addMinute, aRow.Id, aFrom, aTime, MINUTE_MS, aDown, aUp))
        return aError;
    return spreadTraffic(_addHour, aRow.Id, aFrom, aTime, HOUR_MS, aDown, aUp);
}

// Spreads the totals over iStep-wide buckets from iFrom to iTo in proportion of time, rounding
// cumulative amounts down so the parts always add up to the totals. From 30000 to 150000 ms in
// minutes with 120 down: minute 0 gets 30, minute 1 gets 60, and minute 2 gets 30.
BvSqlError BvJournalStore::spreadTraffic(BvSqlStatement& ioAdd, std::int64_t iDevice, std::int64_t iFrom, std::int64_t iTo,
                                         std::int64_t iStep, std::int64_t iDown, std::int64_t iUp)
{
    // Samples of one instant: everything in its step.
    if (iTo <= iFrom)
        iFrom = iTo - 1;
    // The products with the elapsed time are taken in 128 bits so that large counters times long
    // spans do not overflow 64 bits.
    const __int128 aSpan = iTo - iFrom;
    std::int64_t aDownSoFar = 0;
    std::int64_t aUpSoFar = 0;
    for (std::int64_t aBucket = iFrom / iStep; aBucket <= (iTo - 1) / iStep; ++aBucket)
    {
        // What went through up to the end of this step, in proportion of the time; the last step takes the rest.
        const std::int64_t aEnd = std::min(iTo, (aBucket + 1) * iStep);
        const std::int64_t aDownThen = static_cast<std::int64_t>(iDown * static_cast<__int128>(aEnd - iFrom) / aSpan);
        const std::int64_t aUpThen = static_cast<std::int64_t>(iUp * static_cast<__int128>(aEnd - iFrom) / aSpan);
        const std::int64_t aDown = aDownThen - aDownSoFar;
        const std::int64_t aUp = aUpThen - aUpSoFar;
        aDownSoFar = aDownThen;
        aUpSoFar = aUpThen;
        // A bucket whose share rounds to nothing gets no row.
        if (aDown == 0 && aUp == 0)
            continue;
        ioAdd.bind(1, iDevice);
        ioAdd.bind(2, aBucket);
        ioAdd.bind(3, aDown);
        ioAdd.bind(4, aUp);
        if (BvSqlError aError = StepDone(ioAdd, *_db))
            return aError;
    }
    return {};
}

// Inserts the row and sets ioRow.Id; key is unique, so an existing key fails the insert and its
// error is returned. Access point 0 is stored as NULL.
BvSqlError BvJournalStore::insertDevice(const std::string& iKey, DeviceRow& ioRow, std::int64_t iFirstSeen)
{
    _insertDevice.bind(1, iKey);
    _insertDevice.bind(2, ioRow.Name);
    _insertDevice.bind(3, ioRow.Address);
    if (ioRow.AccessPoint != 0)
        _insertDevice.bind(4, ioRow.AccessPoint);
    else
        _insertDevice.bindNull(4);
    _insertDevice.bind(5, std::int64_t(ioRow.Active ? 1 : 0));
    _insertDevice.bind(6, iFirstSeen);
    _insertDevice.bind(7, ioRow.Changed);
    if (BvSqlError aError = StepDone(_insertDevice, *_db))
        return aError;
    ioRow.Id = _db->lastInsertRowId();
    return {};
}

// Returns the cached id of the key, name and device triple, or stores the triple and reads its id
// back. The insert ignores an existing row, so the select finds either row, and both caches are
// filled.
BvSqlError BvJournalStore::accessPointId(const BvAccessPoint& iPoint, std::int64_t& oId)
{
    const auto aKey = std::make_tuple(iPoint.Key, iPoint.Name, iPoint.Device);
    if (const auto aIt = _accessPointIds.find(aKey); aIt != _accessPointIds.end())
    {
        oId = aIt->second;
        return {};
    }
    _insertAccessPoint.bind(1, iPoint.Key);
    _insertAccessPoint.bind(2, iPoint.Name);
    _insertAccessPoint.bind(3, iPoint.Device);
    if (BvSqlError aError = StepDone(_insertAccessPoint, *_db))
        return aError;
    _findAccessPoint.bind(1, iPoint.Key);
    _findAccessPoint.bind(2, iPoint.Name);
    _findAccessPoint.bind(3, iPoint.Device);
    const int aCode = _findAccessPoint.step();
    oId = aCode == SQLITE_ROW ? _findAccessPoint.columnInt(0) : 0;
    _findAccessPoint.reset();
    if (aCode != SQLITE_ROW)
        return aCode == SQLITE_DONE ? BvSqlError { SQLITE_INTERNAL, "access point not stored" } : _db->lastError();
    _accessPointIds[aKey] = oId;
    _accessPoints[oId] = iPoint;
    return {};
}

// The Dirty flag keeps a row from being queued twice in one batch.
void BvJournalStore::markDirty(DeviceRow& ioRow)
{
    if (ioRow.Dirty)
        return;
    ioRow.Dirty = true;
    _dirtyRows.push_back(&ioRow);
}

// On failure, the remaining rows keep Dirty and stay queued; apply then invalidates the cache, and
// the refresh clears both.
BvSqlError BvJournalStore::writeDirtyRows()
{
    // Only the rows this batch changed: the others are not even looked at.
    for (DeviceRow* aDirty : _dirtyRows)
    {
        DeviceRow& aRow = *aDirty;
        _updateDevice.bind(1, aRow.Id);
        _updateDevice.bind(2, aRow.Name);
        _updateDevice.bind(3, aRow.Address);
        if (aRow.AccessPoint != 0)
            _updateDevice.bind(4, aRow.AccessPoint);
        else
            _updateDevice.bindNull(4);
        _updateDevice.bind(5, std::int64_t(aRow.Active ? 1 : 0));
        _updateDevice.bind(6, aRow.Changed);
        if (aRow.StatsTime)
            _updateDevice.bind(7, *aRow.StatsTime);
        else
            _updateDevice.bindNull(7);
        _updateDevice.bind(8, aRow.Down);
        _updateDevice.bind(9, aRow.Up);
        if (BvSqlError aError = StepDone(_updateDevice, *_db))
            return aError;
        aRow.Dirty = false;
    }
    _dirtyRows.clear();
    return {};
}

// Looks for an entry by another writer that records the same change: same device and kind, within
// JOURNAL_TWIN_WINDOW either side of the time, after iAfter. Only the field the kind changes is
// compared; any match will do for a join, a departure or a first sight. The first match in (time,
// id) order is returned as its place.
BvSqlError BvJournalStore::findTwin(const Pending& iPending, std::int64_t iDevice, std::int64_t iPoint,
                                    const JournalPlace& iAfter, std::optional<JournalPlace>& oTwin)
{
    const BvJournalEntry& aEntry = iPending.Entry;
    oTwin.reset();
    _findTwins.bind(1, iDevice);
    _findTwins.bind(2, aEntry.Time - JOURNAL_TWIN_WINDOW.count());
    _findTwins.bind(3, aEntry.Time + JOURNAL_TWIN_WINDOW.count());
    _findTwins.bind(4, static_cast<std::int64_t>(aEntry.Kind));
    _findTwins.bind(5, _writerId);
    _findTwins.bind(6, iAfter.first);
    _findTwins.bind(7, iAfter.second);
    int aCode = SQLITE_ROW;
    // Stops at the first match, and the statement is reset before anything else binds it.
    while (!oTwin && (aCode = _findTwins.step()) == SQLITE_ROW)
    {
        // What the entry says that is new: the name, the address, the access point; nothing more for
        // a join or a departure.
        bool aSame = true;
        switch (aEntry.Kind)
        {
        case BvJournalKind::Renamed:
            aSame = _findTwins.columnText(0) == aEntry.Name;
            break;
        case BvJournalKind::Address:
            aSame = _findTwins.columnText(1) == aEntry.Address;
            break;
        case BvJournalKind::Moved:
            // A NULL access point compares as 0, as the pending entry's does when it has none.
            aSame = (_findTwins.columnIsNull(2) ? 0 : _findTwins.columnInt(2)) == iPoint;
            break;
        default:
            break;
        }
        if (aSame)
            oTwin = JournalPlace { _findTwins.columnInt(3), _findTwins.columnInt(4) };
    }
    _findTwins.reset();
    // A step error matters only when no twin was found.
    if (!oTwin && aCode != SQLITE_DONE)
        return _db->lastError();
    return {};
}

// Queues nothing new: each pending entry is either matched to a twin and skipped, or inserted.
// Only inserted entries are returned, and only they update the device row, since a twin's writer
// already stored its own state.
BvSqlError BvJournalStore::writeEntries(std::vector<Pending>& ioPending, BvJournalEntries& oWritten)
{
    oWritten.reserve(ioPending.size());
    for (Pending& aPending : ioPending)
    {
        BvJournalEntry& aEntry = aPending.Entry;
        DeviceRow& aRow = _devices.at(aEntry.Key);
        std::int64_t aPoint = 0;
        if (!aEntry.AccessPoint.empty())
            if (BvSqlError aError = accessPointId(aEntry.AccessPoint, aPoint))
                return aError;
        DeviceView* aView = nullptr;
        if (!aPending.FirstSight)
        {
            // Twins are taken in order: the entries of one observation look from the same place on,
            // those of the next one after what stood for this one.
            aView = &_views.at(aEntry.Key);
            // When a new observation starts, the furthest place the previous one reached becomes
            // the lower bound, so a twin one observation matched cannot stand for a later one. If
            // observation 1 matched another writer's Renamed at time 100 with id 7, observation 2
            // searches only after (100, 7).
            if (aView->Observation != aPending.Observation)
            {
                if (aView->ObservedAt)
                    aView->TwinsAfter = std::max(aView->TwinsAfter, *aView->ObservedAt);
                aView->Observation = aPending.Observation;
                aView->ObservedAt.reset();
            }
            std::optional<JournalPlace> aTwin;
            if (BvSqlError aError = findTwin(aPending, aRow.Id, aPoint, aView->TwinsAfter, aTwin))
                return aError;
            if (aTwin)
            {
                // Keeps the furthest place matched by this observation.
                aView->ObservedAt = std::max(aView->ObservedAt.value_or(*aTwin), *aTwin);
                continue;
            }
        }
        _insertEntry.bind(1, aEntry.Time);
        _insertEntry.bind(2, static_cast<std::int64_t>(aEntry.Kind));
        _insertEntry.bind(3, aRow.Id);
        _insertEntry.bind(4, aEntry.Name);
        _insertEntry.bind(5, aEntry.Address);
        if (aPoint != 0)
            _insertEntry.bind(6, aPoint);
        else
            _insertEntry.bindNull(6);
        _insertEntry.bind(7, _writerId);
        if (BvSqlError aError = StepDone(_insertEntry, *_db))
            return aError;
        // The same device, kind and moment written already: this one is that entry again.
        const std::int64_t aId = _db->changes() == 0 ? 0 : _db->lastInsertRowId();
        if (aView)
        {
            const JournalPlace aHere { aEntry.Time, aId };
            aView->ObservedAt = std::max(aView->ObservedAt.value_or(aHere), aHere);
        }
        if (aId == 0)
            continue;
        aEntry.Id = aId;
        // The device's row keeps the state of its latest entry.
        if (aEntry.Time >= aRow.Changed)
        {
            aRow.Name = aEntry.Name;
            aRow.Address = aEntry.Address;
            aRow.AccessPoint = aPoint;
            aRow.Active = aPending.Active;
            aRow.Changed = aEntry.Time;
            markDirty(aRow);
        }
        oWritten.push_back(std::move(aEntry));
    }
    return {};
}

// Deletes minute and hour buckets older than the kept durations in one transaction; an early
// return rolls it back. If now were 7200000 ms and an hour of minutes were kept, the cutoff would
// be minute 60, and minutes 0 to 59 would go.
BvSqlError BvJournalStore::prune(std::int64_t iNow)
{
    BvSqlError aError;
    BvSqlStatement aMinutes = _db->prepare("DELETE FROM traffic_minutes WHERE minute < ?1", aError);
    if (aError)
        return aError;
    BvSqlStatement aHours = _db->prepare("DELETE FROM traffic_hours WHERE hour < ?1", aError);
    if (aError)
        return aError;
    aMinutes.bind(1, (iNow - TRAFFIC_MINUTES_KEPT.count()) / MINUTE_MS);
    aHours.bind(1, (iNow - TRAFFIC_HOURS_KEPT.count()) / HOUR_MS);
    Transaction aTransaction(*_db, { &_begin, &_commit, &_rollback });
    if ((aError = aTransaction.begin()))
        return aError;
    if ((aError = StepDone(aMinutes, *_db)) || (aError = StepDone(aHours, *_db)))
        return aError;
    return aTransaction.commit();
}
