// The saved record's file store: what lands on disk, what the cache serves,
// and what a failing disk does to the game (nothing but a log line).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "engine/storage/file_store.h"
#include "platform/log.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

// Dot files are listed too, so a leftover temp file shows up in the exact comparisons below. The
// set sorts the names, which makes readdir's order irrelevant, and a folder that cannot be opened
// gives an empty set.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.insert(n);
    }
    closedir(d);
  }
  return names;
}

// Gives 0 when stat fails. Links are followed, so the number is that of the file a link leads to.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

const char kRecord[] =
    R"({"HighScore":0,"coinCount":0,"isMusic":true,"isSound":true,"isFirstTime":true,"isArabic":false,"level":1})";

TEST(FileStore, SavedTextsComeBackByteForByteAfterReopening) {
  TempDir dir;
  // The binary text needs its explicit length: a, NUL, b, LF, c, CR, LF and 0xFF make 8 bytes, and
  // without the 8 the string would end at the NUL as just "a". The empty text must still count as
  // a saved key, unlike "missing" further down.
  const std::pair<std::string, std::string> cases[] = {
      {"Data", kRecord},
      {"empty", ""},
      {"utf8", u8"\u0642\u0641\u0632 \u0662\u0660\u0660"},
      {"binary", std::string("a\0b\nc\r\n\xff", 8)},
      {"long", std::string(100000, 'x')},
  };
  {
    // This store is gone before the next one opens, so the texts checked below have to come from
    // the files and not from its cache.
    FileStore store(dir.path());
    for (const auto& [key, text] : cases) store.SetString(key, text);
  }
  FileStore reopened(dir.path());
  for (const auto& [key, text] : cases) {
    EXPECT_TRUE(reopened.HasKey(key)) << key;
    EXPECT_EQ(reopened.GetString(key), text) << key;
  }
  // Key "Data" is the file `Data`, holding exactly the stored text.
  EXPECT_EQ(ReadFile(dir.path() + "/Data"), kRecord);
  EXPECT_FALSE(reopened.HasKey("missing"));
  EXPECT_EQ(reopened.GetString("missing"), "");
}

TEST(FileStore, ASaveIsSeenByTheNextReadWithoutTheDisk) {
  TempDir dir;
  FileStore store(dir.path());
  store.SetString("Data", "first");
  // Someone else changes the file: the store keeps serving what it saved.
  dir.Write("Data", "changed behind the store's back");
  EXPECT_EQ(store.GetString("Data"), "first");
  store.SetString("Data", "second");
  EXPECT_EQ(store.GetString("Data"), "second");
  EXPECT_EQ(ReadFile(dir.path() + "/Data"), "second");
}

TEST(FileStore, AKeyNeverSavedIsReadFromItsFileOnce) {
  TempDir dir;
  dir.Write("Data", kRecord);
  FileStore store(dir.path());
  EXPECT_EQ(store.GetString("Data"), kRecord);
  dir.Write("Data", "edited later");
  EXPECT_EQ(store.GetString("Data"), kRecord);
  // An absent key is remembered as absent too.
  EXPECT_FALSE(store.HasKey("Other"));
  // HasKey has already cached the absence, so the new file goes unnoticed by this store.
  dir.Write("Other", "appeared later");
  EXPECT_EQ(store.GetString("Other"), "");
}

TEST(FileStore, DeletingAKeyRemovesItsFile) {
  TempDir dir;
  FileStore store(dir.path());
  store.SetString("Data", kRecord);
  store.DeleteKey("Data");
  EXPECT_FALSE(store.HasKey("Data"));
  EXPECT_EQ(store.GetString("Data"), "");
  EXPECT_EQ(FilesIn(dir.path()).count("Data"), 0u);
  // A new store has no cache, so this answer comes from the disk; the checks on the old store
  // could pass from memory alone.
  EXPECT_FALSE(FileStore(dir.path()).HasKey("Data"));
}

