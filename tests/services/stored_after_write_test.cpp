// The browser's store: the record's folder lives in the page's memory, and
// after each write the page copies the whole folder into IndexedDB. Here the
// hand-on copies the folder as the page does, and each copy is started
// again as the next page load would: it must hold every save whole, and a
// damaged text must come out of it as it does on the desktop.
#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/file_store.h"
#include "engine/storage/stored_after_write.h"
#include "platform/stored_json.h"
#include "support/files.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

using Folder = std::map<std::string, std::string>;  // file name to bytes

// Every plain file of the folder, as the page's copy into IndexedDB takes it.
Folder CopyOfFolder(const std::string& dir) {
  Folder files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string path = dir + "/" + e->d_name;
      struct stat st {};
      if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files[e->d_name] = ReadFile(path);
    }
    closedir(d);
  }
  return files;
}

// The store the next page load opens over `copy`.
struct NextLoad {
  explicit NextLoad(const Folder& copy) {
    for (const auto& [name, bytes] : copy) dir.Write(name, bytes);
  }
  TempDir dir;
  FileStore store{dir.path()};
};

// A game's store in the browser: writes reach a folder, and each hand-on
// keeps the folder's copy it would store.
struct BrowserStore {
  TempDir dir;
  std::vector<Folder> handedOn;
  StoredAfterWrite store{std::make_unique<FileStore>(dir.path()), [this] { handedOn.push_back(CopyOfFolder(dir.path())); }};
};

const char kRecord[] =
    R"({"HighScore":120,"coinCount":7,"isMusic":true,"isSound":false,"isFirstTime":false,"isArabic":true,"level":3})";

TEST(StoredAfterWrite, EachWriteIsHandedOnOnceWithTheWholeFolderAfterIt) {
  struct Step {
    const char* what;
    std::string key;
    std::string value;  // the text set; unused for a delete
    bool remove;
  };
  const Step steps[] = {
      {"the first record", "Data", kRecord, false},
      {"a second key beside it", "Leaderboard", R"({"scores":[{"name":"me","score":120}]})", false},
      {"a record larger than any one write", "Data", std::string(300000, 'x'), false},
      {"a shorter record over a longer one", "Data", R"({"HighScore":5})", false},
      {"an empty text", "Leaderboard", "", false},
      {"a key deleted", "Leaderboard", "", true},
  };
  BrowserStore browser;
  std::map<std::string, std::string> expected;
  uint64_t stamp = browser.store.stamp();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const size_t before = browser.handedOn.size();
    if (s.remove) {
      browser.store.DeleteKey(s.key);
      expected.erase(s.key);
    } else {
      browser.store.SetString(s.key, s.value);
      expected[s.key] = s.value;
    }
    ASSERT_EQ(browser.handedOn.size(), before + 1) << "one hand-on per write";
    EXPECT_NE(browser.store.stamp(), stamp) << "a write moves the stamp";
    stamp = browser.store.stamp();
    EXPECT_EQ(browser.store.GetString(s.key), s.remove ? "" : s.value);

    NextLoad next(browser.handedOn.back());
    for (const char* key : {"Data", "Leaderboard"}) {
      const auto it = expected.find(key);
      EXPECT_EQ(next.store.HasKey(key), it != expected.end()) << key;
      EXPECT_EQ(next.store.GetString(key), it == expected.end() ? "" : it->second) << key;
    }
  }
}

// A damaged leaderboard read by the game's careful reader: what the page
// stores after each step and what the next load finds are the desktop
// folder's own files, byte for byte, and at no hand-on is the text lost.
TEST(StoredAfterWrite, ADamagedTextIsKeptAsideAsOnTheDesktopAtEveryHandOn) {
  const std::string damaged = R"({"scores":[{"name":"me","score":12)";
  LogCapture log;
  TempDir desktopDir;
  desktopDir.Write("Leaderboard", damaged);
  {
    FileStore desktop(desktopDir.path());
    EXPECT_EQ(ReadStoredJson(desktop, "Leaderboard").kind, JsonRead::Kind::Damaged);
  }
  const Folder onDesktop = CopyOfFolder(desktopDir.path());
  ASSERT_EQ(onDesktop.count("Leaderboard"), 0u);
  ASSERT_EQ(onDesktop.size(), 1u);

  BrowserStore browser;
  browser.dir.Write("Leaderboard", damaged);
  EXPECT_EQ(ReadStoredJson(browser.store, "Leaderboard").kind, JsonRead::Kind::Damaged);
  ASSERT_EQ(browser.handedOn.size(), 2u) << "kept aside, then the key cleared: each handed on";
  for (const Folder& copy : browser.handedOn) {
    size_t copiesOfText = 0;
    for (const auto& [name, bytes] : copy) copiesOfText += bytes == damaged;
    EXPECT_GE(copiesOfText, 1u) << "a hand-on without the damaged text";
  }
  EXPECT_EQ(browser.handedOn.back(), onDesktop);

  NextLoad next(browser.handedOn.back());
  EXPECT_EQ(ReadStoredJson(next.store, "Leaderboard").kind, JsonRead::Kind::Absent);
  EXPECT_EQ(CopyOfFolder(next.dir.path()), onDesktop) << "the next load changes nothing";
}

// The record the game reads and keeps aside itself, then saves over: the
// damaged text stays in every stored copy (under its own name until the
// save moves it aside), and the last copy is the desktop folder's.
TEST(StoredAfterWrite, ARecordKeptAsideAndSavedOverEndsAsTheDesktopsFolder) {
  const std::string damaged = "{\"HighScore\":";
  LogCapture log;
  auto play = [&](KeyValueStore& store) {
    EXPECT_EQ(store.GetString("Data"), damaged);
    const std::string where = store.KeepDamaged("Data", damaged);
    store.SetString("Data", kRecord);
    return where.substr(where.find_last_of('/') + 1);
  };
  TempDir desktopDir;
  desktopDir.Write("Data", damaged);
  FileStore desktop(desktopDir.path());
  const std::string keptOnDesktop = play(desktop);
  const Folder onDesktop = CopyOfFolder(desktopDir.path());
  ASSERT_EQ(onDesktop.count(keptOnDesktop), 1u) << keptOnDesktop;
  ASSERT_EQ(onDesktop.at(keptOnDesktop), damaged);

  BrowserStore browser;
  browser.dir.Write("Data", damaged);
  EXPECT_EQ(play(browser.store), keptOnDesktop);
  ASSERT_EQ(browser.handedOn.size(), 2u) << "kept aside, then saved: each handed on";
  EXPECT_EQ(browser.handedOn[0].at("Data"), damaged) << "until the save, the damaged text is the record's own";
  EXPECT_EQ(browser.handedOn[1], onDesktop);
  NextLoad next(browser.handedOn[1]);
  EXPECT_EQ(next.store.GetString("Data"), kRecord);
}

}  // namespace
}  // namespace dd::test
