#pragma once
// Reading the journal: its entries by device, kind and time span (the companion's journal command and
// the journal view), a device's presence spans (the History dialog's timeline) and its traffic (its
// charts). A read-only connection of its own, which never waits on a program writing the journal.

#include "core/BvJournal/BvJournalEntry.h"
#include "core/BvJournal/BvSqlite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct BvJournalFilter
{
    std::string Key {};                   // empty: every device
    std::optional<BvJournalKind> Kind {}; // nullopt: every kind
    std::optional<std::int64_t> Since {}; // ms since 1970, included
    std::optional<std::int64_t> Until {}; // ms since 1970, excluded
    // 0: every entry; else only the newest Limit (still given oldest first).
    std::size_t Limit = 0;
};

// A device the journal knows, as it last saw it.
struct BvJournalDevice
{
    std::string Key;
    std::string Name;
    bool Active = false;
};

// A span of time a device was online through one access point.
struct BvPresenceSpan
{
    std::int64_t Start = 0;
    std::int64_t End = 0;
    BvAccessPoint AccessPoint;
};

// Bytes a device received and sent in one minute or one hour, from Time on.
struct BvTrafficPoint
{
    std::int64_t Time = 0;
    std::int64_t Down = 0;
    std::int64_t Up = 0;
};

enum class BvTrafficStep
{
    Minute, // kept for a week
    Hour,   // kept for 400 days
};

class BvJournalReader
{
public:
    // Opens the journal read-only; null with oReason when there is none or it cannot be read.
    static std::unique_ptr<BvJournalReader> open(const std::string& iPath, std::string& oReason);

    // The entries that pass the filter, oldest first (by time, then by the order they were written).
    std::optional<BvJournalEntries> entries(const BvJournalFilter& iFilter, std::string& oReason) const;
    // Every device of the journal, by key.
    std::vector<BvJournalDevice> devices(std::string& oReason) const;
    // The spans the device was online within [iFrom, iTo), cut to both ends; one still online runs to
    // iNow (when before iTo).
    std::vector<BvPresenceSpan> presence(const std::string& iKey, std::int64_t iFrom, std::int64_t iTo,
                                         std::int64_t iNow, std::string& oReason) const;
    // The device's traffic rows within [iFrom, iTo), in time order.
    std::vector<BvTrafficPoint> traffic(const std::string& iKey, std::int64_t iFrom, std::int64_t iTo,
                                        BvTrafficStep iStep, std::string& oReason) const;

private:
    BvJournalReader(std::unique_ptr<BvSqlite> iDb, int iVersion) : _db(std::move(iDb)), _version(iVersion) {}
    std::optional<std::int64_t> deviceId(const std::string& iKey, std::string& oReason) const;

    std::unique_ptr<BvSqlite> _db;
    int _version = 0;
};

// The CSV form of entries: a header line, then one line per entry, each ended by a line end.
std::string JournalCsv(const BvJournalEntries& iEntries);

// A time as the companion's --since and --until take it, in ms since 1970: ISO 8601 ("2026-12-15",
// "2026-12-15T08:00", "2026-12-15T08:00:00Z"; local time unless a zone is given), "now", or a time
// before iNow: "-30m", "-2h", "-7d". nullopt when it does not read.
std::optional<std::int64_t> ParseJournalTime(const std::string& iText, std::int64_t iNow);
