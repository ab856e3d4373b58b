#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vare {

// A map from text keys that keeps its entries in insertion order.
template <typename V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    // Adds a new entry; a key that is already present is a std::invalid_argument.
    void Add(const std::string& key, V value) {
        if (index_.count(key) > 0) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }

    // The value under key, added at the end with V's empty value when missing.
    V& operator[](const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            Add(key, V{});
            return entries_.back().second;
        }
        return entries_[it->second].second;
    }

    // The value under key; a missing key is a std::out_of_range.
    const V& at(const std::string& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) {
            throw std::out_of_range("The given key '" + key + "' was not present in the map");
        }
        return entries_[it->second].second;
    }
    V& at(const std::string& key) { return const_cast<V&>(std::as_const(*this).at(key)); }

    bool ContainsKey(const std::string& key) const { return index_.count(key) > 0; }

    bool Remove(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return false;
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
        index_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            index_.emplace(entries_[i].first, i);
        }
        return true;
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace Vare
