#pragma once
// The leaderboard screen, drawn with the world's own UI over the game: rank,
// player and score of up to ten rows in the game's language (mirrored in
// Arabic), the player's own rows marked, a note under them (the player's
// rank on a shared board, or why the board cannot be shown), and a Close
// button that the Back key also presses (the game then does not see the key).
// Made and asked on the main thread; the world must outlive it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dd {

class World;

class LeaderboardOverlay {
 public:
  static constexpr const char* kName = "LeaderboardOverlay";  // its close button: "<name>/Panel/Close"

  struct Row {
    size_t rank = 0;
    std::string player;
    int64_t score = 0;
    bool mine = false;
  };
  struct Screen {
    bool arabic = false;
    std::vector<Row> rows;
    std::string note;  // in the screen's language, logical order; "" for none
  };

  LeaderboardOverlay(World& world, const Screen& screen);
  // False once the player closed it or the scene took it away.
  bool open(World& world) const;

 private:
  uint64_t rootId_ = 0;
  std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);
};

}  // namespace dd
