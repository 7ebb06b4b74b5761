#pragma once
// The game's screen: the SDL window (or, headless, an offscreen surface made
// on the first Render), its renderer, and the translation of SDL events into
// the world's input.
//
// One SdlVideo per process, created and used on the main thread only. It owns
// SDL's video subsystem and SDL_ttf for its lifetime; SDL_image is opened
// with the first picture made (see SdlImage).
//
// The game area: a window whose aspect lies between 4:3 and 21:9 is all game
// area; a narrower one gets bars above and below, a wider one bars at the
// sides, and the game area keeps the nearest allowed aspect. World::screen()
// always holds the game area's size in pixels, and every input position is in
// game-area pixels with the origin at its bottom left, y up.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace dd {

class World;

struct VideoOptions {
  bool headless = false;  // SDL's dummy video driver; a software renderer on an offscreen surface when drawn
  int width = 1280;       // window size in screen coordinates; headless, the surface's pixels
  int height = 720;
  std::string title = "Dribble Dash";
  std::string iconPath;  // an SVG drawn as the window's icon; none: the desktop's default
  // Where vector art rasterised on earlier runs is kept (see SpriteDiskCache); empty: nowhere.
  std::string spriteCache;
  bool vsync = true;
  // Game controllers: SDL's joystick subsystem, its device scan and its thread.
  bool controllers = true;
  // More pad mappings (SDL's gamecontrollerdb.txt format), read when the pads
  // start if the file is there; without it SDL's own mappings serve.
  std::string controllerMappings;
  bool fullscreen = false;  // the window opens fullscreen at the desktop's resolution
  // The physical keys, by SDL key name ("W"), that press game keys: a game
  // key bound here answers that key instead of its defaults (Space jumps,
  // Escape is Back, P pauses). The phone's Back key stays Back.
  std::vector<std::pair<std::string, Key>> keys;
  std::string fullscreenKey = "F11";
  // Told (main thread, from PollEvents) each time the player switches.
  std::function<void(bool fullscreen)> onFullscreenChanged;
};

// Where the game area lies in a drawable of the given pixel size.
struct GameArea {
  int x = 0, y = 0;  // top left, in drawable pixels (SDL's y down)
  int width = 0, height = 0;
};
GameArea ComputeGameArea(int drawableWidth, int drawableHeight);

class SdlVideo {
 public:
  // nullptr and `error` set when SDL cannot open a window or renderer.
  static std::unique_ptr<SdlVideo> Create(const VideoOptions& options, std::string* error);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Drains SDL's event queue into w.input() (the caller calls
  // Input::BeginFrame first) and keeps w.screen() at the game area's size.
  // Game controllers (see SdlControllers) feed the same input; F11 toggles
  // fullscreen; a lost focus is reported as Input::focusLost.
  // Returns false when the window was closed or SDL asked to quit.
  bool PollEvents(World& w);

  // Draws the main camera's view, then the canvases, and presents. Meant as
  // World::onRender. Headless it draws into the offscreen surface, which only
  // costs time: a headless run may leave it out, as screenshots draw anew.
  void Render(World& w);

  // Draws the current state and writes it as PNG. Headless, a software
  // renderer draws it the size of w.screen(); in a window it is the window's
  // own picture, read back from its renderer (bars and all), so a screenshot
  // shows what the player's graphics driver drew.
  bool SaveScreenshot(World& w, const std::string& pngPath, std::string* error);

  // Queues a press (or release) of the physical key SDL names `sdlKeyName`,
  // read by the next PollEvents as if it came from the keyboard: it goes
  // through the key bindings. False for a name SDL does not know.
  static bool PostKey(const std::string& sdlKeyName, bool down);

  bool headless() const { return headless_; }
  // Whether the window has the player's attention: false from a lost focus
  // (or the app sent to the background) until the focus comes back.
  bool focused() const;

 private:
  bool SaveWindowPicture(World& w, const std::string& pngPath, std::string* error);
  struct Impl;
  SdlVideo();
  std::unique_ptr<Impl> impl_;
  bool headless_ = false;
};

}  // namespace dd
