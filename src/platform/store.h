#pragma once
// The persistent key-value store of strings. Main thread only.
#include <string>

namespace dd {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // The empty string when the key is absent.
  virtual std::string GetString(const std::string& key) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Keeps text that could not be understood beside the key (for example
  // "Data.damaged"), so that nothing the player had is lost.
  virtual void KeepDamaged(const std::string& key, const std::string& text) = 0;
};

}  // namespace dd
