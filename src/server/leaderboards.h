#pragma once
// The shared leaderboards' rules over a store: who may register and under
// which name, whose token is good, which leaderboards exist, which scores
// count. Every answer is either a value or an ApiError with the HTTP status
// it goes out with. Any thread, as the store.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scores/api.h"
#include "server/score_store.h"

namespace dd::server {

struct BoardRules {
  int64_t maxScore = 100000000;       // scores above it are refused
  int maxTop = 100;                   // most rows one read may ask for
  int maxAround = 5;                  // most neighbours on each side
  std::vector<std::string> boards;    // the leaderboards that exist; empty: any well-formed id
};

template <typename T>
struct Answer {
  int status = 200;
  T value{};
  scores::ApiError error;
  bool ok() const { return status < 400; }
};

class Leaderboards {
 public:
  Leaderboards(ScoreStore& store, BoardRules rules);

  Answer<scores::Registration> Register(const std::string& name);
  // The player a token signs in, or nullopt for any token that is not good.
  std::optional<int64_t> Authenticate(const std::string& token);
  Answer<scores::NameBody> Rename(int64_t playerId, const std::string& name);
  Answer<scores::ReportAck> Report(int64_t playerId, const std::string& leaderboard, const scores::ReportBody& body);
  // `playerId` 0 reads the board without a place of one's own.
  Answer<scores::BoardPage> Read(const std::string& leaderboard, int limit, int around, int64_t playerId);

  ScoreStore& store() { return store_; }
  const BoardRules& rules() const { return rules_; }

 private:
  // An error answer when the leaderboard id is malformed or not one of ours.
  std::optional<scores::ApiError> CheckBoard(const std::string& leaderboard, int& status) const;

  ScoreStore& store_;
  BoardRules rules_;
};

}  // namespace dd::server
