/*
 * Passes each write to the inner store first and calls stored_ last, so the callback runs when the
 * inner store has already taken the change.
 */
#include "engine/storage/stored_after_write.h"

namespace dd {

void StoredAfterWrite::SetString(const std::string& key, const std::string& value) {
  inner_->SetString(key, value);
  Changed();
  stored_();
}

void StoredAfterWrite::DeleteKey(const std::string& key) {
  inner_->DeleteKey(key);
  Changed();
  stored_();
}

std::string StoredAfterWrite::KeepDamaged(const std::string& key, const std::string& text) {
  std::string where = inner_->KeepDamaged(key, text);
  stored_();
  return where;
}

}  // namespace dd
