#pragma once

#include <map>

namespace Kyv::Desktop {

/// Keeps what GUI passes ask for, until some sixty of them in a row have not.
template <typename Key, typename Value>
class PassCache {
 public:
  const Value& Get(const Key& key, auto make) {
    auto entry = entries_.find(key);
    if (entry == entries_.end()) entry = entries_.emplace(key, Entry{make()}).first;
    entry->second.idlePasses = 0;
    return entry->second.value;
  }

  void EndPass() {
    for (auto& [key, entry] : entries_) ++entry.idlePasses;
    std::erase_if(entries_, [](const auto& item) { return item.second.idlePasses > MaxIdle; });
  }

 private:
  static constexpr int MaxIdle = 60;

  struct Entry {
    Value value;
    int idlePasses = 0;
  };

  std::map<Key, Entry> entries_;
};

}  // namespace Kyv::Desktop
