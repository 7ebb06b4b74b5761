/*
 * Keeps current values and set-aside texts in two separate maps, so overwriting or deleting a key
 * leaves its damaged texts in place. SetString and DeleteKey call Changed() once the map is
 * updated; KeepDamaged does not.
 */
#include "engine/storage/memory_store.h"

#include <algorithm>

#include "platform/log.h"

namespace dd {

std::string MemoryStore::GetString(const std::string& key) {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

void MemoryStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  ++saves_;
  Changed();
  TraceEvent("save", Json{{"key", key}, {"text", value}});
}

bool MemoryStore::HasKey(const std::string& key) { return values_.count(key) != 0; }

void MemoryStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  Changed();
}

std::string MemoryStore::KeepDamaged(const std::string& key, const std::string& text) {
  // Like the file store: a text already kept for the key is not kept twice.
  auto& kept = damaged_[key];
  auto at = std::find(kept.begin(), kept.end(), text);
  if (at == kept.end()) at = kept.insert(kept.end(), text);
  // The position is the suffix: the first text gives "k.damaged", the second "k.damaged.1". Texts
  // are only appended, so a name stays with its text.
  const auto n = at - kept.begin();
  return key + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
}

const std::vector<std::string>& MemoryStore::Damaged(const std::string& key) const {
  static const std::vector<std::string> none;
  auto it = damaged_.find(key);
  return it == damaged_.end() ? none : it->second;
}

}  // namespace dd
