#pragma once
// The dribble command line:
//   dribble [--scene NAME] [--data-dir DIR] [--lang en|ar] [--seed N]
//           [--headless] [--frames N] [--dt SECONDS] [--input FILE] [--autoplay]
//           [--screenshot FILE.png] [--trace FILE] [--summary] [--ads offline|fail]
//           [--record FILE] [--fullscreen | --windowed] [--size WxH]
//           [--scores-url URL] [--player-name NAME]
//   dribble --help | -h | --version
// Parsing only: nothing here touches SDL or the disk.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"

namespace dd {

// Which ad network the run talks to: the offline one that fills every
// request, or one that fails every request (to see the game without ads).
enum class AdNetworkChoice { Offline, Fail };

struct AppOptions {
  std::string scene = "MainMenu";
  std::string dataDir;                         // empty: SDL's pref path
  std::optional<SystemLanguage> language;      // empty: the system's preferred language
  std::optional<uint64_t> seed;                // empty: a fresh seed each run
  bool headless = false;
  int64_t frames = -1;                         // < 0: until quit
  float dt = 1.f / 60.f;                       // headless frame time, seconds
  bool dtGiven = false;                        // --dt: a window's frames take dt too, not the clock's
  std::string inputFile;
  std::string recordFile;                      // --record: where the run's input is written
  bool autoplay = false;
  std::string screenshot;
  std::string trace;
  bool summary = false;
  std::optional<bool> fullscreen;              // empty: as the settings remember
  AdNetworkChoice ads = AdNetworkChoice::Offline;
  int width = 1280, height = 720;              // the window's size; headless, the picture's
  std::string scoresUrl;   // --scores-url: "" for the leaderboard on this machine
  std::string playerName;  // --player-name: "" for the desktop user's name
};

class CommandLine {
 public:
  enum class Outcome { Run, Help, Version, Error };
  struct Result {
    Outcome outcome = Outcome::Run;
    AppOptions options;
    std::string error;  // set with Outcome::Error, e.g. "--frames needs a number"
  };

  // `args` without the program name.
  static Result Parse(const std::vector<std::string>& args);
  static std::string Usage();
  // Every option the parser takes, as typed ("--seed", "-h"), values aside.
  static std::vector<std::string> OptionNames();
  // "dribble <version>\n".
  static std::string VersionLine();

  // The longest frame time the world accepts; a longer --dt is refused
  // rather than silently clamped.
  static constexpr float kMaxDt = 1.f / 3.f;
};

}  // namespace dd
