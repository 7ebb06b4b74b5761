#pragma once
// The desktop key-value store: one file per key in the data folder.
//
// Key "Data" is the file `Data`, holding exactly the stored text. A key name
// never reaches outside the folder: letters, digits, '_' and '-' (and dots
// that do not start the name) are kept, every other byte is written as %XX.
// Saves replace the file atomically (temp file, fsync, rename, fsync of the
// folder), so a crash leaves the old text or the new one, never a mix.
// A write-through cache makes a save visible to the very next read without a
// disk read; a key that was never read is read from its file once.
// Main thread only.
#include <set>
#include <string>
#include <utility>
#include <unordered_map>

#include "platform/store.h"

namespace dd {

class FileStore : public KeyValueStore {
 public:
  // Creates the folder when it is missing. Temp files left by a save that
  // was cut short are removed.
  explicit FileStore(std::string dataDir);

  std::string GetString(const std::string& key) override;
  // A save that cannot reach the disk (full, read-only) is logged; the game
  // goes on with the saved text in memory.
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  // Writes "<key>.damaged", or "<key>.damaged.1", ".2" ... when an earlier
  // one is there: kept texts are never overwritten. A text already kept for
  // the key (in this run or an earlier one) is not written again.
  void KeepDamaged(const std::string& key, const std::string& text) override;

  const std::string& folder() const { return dir_; }
  // The file name a key is stored under, inside the folder.
  static std::string FileNameForKey(const std::string& key);
  std::string PathForKey(const std::string& key) const;

 private:
  struct Entry {
    bool present = false;
    std::string text;
  };
  const Entry& Lookup(const std::string& key);
  bool WriteAtomically(const std::string& fileName, const std::string& text);
  bool WriteNewFile(const std::string& tempPath, const std::string& text);
  void SyncFolder();
  std::string DamagedPath(const std::string& key, int n) const;
  bool AlreadyKept(const std::string& key, const std::string& text);
  void RemoveLeftoverTemps();

  std::string dir_;
  std::unordered_map<std::string, Entry> cache_;
  std::set<std::pair<std::string, std::string>> kept_;  // damaged texts kept this run
};

}  // namespace dd
