/*
 * Checks two things the desktop build works out from its surroundings: the system language from a
 * locale code, and the folders holding the game's data from the folder the program is in. The
 * second is tried on a small tree of empty folders in a temporary directory, so no real install is
 * needed.
 */
#include "app/Desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace dd {
namespace {

TEST(DesktopTest, TheFirstPreferredLanguageDecidesTheSystemLanguage) {
  // The country after "_" or "-" is ignored, but the language must match whole: "arn" begins with
  // "ar" and is still Other. An empty code and "C" count as English, while a real language that is
  // neither gives Other.
  const std::vector<std::pair<std::string, SystemLanguage>> cases = {
      {"ar", SystemLanguage::Arabic},  {"ar_EG", SystemLanguage::Arabic}, {"ar-SA", SystemLanguage::Arabic},
      {"en", SystemLanguage::English}, {"en_GB", SystemLanguage::English}, {"", SystemLanguage::English},
      {"C", SystemLanguage::English},  {"fr", SystemLanguage::Other},     {"arn", SystemLanguage::Other},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(Desktop::LanguageOf(code), want) << "\"" << code << "\"";
}

// The data is found from the program's folder in a build folder (beside it)
// and in an install (bin/../share/dribbledash), the build's own first.
TEST(DesktopTest, GameDataIsFoundBesideTheProgramOrInTheInstallsShareFolder) {
  namespace fs = std::filesystem;
  const test::TempDir dir;
  const fs::path root = dir.path();
  const fs::path installed = root / "prefix" / "share" / "dribbledash";
  fs::create_directories(installed / "scenes");
  fs::create_directories(installed / "assets");
  fs::create_directories(root / "prefix" / "bin");
  fs::create_directories(root / "build" / "scenes");
  fs::create_directories(root / "prefix" / "games");
  fs::create_directories(root / "nowhere");
  struct Case {
    fs::path program;
    std::string name;
    std::string want;  // "" : the name itself, in the current folder
  };
  // The build folder has scenes but no assets, so the two names are looked up separately and
  // assets falls back to its bare name.
  const std::vector<Case> cases = {
      {root / "prefix" / "bin", "scenes", (installed / "scenes").string()},
      {root / "prefix" / "bin", "assets", (installed / "assets").string()},
      {root / "prefix" / "games", "scenes", (installed / "scenes").string()},  // Debian's /usr/games
      {root / "build", "scenes", (root / "build" / "scenes").string()},
      {root / "build", "assets", ""},
      {root / "nowhere", "scenes", ""},
      {"", "scenes", ""},
  };
  for (const Case& c : cases) {
    const std::string want = c.want.empty() ? c.name : c.want;
    EXPECT_EQ(Desktop::FindGameFolder(c.program.string(), c.name), want) << c.program << " " << c.name;
  }
  EXPECT_EQ(Desktop::FindDataRoot((root / "prefix" / "bin").string()), installed.string());
  EXPECT_EQ(Desktop::FindDataRoot((root / "build").string()), (root / "build").string());
  // Unlike FindGameFolder, which falls back to the name it was asked for, FindDataRoot reports a
  // failed search with an empty string.
  EXPECT_EQ(Desktop::FindDataRoot((root / "nowhere").string()), "");
}

}  // namespace
}  // namespace dd
