// Broken scene files are refused before anything runs, with the file, the
// object and the field named: each case is the game's own level scene with
// one thing changed, as a careless edit would change it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

class SceneFaultsTest : public ::testing::Test {
 protected:
  SceneFaultsTest() {
    std::filesystem::copy(std::string(DD_SOURCE_DIR) + "/scenes", scenes(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // Level 1 with `overrides` (the members of its "overrides" list) instead of its own.
  void WriteLevel(const std::string& name, const std::string& overrides) {
    Write(name + ".json", R"({"include": ["prefabs/Managers", "prefabs/Level"], "overrides": [)" + overrides + "]}");
  }
  // The loader's message for scene `name`, or "" when it loaded.
  std::string LoadError(const std::string& name) {
    TestWorld tw(TestWorldOptions::Scenes(scenes()));
    try {
      tw->LoadSceneNow(name);
    } catch (const SceneError& e) {
      EXPECT_EQ(tw->Objects().size(), 0u) << "nothing of a refused scene is left";
      return e.what();
    }
    tw.Step(2);  // a scene that loads runs
    return "";
  }
  // The game's scenes folder, copied, inside a folder of the test's own.
  std::string scenes() const { return dir.path() + "/scenes"; }
  void Write(const std::string& relative, const std::string& text) { dir.Write("scenes/" + relative, text); }
  TempDir dir;
};

TEST_F(SceneFaultsTest, TheShippedLevelLoadsAsItIs) {
  WriteLevel("Case", R"({"object": "LevelManager", "type": "LevelManager", "TargetScore": 300})");
  EXPECT_EQ(LoadError("Case"), "");
}

// Every kind of thing the code relies on, taken away once.
TEST_F(SceneFaultsTest, EachMissingReferenceIsRefusedNamingIt) {
  struct Case {
    const char* overrides;
    const char* message;
  } cases[] = {
      {R"({"object": "LevelManager", "type": "LevelManager", "player": null})",
       "LevelManager: LevelManager.player: is required"},
      {R"({"object": "LevelManager", "type": "LevelManager", "TextScore": null})",
       "LevelManager: LevelManager.TextScore: is required"},
      {R"({"object": "LevelManager", "type": "LevelManager", "enemys": []})",
       "LevelManager: LevelManager.enemys: is required"},
      {R"({"object": "LevelManager", "type": "LevelManager", "BlocklPrefabs": [null]})",
       "LevelManager: LevelManager.BlocklPrefabs: entry 0 is null"},
      {R"({"object": "LevelManager", "type": "LevelManager", "font": ["DejaVuSans"]})",
       "LevelManager: LevelManager.font: needs 2 entries, has 1"},
      // A reference to an object without what the code takes from it.
      {R"({"object": "LevelManager", "type": "LevelManager", "player": "HUD"})",
       "LevelManager: LevelManager.player: names an object without Player"},
      {R"({"object": "LevelManager", "type": "LevelManager", "ButtonVideo": "HUD"})",
       "LevelManager: LevelManager.ButtonVideo: names an object without Button"},
      // A component without the sibling it works with.
      {R"({"object": "HUD", "components": [{"type": "Player"}]})", "HUD: Player needs a Rigidbody2D on its object"},
      // A second copy of a persistent manager on the same object.
      {R"({"object": "GameManager", "components": [{"type": "GameManager"}]})",
       "GameManager: a second GameManager on one object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overrides);
    WriteLevel("Case", c.overrides);
    const std::string error = LoadError("Case");
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.rfind("scenes/", 0), 0u) << "the file comes first: " << error;
  }
}

// The managers kept across scenes (game, sound, ads) come from the Managers
// prefab. A scene that leaves it out works after a scene that brought them,
// and is refused where nothing brought them; switched off, they never wake
// and count as missing.
TEST_F(SceneFaultsTest, AManagerTheGameReachesMustBeInTheSceneOrKeptFromBefore) {
  Write("Bare.json", R"({"include": ["prefabs/Level", "prefabs/Hazards"]})");
  const std::string bare = LoadError("Bare");
  EXPECT_EQ(bare.rfind("scenes/prefabs/Level.json: ", 0), 0u) << bare;
  EXPECT_NE(bare.find("Manager in the scene or kept from before"), std::string::npos) << bare;

  WriteLevel("Asleep", R"({"object": "SoundManager", "active": false})");
  const std::string asleep = LoadError("Asleep");
  EXPECT_NE(asleep.find("needs a SoundManager in the scene or kept from before"), std::string::npos) << asleep;

  Write("OnlySound.json", R"({"objects": [{"name": "SoundManager", "components": [{"type": "SoundManager"}]}]})");
  EXPECT_NE(LoadError("OnlySound").find("SoundManager needs a GameManager"), std::string::npos);

  TestWorld tw(TestWorldOptions::Scenes(scenes()));
  tw->LoadSceneNow("MainMenu");
  tw.Step(2);
  EXPECT_NO_THROW(tw->LoadSceneNow("Bare")) << "the menu's managers are kept for the level";
  tw.Step(30);
  EXPECT_EQ(tw->activeSceneName(), "Bare");
}

// Numbers that JSON allows but the game cannot use: past float range (1e39
// is infinity as a float), absurdly large, past 32 bits for an integer, or
// a tiling that would draw thousands of pieces a frame.
TEST_F(SceneFaultsTest, NonFiniteHugeAndOutOfRangeNumbersAreRefused) {
  struct Case {
    const char* overrides;
    const char* message;
  } cases[] = {
      {R"({"object": "LevelManager", "type": "LevelManager", "timeCoin": 1e39})", "timeCoin: number 1e+39 is outside"},
      {R"({"object": "LevelManager", "type": "LevelManager", "timeCoin": -5e7})", "timeCoin: number -50000000.0 is outside"},
      {R"({"object": "LevelManager", "type": "LevelManager", "TargetScore": 4294967296})",
       "TargetScore: integer out of 32-bit range"},
      {R"({"object": "LevelManager", "type": "LevelManager", "TargetScore": 18446744073709551615})",
       "TargetScore: integer out of 32-bit range"},
      {R"({"object": "Main Camera", "type": "CameraFollow", "offset": [0, 1e39, 0]})", "offset: number 1e+39 is outside"},
      {R"({"object": "HUD", "children": [{"name": "Far", "position": [1e39, 0]}]})", "HUD/Far: position: number 1e+39"},
      {R"({"object": "HUD", "children": [{"name": "Spun", "rotation": 1e300}]})", "HUD/Spun: rotation: number 1e+300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overrides);
    WriteLevel("Case", c.overrides);
    const std::string error = LoadError("Case");
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  Write("Tiled.json", R"({"objects": [{"name": "Wall", "components": [
      {"type": "SpriteRenderer", "tiling": [5000, 1]}]}]})");
  const std::string tiled = LoadError("Tiled");
  EXPECT_NE(tiled.find("Wall: SpriteRenderer.tiling: must lie between -1000.0 and 1000.0"), std::string::npos) << tiled;
}

// Body constraints are named flags; the runner's body of the shipped level
// is given each kind of value once.
TEST_F(SceneFaultsTest, BodyConstraintsAreNamedFlagsAndAnythingElseIsRefusedNamingThem) {
  struct Case {
    const char* constraints;
    const char* message;  // "" when the level loads
  } cases[] = {
      {R"(["freezePositionX", "freezeRotation"])", ""},
      {"[]", ""},
      {"4", "Player: Rigidbody2D.constraints: expected a list of flag names from freezePositionX, freezePositionY, "
            "freezeRotation, not 4"},
      {R"("freezeRotation")", "Player: Rigidbody2D.constraints: expected a list of flag names"},
      {R"(["freezeRotation", "freezeZ"])",
       "Player: Rigidbody2D.constraints: unknown flag \"freezeZ\"; the flags are freezePositionX, freezePositionY, "
       "freezeRotation"},
      {R"(["FreezeRotation"])", "unknown flag \"FreezeRotation\""},
      {"[4]", "unknown flag 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.constraints);
    WriteLevel("Case", std::string(R"({"object": "Player", "type": "Rigidbody2D", "constraints": )") + c.constraints +
                           "}");
    const std::string error = LoadError("Case");
    if (*c.message == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

TEST_F(SceneFaultsTest, NestingAndIncludesDeeperThan64AreRefused) {
  std::string nested = R"({"name": "Leaf"})";
  for (int i = 0; i < 100; ++i) nested = R"({"name": "N", "children": [)" + nested + "]}";
  Write("Deep.json", R"({"objects": [)" + nested + "]}");
  EXPECT_NE(LoadError("Deep").find("objects nested deeper than 64"), std::string::npos);

  std::string brackets(100000, '[');
  Write("Brackets.json", R"({"objects": )" + brackets + std::string(100000, ']') + "}");
  EXPECT_NE(LoadError("Brackets").find("scenes/Brackets.json: nested deeper than"), std::string::npos);

  for (int i = 0; i < 70; ++i)
    Write("prefabs/Chain" + std::to_string(i) + ".json",
              R"({"include": ["prefabs/Chain)" + std::to_string(i + 1) + R"("]})");
  Write("prefabs/Chain70.json", "{}");
  Write("Chained.json", R"({"include": ["prefabs/Chain0"]})");
  EXPECT_NE(LoadError("Chained").find("includes nested deeper than 64"), std::string::npos);
}

// A scene is a file of scenes/ and nothing else.
TEST_F(SceneFaultsTest, NamesOutsideScenesAndPrefabFilesAreNoScenes) {
  dir.Write("outside.json", R"({"objects": []})");  // beside scenes/, not in it
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"../outside", "scene \"../outside\" leaves scenes/"},
      {"prefabs/../../outside", "leaves scenes/"},
      {"/etc/passwd", "is an absolute path"},
      {"prefabs/Level", "scene \"prefabs/Level\" is a prefab file"},
      {"", "is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(LoadError(c.name).find(c.message), std::string::npos) << LoadError(c.name);
  }
  Write("Escaping.json", R"({"include": ["../outside"]})");
  EXPECT_NE(LoadError("Escaping").find("scenes/Escaping.json: include \"../outside\" leaves scenes/"),
            std::string::npos);
}

}  // namespace
}  // namespace dd::test
