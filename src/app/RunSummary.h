#pragma once
// The --summary line: the state of a run in text form, for scripts and tests.
//
//   {"scene":..., "frame":..., "time":..., "timeScale":..., "record":...,
//    "level":{...} (only while a level controller runs),
//    "menu":{...} (only while a menu controller runs),
//    "player":{"x":..., "y":...} (only while a runner is in the scene), "labels":{...}}
//
// `frame` is the number of frames run; `time` is game time, the scaled
// seconds since the process started (Time::time), rounded to microseconds so
// the line reads the same from run to run; `record` is the saved record's
// seven members as the game reads the text under key "Data" (a member the
// text lacks at its built value, 0 or false), null when there is none or it
// is damaged or cannot be read; `player` is the runner's world position (the
// object tagged "Player"), to a thousandth of a unit; `labels` maps the object path of every shown text label (object
// active in the hierarchy, label enabled) to its text, in hierarchy order.
// Two labels on the same path are told apart as "path#2", "path#3"...
// Main thread only, between frames.
#include <functional>
#include <string>

#include "platform/json.h"

namespace dd {

class World;
class KeyValueStore;

class RunSummary {
 public:
  // The level controller's figures (Score, Coin, TargetScore, PanelLose,
  // PanelWin), or null where no level controller runs. Set by the level work.
  using LevelReport = std::function<Json(World&)>;
  // The menu controller's state (thereIsConnection, signedIn, levels), or
  // null where no menu controller runs. Set by the menu work.
  using MenuReport = std::function<Json(World&)>;

  static Json Build(World& w, const LevelReport& level = nullptr, const MenuReport& menu = nullptr);
  static Json Record(KeyValueStore& store);
  static Json Player(World& w);  // null when no runner is in the scene
  static Json Labels(World& w);
  // The one line printed at exit (compact, no trailing newline).
  static std::string Line(const Json& summary);
};

}  // namespace dd
