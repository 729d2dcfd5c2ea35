#pragma once
// The device-name table: device key to the name the user gave it, in the order of the file, new
// names appended (a hand-edited file keeps its order when the program writes it back).

#include <algorithm>
#include <initializer_list>
#include <string>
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
        if (const auto aIt = find(iKey); aIt != end())
            return aIt->second;
        return _entries.emplace_back(iKey, std::string()).second;
    }
    iterator find(const std::string& iKey)
    {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& iEntry) { return iEntry.first == iKey; });
    }
    const_iterator find(const std::string& iKey) const
    {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& iEntry) { return iEntry.first == iKey; });
    }
    bool contains(const std::string& iKey) const { return find(iKey) != end(); }
    std::size_t count(const std::string& iKey) const { return contains(iKey) ? 1 : 0; }
    std::size_t erase(const std::string& iKey)
    {
        const auto aIt = find(iKey);
        if (aIt == end())
            return 0;
        _entries.erase(aIt);
        return 1;
    }
    iterator erase(const_iterator iAt) { return _entries.erase(iAt); }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }

    // Same names in the same order.
    bool operator==(const BvNameTable&) const = default;

private:
    std::vector<value_type> _entries;
};
