// A game killed in the middle of saving: whatever moment the kill lands, the
// record on disk is a whole one, the one before the save or the one after.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/storage/file_store.h"
#include "platform/log.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

// Record n: its length changes with n, and its last member repeats n, so a
// torn or mixed write cannot pass for a whole record.
std::string Record(long n) {
  std::string pad(static_cast<size_t>(n % 97), 'a' + static_cast<char>(n % 26));
  return "{\"n\":" + std::to_string(n) + ",\"pad\":\"" + pad + "\",\"check\":" + std::to_string(n) + "}";
}

// The number of a whole record, or -1 when the text is anything else.
long RecordNumber(const std::string& text) {
  long n = -1;
  if (std::sscanf(text.c_str(), "{\"n\":%ld,", &n) != 1 || n < 0) return -1;
  return text == Record(n) ? n : -1;
}

// A folder in memory when the system has one: a kill tests that the rename is
// atomic, and on a busy disk an fsync can hold a killed saver for a minute.
class CrashDir {
 public:
  CrashDir() {
    char shm[] = "/dev/shm/dribble-crash-XXXXXX";
    if (mkdtemp(shm)) {
      path_ = shm;
    } else {
      fallback_ = std::make_unique<TempDir>();
      path_ = fallback_->path();
    }
  }
  ~CrashDir() {
    std::error_code ec;
    if (!fallback_) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::unique_ptr<TempDir> fallback_;
  std::string path_;
};

[[noreturn]] void SaveForever(const std::string& dir) {
  SetLogSink([](const std::string&) {});
  FileStore store(dir);
  long n = RecordNumber(store.GetString("Data"));
  if (n < 0) _exit(3);
  for (;;) store.SetString("Data", Record(++n));
}

TEST(FileStoreCrash, AKilledSaveLeavesTheOldRecordOrTheNewOne) {
  CrashDir dir;
  FileStore(dir.path()).SetString("Data", Record(0));
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> wait(0, 4000);  // microseconds
  const int kills = 200;
  long last = 0;
  int advanced = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int k = 0; k < kills; ++k) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(dir.path());
    usleep(static_cast<useconds_t>(wait(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

    FileStore store(dir.path());
    const std::string text = store.GetString("Data");
    const long n = RecordNumber(text);
    ASSERT_GE(n, 0) << "kill " << k << " left a broken record: " << text;
    ASSERT_GE(n, last) << "kill " << k << " went back to an older record";
    if (n > last) ++advanced;
    last = n;
    if (std::chrono::steady_clock::now() - began > std::chrono::seconds(20)) {
      ADD_FAILURE() << "the crash run took too long, stopped after " << k + 1 << " kills";
      break;
    }
  }
  RecordProperty("records_saved", static_cast<int>(last));
  RecordProperty("kills_after_progress", advanced);
  // The saver made progress between kills, so kills landed during saves.
  EXPECT_GT(advanced, kills / 4);
}

}  // namespace
}  // namespace dd::test
