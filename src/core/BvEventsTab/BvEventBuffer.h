#pragma once
// The per-device event buffer: the latest events of each device, newest first, numbered per device.

#include "core/BvTools/BvJson.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

// The most entries kept per buffer key.
inline constexpr std::size_t MAX_EVENT_BUFFER_PER_DEVICE = 100;
// The most entries kept in all, whatever the number of keys: beyond it the oldest entry of the whole
// buffer goes, so that a thousand busy devices do not hold a hundred entries each.
inline constexpr std::size_t MAX_EVENT_BUFFER_TOTAL = 5000;

// One buffered event.
struct BvEventEntry
{
    std::int64_t Key = 0; // sequence number within its buffer key: 1, 2, 3, ...; never reused
    QDateTime Timestamp;  // when the event was buffered (shown in local time)
    std::string Handler;
    std::string Reason;   // empty when the event had no "object"
    // What was buffered (null when the event had none), kept as compact JSON text: a parsed device
    // record takes several times the memory of its text, and a full buffer holds thousands of them,
    // while the text is read only when the events tab shows the entry. A value nested deeper than the
    // parser reads back (only one made in memory can be) is kept as it is.
    std::variant<std::string, Json> Attributes;

    // Calls iUse with the attributes, parsed again from their text.
    template <class Use>
    decltype(auto) withAttributes(Use&& iUse) const
    {
        if (const Json* aKept = std::get_if<Json>(&Attributes))
            return iUse(*aKept);
        return iUse(ParseJson(std::get<std::string>(Attributes)).value_or(Json()));
    }
    // A copy of the attributes.
    Json attributes() const;
};

// Attributes in the form an entry keeps them: their compact JSON text, or the value itself when it
// nests deeper than the parser reads back.
std::variant<std::string, Json> BvStoredAttributes(const Json& iAttributes);

// The buffer of one key.
struct BvEventRecord
{
    std::int64_t Sequence = 1;       // the number the next entry will get
    std::deque<BvEventEntry> Events; // newest first, at most MAX_EVENT_BUFFER_PER_DEVICE

    // The entry numbered iNumber, or nullptr when it was dropped or never existed.
    const BvEventEntry* findEntry(std::int64_t iNumber) const;
};

// Buffer key to its record. Keys are device keys or NONE_DEVICE_KEY; they are never removed.
class BvEventBuffer
{
public:
    // Movable, not copyable: the order list points into the records.
    BvEventBuffer() = default;
    BvEventBuffer(BvEventBuffer&&) = default;
    BvEventBuffer& operator=(BvEventBuffer&&) = default;
    BvEventBuffer(const BvEventBuffer&) = delete;
    BvEventBuffer& operator=(const BvEventBuffer&) = delete;

    // Stores an event under iKey (empty: NONE_DEVICE_KEY) and returns the new entry, valid until
    // the next call. The oldest entry of the key goes when it holds more than the maximum, and the
    // oldest entry of all when the buffer has stored more than MAX_EVENT_BUFFER_TOTAL since.
    const BvEventEntry& bufferizeEvent(std::string_view iKey, std::string iHandler, std::string iReason,
                                       Json iAttributes, const QDateTime& iNow);
    // The same, with the attributes already in the form an entry keeps them (BvStoredAttributes).
    const BvEventEntry& bufferizeStored(std::string_view iKey, std::string iHandler, std::string iReason,
                                        std::variant<std::string, Json> iStored, const QDateTime& iNow);

    // The record of iKey (empty: NONE_DEVICE_KEY), or nullptr when nothing was buffered under it.
    const BvEventRecord* find(std::string_view iKey) const;
    // The entry numbered iNumber of iKey, or nullptr.
    const BvEventEntry* findEntry(std::string_view iKey, std::int64_t iNumber) const;

    std::size_t size() const { return _records.size(); }
    // The entries held, all keys together.
    std::size_t entries() const;

private:
    // Lookups by string_view without building a std::string.
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view iKey) const { return std::hash<std::string_view> {}(iKey); }
    };
    std::unordered_map<std::string, BvEventRecord, KeyHash, std::equal_to<>> _records;
    // The last MAX_EVENT_BUFFER_TOTAL entries stored, oldest first: their record (a map node, which
    // never moves) and number. One whose record dropped it already is passed over.
    std::deque<std::pair<BvEventRecord*, std::int64_t>> _order;
};
