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

void StoredAfterWrite::KeepDamaged(const std::string& key, const std::string& text) {
  inner_->KeepDamaged(key, text);
  stored_();
}

}  // namespace dd
