#pragma once
// The journal file as its writer sees it: opening (creating, checking and migrating it), and turning
// observations into entries and traffic rows in one transaction each. One thread uses a store.

#include "core/BvJournal/BvJournalEntry.h"
#include "core/BvJournal/BvObservation.h"
#include "core/BvJournal/BvSqlite.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

inline constexpr const char* JOURNAL_FILE = "Journal.sqlite";
// The schema this version writes (PRAGMA user_version); older journals are migrated up to it.
inline constexpr int JOURNAL_SCHEMA_VERSION = 2;
// PRAGMA application_id of a journal: "BvJl". A database of another program is never written.
inline constexpr std::int64_t JOURNAL_APPLICATION_ID = 0x42764A6C;
// The page cache of the store's connection, in KiB.
inline constexpr int JOURNAL_STORE_CACHE_KIB = 512;

// Traffic is kept per minute for a week and per hour for 400 days.
inline constexpr std::chrono::milliseconds TRAFFIC_MINUTES_KEPT = std::chrono::hours(7 * 24);
inline constexpr std::chrono::milliseconds TRAFFIC_HOURS_KEPT = std::chrono::hours(400 * 24);
// The bytes between two samples of a device are spread over the minutes and hours between them; over
// a longer silence (nobody journaled in between) they are left out: nobody knows when they went through.
inline constexpr std::chrono::milliseconds TRAFFIC_GAP_LIMIT = std::chrono::hours(1);
// Two programs watching one router see the same events, a little apart: an entry another program
// wrote for the same device, kind and value this close in time is the same entry, not written twice.
inline constexpr std::chrono::milliseconds JOURNAL_TWIN_WINDOW = std::chrono::seconds(10);

// Runs the schema's steps from version iFrom up to iTo on an open database (each step in order, then
// PRAGMA user_version = iTo). The writer runs them all on a new journal and the missing ones on an older one.
BvSqlError MigrateJournal(BvSqlite& ioDb, int iFrom, int iTo);

// Why a journal could not be opened, and whether trying again later may help (a lock held by
// another program) or not (a file that is not a journal, a journal of a later version).
struct BvJournalOpenError
{
    std::string Reason;
    bool Lasting = false;
};

class BvJournalStore
{
public:
    // Opens the journal at iPath for writing, creating it readable by its owner only when missing.
    // A file that is not a journal, or one written by a later version, is left exactly as it is.
    static std::unique_ptr<BvJournalStore> open(const std::string& iPath, std::chrono::milliseconds iBusyTimeout,
                                                BvJournalOpenError& oError);
    // A journal in memory, for a program whose file cannot be used: it knows no device at first, so it
    // takes every device it does not know as known (no "first-seen" entry, no change) and follows
    // them from then on.
    static std::unique_ptr<BvJournalStore> openMemory();

    // One transaction: each observation compared with what the journal holds of its device, the
    // entries that follow written and given back in oEntries, the traffic counted. On failure nothing
    // is written (oEntries empty) and the same items may be applied again later.
    BvSqlError apply(const std::vector<BvJournalItem>& iItems, BvJournalEntries& oEntries);
    // Drops traffic rows older than their keeping time, as of iNow (ms since 1970).
    BvSqlError prune(std::int64_t iNow);

