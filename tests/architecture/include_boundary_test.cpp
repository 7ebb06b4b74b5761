// What each folder of src/ may include. The game folders reach the device
// only through src/platform/; the robots read the game but no engine; each
// engine group sees only its own libraries (Box2D in physics alone, FriBidi
// in text alone, SDL's renderer, fonts and pictures in render alone, its
// mixer in audio alone, the inflater in assets alone); the score server shares only the API's types with
// the game. The build's include roots already stop some of this from
// compiling; this check also catches what they cannot see: system
// libraries, and paths that climb out of their folder.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"

namespace dd::test {
namespace {

// What an included path names.
enum class Kind {
  Standard,   // the standard library, nlohmann-json, POSIX
  Climb,      // "../": out of its folder
  Platform,   // src/platform/
  Game,       // src/core, level, menu, training, ads
  Robots,     // src/robots/
  Engine,     // src/engine/
  App,        // src/app/
  Server,     // src/server/
  Scores,     // src/scores/: the score API's types
  Sdl,        // SDL itself
  SdlTtf,
  SdlImage,
  SdlMixer,
  Box2D,
  FriBidi,
  Vorbis,
  Zlib,
};

// The path named by an include line ("platform/scene.h" of `#include "platform/scene.h"`),
// or "" when the line is no include. Plain parsing, not std::regex: GCC 12 warns
// falsely inside <regex> at -O1, which the sanitizer builds use with -Werror.
std::string IncludedPath(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return "";
  const size_t end = line.find(line[i] == '<' ? '>' : '"', i + 1);
  return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

Kind KindOf(std::string path) {
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (path.find("../") != std::string::npos) return Kind::Climb;
  // A folder of src/ named anywhere in the path ("src/engine/x.h" too).
  auto folder = [&](const std::string& name) { return StartsWith(path, name) || path.find("/" + name) != std::string::npos; };
  if (folder("engine/")) return Kind::Engine;
  if (folder("app/")) return Kind::App;
  if (folder("robots/")) return Kind::Robots;
  if (folder("server/")) return Kind::Server;
  if (folder("scores/")) return Kind::Scores;
  if (folder("platform/")) return Kind::Platform;
  for (const char* game : {"core/", "level/", "menu/", "training/", "ads/"})
    if (StartsWith(path, game)) return Kind::Game;
  if (StartsWith(path, "sdl2/")) path = path.substr(5);
  if (StartsWith(path, "sdl_ttf")) return Kind::SdlTtf;
  if (StartsWith(path, "sdl_image")) return Kind::SdlImage;
  if (StartsWith(path, "sdl_mixer")) return Kind::SdlMixer;
  if (StartsWith(path, "sdl")) return Kind::Sdl;
  if (StartsWith(path, "box2d/")) return Kind::Box2D;
  if (StartsWith(path, "fribidi")) return Kind::FriBidi;
  if (StartsWith(path, "vorbis/") || StartsWith(path, "ogg/")) return Kind::Vorbis;
  if (path == "zlib.h") return Kind::Zlib;
  return Kind::Standard;
}

// A folder of src/ and what its files may include besides the standard
// library. Folders are matched by their longest prefix.
struct Rule {
  const char* folder;
  std::set<Kind> may;
};

const std::set<Kind> kEngineCommon = {Kind::Platform, Kind::Engine};

std::vector<Rule> Rules() {
  auto engine = [](std::set<Kind> own) {
    own.insert(kEngineCommon.begin(), kEngineCommon.end());
    return own;
  };
  const std::set<Kind> game = {Kind::Platform, Kind::Game};
  return {
      {"core/", game},
      {"level/", game},
      {"menu/", game},
      {"training/", game},
      {"ads/", game},
      {"robots/", {Kind::Platform, Kind::Game, Kind::Robots}},
      {"engine/scene/", engine({})},
      {"engine/physics/", engine({Kind::Box2D})},
      {"engine/render/", engine({Kind::Sdl, Kind::SdlTtf, Kind::SdlImage})},
      {"engine/audio/", engine({Kind::Sdl, Kind::SdlMixer})},
      {"engine/input/", engine({Kind::Sdl})},
      {"engine/ui/", engine({})},
      {"engine/storage/", engine({})},
      {"engine/assets/", engine({Kind::Vorbis, Kind::Zlib})},
      {"engine/text/", engine({Kind::FriBidi})},
      {"engine/services/", engine({Kind::Scores})},
      {"engine/system/", engine({})},
      {"server/", {Kind::Server, Kind::Scores}},
      {"scores/", {Kind::Scores}},
  };
}

// The rule of a file at `relative` (a path under src/), or null for folders
// that may include anything (the program, the platform headers).
const Rule* RuleFor(const std::vector<Rule>& rules, const std::string& relative) {
  const Rule* best = nullptr;
  for (const Rule& r : rules)
    if (StartsWith(relative, r.folder) && (!best || std::string(r.folder).size() > std::string(best->folder).size()))
      best = &r;
  return best;
}

// SDL's renderer is named in the drawing group alone: everything else draws
// through platform/render.h. SDL.h brings the renderer's declarations along,
// so this looks at what a file names, not only at what it includes.
bool NamesTheRenderer(const std::string& line) {
  for (const char* name : {"SDL_Renderer", "SDL_Texture", "SDL_CreateRenderer", "SDL_CreateTexture", "SDL_Render"})
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// The lines of `text`, a file at `relative` under src/, that its folder may not have.
std::vector<std::string> BoundaryBreaks(const std::vector<Rule>& rules, const std::string& relative,
                                        const std::string& text) {
  std::vector<std::string> out;
  const Rule* rule = RuleFor(rules, relative);
  const bool drawing = StartsWith(relative, "engine/render/");
  for (const std::string& line : NonEmptyLines(text)) {
    const std::string path = IncludedPath(line);
    if (!path.empty()) {
      const Kind kind = KindOf(path);
      if (kind == Kind::Climb || (rule && kind != Kind::Standard && !rule->may.count(kind))) {
        out.push_back(line);
        continue;
      }
    }
    if (!drawing && NamesTheRenderer(line)) out.push_back(line);
  }
  return out;
}

TEST(IncludeBoundary, EachFolderMayIncludeOnlyWhatItsLayerAllows) {
  struct Case {
    const char* file;
    const char* line;
    bool forbidden;
  };
  const Case cases[] = {
      // The game's rules: platform and game headers only.
      {"level/Player.cpp", "#include \"platform/scene.h\"", false},
      {"level/runner/Player.cpp", "#include \"level/hazards/Enemy.h\"", false},
      {"menu/MainMenuManager.cpp", "#include <nlohmann/json.hpp>", false},
      {"core/GameManager.cpp", "#include <vector>", false},
      {"core/GameManager.cpp", "// #include is how a file pulls in another", false},
      {"core/GameManager.cpp", "#include \"engine/scene/world_access.h\"", true},
      {"ads/AdsManager.cpp", "#  include \"engine/services/offline_ads.h\"", true},
      {"level/Ball.cpp", "#include \"../engine/scene/scene_loader.h\"", true},
      {"level/Ball.cpp", "#include \"../../src/platform/scene.h\"", true},
      {"menu/PlayerMainMenu.cpp", "#include \"app/GameApp.h\"", true},
      {"level/LevelManager.cpp", "#include \"robots/AutoPlayer.h\"", true},
      {"training/TranningManager.cpp", "#include <SDL.h>", true},
      {"level/Foot.cpp", "#include <SDL2/SDL_mixer.h>", true},
      {"level/Ball.cpp", "#include <box2d/box2d.h>", true},
      {"core/Words.h", "#include <fribidi.h>", true},
      {"core/Words.h", "#include <fribidi/fribidi.h>", true},
      // The robots read the game, never the engine.
      {"robots/AutoPlayer.cpp", "#include \"level/runner/Player.h\"", false},
      {"robots/AutoPlayer.cpp", "#include \"robots/BallPath.h\"", false},
      {"robots/AutoPlayer.cpp", "#include \"engine/physics/physics2d_box2d.h\"", true},
      {"robots/AutoPlayer.cpp", "#include <box2d/box2d.h>", true},
      // Each engine group: its own libraries alone.
      {"engine/physics/physics2d_box2d.h", "#include <box2d/box2d.h>", false},
      {"engine/scene/world.cpp", "#include <box2d/box2d.h>", true},
      {"engine/render/sdl_video.cpp", "#include <SDL.h>", false},
      {"engine/render/fonts_ttf.cpp", "#include <SDL_ttf.h>", false},
      {"engine/render/sdl_image.cpp", "#include <SDL_image.h>", false},
      {"engine/audio/mixer_audio_device.cpp", "#include <SDL_mixer.h>", false},
      {"engine/audio/mixer_audio_device.cpp", "#include <SDL_ttf.h>", true},
      {"engine/render/sdl_video.cpp", "#include <SDL_mixer.h>", true},
      {"engine/input/sdl_controller.h", "#include <SDL.h>", false},
      {"engine/input/sdl_controller.cpp", "#include <SDL_image.h>", true},
      {"engine/storage/file_store.cpp", "#include <SDL.h>", true},
      {"engine/scene/world.cpp", "#include <SDL2/SDL.h>", true},
      {"engine/text/arabic_fribidi.cpp", "#include <fribidi.h>", false},
      {"engine/render/sdl_text_cache.cpp", "#include <fribidi.h>", true},
      {"engine/assets/file_assets.cpp", "#include <vorbis/vorbisfile.h>", false},
      {"engine/audio/audio_source.cpp", "#include <vorbis/vorbisfile.h>", true},
      {"engine/assets/gzip_text.cpp", "#include <zlib.h>", false},
      {"engine/render/sdl_sprite_cache.cpp", "#include <zlib.h>", true},
      {"engine/scene/world.cpp", "#include \"engine/ui/ui_events.h\"", false},
      {"engine/services/local_game_services.cpp", "#include \"level/LevelManager.h\"", true},
      // SDL's renderer is the drawing group's: named anywhere else, it is a break.
      {"engine/render/sdl_scene_drawer.cpp", "  SDL_RenderCopyF(renderer_, tex, nullptr, &dst);", false},
      {"engine/input/sdl_controller.cpp", "  SDL_Renderer* r = SDL_GetRenderer(window);", true},
      {"app/GameApp.cpp", "  SDL_RenderPresent(renderer);", true},
      {"app/GameApp.cpp", "#include <SDL.h>", false},
      // The score server shares the API's types with the game, nothing else.
      {"server/ScoreServer.cpp", "#include \"scores/Api.h\"", false},
      {"server/ScoreServer.cpp", "#include \"platform/json.h\"", true},
      {"server/ScoreServer.cpp", "#include \"engine/storage/file_store.h\"", true},
      {"scores/Api.h", "#include \"core/SaveGameData.h\"", true},
      {"engine/services/remote_game_services.cpp", "#include \"scores/Api.h\"", false},
  };
  const std::vector<Rule> rules = Rules();
  for (const Case& c : cases)
    EXPECT_EQ(BoundaryBreaks(rules, c.file, std::string(c.line) + "\n").size(), c.forbidden ? 1u : 0u)
        << c.file << ": " << c.line;
}

TEST(IncludeBoundary, EveryFileOfSrcKeepsToItsFolder) {
  namespace fs = std::filesystem;
  const fs::path src = fs::path(DD_SOURCE_DIR) / "src";
  const std::vector<Rule> rules = Rules();
  std::set<std::string> foldersSeen;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    if (const Rule* rule = RuleFor(rules, relative)) foldersSeen.insert(rule->folder);
    for (const std::string& line : BoundaryBreaks(rules, relative, ReadFile(entry.path().string())))
      ADD_FAILURE() << "src/" << relative << ": " << line;
  }
  // The rules look at folders that exist: a renamed folder would slip out of them.
  for (const char* folder : {"core/", "level/", "menu/", "training/", "ads/", "robots/", "engine/scene/",
                             "engine/physics/", "engine/render/", "engine/audio/", "engine/text/"})
    EXPECT_TRUE(foldersSeen.count(folder)) << "no source found under src/" << folder;
}

}  // namespace
}  // namespace dd::test
