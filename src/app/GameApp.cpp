#include "app/GameApp.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>

#include "app/AllComponents.h"
#include "app/Desktop.h"
#include "app/DesktopSettings.h"
#include "app/FrameTimes.h"
#include "app/InputRecorder.h"
#include "app/LogFile.h"
#include "app/MixLevels.h"
#include "app/QuitSignals.h"
#include "app/TraceWriter.h"
#include "engine/audio/deferred_audio_device.h"
#include "engine/storage/file_store.h"
#include "engine/storage/memory_store.h"
#include "engine/storage/stored_after_write.h"
#include "engine/render/notice_overlay.h"
#include "engine/services/icmp_ping.h"
#if DD_BROWSER
#include "engine/services/fetch_transport.h"
#else
#include "engine/services/curl_transport.h"
#endif
#include "engine/services/local_game_services.h"
#include "engine/services/remote_game_services.h"
#include "engine/services/local_push.h"
#include "engine/render/sdl_video.h"
#include "platform/ads.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {
namespace {

constexpr int kDefaultFrameRate = 60;

// Through the log: stderr always, and dribble.log and the trace once they are open.
void Complain(const std::string& message) { Log("dribble: " + message); }

// The score server: the command line's, else the setting's; a bad setting is
// said once and the board on this machine serves.
std::string ScoresUrl(const AppOptions& o) {
  if (!o.scoresUrl.empty()) return o.scoresUrl;
  const char* setting = std::getenv("DRIBBLE_SCORES_URL");
  if (!setting || !*setting) return "";
  const std::string why = RemoteGameServices::CheckServerUrl(setting);
  if (why.empty()) return setting;
  Complain("DRIBBLE_SCORES_URL: " + why + "; the leaderboard on this machine is used");
  return "";
}

std::string PlayerName(const AppOptions& o) {
  if (!o.playerName.empty()) return o.playerName;
  const char* setting = std::getenv("DRIBBLE_PLAYER_NAME");
  return setting ? setting : "";
}

// The page sends through the browser's fetch, on its frames; the desktop
// through libcurl, on the client's own thread.
std::unique_ptr<ScoresTransport> ScoresTransportHere() {
#if DD_BROWSER
  return std::make_unique<FetchTransport>();
#else
  return std::make_unique<CurlTransport>();
#endif
}

uint64_t FreshSeed() {
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

}  // namespace

// Declared in the order they are needed; torn down in reverse, so the world
// goes first and the log last.
struct GameApp::Parts {
  std::string dataDir;
  std::unique_ptr<LogFile> log;
  std::unique_ptr<TraceWriter> trace;
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<AudioDevice> audio;
  DeferredAudioDevice* deferredAudio = nullptr;  // `audio` while it is being opened, window mode
  std::unique_ptr<Assets> assets;
  NoticeOverlay notices;
  std::unique_ptr<KeyValueStore> store;
  DesktopSettings settings;
  std::unique_ptr<FixedApplication> app;
  std::unique_ptr<AdsSdk> ads;
  std::unique_ptr<Network> net;
  std::unique_ptr<LocalGameServices> gameServices;
  std::unique_ptr<RemoteGameServices> sharedBoard;  // with a score server: the client in use
  std::unique_ptr<LocalPush> push;
  std::unique_ptr<World> world;
  std::unique_ptr<InputRecorder> recorder;  // watches the world: torn down before it

