// The game folders reach the device only through src/platform/: no engine or
// app header, no SDL, Box2D or FriBidi. The game's include root already stops
// "engine/..." includes from compiling; this check also catches what that root
// cannot see: system libraries and paths that climb out of the folder.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace dd::test {
namespace {

const char* const kGameFolders[] = {"core", "level", "ads", "menu", "training"};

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

bool IsForbidden(std::string path) {
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto folder = [&](const std::string& name) {
    return path.rfind(name, 0) == 0 || path.find("/" + name) != std::string::npos;
  };
  return folder("engine/") || folder("app/") || path.rfind("sdl", 0) == 0 || path.rfind("box2d/", 0) == 0 ||
         path.rfind("fribidi", 0) == 0 || path.find("../") != std::string::npos;
}

// The include lines of `text` that a game file may not have.
std::vector<std::string> ForbiddenIncludes(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : NonEmptyLines(text)) {
    const std::string path = IncludedPath(line);
    if (!path.empty() && IsForbidden(path)) out.push_back(line);
  }
  return out;
}

TEST(IncludeBoundary, TellsAnEngineOrLibraryIncludeFromAPlatformOne) {
  struct Case {
    const char* line;
    bool forbidden;
  };
  const Case cases[] = {
      {"#include \"platform/scene.h\"", false},
      {"#include \"level/Player.h\"", false},
      {"#include <nlohmann/json.hpp>", false},
      {"#include <vector>", false},
      {"// #include is how a file pulls in another", false},
      {"#include \"engine/world_access.h\"", true},
      {"#  include \"engine/offline_ads.h\"", true},
      {"#include \"../engine/scene_loader.h\"", true},
      {"#include \"../../src/platform/scene.h\"", true},
      {"#include \"app/GameApp.h\"", true},
      {"#include <SDL.h>", true},
      {"#include <SDL2/SDL_mixer.h>", true},
      {"#include <box2d/box2d.h>", true},
      {"#include <fribidi.h>", true},
      {"#include <fribidi/fribidi.h>", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ForbiddenIncludes(std::string(c.line) + "\n").size(), c.forbidden ? 1u : 0u) << c.line;
}

TEST(IncludeBoundary, NoGameFileIncludesTheEngineOrItsLibraries) {
  namespace fs = std::filesystem;
  int scanned = 0;
  for (const char* folder : kGameFolders) {
    const fs::path dir = fs::path(DD_SOURCE_DIR) / "src" / folder;
    if (!fs::is_directory(dir)) continue;  // a folder the game does not have yet
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++scanned;
      for (const std::string& line : ForbiddenIncludes(ReadFile(entry.path().string())))
        ADD_FAILURE() << fs::relative(entry.path(), DD_SOURCE_DIR).string() << ": " << line;
    }
  }
  EXPECT_GT(scanned, 0) << "no game source found under " << DD_SOURCE_DIR;
}

}  // namespace
}  // namespace dd::test