TEST(FileStore, KeyNamesStayInsideTheDataFolder) {
  TempDir outer;
  // The data folder sits one level below the temp folder, so a key that climbed out with "../"
  // would leave a file in the outer folder, where the test looks for it.
  const std::string data = outer.path() + "/data";
  // In "../escape" the leading dot becomes %2E, the second dot stays and the slash becomes %2F;
  // "v1.2" keeps its dot because it is not the first character. A percent sign is itself encoded
  // as %25, so a bare "%" is free to stand for the empty key.
  struct Case {
    std::string key;
    std::string file;
  } cases[] = {
      {"Data", "Data"},
      {"../escape", "%2E.%2Fescape"},
      {"a/b", "a%2Fb"},
      {"/etc/passwd", "%2Fetc%2Fpasswd"},
      {".hidden", "%2Ehidden"},
      {"..", "%2E."},
      {"v1.2", "v1.2"},
      {"with space", "with%20space"},
      {"100%", "100%25"},
      {"back\\slash", "back%5Cslash"},
      {std::string("nul\0byte", 8), "nul%00byte"},
      {u8"\u062F", "%D8%AF"},
      {"", "%"},
  };
  {
    FileStore store(data);
    for (const auto& c : cases) store.SetString(c.key, "text of " + c.file);
  }
  std::set<std::string> expected;
  for (const auto& c : cases) expected.insert(c.file);
  // Comparing the whole set also shows that no two of these keys share a file and that no temp
  // file is left behind.
  EXPECT_EQ(FilesIn(data), expected);
  EXPECT_EQ(FilesIn(outer.path()), std::set<std::string>{"data"});

  FileStore reopened(data);
  for (const auto& c : cases) {
    EXPECT_EQ(FileStore::FileNameForKey(c.key), c.file);
    EXPECT_EQ(reopened.GetString(c.key), "text of " + c.file) << c.file;
  }
}

TEST(FileStore, ASaveReplacesTheFileRatherThanWritingIntoIt) {
  TempDir dir;
  FileStore store(dir.path());
  store.SetString("Data", "old record");
  // A second name for the old file shows whether the save wrote into it.
  const std::string oldName = dir.path() + "/old-link";
  ASSERT_EQ(link((dir.path() + "/Data").c_str(), oldName.c_str()), 0);
  // The second link keeps the old inode in use, so the file system cannot give its number to the
  // new file and make the comparison below fail by chance.
  const ino_t before = InodeOf(dir.path() + "/Data");

  store.SetString("Data", "new record, longer than the old one");

  EXPECT_EQ(ReadFile(oldName), "old record");
  EXPECT_NE(InodeOf(dir.path() + "/Data"), before);
  EXPECT_EQ(ReadFile(dir.path() + "/Data"), "new record, longer than the old one");
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"Data", "old-link"}));
}

TEST(FileStore, TempFilesOfAnInterruptedSaveAreClearedOnOpen) {
  TempDir dir;
  dir.Write("Data", kRecord);
  // A key's own leading dot is encoded as %2E, so a temp name starting with a plain dot cannot be
  // the file of a key.
  dir.Write(".Data.save-tmp", R"({"HighScore":12,"coinC)");
  dir.Write(".profile.tmp", "not ours");  // only the store's own temp files go
  FileStore store(dir.path());
  EXPECT_EQ(store.GetString("Data"), kRecord);
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"Data", ".profile.tmp"}));
}

TEST(FileStore, DamagedTextsAreKeptAndNeverOverwritten) {
  TempDir dir;
  FileStore store(dir.path());
  store.SetString("Data", kRecord);
  // These texts differ from the record on disk, so each is written to its own file at once, under
  // the first free name: .damaged, then .damaged.1, then .damaged.2. No save is needed for that.
  store.KeepDamaged("Data", "{broken one");
  store.KeepDamaged("Data", "{broken two");
  store.KeepDamaged("Data", "{broken three");
  store.KeepDamaged("../up", "odd key");
  EXPECT_EQ(ReadFile(dir.path() + "/Data.damaged"), "{broken one");
  EXPECT_EQ(ReadFile(dir.path() + "/Data.damaged.1"), "{broken two");
  EXPECT_EQ(ReadFile(dir.path() + "/Data.damaged.2"), "{broken three");
  EXPECT_EQ(ReadFile(dir.path() + "/%2E.%2Fup.damaged"), "odd key");
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"Data", "Data.damaged", "Data.damaged.1",
                                                         "Data.damaged.2", "%2E.%2Fup.damaged"}));
  // The record itself is untouched.
  EXPECT_EQ(store.GetString("Data"), kRecord);
}

