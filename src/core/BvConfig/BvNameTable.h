#pragma once
// The device-name table: device key to the name the user gave it, in the order of the file, new
// names appended (a hand-edited file keeps its order when the program writes it back). Lookups go
// through an index, so a table of a few hundred thousand names loads, looks up and saves in linear time.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class BvNameTable
{
public:
    using value_type = std::pair<std::string, std::string>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    BvNameTable() = default;
    BvNameTable(std::initializer_list<value_type> iEntries)
    {
        for (const auto& [aKey, aName] : iEntries)
            (*this)[aKey] = aName;
    }

    // The name of iKey, a new empty one appended when it has none.
    std::string& operator[](const std::string& iKey)
    {
        const auto [aAt, aNew] = _index.try_emplace(iKey, _entries.size());
        if (aNew)
            _entries.emplace_back(iKey, std::string());
        return _entries[aAt->second].second;
    }
    iterator find(const std::string& iKey)
    {
        const auto aAt = _index.find(iKey);
        return aAt == _index.end() ? end() : begin() + static_cast<std::ptrdiff_t>(aAt->second);
    }
    const_iterator find(const std::string& iKey) const
    {
        const auto aAt = _index.find(iKey);
        return aAt == _index.end() ? end() : begin() + static_cast<std::ptrdiff_t>(aAt->second);
    }
    bool contains(const std::string& iKey) const { return find(iKey) != end(); }
    std::size_t count(const std::string& iKey) const { return contains(iKey) ? 1 : 0; }
    std::size_t erase(const std::string& iKey)
    {
        const auto aIt = find(iKey);
        if (aIt == end())
            return 0;
        erase(aIt);
        return 1;
    }
    iterator erase(const_iterator iAt)
    {
        const std::size_t aAt = static_cast<std::size_t>(iAt - begin());
        _index.erase(iAt->first);
        const auto aNext = _entries.erase(iAt);
        // The names after it moved up by one.
        for (std::size_t aLater = aAt; aLater < _entries.size(); ++aLater)
            _index[_entries[aLater].first] = aLater;
        return aNext;
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear()
    {
        _entries.clear();
        _index.clear();
    }

    // Same names in the same order.
    bool operator==(const BvNameTable& iOther) const { return _entries == iOther._entries; }

private:
    // Keys are never changed through an iterator: the index would no longer find them.
    std::vector<value_type> _entries;
    std::unordered_map<std::string, std::size_t> _index; // key to its place in _entries
};
