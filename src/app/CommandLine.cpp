/*
 * Turns the program's arguments into an AppOptions, or into a request for help, the version or an
 * error message. CommandLine::Parse walks the arguments once, trying help and version first, then
 * the flags in SetFlag, then the table in ValueOptions. A rule in that table either stores its
 * value and returns an empty string, or returns the message for the player, and the first message
 * ends the parse. Options are written straight into the result as they are met, so a repeated
 * option keeps its last value.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "engine/services/remote_game_services.h"

namespace dd {
namespace {

// Reads a whole decimal number and leaves `out` alone on failure. The test of the first character
// keeps out the leading spaces and "+" that strtoll would accept. A lone "-" passes that test but
// fails at `*end`, since strtoll consumes nothing; "12x" fails there too. errno is cleared first
// because strtoll sets it on overflow but never resets it.
bool ParseInteger(const std::string& s, int64_t& out) {
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// As ParseInteger, but a minus sign is refused too: strtoull would take "-1" and wrap it to
// 18446744073709551615.
bool ParseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// The empty check matters because strtod consumes nothing from "" and leaves `*end` at the
// terminator, which would read as a valid 0. "inf" and "nan" parse without an error, so isfinite
// turns them away.
bool ParseSeconds(const std::string& s, float& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// Five characters are the least that leave a name before the extension: "a.png" passes, ".png"
// does not. Case is ignored, so "shot.PNG" passes as well.
bool EndsWithPng(const std::string& path) {
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

constexpr int64_t kMinSide = 64, kMaxSide = 8192;  // a window or picture side, in pixels

// One option that takes a value: checks and stores it, or says what is wrong.
using ValueRule = std::function<std::string(const std::string& value, AppOptions& o)>;

// The table is built on the first call and shared from then on. Parse looks names up here and
// OptionNames lists the same keys, so an option added here is both accepted and listed; its line
// in Usage is written by hand.
const std::map<std::string, ValueRule>& ValueOptions() {
  static const std::map<std::string, ValueRule> rules = {
      {"--scene",
       [](const std::string& v, AppOptions& o) -> std::string {
         if (v.empty()) return "--scene needs a scene name";
         o.scene = v;
         return "";
       }},
      {"--data-dir",
       [](const std::string& v, AppOptions& o) -> std::string {
         if (v.empty()) return "--data-dir needs a folder";
         o.dataDir = v;
         return "";
       }},
      {"--lang",
       [](const std::string& v, AppOptions& o) -> std::string {
         if (v == "en") {
           o.language = SystemLanguage::English;
         } else if (v == "ar") {
           o.language = SystemLanguage::Arabic;
         } else {
           return "--lang must be en or ar, not \"" + v + "\"";
         }
         return "";
       }},
      {"--seed",
       [](const std::string& v, AppOptions& o) -> std::string {
         uint64_t seed = 0;
         if (!ParseUnsigned(v, seed)) return "--seed needs a whole number from 0 to 18446744073709551615, not \"" + v + "\"";
         // An explicit 0 still counts as a given seed, because the optional is then set.
         o.seed = seed;
         return "";
       }},
      {"--frames",
       [](const std::string& v, AppOptions& o) -> std::string {
         int64_t n = 0;
         // Negative counts are refused since a negative `frames` is the default that means "until
         // quit"; 0 is a valid count.
         if (!ParseInteger(v, n) || n < 0) return "--frames needs a whole number of frames (0 or more), not \"" + v + "\"";
         o.frames = n;
         return "";
       }},
      {"--dt",
       [](const std::string& v, AppOptions& o) -> std::string {
         float dt = 0.f;
         // The small slack lets a third that was rounded up, such as 0.333334, through; 0.34 is
         // still refused.
         if (!ParseSeconds(v, dt) || dt <= 0.f || dt > CommandLine::kMaxDt + 1e-6f)
           return "--dt needs a frame time in seconds, above 0 and at most 1/3, not \"" + v + "\"";
         o.dt = dt;
         // Recorded apart from the value, since a --dt equal to the default could not be told from
         // none at all.
         o.dtGiven = true;
         return "";
       }},
      {"--input",
       [](const std::string& v, AppOptions& o) -> std::string {
         if (v.empty()) return "--input needs a file";
         o.inputFile = v;
         return "";
       }},
      {"--record",
       [](const std::string& v, AppOptions& o) -> std::string {
         if (v.empty()) return "--record needs a file";
         o.recordFile = v;
         return "";
       }},
      {"--screenshot",
       [](const std::string& v, AppOptions& o) -> std::string {
         if (!EndsWithPng(v)) return "--screenshot needs a file ending in .png, not \"" + v + "\"";
         o.screenshot = v;
         return "";
       }},
      {"--trace",
       [](const std::string& v, AppOptions& o) -> std::string {
         if (v.empty()) return "--trace needs a file";
         o.trace = v;
         return "";
       }},
      {"--size",
       [](const std::string& v, AppOptions& o) -> std::string {
         const size_t x = v.find('x');
         int64_t w = 0, h = 0;
         // Splits at the first "x": "1280x720" gives "1280" and "720". In "12x34x5" the second
         // part is "34x5", which ParseInteger refuses.
         const bool ok = x != std::string::npos && ParseInteger(v.substr(0, x), w) && ParseInteger(v.substr(x + 1), h);
         if (!ok || w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide)
           return "--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"" + v + "\"";
         // The range check above has to come first: it is what makes narrowing from 64 bits to int
         // lossless.
         o.width = static_cast<int>(w);
         o.height = static_cast<int>(h);
         return "";
       }},
      {"--scores-url",
       [](const std::string& v, AppOptions& o) -> std::string {
         const std::string why = RemoteGameServices::CheckServerUrl(v);
         if (!why.empty()) return "--scores-url: " + why;
         o.scoresUrl = v;
         return "";
       }},
      {"--player-name",
       [](const std::string& v, AppOptions& o) -> std::string {
         // Any text is taken, an empty one included, which leaves the name at its default.
         o.playerName = v;
         return "";
       }},
      {"--ads",
       [](const std::string& v, AppOptions& o) -> std::string {
         if (v == "offline") {
           o.ads = AdNetworkChoice::Offline;
         } else if (v == "fail") {
           o.ads = AdNetworkChoice::Fail;
         } else {
           return "--ads must be offline or fail, not \"" + v + "\"";
         }
         return "";
       }},
  };
  return rules;
}

// The options that take no value; SetFlag sets them.
constexpr const char* kFlags[] = {"--headless", "--autoplay", "--summary", "--fullscreen", "--windowed"};

// Returns false for anything but an exact flag, and Parse then tries the value options.
// "--headless=1" is therefore no flag and ends as an unknown option. A new flag goes both here and
// in kFlags, which only feeds OptionNames.
bool SetFlag(const std::string& arg, AppOptions& o) {
  if (arg == "--headless") {
    o.headless = true;
  } else if (arg == "--autoplay") {
    o.autoplay = true;
  } else if (arg == "--summary") {
    o.summary = true;
  } else if (arg == "--fullscreen" || arg == "--windowed") {
    o.fullscreen = arg == "--fullscreen";  // the last one given wins
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The order of arguments decides between outcomes: "--help --bogus" gives Help, while "--bogus
// --help" gives Error, as the first of them returns at once.
CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
  Result r;
  // Hands back a copy of `r`, so options stored before the bad argument are still in the result
  // beside the error.
  auto fail = [&r](std::string message) {
    r.outcome = Outcome::Error;
    r.error = std::move(message);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      r.outcome = Outcome::Help;
      return r;
    }
    if (arg == "--version") {
      r.outcome = Outcome::Version;
      return r;
    }
    if (SetFlag(arg, r.options)) continue;
    // Both "--opt value" and "--opt=value".
    std::string name = arg, value;
    bool inlineValue = false;
    const size_t eq = arg.find('=');
    // Only the first "=" splits, so a value may contain more of them: "--input=a=b" gives the name
    // "--input" and the value "a=b".
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const auto rule = ValueOptions().find(name);
    if (rule == ValueOptions().end()) {
      // A leading dash only picks the wording: "-x" is an unknown option, "foo" an unexpected
      // argument.
      if (arg.rfind("-", 0) == 0) return fail("unknown option \"" + arg + "\"");
      return fail("unexpected argument \"" + arg + "\"");
    }
    // Tests the flag and not `value.empty()`, so that "--scene=" passes an empty value to its
    // rule, which refuses it, and does not swallow the next argument.
    if (!inlineValue) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      // The next argument is taken whatever it looks like, so "--frames -5" reaches the rule and
      // gets its message about the range. The increment keeps the loop from reading the value
      // again as an option.
      value = args[++i];
    }
    const std::string problem = rule->second(value, r.options);
    if (!problem.empty()) return fail(problem);
  }
  return r;
}

// Value options come first in the map's sorted order, then the flags, then the names Parse
// compares directly, which are repeated here by hand.
std::vector<std::string> CommandLine::OptionNames() {
  std::vector<std::string> names;
  for (const auto& [name, rule] : ValueOptions()) names.push_back(name);
  names.insert(names.end(), std::begin(kFlags), std::end(kFlags));
  names.insert(names.end(), {"--help", "-h", "--version"});
  return names;
}

std::string CommandLine::Usage() {
  return "usage: dribble [--scene NAME] [--data-dir DIR] [--lang en|ar] [--seed N]\n"
         "               [--headless] [--frames N] [--dt SECONDS] [--input FILE] [--autoplay]\n"
         "               [--screenshot FILE.png] [--trace FILE] [--summary] [--ads offline|fail]\n"
         "               [--record FILE] [--fullscreen | --windowed] [--size WxH]\n"
         "               [--scores-url URL] [--player-name NAME]\n"
         "       dribble --help | -h | --version\n"
         "\n"
         "  --scene NAME          scene to open first (default MainMenu)\n"
         "  --data-dir DIR        folder of the saved record and dribble.log (default: the user's\n"
         "                        DribbleDash data folder)\n"
         "  --lang en|ar          system language the game sees (default: the desktop's)\n"
         "  --seed N              fixes every random draw of the run\n"
         "  --headless            no window: dummy video and audio, fixed frame time, full speed\n"
         "  --fullscreen          play fullscreen, and from now on (F11 switches too)\n"
         "  --windowed            play in a window, and from now on\n"
         "  --frames N            stop after N frames\n"
         "  --dt SECONDS          frame time (headless default 1/60); in a window, each frame\n"
         "                        takes it in place of the clock's (a window's run replayed alike)\n"
         "  --input FILE          scripted input, one '<frame> <event> [args]' a line\n"
         "  --autoplay            let the game play itself\n"
         "  --screenshot FILE.png draw the last frame into a PNG at exit\n"
         "  --trace FILE          JSON lines of what happened, frame by frame\n"
         "  --summary             one JSON line of the final state on stdout at exit\n"
         "  --ads offline|fail    ad network: offline fills every request, fail refuses them\n"
         "  --record FILE         write the run's seed and input as an --input script that\n"
         "                        plays the same run again (with the same other options)\n"
         "  --size WxH            window size, or the headless picture's size (default 1280x720)\n"
         "  --scores-url URL      the shared leaderboard of a dribble-scores server (setting:\n"
         "                        DRIBBLE_SCORES_URL); without one, the board on this machine\n"
         "  --player-name NAME    the name on the shared leaderboard (setting: DRIBBLE_PLAYER_NAME;\n"
         "                        default: the desktop user's name)\n"
         "  --help, -h            this text\n"
         "  --version             the game's version\n";
}

std::string CommandLine::VersionLine() { return std::string("dribble ") + DD_VERSION + "\n"; }

}  // namespace dd
