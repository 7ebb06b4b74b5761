#pragma once
// A key-value store that lives in memory only, for tests and throwaway runs.
// Same behaviour as the file store as the game sees it; the texts kept as
// damaged can be read back. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "platform/store.h"

namespace dd {

class MemoryStore : public KeyValueStore {
 public:
  std::string GetString(const std::string& key) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  // "<key>.damaged", "<key>.damaged.1" ... by the order they were first kept.
  std::string KeepDamaged(const std::string& key, const std::string& text) override;

  // Every distinct text kept beside `key`, oldest first.
  const std::vector<std::string>& Damaged(const std::string& key) const;
  // How many saves reached the store (SetString calls).
  int saveCount() const { return saves_; }

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, std::vector<std::string>> damaged_;
  int saves_ = 0;
};

}  // namespace dd
