#pragma once
// The desktop key-value store: one file per key in the data folder.
//
// Key "Data" is the file `Data`, holding exactly the stored text. A key name
// never reaches outside the folder: letters, digits, '_' and '-' (and dots
// that do not start the name) are kept, every other byte is written as %XX.
// Saves replace the file atomically (temp file, fsync, rename, fsync of the
// folder), so a crash leaves the old text or the new one, never a mix.
// A write-through cache makes a save visible to the very next read without a
// disk read; a key that was never read is read from its file once (a save
// reads it first too, to know what it would replace).
//
// What the store does with a file it cannot trust:
// - a file that is there but cannot be read (permissions, an I/O error) is
//   never written over in this run: reads give "" and saves stay in memory;
// - a file that is no text (not a regular file: a FIFO, a device, a folder)
//   or is larger than kMaxFileBytes is damaged: it reads as absent and is
//   kept aside as "<name>.damaged" before the first save replaces it (a
//   second name for the same file, so the record's own name is never empty);
// - text the game marks as damaged (KeepDamaged) is moved aside the same way.
// When a damaged file cannot be moved or copied aside, the save that would
// replace it does not happen. Each of these, and the first failed save of
// the run, is logged and handed to `onNotice` for the player to see.
// Main thread only.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <unordered_map>

#include "platform/store.h"

namespace dd {

class FileStore : public KeyValueStore {
 public:
  static constexpr long kMaxFileBytes = 1 << 20;

  // Creates the folder when it is missing. Temp files left by a save that
  // was cut short are removed.
  explicit FileStore(std::string dataDir);
  virtual ~FileStore() = default;

  std::string GetString(const std::string& key) override;
  // A save that cannot reach the disk (full, read-only) is logged; the game
  // goes on with the saved text in memory.
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  // When `text` is what the key's file holds, the file is moved aside before
  // anything replaces it (a rename: it needs no space). Any other text is
  // written as a new "<key>.damaged", or "<key>.damaged.1", ".2" ... when an
  // earlier one is there: kept texts are never overwritten, and a text
  // already kept for the key (in this run or an earlier one) is not written
  // again. Returns the kept file's path: for the key's own file, the first
  // free name, which the next save gives it.
  std::string KeepDamaged(const std::string& key, const std::string& text) override;

  // Told, on the main thread, each thing the player should know about his
  // record: unreadable, or not saved. Set before the first read.
  std::function<void(const std::string& message)> onNotice;

  const std::string& folder() const { return dir_; }
  // The file name a key is stored under, inside the folder.
  static std::string FileNameForKey(const std::string& key);
  std::string PathForKey(const std::string& key) const;

 protected:
  // The file layer's one step a disk seldom refuses, open to tests: gives
  // the file `from` the name `to` as well (a hard link), or moves it there
  // when it cannot have two names (a folder); never replaces `to`. 0, or the
  // errno of the failure (EEXIST when `to` is taken).
  virtual int NameAside(const std::string& from, const std::string& to);

 private:
  struct Entry {
    bool present = false;
    std::string text;
    bool unreadable = false;  // there, but unreadable: never written over this run
    bool setAside = false;    // damaged: moved aside before anything replaces it
  };
  Entry& Lookup(const std::string& key);
  bool Replace(const std::string& key, Entry& e);
  bool SetAside(const std::string& key, Entry& e);
  bool CopyAside(const std::string& key);
  bool KeepCopy(const std::string& key, const std::string& text, unsigned mode, std::string* keptAs = nullptr);
  bool WriteNewFile(const std::string& tempPath, const std::string& text, unsigned mode);
  void SaveFailed(const std::string& key);
  void Notice(const std::string& message);
  void SyncFolder();
  std::string DamagedPath(const std::string& key, int n) const;
  bool AlreadyKept(const std::string& key, const std::string& text);
  std::string KeptPath(const std::string& key, const std::string& text) const;
  void RemoveLeftoverTemps();

  std::string dir_;
  std::unordered_map<std::string, Entry> cache_;
  std::set<std::pair<std::string, std::string>> kept_;  // damaged texts kept this run
  bool saveFailureShown_ = false;
};

}  // namespace dd
