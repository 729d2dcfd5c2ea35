#pragma once
// What the program saw of a device, handed to the journal's writer, which compares it with what the
// journal knows of the device and writes the entries that follow (BvJournalStore::apply). Deciding
// against the journal itself, inside one transaction, is what lets two programs write one journal:
// the second to report a change finds it already there.

#include "core/BvJournal/BvJournalEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// A device's state, or part of it, at one moment.
struct BvPresenceObservation
{
    std::string Key;
    std::int64_t Time = 0;     // the time its entries get: the router's when the event carried one, else Received
    std::int64_t Received = 0; // this computer's clock when the program got it: orders the reports of two programs
    std::optional<bool> Active;
    std::optional<std::string> Name;    // an empty name is no news
    std::optional<std::string> Address; // an empty address is no news
    std::optional<BvAccessPoint> AccessPoint;
    bool FromLoad = false; // one line of a whole device list
};

// A statistics event of a device: its byte counters on the router's clock.
struct BvTrafficObservation
{
    std::string Key;
    std::string Timestamp;     // the event's "Timestamp" as received; read on the writer's thread
    std::int64_t Received = 0; // this computer's clock, used when the timestamp does not read
    std::int64_t Down = 0;     // "RxBytes"
    std::int64_t Up = 0;       // "TxBytes"
};

using BvJournalItem = std::variant<BvPresenceObservation, BvTrafficObservation>;
