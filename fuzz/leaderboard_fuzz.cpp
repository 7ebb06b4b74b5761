// The leaderboard file on any text a damaged or edited file may hold: the
// client never crashes, every name it lists can be shown, and after a score
// is taken the stored text is one it reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "build_settings.h"
#include "engine/services/local_game_services.h"
#include "engine/storage/memory_store.h"
#include "platform/log.h"
#include "platform/stored_json.h"
#include "platform/valid_utf8.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dd::SetLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string board = dd::build::kLeaderboardId;
  dd::MemoryStore store;
  store.SetString(dd::LocalGameServices::kStoreKey, text);
  dd::LocalGameServices client(store, "fuzz\xE9");
  for (const auto& e : client.Scores(board))
    if (dd::ValidUtf8(e.player) != e.player) std::abort();
  client.Activate();
  client.SignIn(nullptr);
  client.ReportScore(static_cast<int64_t>(size), board, nullptr);
  const dd::JsonRead back = dd::ParseJsonCarefully(store.GetString(dd::LocalGameServices::kStoreKey));
  if (back.kind != dd::JsonRead::Kind::Value) std::abort();
  bool mine = false;
  for (const auto& e : client.Scores(board)) mine = mine || e.player == "fuzz\xEF\xBF\xBD";
  if (!mine) std::abort();
  return 0;
}
