#pragma once
// A store whose writes are followed, each one, by a call that takes the
// folder's new state further: the browser build's files live in the page's
// memory, and `stored` hands them to the browser's own storage (IndexedDB)
// before the game goes on. Reads are the inner store's; the stamp is this
// store's own, moved by each write that goes through it.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/store.h"

namespace dd {

class StoredAfterWrite : public KeyValueStore {
 public:
  StoredAfterWrite(std::unique_ptr<KeyValueStore> inner, std::function<void()> stored)
      : inner_(std::move(inner)), stored_(std::move(stored)) {}

  std::string GetString(const std::string& key) override { return inner_->GetString(key); }
  bool HasKey(const std::string& key) override { return inner_->HasKey(key); }
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  std::string KeepDamaged(const std::string& key, const std::string& text) override;

 private:
  std::unique_ptr<KeyValueStore> inner_;
  std::function<void()> stored_;
};

}  // namespace dd
