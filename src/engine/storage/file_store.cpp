#include "engine/storage/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/log.h"

namespace dd {
namespace {

// Temp files start with a dot, which no stored key's file name can.
const char kTempSuffix[] = ".save-tmp";
constexpr unsigned kNewFileMode = 0644;

std::string ErrorText(int err) { return std::strerror(err); }
std::string ErrorText() { return ErrorText(errno); }

bool KeptAsIs(unsigned char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c == '_' || c == '-') return true;
  return c == '.' && !first;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Creates every missing folder along `path`.
void MakeFolders(const std::string& path) {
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
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

enum class FileRead {
  Text,        // a regular file of at most kMaxFileBytes, read whole
  Missing,     // no such file
  NotText,     // a FIFO, a device, a folder, or too large: not read
  Unreadable,  // there, but open or read failed
};

struct ReadOutcome {
  FileRead kind = FileRead::Missing;
  std::string why;              // for NotText and Unreadable
  unsigned mode = kNewFileMode;  // permissions of a regular file
};

const char* KindOf(mode_t m) {
  if (S_ISDIR(m)) return "a folder";
  if (S_ISFIFO(m)) return "a FIFO";
  if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
  if (S_ISSOCK(m)) return "a socket";
  return "not a regular file";
}

// Reads a stored file without ever waiting on it or filling memory from it:
// O_NONBLOCK so a FIFO with no writer cannot hang the open, fstat so only a
// regular file of a sane size is read, and the read stops one byte past the
// limit in case the file grows meanwhile.
ReadOutcome ReadStoredFile(const std::string& path, std::string* out) {
  ReadOutcome r;
  out->clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return r;
    r.kind = FileRead::Unreadable;
    r.why = ErrorText();
    return r;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    r.kind = FileRead::Unreadable;
    r.why = ErrorText();
    close(fd);
    return r;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > FileStore::kMaxFileBytes) {
    r.kind = FileRead::NotText;
    r.why = S_ISREG(st.st_mode) ? "is larger than 1 MB" : std::string("is ") + KindOf(st.st_mode);
    close(fd);
    return r;
  }
  r.mode = st.st_mode & 07777;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.kind = FileRead::Unreadable;
      r.why = ErrorText();
      close(fd);
      out->clear();
      return r;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
    if (out->size() > static_cast<size_t>(FileStore::kMaxFileBytes)) {
      r.kind = FileRead::NotText;
      r.why = "is larger than 1 MB";
      close(fd);
      out->clear();
      return r;
    }
  }
  close(fd);
  r.kind = FileRead::Text;
  return r;
}

// Permissions of the regular file at `path`, or those of a new file.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return kNewFileMode;
}

}  // namespace

