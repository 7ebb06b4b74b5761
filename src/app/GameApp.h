#pragma once
// One run of the game: builds the services and the world from the command
// line's options, opens the first scene, runs the frame loop until the frame
// limit or a quit, then writes the summary and the screenshot.
//
// Window mode: SDL events, real frame time (clamped to 1/3 s by the world),
// frames paced to the application's target frame rate (60 when unset) on top
// of vsync. Headless: SDL's dummy video and audio drivers, the fixed --dt,
// no waiting. One GameApp per process, on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RunSummary.h"
#include "app/ScriptedInput.h"
#include "platform/catching.h"

namespace dd {

class World;
class AdsSdk;
class Network;

// Where later game work plugs into the run. Set before Run().
struct AppHooks {
  // Called once each scene is loaded, before its first frame: the autoplay
  // driver joins the scene's runner here when AppOptions::autoplay is set.
  std::vector<std::function<void(World&)>> sceneLoaded;
  // Called after every frame that ran (an outside service's clock).
  std::vector<std::function<void(World&)>> afterFrame;
  // The level controller's figures and the menu controller's state for the
  // summary (see RunSummary).
  RunSummary::LevelReport levelReport;
  RunSummary::MenuReport menuReport;
  // Whether the game speaks Arabic now: the language of the game-services
  // client's own screens. English without it.
  std::function<bool()> gameInArabic;
  // Makes the ad network the run talks to (--ads); without it the world has
  // no ad network.
  std::function<std::unique_ptr<AdsSdk>(AdNetworkChoice)> adNetwork;
  // Where the run lives without a desktop (the browser build); unset on the
  // desktop. `away`: whether the player has turned from the game without the
  // window losing its focus (a hidden tab, a phone held upright), asked each
  // frame: the game hears nothing and pauses as on a lost focus. `network`
  // makes the connectivity probe's network instead of ICMP. `stored` is
  // called after each write to the record's folder has been made.
  std::function<bool()> away;
  std::function<std::unique_ptr<Network>()> network;
  std::function<void()> stored;
};

class GameApp {
 public:
  // Process exit codes.
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;      // no window, a broken scene, a screenshot not written
  static constexpr int kBadRequest = 2;  // bad arguments or input script

  explicit GameApp(AppOptions options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  const AppOptions& options() const { return options_; }
  AppHooks& hooks() { return hooks_; }

  // The whole run; returns the process exit code. Errors go to stderr.
  int Run();

  // The same run a frame at a time, for a caller whose frames come from
  // elsewhere (the browser's animation frames): Begin once (kOk, or the exit
  // code), Step for each frame until it returns false, then End with the
  // code Step left, which gives the exit code. Frames are not paced here.
  int Begin();
  bool Step(int& exitCode);
  int End(int exitCode);

 private:
  struct Parts;
  int Prepare();
  int StartServices();
  DD_CATCHES int OpenFirstScene();
  int Loop();
  int Finish();
  DD_CATCHES bool RunOneFrame(float dt, int& exitCode);
  float NextFrameTime();
  void Pace();
  void NoteQuit(const std::string& reason);
  bool pacedHere_ = true;
  bool over_ = false;
  std::string RecordingHeader() const;

  AppOptions options_;
  AppHooks hooks_;
  ScriptedInput script_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace dd
