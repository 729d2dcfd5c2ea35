/*
 * Keeps each buffer key's latest events in a deque with the newest at the front, numbered from
 * that key's Sequence counter. A shared _order deque caps the total across all keys.
 * bufferizeEvent turns the attributes into their stored form (compact text, or the value itself
 * when it nests too deep) and passes them to bufferizeStored. bufferizeStored trims the key's
 * deque, pushes the new entry and records it in _order; when _order grows past the total, it drops
 * that oldest entry if its record still holds it. All lookups go through BufferKey.
 */
#include "core/BvEventsTab/BvEventBuffer.h"

#include "core/BvDeviceListTab/BvDeviceColumns.h"

#include <utility>
#include <vector>

namespace
{
// An empty key and NONE_DEVICE_KEY name the same record, so storing and finding agree on it.
std::string_view BufferKey(std::string_view iKey)
{
    return iKey.empty() ? std::string_view(NONE_DEVICE_KEY) : iKey;
}
}

const BvEventEntry* BvEventRecord::findEntry(std::int64_t iNumber) const
{
    // Entries are numbered without gaps, newest first: the front is Sequence - 1.
    if (Events.empty() || iNumber > Events.front().Key || iNumber < Events.back().Key)
        return nullptr;
    // The index is the distance from the front. Example: front Key 10, back Key 3, iNumber 7 gives
    // index 3.
    const BvEventEntry& aEntry = Events[static_cast<std::size_t>(Events.front().Key - iNumber)];
    return aEntry.Key == iNumber ? &aEntry : nullptr;
}

Json BvEventEntry::attributes() const
{
    return withAttributes([](const Json& iAttributes) { return iAttributes; });
}

namespace
{
// Whether iValue nests deeper than MAX_JSON_DEPTH levels, found without recursion.
bool TooDeepForText(const Json& iValue)
{
    // The root counts as depth 1 and only structured children are pushed, so scalars never add a
    // level. For "[[1]]" the depths are 1 and 2.
    std::vector<std::pair<const Json*, int>> aStack { { &iValue, 1 } };
    while (!aStack.empty())
    {
        const auto [aValue, aDepth] = aStack.back();
        aStack.pop_back();
        if (!aValue->is_structured())
            continue;
        if (aDepth > MAX_JSON_DEPTH)
            return true;
        for (const Json& aChild : *aValue)
            if (aChild.is_structured())
                aStack.emplace_back(&aChild, aDepth + 1);
    }
    return false;
}


std::string CompactText(const Json& iAttributes)
{
    // Indent -1 keeps the text on one line, UTF-8 is written as is, and invalid UTF-8 is replaced
    // instead of throwing.
    return iAttributes.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}

std::variant<std::string, Json> BvStoredAttributes(const Json& iAttributes)
{
    if (TooDeepForText(iAttributes))
        return std::variant<std::string, Json>(std::in_place_index<1>, iAttributes);
    return CompactText(iAttributes);
}

const BvEventEntry& BvEventBuffer::bufferizeEvent(std::string_view iKey, std::string iHandler, std::string iReason,
                                                  Json iAttributes, const QDateTime& iNow)
{
    // A value kept as it is is moved in, not copied.
    std::variant<std::string, Json> aStored = TooDeepForText(iAttributes)
        ? std::variant<std::string, Json>(std::in_place_index<1>, std::move(iAttributes))
        : std::variant<std::string, Json>(CompactText(iAttributes));
    return bufferizeStored(iKey, std::move(iHandler), std::move(iReason), std::move(aStored), iNow);
}

const BvEventEntry& BvEventBuffer::bufferizeStored(std::string_view iKey, std::string iHandler, std::string iReason,
                                                   std::variant<std::string, Json> iStored, const QDateTime& iNow)
{
    const std::string_view aKey = BufferKey(iKey);
    auto aIt = _records.find(aKey);
    if (aIt == _records.end())
        aIt = _records.emplace(std::string(aKey), BvEventRecord {}).first;
    BvEventRecord& aRecord = aIt->second;

    // The key's oldest entry goes before the new one comes in, so the deque never holds more than
    // MAX_EVENT_BUFFER_PER_DEVICE.
    if (aRecord.Events.size() >= MAX_EVENT_BUFFER_PER_DEVICE)
        aRecord.Events.pop_back();
    aRecord.Events.push_front(
        BvEventEntry { aRecord.Sequence, iNow, std::move(iHandler), std::move(iReason), std::move(iStored) });
    // Sequence grows even when entries are dropped, so a number never returns to another entry.
    ++aRecord.Sequence;
    _order.emplace_back(&aRecord, aRecord.Events.front().Key);
    if (_order.size() > MAX_EVENT_BUFFER_TOTAL)
    {
        // Entries go oldest first in each record too, so a live one is its record's last.
        const auto [aOldRecord, aNumber] = _order.front();
        _order.pop_front();
        // An entry the per-key limit already dropped fails this check, and nothing else is removed
        // for it.
        if (!aOldRecord->Events.empty() && aOldRecord->Events.back().Key == aNumber)
            aOldRecord->Events.pop_back();
    }
    return aRecord.Events.front();
}

std::size_t BvEventBuffer::entries() const
{
    // This walks every record, so the cost grows with the number of keys.
    std::size_t aCount = 0;
    for (const auto& [aKey, aRecord] : _records)
        aCount += aRecord.Events.size();
    return aCount;
}

const BvEventRecord* BvEventBuffer::find(std::string_view iKey) const
{
    const auto aIt = _records.find(BufferKey(iKey));
    return aIt == _records.end() ? nullptr : &aIt->second;
}

const BvEventEntry* BvEventBuffer::findEntry(std::string_view iKey, std::int64_t iNumber) const
{
    const BvEventRecord* aRecord = find(iKey);
    return aRecord ? aRecord->findEntry(iNumber) : nullptr;
}
