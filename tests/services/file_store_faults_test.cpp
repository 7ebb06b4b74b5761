// The saved record's file when it is not what the game wrote: unreadable, no
// text at all, damaged, or about to be replaced on a disk that refuses. In
// every case the player's old file survives, on disk, untouched or kept aside.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/file_store.h"
#include "support/files.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

const char kFreshRecord[] =
    R"({"HighScore":0,"coinCount":0,"isMusic":true,"isSound":true,"isFirstTime":true,"isArabic":false,"level":1})";
const char kDamaged[] = R"({"HighScore":90,"coinCount":12)";

mode_t TypeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

mode_t PermissionsOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// A store that keeps what it would show the player.
struct WatchedStore {
  explicit WatchedStore(const std::string& dir) : store(dir) {
    store.onNotice = [this](const std::string& m) { notices.push_back(m); };
  }
  FileStore store;
  std::vector<std::string> notices;
};

// Anything but "not found" leaves the file alone for the whole run: a loop
// of links (ELOOP) stands in for a permission or I/O error, as tests may run
// with the rights to read any file.
TEST(FileStoreFaults, AFileThatCannotBeReadIsNeverSavedOverOrDeleted) {
  TempDir dir;
  const std::string data = dir.path() + "/Data";
  ASSERT_EQ(symlink("Data", data.c_str()), 0);
  LogCapture log;
  WatchedStore w(dir.path());
  EXPECT_EQ(w.store.GetString("Data"), "");
  EXPECT_FALSE(w.store.HasKey("Data"));
  ASSERT_EQ(w.notices.size(), 1u);
  EXPECT_NE(w.notices[0].find("could not be read"), std::string::npos) << w.notices[0];
  EXPECT_TRUE(AnyLineHas(log.lines, "cannot read " + data)) << log.lines.size();

  w.store.SetString("Data", kFreshRecord);
  EXPECT_EQ(w.store.GetString("Data"), kFreshRecord) << "the run plays on with it in memory";
  w.store.DeleteKey("Data");
  w.store.SetString("Data", kFreshRecord);
  char target[64] = {};
  ASSERT_GT(readlink(data.c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "Data");
  EXPECT_FALSE(Exists(dir.path() + "/.Data.save-tmp"));
  EXPECT_EQ(w.notices.size(), 1u) << "said once";
}

// No text at all: read as absent without waiting on it or filling memory,
// and moved aside as it is, by the first save.
TEST(FileStoreFaults, AFileThatIsNoTextIsDamagedNotReadAndMovedAsideBeforeTheFirstSave) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    mode_t type;
  } cases[] = {
      {"a FIFO with no writer", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, S_IFIFO},
      {"a folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }, S_IFDIR},
      {"a link to an endless device",
       [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }, S_IFLNK},
      {"a file over 1 MB",
       [](const std::string& p) {
         int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(ftruncate(fd, FileStore::kMaxFileBytes + 1), 0);
         close(fd);
       },
       S_IFREG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string data = dir.path() + "/Data";
    c.make(data);
    LogCapture log;
    WatchedStore w(dir.path());
    EXPECT_EQ(w.store.GetString("Data"), "");
    EXPECT_FALSE(w.store.HasKey("Data"));
    EXPECT_TRUE(AnyLineHas(log.lines, "damaged"));
    EXPECT_TRUE(w.notices.empty()) << "the game plays on as on a first run";

    w.store.SetString("Data", kFreshRecord);
    EXPECT_EQ(ReadFile(data), kFreshRecord);
    EXPECT_EQ(TypeOf(dir.path() + "/Data.damaged"), c.type);
    EXPECT_TRUE(AnyLineHas(log.lines, "kept the damaged text of \"Data\" as " + data + ".damaged"));
  }
}

// Text the game could not read as a record moves aside, by a rename, only
// when a save is about to replace it: until then it is still the record.
TEST(FileStoreFaults, DamagedTextMovesAsideWithItsPermissionsWhenASaveComes) {
  TempDir dir;
  const std::string data = dir.path() + "/Data";
  dir.Write("Data", kDamaged);
  ASSERT_EQ(chmod(data.c_str(), 0600), 0);
  dir.Write("Data.damaged", "kept by an earlier run");
  struct stat before {};
  ASSERT_EQ(stat(data.c_str(), &before), 0);

  WatchedStore w(dir.path());
  ASSERT_EQ(w.store.GetString("Data"), kDamaged);
  w.store.KeepDamaged("Data", kDamaged);
  w.store.KeepDamaged("Data", kDamaged);
  EXPECT_EQ(ReadFile(data), kDamaged) << "nothing moves before a save";
  EXPECT_FALSE(Exists(data + ".damaged.1"));

  w.store.SetString("Data", kFreshRecord);
  const std::string kept = data + ".damaged.1";
  EXPECT_EQ(ReadFile(kept), kDamaged);
  struct stat after {};
  ASSERT_EQ(stat(kept.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file under a second name, not a copy";
  EXPECT_EQ(PermissionsOf(kept), 0600u);
  EXPECT_EQ(ReadFile(dir.path() + "/Data.damaged"), "kept by an earlier run");
  EXPECT_EQ(ReadFile(data), kFreshRecord);
  EXPECT_EQ(PermissionsOf(data), 0600u) << "the record keeps the player's permissions";
  w.store.SetString("Data", kFreshRecord);
  EXPECT_FALSE(Exists(data + ".damaged.2")) << "moved once";
}

// A full disk: the new text cannot be written, so nothing changes on disk;
// the player is told once per run.
TEST(FileStoreFaults, OnAFullDiskTheDamagedTextStaysWhereItWas) {
  TempDir dir;
  const std::string data = dir.path() + "/Data";
  dir.Write("Data", kDamaged);
  WatchedStore w(dir.path());
  w.store.KeepDamaged("Data", w.store.GetString("Data"));
  LogCapture log;
  for (int save = 0; save < 2; ++save) {
    // The failed save removes its temp file: the disk is full again each time.
    ASSERT_EQ(symlink("/dev/full", (dir.path() + "/.Data.save-tmp").c_str()), 0);
    w.store.SetString("Data", kFreshRecord);
  }
  EXPECT_EQ(ReadFile(data), kDamaged);
  EXPECT_FALSE(Exists(data + ".damaged"));
  EXPECT_FALSE(AnyLineHas(log.lines, "kept the damaged text"));
  EXPECT_TRUE(AnyLineHas(log.lines, "could not save \"Data\""));
  ASSERT_EQ(w.notices.size(), 1u) << "a failed save is shown once per run";
  EXPECT_NE(w.notices[0].find("could not be saved"), std::string::npos);
  EXPECT_EQ(w.store.GetString("Data"), kFreshRecord) << "the run goes on with it in memory";
}

// A file system that refuses the second name: a copy is kept instead, with the
// file's permissions; when the copy cannot be written either, the damaged
// text is not saved over and no line claims it was kept.
class RefusingRename : public FileStore {
 public:
  using FileStore::FileStore;

 protected:
  int NameAside(const std::string&, const std::string&) override { return EPERM; }
};

TEST(FileStoreFaults, WhenTheDamagedTextCannotBeMovedACopyIsKeptOrTheSaveWaits) {
  for (const bool copyFits : {true, false}) {
    SCOPED_TRACE(copyFits ? "the copy fits" : "no room for the copy");
    TempDir dir;
    const std::string data = dir.path() + "/Data";
    dir.Write("Data", kDamaged);
    ASSERT_EQ(chmod(data.c_str(), 0640), 0);
    RefusingRename store(dir.path());
    store.KeepDamaged("Data", store.GetString("Data"));
    if (!copyFits) {
      ASSERT_EQ(symlink("/dev/full", (dir.path() + "/.Data.damaged.save-tmp").c_str()), 0);
    }
    LogCapture log;
    store.SetString("Data", kFreshRecord);
    if (copyFits) {
      EXPECT_EQ(ReadFile(data + ".damaged"), kDamaged);
      EXPECT_EQ(PermissionsOf(data + ".damaged"), 0640u);
      EXPECT_EQ(ReadFile(data), kFreshRecord);
    } else {
      EXPECT_EQ(ReadFile(data), kDamaged);
      EXPECT_FALSE(Exists(data + ".damaged"));
      EXPECT_FALSE(AnyLineHas(log.lines, "kept the damaged text"));
      EXPECT_TRUE(AnyLineHas(log.lines, "not saved over"));
      EXPECT_FALSE(Exists(dir.path() + "/.Data.save-tmp"));
    }
  }
}

}  // namespace
}  // namespace dd::test
