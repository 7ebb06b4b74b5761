// The store's key-to-file-name mapping on any key: the name stays inside the
// data folder (no '/', no leading dot, never "." or ".."), and two keys never
// share a file (the name decodes back to its key).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/storage/file_store.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The key a file name stands for; aborts on a name the mapping cannot write.
std::string KeyOf(const std::string& name) {
  if (name == "%") return std::string();
  std::string key;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '%') {
      key += name[i];
      continue;
    }
    if (i + 2 >= name.size()) std::abort();
    const int hi = HexValue(name[i + 1]), lo = HexValue(name[i + 2]);
    if (hi < 0 || lo < 0) std::abort();
    key += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string key(reinterpret_cast<const char*>(data), size);
  const std::string name = dd::FileStore::FileNameForKey(key);
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) std::abort();
  if (name.find('\0') != std::string::npos || name == "." || name == "..") std::abort();
  if (KeyOf(name) != key) std::abort();
  return 0;
}
