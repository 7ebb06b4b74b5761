#pragma once
// The persistent key-value store of strings. Main thread only.
#include <atomic>
#include <cstdint>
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
  // "Data.damaged"), so that nothing the player had is lost. Returns where it
  // is kept, as the player would look for it (a file's path), or "" when it
  // could not be kept.
  virtual std::string KeepDamaged(const std::string& key, const std::string& text) = 0;

  // Moves on every SetString and DeleteKey, and no two stores (nor two states
  // of one store) ever share a value: whoever read a text when the stamp was
  // S may keep what it read while the stamp is still S.
  uint64_t stamp() const { return stamp_; }

 protected:
  // Called by every SetString and DeleteKey.
  void Changed() { stamp_ = NextStamp(); }

 private:
  static uint64_t NextStamp() {
    static std::atomic<uint64_t> clock{0};
    return ++clock;
  }
  uint64_t stamp_ = NextStamp();
};

}  // namespace dd