// The record is loaded every frame; its damaged text is kept once, not once a frame.
TEST(FileStore, TheSameDamagedTextIsKeptOnce) {
  TempDir dir;
  {
    FileStore store(dir.path());
    for (int frame = 0; frame < 5; ++frame) store.KeepDamaged("Data", "{broken");
  }
  FileStore nextRun(dir.path());
  // The new store remembers nothing of the first run, so it has to recognise the text from the
  // file already kept. The match is per key: "Other" gets its own copy of the same text.
  nextRun.KeepDamaged("Data", "{broken");
  nextRun.KeepDamaged("Other", "{broken");
  nextRun.KeepDamaged("Data", "{broken differently");
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"Data.damaged", "Data.damaged.1", "Other.damaged"}));
  EXPECT_EQ(ReadFile(dir.path() + "/Data.damaged.1"), "{broken differently");
}

TEST(FileStore, ASaveEmitsATraceEvent) {
  TempDir dir;
  FileStore store(dir.path());
  std::vector<Json> saves;
  SetTraceSink([&](const std::string& kind, const Json& fields) {
    if (kind == "save") saves.push_back(fields);
  });
  store.SetString("Data", kRecord);
  // The sink holds a reference to the local vector, so it is removed before the ASSERT, which
  // would leave the test early on failure.
  SetTraceSink(nullptr);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].dump(), Json({{"key", "Data"}, {"text", kRecord}}).dump());
}

// The disk refuses the save: the game carries on with the text in memory, the
// old file stays whole, and a line says what happened.
TEST(FileStore, AFailedSaveKeepsTheGameGoing) {
  // breakDisk runs after a first good save, so there is an old record to lose. The first two cases
  // block the temp file's path, the third the record's own.
  struct Case {
    const char* what;
    void (*breakDisk)(const std::string& dir);
  } cases[] = {
      {"disk full", [](const std::string& dir) {
         // Opening the temp path follows the link to /dev/full, where every write fails with "no
         // space left".
         ASSERT_EQ(symlink("/dev/full", (dir + "/.Data.save-tmp").c_str()), 0);
       }},
      {"cannot create the temp file", [](const std::string& dir) {
         ASSERT_EQ(mkdir((dir + "/.Data.save-tmp").c_str(), 0755), 0);
       }},
      {"cannot rename over the record", [](const std::string& dir) {
         // A rename cannot put a file in place of a folder, and the file inside keeps the folder
         // from being removed as an empty one.
         ASSERT_EQ(unlink((dir + "/Data").c_str()), 0);
         ASSERT_EQ(mkdir((dir + "/Data").c_str(), 0755), 0);
         std::ofstream(dir + "/Data/keep") << "x";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    FileStore store(dir.path());
    store.SetString("Data", "old");
    c.breakDisk(dir.path());
    LogCapture log;
    store.SetString("Data", "new");
    EXPECT_EQ(store.GetString("Data"), "new");
    // Must be an ASSERT: back() on an empty vector is undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("could not save \"Data\""), std::string::npos) << log.lines.back();
    std::set<std::string> files = FilesIn(dir.path());
    EXPECT_TRUE(files.count("Data"));
    // In the rename case "Data" is now a folder, so there is no old text to compare and only its
    // presence is checked.
    if (std::string(c.what) != "cannot rename over the record") {
      EXPECT_EQ(ReadFile(dir.path() + "/Data"), "old");
    }
  }
}

TEST(FileStore, AMissingFolderIsCreated) {
  TempDir dir;
  // Three levels are missing, so creating just the last folder would not be enough.
  const std::string nested = dir.path() + "/a/b/c";
  FileStore store(nested);
  store.SetString("Data", kRecord);
  EXPECT_EQ(ReadFile(nested + "/Data"), kRecord);
}

}  // namespace
}  // namespace dd::test
