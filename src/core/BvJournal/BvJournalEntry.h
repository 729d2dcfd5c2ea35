#pragma once
// One entry of the presence journal: a device first seen, joined, left, moved, renamed or given a new
// address, with the device's name, address and access point after the change. How entries read as JSON
// (the companion's lines, a command's standard input, a webhook's body) and as CSV.

#include "core/BvTools/BvJson.h"

#include <QMetaType>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What happened to a device. The numbers are those the journal file stores.
enum class BvJournalKind : int
{
    FirstSeen = 1, // never in the journal before
    Joined = 2,    // became active
    Left = 3,      // became inactive
    Moved = 4,     // its access point changed while it stayed active
    Renamed = 5,   // the router's name for it changed
    Address = 6,   // a new IPv4 address
};

inline constexpr BvJournalKind JOURNAL_KINDS[] = { BvJournalKind::FirstSeen, BvJournalKind::Joined,
                                                   BvJournalKind::Left,      BvJournalKind::Moved,
                                                   BvJournalKind::Renamed,   BvJournalKind::Address };

// "first-seen", "joined", "left", "moved", "renamed", "address".
std::string_view JournalKindText(BvJournalKind iKind);
// The kind of one of those texts, or nullopt.
std::optional<BvJournalKind> JournalKindFromText(std::string_view iText);
// The kind stored as iCode in the file, or nullopt for a code this version does not know.
std::optional<BvJournalKind> JournalKindFromCode(std::int64_t iCode);

// Where a device reaches the network: a port or band of the router or of a repeater.
struct BvAccessPoint
{
    std::string Key;    // the interface's key in the router's topology ("eth1", "_<repeater>_vap5g0priv")
    std::string Name;   // its link name as the device list shows it ("Livebox Wifi 5GHz")
    std::string Device; // key of the device it belongs to: the router's, or a repeater's

    bool empty() const { return Key.empty(); }
    bool operator==(const BvAccessPoint&) const = default;
};

struct BvJournalEntry
{
    std::int64_t Id = 0;   // the entry's number in the journal file (0 until written)
    std::int64_t Time = 0; // milliseconds since 1970 (UTC): the router's time when the event carried one
    BvJournalKind Kind = BvJournalKind::Joined;
    std::string Key;       // the device key (its MAC address as the router writes it)
    std::string Name;      // the router's name for the device
    std::string Address;   // its IPv4 address
    BvAccessPoint AccessPoint;
    // Written while a new journal took in its first device list: a record of what was already there,
    // not news, so no watch rule runs for it. Not kept in the file.
    bool Initial = false;
};
using BvJournalEntries = std::vector<BvJournalEntry>;
Q_DECLARE_METATYPE(BvJournalEntry)
Q_DECLARE_METATYPE(BvJournalEntries)

// ISO 8601 in UTC with milliseconds: "2026-12-15T19:53:54.123Z".
std::string JournalTimeText(std::int64_t iTime);

// The entry as the companion prints it: "time", "kind", "key", "name", "address", "access_point".
Json JournalEntryJson(const BvJournalEntry& iEntry);
// The header line of the CSV form, and one entry as a CSV line (the same members, RFC 4180 quoting;
// control characters of names written as escapes, so that a name cannot drive a terminal).
std::string JournalCsvHeader();
std::string JournalCsvLine(const BvJournalEntry& iEntry);