  Uint64 lastTick = 0;     // start of the previous frame, window mode
  Uint64 frameStart = 0;
  FrameTimes frameTimes;  // window mode: each frame's cost before its wait
  bool neverSleep = false;
  bool away = false;  // the player turned from the game (AppHooks::away)
};

GameApp::GameApp(AppOptions options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

GameApp::~GameApp() {
  parts_.reset();
  SDL_Quit();
}

int GameApp::Run() {
  for (auto step : {&GameApp::Prepare, &GameApp::StartServices, &GameApp::OpenFirstScene, &GameApp::Loop}) {
    const int code = (this->*step)();
    if (code != kOk) return code;
  }
  return Finish();
}

int GameApp::Begin() {
  pacedHere_ = false;
  for (auto step : {&GameApp::Prepare, &GameApp::StartServices, &GameApp::OpenFirstScene}) {
    const int code = (this->*step)();
    if (code != kOk) return code;
  }
  if (parts_->app->quitRequested) {  // asked for while the first scene was created
    NoteQuit("application");
    over_ = true;
  }
  return kOk;
}

bool GameApp::Step(int& exitCode) {
  if (over_ || (options_.frames >= 0 && parts_->world->frame() >= options_.frames)) return false;
  over_ = !RunOneFrame(NextFrameTime(), exitCode);
  return !over_;
}

int GameApp::End(int exitCode) { return exitCode != kOk ? exitCode : Finish(); }

// What can be checked before SDL starts: the input script, the data folder,
// the log and the trace.
int GameApp::Prepare() {
  std::string error;
  if (!options_.inputFile.empty() && !ScriptedInput::Load(options_.inputFile, script_, &error)) {
    Complain("input " + error);
    return kBadRequest;
  }
  Parts& p = *parts_;
  p.dataDir = options_.dataDir.empty() ? Desktop::DataFolder() : options_.dataDir;
  if (p.dataDir.empty()) {
    // The game is still worth playing: the record lives in memory this run.
    Complain("no data folder for the saved record (give one with --data-dir); nothing is saved in this run");
    p.notices.Post("There is no folder to save your progress in.\nYou can play, but nothing is saved in this run.");
    p.store = std::make_unique<MemoryStore>();
  } else {
    auto files = std::make_unique<FileStore>(p.dataDir);  // creates the folder
    NoticeOverlay* notices = &p.notices;
    files->onNotice = [notices](const std::string& message) { notices->Post(message); };
    p.store = std::move(files);
    if (hooks_.stored) p.store = std::make_unique<StoredAfterWrite>(std::move(p.store), hooks_.stored);
    p.log = LogFile::Install(p.dataDir, &error);
    if (!error.empty()) Log("log: " + error);
  }
  p.settings = DesktopSettings::Load(*p.store);
  // --fullscreen and --windowed are remembered for the runs after this one.
  if (options_.fullscreen && *options_.fullscreen != p.settings.fullscreen) {
    p.settings.fullscreen = *options_.fullscreen;
    p.settings.Save(*p.store);
  }
  if (!options_.trace.empty()) {
    p.trace = TraceWriter::Create(options_.trace, &error);
    if (!p.trace) {
      Complain("--trace " + error);
      return kBadRequest;
    }
  }
  return kOk;
}

int GameApp::StartServices() {
  Parts& p = *parts_;
  QuitSignals::Install();
  if (options_.headless) {
    // SDL reads this when its video starts; a headless run never needs a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  VideoOptions video;
  video.headless = options_.headless;
  video.width = options_.width;
  video.height = options_.height;
  // Nobody holds a pad to a headless run; its input comes from --input.
  video.controllers = !options_.headless;
  video.iconPath = Desktop::GameFolder("assets") + "/sprites/icon.svg";
  if (const std::string root = Desktop::DataRoot(); !root.empty())
    video.controllerMappings = root + "/gamecontrollerdb.txt";
  video.fullscreen = p.settings.fullscreen;
  const KeyBindings& keys = p.settings.keys;
  video.keys = {{keys.jump, Key::Space}, {keys.back, Key::Escape}, {keys.pause, Key::Pause}};
  video.fullscreenKey = keys.fullscreen;
  video.onFullscreenChanged = [&p](bool full) {
    p.settings.fullscreen = full;
    p.settings.Save(*p.store);
  };
  // A window's sprites, rasterised once and kept for the next start; a
  // headless run keeps nothing of its own beside its data folder.
  const std::string cache = options_.headless ? "" : Desktop::CacheFolder();
  if (!cache.empty()) video.spriteCache = cache + "/sprites";
  std::string error;
  p.video = SdlVideo::Create(video, &error);
  if (!p.video) {
    Complain(error + (options_.headless ? "" : " (without a display, run with --headless)"));
    return kFailed;
  }
  // Nobody hears a headless run: the silent device, and no mixer thread to
  // start and to wait for at exit. A window's sound card is opened beside
  // the first frames, which do not wait for it.
  std::unique_ptr<AudioDevice> device;
  if (options_.headless) {
    device = CreateNullAudioDevice();
  } else {
    auto deferred = std::make_unique<DeferredAudioDevice>([] { return OpenAudioOrSilence(); });
    p.deferredAudio = deferred.get();
    device = std::move(deferred);
  }
  p.audio = std::make_unique<MixLevels>(std::move(device), p.settings.musicVolume, p.settings.effectsVolume);
  script_.onPhysicalKey = [](const std::string& name, bool down) { SdlVideo::PostKey(name, down); };
  p.assets = CreateFileAssets(Desktop::GameFolder("assets"));
  p.app = std::make_unique<FixedApplication>(options_.language.value_or(Desktop::PreferredLanguage()));
  if (hooks_.adNetwork) p.ads = hooks_.adNetwork(options_.ads);
  p.net = hooks_.network ? hooks_.network() : std::make_unique<IcmpNetwork>();
  p.gameServices = std::make_unique<LocalGameServices>(*p.store, LocalGameServices::DesktopPlayerName());
  p.gameServices->SetLanguage(hooks_.gameInArabic);
  if (const std::string url = ScoresUrl(options_); !url.empty()) {
    const std::string name = PlayerName(options_);
    p.sharedBoard = std::make_unique<RemoteGameServices>(*p.store, url, name.empty() ? LocalGameServices::DesktopPlayerName() : name,
                                                         ScoresTransportHere());
    p.sharedBoard->SetLanguage(hooks_.gameInArabic);
  }
  p.push = std::make_unique<LocalPush>();

  RegisterAllComponents();
  Services s;
  s.store = p.store.get();
  s.app = p.app.get();
  s.audio = p.audio.get();
  s.ads = p.ads.get();
  s.assets = p.assets.get();
  s.net = p.net.get();
  s.gameServices = p.sharedBoard ? static_cast<GameServices*>(p.sharedBoard.get()) : p.gameServices.get();
  s.push = p.push.get();
  s.notices = &p.notices;
  s.scenesDir = Desktop::GameFolder("scenes");
  // The command line's seed, else a recording's, else a new one.
  const uint64_t seed = options_.seed ? *options_.seed : script_.seed() ? *script_.seed() : FreshSeed();
  p.world = std::make_unique<World>(s, seed);
  if (!options_.recordFile.empty()) {
    p.recorder = InputRecorder::Create(options_.recordFile, seed, RecordingHeader(), &error);
    if (!p.recorder) {
      Complain("--record " + error);
      return kBadRequest;
    }
    p.recorder->Attach(*p.world);
  }
  SdlVideo* v = p.video.get();
  // Nobody sees a headless frame: the screenshot draws the last one itself,
  // so headless runs go at the speed of the game's logic.
  // The first picture the player sees is traced with the steady clock's
  // reading, which a launcher can set against its own (the start's cost).
  if (!options_.headless)
    p.world->onRender = [v, shown = false](World& w) mutable {
      v->Render(w);
      if (shown) return;
      shown = true;
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      TraceEvent("firstFrame", Json{{"steadyNs", std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()}});
    };
  p.world->onSceneLoaded = [this](const std::string&) {
    for (const auto& hook : hooks_.sceneLoaded) hook(*parts_->world);
  };
  return kOk;
}

int GameApp::OpenFirstScene() {
  try {
    parts_->world->LoadSceneNow(options_.scene);
  } catch (const SceneError& e) {
    Complain(e.what());
    return kFailed;
  }
  return kOk;
}

int GameApp::Loop() {
  World& w = *parts_->world;
  int exitCode = kOk;
  if (parts_->app->quitRequested) {  // asked for while the first scene was created
    NoteQuit("application");
    return exitCode;
  }
  while (options_.frames < 0 || w.frame() < options_.frames) {
    if (!RunOneFrame(NextFrameTime(), exitCode)) break;
  }
  return exitCode;
}

// Input, then the frame. False when the run ends here (window closed, a
// quit, a script fault or a broken scene); `exitCode` says how.
bool GameApp::RunOneFrame(float dt, int& exitCode) {
  Parts& p = *parts_;
  World& w = *p.world;
  if (const int signal = QuitSignals::Caught()) {
    NoteQuit("signal " + std::to_string(signal));
    exitCode = QuitSignals::ExitStatus(signal);
    return false;
  }
  w.input().BeginFrame();
  if (!p.video->PollEvents(w)) {
    NoteQuit("window");
    return false;
  }
  if (p.deferredAudio) p.deferredAudio->Poll();
  // Nothing is heard while the player is away; the level pauses itself.
  const bool away = hooks_.away && hooks_.away();
  if (away && !p.away) w.input().FocusLost();
  p.away = away;
  p.audio->SetSuspended(!p.video->focused() || away);
  std::string error;
  if (!script_.Feed(w, w.frame(), &error)) {
    Complain("input " + options_.inputFile + " " + error);
    exitCode = kBadRequest;
    return false;
  }
  if (p.trace) p.trace->SetFrame(w.frame());
  try {
    w.Frame(dt);
  } catch (const SceneError& e) {
    Complain(e.what());
    exitCode = kFailed;
    return false;
  }
  for (const auto& hook : hooks_.afterFrame) hook(w);
  p.notices.Tick(w);
  if (p.sharedBoard)
    p.sharedBoard->Tick(w);
  else
    p.gameServices->Tick(w);
  if (p.app->quitRequested) {
    NoteQuit("application");
    return false;
  }
  if (p.trace) p.trace->SetFrame(w.frame());
  if (p.app->neverSleep != p.neverSleep) {
    p.neverSleep = p.app->neverSleep;
    p.neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
  }
  Pace();
  return true;
}

float GameApp::NextFrameTime() {
  if (options_.headless) return options_.dt;
  Parts& p = *parts_;
  if (options_.dtGiven) {
    p.frameStart = SDL_GetPerformanceCounter();
    return options_.dt;
  }
  const Uint64 now = SDL_GetPerformanceCounter();
  const bool first = p.lastTick == 0;
  const double seconds = first ? 0.0 : static_cast<double>(now - p.lastTick) / SDL_GetPerformanceFrequency();
  p.lastTick = now;
  p.frameStart = now;
  // The world clamps long frames (a dragged window) to 1/3 s.
  return first ? 1.f / kDefaultFrameRate : static_cast<float>(seconds);
}

// Window mode only: waits out the rest of the frame at the target frame rate.
void GameApp::Pace() {
  if (options_.headless) return;
  Parts& p = *parts_;
  if (!pacedHere_) {  // the caller's frames come at their own pace
    p.frameTimes.Add(1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - p.frameStart) /
                     SDL_GetPerformanceFrequency());
    return;
  }
  const int rate = p.app->targetFrameRate > 0 ? p.app->targetFrameRate : kDefaultFrameRate;
  const double period = 1.0 / rate;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - p.frameStart) / SDL_GetPerformanceFrequency();
  p.frameTimes.Add(1000.0 * spent);
  if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
}

// How to play a recording again: the options besides the input that shape
// the run. The data folder must hold the same record as when it was made.
std::string GameApp::RecordingHeader() const {
  std::string h = "dribble recording; play it with: --input FILE --scene " + options_.scene;
  if (options_.headless)
    h += " --headless --dt " + ScriptedInput::CoordinateText(options_.dt);
  else if (options_.dtGiven)
    h += " --dt " + ScriptedInput::CoordinateText(options_.dt);
  if (options_.language) h += *options_.language == SystemLanguage::Arabic ? " --lang ar" : " --lang en";
  h += options_.ads == AdNetworkChoice::Fail ? " --ads fail" : " --ads offline";
  return h;
}

void GameApp::NoteQuit(const std::string& reason) { TraceEvent("quit", Json{{"reason", reason}}); }

int GameApp::Finish() {
  Parts& p = *parts_;
  World& w = *p.world;
  // How fast the frames were drawn; a headless run's frames are not timed,
  // so its trace stays the same from run to run.
  if (!options_.headless) TraceEvent("frames", p.frameTimes.Report());
  if (p.recorder) {
    p.recorder->Detach();
    if (!p.recorder->Close()) {
      Complain("--record " + options_.recordFile + ": the recording could not be written in full");
      return kFailed;
    }
  }
  if (options_.summary) {
    std::cout << RunSummary::Line(RunSummary::Build(w, hooks_.levelReport, hooks_.menuReport)) << std::endl;
    if (!std::cout) {
      Complain("--summary: the summary could not be written to the standard output");
      return kFailed;
    }
  }
  if (!options_.screenshot.empty()) {
    std::string error;
    if (!p.video->SaveScreenshot(w, options_.screenshot, &error)) {
      Complain(error);
      return kFailed;
    }
  }
  // Last, so that every line of the run has been tried.
  if (p.trace) {
    std::string error;
    if (!p.trace->Close(&error)) {
      Complain("--trace " + error);
      return kFailed;
    }
  }
  return kOk;
}

}  // namespace dd