    // Whether a device the journal does not know gets a "first-seen" entry (false in memory).
    bool trustsFirstSight() const { return _trustFirstSight; }
    // Tests: the file may not grow past iPages pages (SQLite then answers SQLITE_FULL).
    void setMaxPageCount(std::int64_t iPages);
    BvSqlite& db() { return *_db; }

private:
    // A device as the journal holds it: shared by every program that writes the journal, read again
    // whenever another one wrote.
    struct DeviceRow
    {
        std::int64_t Id = 0;
        std::string Name;
        std::string Address;
        std::int64_t AccessPoint = 0; // access_points.id, 0: none
        bool Active = false;
        std::int64_t Changed = 0; // time of the entry this state comes from
        std::optional<std::int64_t> StatsTime;
        std::int64_t Down = 0;
        std::int64_t Up = 0;
        bool Dirty = false;
    };
    // A place in the journal: an entry's time, then its number.
    using JournalPlace = std::pair<std::int64_t, std::int64_t>;
    // A device as this program follows it, from its own observations in the order it made them
    // (starting from the journal's state the first time it sees the device).
    struct DeviceView
    {
        std::string Name;
        std::string Address;
        std::int64_t AccessPoint = 0;
        bool Active = false;
        // Another program's entry is the twin of one of this program's only after this place in the
        // journal (time, then entry number): the entries that stand for this program's earlier changes
        // of the device come before it, even those of the same millisecond.
        JournalPlace TwinsAfter;
        std::uint64_t Observation = 0;            // the observation whose entries are being written
        std::optional<JournalPlace> ObservedAt; // the latest place standing for them
    };
    // An entry to write, with the state of its device after it.
    struct Pending
    {
        BvJournalEntry Entry;
        bool Active = false;
        bool FirstSight = false;      // the device came into the journal with it: no other program has it
        std::uint64_t Observation = 0; // entries of one observation share it
    };

    BvJournalStore(std::unique_ptr<BvSqlite> iDb, bool iTrustFirstSight);

    BvSqlError prepareStatements();
    BvSqlError registerWriter();
    // Reloads the devices and access points when another connection wrote since this one last looked.
    BvSqlError refreshCache();
    BvSqlError applyPresence(const BvPresenceObservation& iSeen, bool iSeeding, std::vector<Pending>& oPending);
    BvSqlError applyTraffic(const BvTrafficObservation& iSeen);
    // Adds the bytes of [iFrom, iTo] to the steps of iStep ms they cover, in proportion.
    BvSqlError spreadTraffic(BvSqlStatement& ioAdd, std::int64_t iDevice, std::int64_t iFrom, std::int64_t iTo,
                             std::int64_t iStep, std::int64_t iDown, std::int64_t iUp);
    BvSqlError insertDevice(const std::string& iKey, DeviceRow& ioRow, std::int64_t iFirstSeen);
    BvSqlError accessPointId(const BvAccessPoint& iPoint, std::int64_t& oId);
    // Whether another program wrote this entry already (same device, kind and value, close in time,
    // after iAfter); oTwin is then its place.
    BvSqlError findTwin(const Pending& iPending, std::int64_t iDevice, std::int64_t iPoint, const JournalPlace& iAfter,
                        std::optional<JournalPlace>& oTwin);
    BvSqlError writeEntries(std::vector<Pending>& ioPending, BvJournalEntries& oWritten);
    // A row to write back at the end of the batch.
    void markDirty(DeviceRow& ioRow);
    BvSqlError writeDirtyRows();
    BvJournalEntry makeEntry(BvJournalKind iKind, const std::string& iKey, const DeviceView& iView, std::int64_t iTime) const;

    std::unique_ptr<BvSqlite> _db;
    bool _trustFirstSight = true;
    std::int64_t _writerId = 0; // this program's number in the journal's writers
    std::int64_t _openedAt = 0; // when it opened the journal: older entries of others are no twins
    std::uint64_t _observations = 0;
    bool _cacheValid = false;
    std::int64_t _cachedVersion = -1; // PRAGMA data_version when the cache was read
    std::unordered_map<std::string, DeviceRow> _devices;
    // Rows of _devices changed by the batch being written (the map's elements stay where they are
    // until it is read again, which empties this too).
    std::vector<DeviceRow*> _dirtyRows;
    std::unordered_map<std::string, DeviceView> _views;
    std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> _accessPointIds;
    std::unordered_map<std::int64_t, BvAccessPoint> _accessPoints;

    BvSqlStatement _insertDevice;
    BvSqlStatement _updateDevice;
    BvSqlStatement _insertAccessPoint;
    BvSqlStatement _findAccessPoint;
    BvSqlStatement _insertEntry;
    BvSqlStatement _findTwins;
    BvSqlStatement _addMinute;
    BvSqlStatement _addHour;
    // Each batch is one transaction, and looks first whether another program wrote meanwhile.
    BvSqlStatement _begin;
    BvSqlStatement _commit;
    BvSqlStatement _rollback;
    BvSqlStatement _dataVersion;
};
