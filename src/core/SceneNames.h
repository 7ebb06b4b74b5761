#pragma once
// The game's scenes, by the names their files carry (scenes/<name>.json).
#include <string>

namespace dd::scenes {

constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kTraining = "Trainning";  // the file's own spelling
constexpr int kFirstLevel = 1;                  // levels are "1" to "5"
constexpr int kLastLevel = 5;

// The scene of level `n` ("1" for 1).
inline std::string Level(int n) { return std::to_string(n); }

}  // namespace dd::scenes