FileStore::FileStore(std::string dataDir) : dir_(std::move(dataDir)) {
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
    unsigned char c = static_cast<unsigned char>(key[i]);
    if (KeptAsIs(c, i == 0)) {
      name += static_cast<char>(c);
    } else {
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

FileStore::Entry& FileStore::Lookup(const std::string& key) {
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Entry e;
  const std::string path = PathForKey(key);
  const ReadOutcome r = ReadStoredFile(path, &e.text);
  switch (r.kind) {
    case FileRead::Text:
      e.present = true;
      break;
    case FileRead::Missing:
      break;
    case FileRead::NotText:
      e.setAside = true;
      Log("store: " + path + " " + r.why + ", so it is damaged: not read, and kept aside before any save");
      break;
    case FileRead::Unreadable:
      e.unreadable = true;
      Log("store: cannot read " + path + ": " + r.why +
          "; playing on without it, and nothing is saved over it in this run");
      Notice("Your saved progress could not be read.\nYou can play, but nothing is saved in this run.");
      break;
  }
  return cache_.emplace(key, std::move(e)).first->second;
}

std::string FileStore::GetString(const std::string& key) { return Lookup(key).text; }

bool FileStore::HasKey(const std::string& key) { return Lookup(key).present; }

void FileStore::SetString(const std::string& key, const std::string& value) {
  Entry& e = Lookup(key);
  e.present = true;
  e.text = value;
  Changed();
  TraceEvent("save", Json{{"key", key}, {"text", value}});
  if (e.unreadable) return;  // said once, when it was read
  if (!Replace(key, e)) SaveFailed(key);
}

void FileStore::DeleteKey(const std::string& key) {
  Entry& e = Lookup(key);
  const bool keepFile = e.unreadable || (e.setAside && !SetAside(key, e));
  e.present = false;
  e.text.clear();
  Changed();
  if (keepFile) return;
  std::string path = PathForKey(key);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    Log("store: cannot delete " + path + ": " + ErrorText());
    return;
  }
  SyncFolder();
}

void FileStore::SaveFailed(const std::string& key) {
  Log("store: could not save \"" + key + "\" to " + dir_ + "; keeping it in memory only");
  if (saveFailureShown_) return;
  saveFailureShown_ = true;
  Notice("Your progress could not be saved.\nYou can play on, but it may be lost when you quit.");
}

void FileStore::Notice(const std::string& message) {
  if (onNotice) onNotice(message);
}

std::string FileStore::DamagedPath(const std::string& key, int n) const {
  return PathForKey(key) + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
}

bool FileStore::AlreadyKept(const std::string& key, const std::string& text) {
  // The record is loaded every frame, so the same damaged text comes back
  // again and again: it is kept once, in this run or an earlier one.
  if (kept_.count({key, text})) return true;
  std::string earlier;
  for (int n = 0;; ++n) {
    const ReadOutcome r = ReadStoredFile(DamagedPath(key, n), &earlier);
    if (r.kind == FileRead::Missing) return false;
    if (r.kind == FileRead::Text && earlier == text) {
      kept_.insert({key, text});
      return true;
    }
  }
}

std::string FileStore::KeepDamaged(const std::string& key, const std::string& text) {
  Entry& e = Lookup(key);
  if (e.present && e.text == text) {
    // The damaged text is the file itself: it moves aside when a save comes.
    e.setAside = true;
    return KeptPath(key, text);
  }
  if (AlreadyKept(key, text)) return KeptPath(key, text);
  std::string keptAs;
  KeepCopy(key, text, ModeOf(PathForKey(key)), &keptAs);
  return keptAs;
}

// The kept file that holds `text` already, or else the first free name.
std::string FileStore::KeptPath(const std::string& key, const std::string& text) const {
  std::string earlier;
  for (int n = 0;; ++n) {
    const std::string path = DamagedPath(key, n);
    const ReadOutcome r = ReadStoredFile(path, &earlier);
    if (r.kind == FileRead::Missing || (r.kind == FileRead::Text && earlier == text)) return path;
  }
}

int FileStore::NameAside(const std::string& from, const std::string& to) {
  // A link leaves the damaged file under its own name too, until the new
  // record is renamed over it: a kill at any moment leaves a record in place.
  if (link(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EPERM && errno != EMLINK) return errno;
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system without an atomic no-replace rename: look, then rename.
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Gives the key's damaged file the first free name "<name>.damaged[.n]";
// when that is refused, a copy is written instead. False when neither
// worked: the file is still where it was and must not be replaced.
bool FileStore::SetAside(const std::string& key, Entry& e) {
  const std::string path = PathForKey(key);
  // A run killed between keeping it and saving left it kept already.
  std::string text;
  if (ReadStoredFile(path, &text).kind == FileRead::Text && AlreadyKept(key, text)) {
    e.setAside = false;
    return true;
  }
  int err = 0;
  for (int n = 0;; ++n) {
    const std::string target = DamagedPath(key, n);
    err = NameAside(path, target);
    if (err == EEXIST) continue;
    if (err == 0) {
      Log("store: kept the damaged text of \"" + key + "\" as " + target);
      kept_.insert({key, text});
    }
    break;
  }
  if (err == 0 || err == ENOENT) {  // kept, or already gone
    e.setAside = false;
    SyncFolder();
    return true;
  }
  Log("store: cannot set the damaged " + path + " aside: " + ErrorText(err));
  if (CopyAside(key)) {
    e.setAside = false;
    return true;
  }
  Log("store: the damaged text of \"" + key + "\" could not be kept, so it is not saved over");
  return false;
}

bool FileStore::CopyAside(const std::string& key) {
  const std::string path = PathForKey(key);
  std::string text;
  const ReadOutcome r = ReadStoredFile(path, &text);
  if (r.kind != FileRead::Text) return false;  // only a regular file can be copied
  return AlreadyKept(key, text) || KeepCopy(key, text, r.mode);
}

// Writes `text` as a new kept file, never over an earlier one.
bool FileStore::KeepCopy(const std::string& key, const std::string& text, unsigned mode, std::string* keptAs) {
  const std::string temp = dir_ + "/." + FileNameForKey(key) + ".damaged" + kTempSuffix;
  if (!WriteNewFile(temp, text, mode)) {
    Log("store: could not keep the damaged text of \"" + key + "\" in " + dir_);
    return false;
  }
  bool kept = false;
  // link() never replaces an existing name, so earlier kept texts survive.
  for (int n = 0;; ++n) {
    std::string target = DamagedPath(key, n);
    if (link(temp.c_str(), target.c_str()) == 0) {
      Log("store: kept the damaged text of \"" + key + "\" as " + target);
      kept_.insert({key, text});
      kept = true;
      if (keptAs) *keptAs = target;
      break;
    }
    if (errno != EEXIST) {
      Log("store: could not keep the damaged text of \"" + key + "\" as " + target + ": " + ErrorText());
      break;
    }
  }
  unlink(temp.c_str());
  SyncFolder();
  return kept;
}

// `mode` is set exactly (not through the umask) when it is not a new file's.
bool FileStore::WriteNewFile(const std::string& tempPath, const std::string& text, unsigned mode) {
  int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    Log("store: cannot create " + tempPath + ": " + ErrorText());
    return false;
  }
  if (mode != kNewFileMode) fchmod(fd, static_cast<mode_t>(mode));
  bool ok = WriteAll(fd, text);
  if (!ok) Log("store: cannot write " + tempPath + ": " + ErrorText());
  if (ok && fsync(fd) != 0) {
    Log("store: cannot flush " + tempPath + ": " + ErrorText());
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    Log("store: cannot close " + tempPath + ": " + ErrorText());
    ok = false;
  }
  if (!ok) unlink(tempPath.c_str());
  return ok;
}

// The new text is written in full first, so a full disk changes nothing;
// only then is a damaged file set aside and the new one renamed in.
bool FileStore::Replace(const std::string& key, Entry& e) {
  const std::string fileName = FileNameForKey(key);
  const std::string temp = dir_ + "/." + fileName + kTempSuffix;
  const std::string path = dir_ + "/" + fileName;
  if (!WriteNewFile(temp, e.text, ModeOf(path))) return false;
  if (e.setAside && !SetAside(key, e)) {
    unlink(temp.c_str());
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    Log("store: cannot replace " + path + ": " + ErrorText());
    unlink(temp.c_str());
    return false;
  }
  SyncFolder();
  return true;
}

void FileStore::SyncFolder() {
  int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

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
