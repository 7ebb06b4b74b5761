/*
 * Keeps string values under string keys, one file per key in a single folder, with a cache in
 * front. Reads go through Lookup, which touches the disk once per key; writes and deletions change
 * the cache first and then the disk. A value is written to a temp file, flushed and renamed over
 * the old one, so a crash leaves either the old text or the new. Damaged texts handed to
 * KeepDamaged are saved beside the originals under numbered names.
 */
#include "engine/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/log.h"

namespace dd {
namespace {

// Temp files start with a dot, which no stored key's file name can.
const char kTempSuffix[] = ".save-tmp";

std::string ErrorText() { return std::strerror(errno); }

// A dot is kept only after the first character, so the key ".." becomes "%2E." and cannot name the
// parent folder.
bool KeptAsIs(unsigned char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c == '_' || c == '-') return true;
  return c == '.' && !first;
}

bool EndsWith(const std::string& s, const std::string& end) {
  // The size test comes first because the subtraction would wrap round for a shorter string.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Creates every missing folder along `path`.
void MakeFolders(const std::string& path) {
  // Starts at 1 to step over a leading slash: "/x/y" makes "/x" and then "/x/y". A folder that
  // already exists is the usual case and is not logged.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        Log("store: cannot create folder " + part + ": " + ErrorText());
    }
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from `done`; a call interrupted by
    // a signal is repeated.
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The whole file, or false with errno set (ENOENT when there is none).
bool ReadAll(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, and the caller tells a missing file from a failed read by it.
      int err = errno;
      close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace

FileStore::FileStore(std::string dataDir) : dir_(std::move(dataDir)) {
  // An empty folder name would turn paths into "/name", at the root of the file system. Trailing
  // slashes are dropped next, but a lone "/" stays.
  if (dir_.empty()) dir_ = ".";
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  MakeFolders(dir_);
  RemoveLeftoverTemps();
}

std::string FileStore::FileNameForKey(const std::string& key) {
  // The empty key gets a name no other key can encode to.
  if (key.empty()) return "%";
  static const char hex[] = "0123456789ABCDEF";
  std::string name;
  for (size_t i = 0; i < key.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up give a valid index into the hex digits below.
    unsigned char c = static_cast<unsigned char>(key[i]);
    if (KeptAsIs(c, i == 0)) {
      name += static_cast<char>(c);
    } else {
      // A space (0x20) gives "%20" and a slash "%2F", so a key never reaches into another folder.
      // The percent sign is itself encoded, as "%25", which keeps different keys from sharing a
      // name.
      name += '%';
      name += hex[c >> 4];
      name += hex[c & 15];
    }
  }
  return name;
}

std::string FileStore::PathForKey(const std::string& key) const {
  return dir_ + "/" + FileNameForKey(key);
}

const FileStore::Entry& FileStore::Lookup(const std::string& key) {
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Entry e;
  std::string path = PathForKey(key);
  if (ReadAll(path, &e.text)) {
    e.present = true;
  } else {
    if (errno != ENOENT) Log("store: cannot read " + path + ": " + ErrorText());
    // A read that failed halfway may have left part of the text here.
    e.text.clear();
  }
  // A missing file is cached too, as an absent entry, so asking again does not go back to the
  // disk.
  return cache_.emplace(key, std::move(e)).first->second;
}

std::string FileStore::GetString(const std::string& key) { return Lookup(key).text; }

bool FileStore::HasKey(const std::string& key) { return Lookup(key).present; }

void FileStore::SetString(const std::string& key, const std::string& value) {
  // The cache is set before the write, so the new value is read back in this run even if the disk
  // refuses it.
  Entry& e = cache_[key];
  e.present = true;
  e.text = value;
  TraceEvent("save", Json{{"key", key}, {"text", value}});
  if (!WriteAtomically(FileNameForKey(key), value))
    Log("store: could not save \"" + key + "\" to " + dir_ + "; keeping it in memory only");
}

void FileStore::DeleteKey(const std::string& key) {
  // An absent entry rather than an erased one: Lookup then answers from the cache and does not
  // read the file again.
  cache_[key] = Entry{};
  std::string path = PathForKey(key);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    Log("store: cannot delete " + path + ": " + ErrorText());
    return;
  }
  SyncFolder();
}

std::string FileStore::DamagedPath(const std::string& key, int n) const {
  // The first copy ends in ".damaged", the next ones in ".damaged.1", ".damaged.2" and so on.
  return PathForKey(key) + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
}

bool FileStore::AlreadyKept(const std::string& key, const std::string& text) {
  // The record is loaded every frame, so the same damaged text comes back
  // again and again: it is kept once, in this run or an earlier one.
  if (!kept_.insert({key, text}).second) return true;
  std::string earlier;
  // Stops at the first number that cannot be read; KeepDamaged takes the first free one, so the
  // copies run without gaps unless one is removed.
  for (int n = 0; ReadAll(DamagedPath(key, n), &earlier); ++n)
    if (earlier == text) return true;
  return false;
}

void FileStore::KeepDamaged(const std::string& key, const std::string& text) {
  if (AlreadyKept(key, text)) return;
  std::string base = FileNameForKey(key) + ".damaged";
  std::string temp = dir_ + "/." + base + kTempSuffix;
  if (!WriteNewFile(temp, text)) {
    Log("store: could not keep the damaged text of \"" + key + "\" in " + dir_);
    return;
  }
  // link() never replaces an existing name, so earlier kept texts survive.
  for (int n = 0;; ++n) {
    std::string target = DamagedPath(key, n);
    if (link(temp.c_str(), target.c_str()) == 0) {
      Log("store: kept the damaged text of \"" + key + "\" as " + target);
      break;
    }
    // Only a taken name leads on to the next number; another error would come back for each number
    // and the loop would not end.
    if (errno != EEXIST) {
      Log("store: could not keep the damaged text of \"" + key + "\" as " + target + ": " +
          ErrorText());
      break;
    }
  }
  // After a successful link the text has two names, and this removes only the temporary one.
  unlink(temp.c_str());
  SyncFolder();
}

bool FileStore::WriteNewFile(const std::string& tempPath, const std::string& text) {
  int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log("store: cannot create " + tempPath + ": " + ErrorText());
    return false;
  }
  bool ok = WriteAll(fd, text);
  if (!ok) Log("store: cannot write " + tempPath + ": " + ErrorText());
  // The data must be on the disk before the caller gives the file its final name, or a crash could
  // leave that name on an incomplete text.
  if (ok && fsync(fd) != 0) {
    Log("store: cannot flush " + tempPath + ": " + ErrorText());
    ok = false;
  }
  // close runs whatever happened before, but its error is reported only if nothing failed earlier.
  if (close(fd) != 0 && ok) {
    Log("store: cannot close " + tempPath + ": " + ErrorText());
    ok = false;
  }
  if (!ok) unlink(tempPath.c_str());
  return ok;
}

bool FileStore::WriteAtomically(const std::string& fileName, const std::string& text) {
  // The temp file sits in the same folder because rename cannot move a file between file systems.
  std::string temp = dir_ + "/." + fileName + kTempSuffix;
  std::string path = dir_ + "/" + fileName;
  if (!WriteNewFile(temp, text)) return false;
  if (rename(temp.c_str(), path.c_str()) != 0) {
    Log("store: cannot replace " + path + ": " + ErrorText());
    unlink(temp.c_str());
    return false;
  }
  SyncFolder();
  return true;
}

// A rename, link or unlink changes the folder, which flushing the file itself does not cover. This
// is done as far as possible: failures are ignored.
void FileStore::SyncFolder() {
  int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Clears temp files left by a run that ended between creating one and renaming or removing it. The
// constructor calls this before the store writes anything, so none of its own are in use.
void FileStore::RemoveLeftoverTemps() {
  DIR* d = opendir(dir_.c_str());
  if (!d) return;
  while (dirent* ent = readdir(d)) {
    std::string name = ent->d_name;
    if (name.size() > 1 && name[0] == '.' && name != ".." && EndsWith(name, kTempSuffix))
      unlink((dir_ + "/" + name).c_str());
  }
  closedir(d);
}

}  // namespace dd
