#include "engine/render/sdl_video.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>

#include "engine/input/sdl_controller.h"
#include "engine/render/sdl_image.h"
#include "engine/render/sdl_scene_drawer.h"
#include "engine/render/sprite_disk_cache.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace dd {

namespace {
constexpr float kNarrowestAspect = 4.f / 3.f;
constexpr float kWidestAspect = 21.f / 9.f;
constexpr int kIconSize = 64;
constexpr long kHeadlessPumpEvery = 8;  // frames

// The keyboard as it is before the player binds keys of his own.
std::map<SDL_Scancode, Key> DefaultKeys() {
  return {{SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_SPACE, Key::Space},
          {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_KP_ENTER, Key::Return}, {SDL_SCANCODE_LEFT, Key::Left},
          {SDL_SCANCODE_RIGHT, Key::Right},   {SDL_SCANCODE_UP, Key::Up},           {SDL_SCANCODE_DOWN, Key::Down},
          {SDL_SCANCODE_P, Key::Pause},       {SDL_SCANCODE_PAUSE, Key::Pause}};
}

std::map<SDL_Scancode, Key> BoundKeys(const std::vector<std::pair<std::string, Key>>& bindings) {
  std::map<SDL_Scancode, Key> keys = DefaultKeys();
  for (const auto& [name, key] : bindings) {
    const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) continue;
    for (auto it = keys.begin(); it != keys.end();) {
      const bool phoneBack = it->first == SDL_SCANCODE_AC_BACK;
      it = it->second == key && !phoneBack ? keys.erase(it) : std::next(it);
    }
  }
  for (const auto& [name, key] : bindings) {
    const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    if (sc != SDL_SCANCODE_UNKNOWN) keys[sc] = key;
  }
  return keys;
}

void SetIcon(SDL_Window* window, const std::string& path) {
  if (path.empty()) return;
  size_t size = 0;
  void* bytes = SDL_LoadFile(path.c_str(), &size);
  if (!bytes) return;  // the window manager's own icon then
  const std::string text(static_cast<const char*>(bytes), size);
  SDL_free(bytes);
  // Kept with the sprites, under the size it is drawn at.
  const std::string key = "icon " + std::to_string(kIconSize) + "\n" + text;
  SDL_Surface* icon = SpriteDiskCache::Load(path, key);
  if (!icon) {
    const SdlImage* image = SdlImage::Get();
    SDL_RWops* rw = image ? SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())) : nullptr;
    SDL_Surface* drawn = rw ? image->LoadSizedSVG_RW(rw, kIconSize, kIconSize) : nullptr;
    if (rw) SDL_RWclose(rw);
    icon = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    if (icon) SpriteDiskCache::Store(path, key, icon);
  }
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// With no display to reach, SDL settles on a video driver that shows
// nothing (offscreen, dummy): the game would run where no one sees it. Only a
// player who names that driver himself gets it.
bool DrawsNowhere() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return true;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !asked || name != asked;
}
}  // namespace

// Phones run from tall 4:3 tablets to 21:9 phones; anything beyond gets bars
// so the level never shows more (or less) than the game was laid out for.
GameArea ComputeGameArea(int drawableWidth, int drawableHeight) {
  GameArea a{0, 0, std::max(drawableWidth, 1), std::max(drawableHeight, 1)};
  const float aspect = static_cast<float>(a.width) / static_cast<float>(a.height);
  if (aspect > kWidestAspect) {
    const int w = std::max(1, static_cast<int>(std::lround(a.height * kWidestAspect)));
    a.x = (a.width - w) / 2;
    a.width = w;
  } else if (aspect < kNarrowestAspect) {
    const int h = std::max(1, static_cast<int>(std::lround(a.width / kNarrowestAspect)));
    a.y = (a.height - h) / 2;
    a.height = h;
  }
  return a;
}

struct SdlVideo::Impl {
  bool videoUp = false, ttfUp = false;
  SDL_Window* window = nullptr;
  SDL_Surface* offscreen = nullptr;  // headless target, made on the first Render
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlSceneDrawer> drawer;

  // The screenshot's own software renderer, remade when the size changes.
  SDL_Surface* shotSurface = nullptr;
  SDL_Renderer* shotRenderer = nullptr;
  std::unique_ptr<SdlSceneDrawer> shotDrawer;

  // Touch fingers by SDL id, numbered for the game in the order they went down.
  std::map<SDL_FingerID, int> fingers;
  int nextFinger = 0;
  bool pointerIsFinger = false;
  SDL_FingerID pointerFinger = 0;

  bool controllersUp = false;
  std::unique_ptr<SdlControllers> controllers;
  std::map<SDL_Scancode, Key> keys = DefaultKeys();
  SDL_Scancode fullscreenKey = SDL_SCANCODE_F11;
  std::function<void(bool)> onFullscreenChanged;
  // The window's place and size before it went fullscreen, given back on the
  // way out: without a window manager SDL keeps the screen's size as the
  // window's, and the frame would be drawn for the screen into the window.
  SDL_Rect windowed{0, 0, 0, 0};
  bool focused = true;
  long headlessPolls = 0;
  int headlessWidth = 1280, headlessHeight = 720;  // the headless picture

  // The next event queued for the game. In a window, or with pads, SDL's
  // sources are pumped for every one. With no window and no pads nothing arrives but
  // a quit: one posted to the queue (read at once) or a Ctrl-C or kill, which
  // SDL only turns into a quit when pumped. Pumping cost more than the rest
  // of the app's own frame together, so a headless run pumps once every
  // kHeadlessPumpEvery frames and a signal ends it that many frames later at
  // most; posted events are read on the frame they were posted.
  bool NextEvent(SDL_Event& e, bool quiet) {
    if (!quiet) return SDL_PollEvent(&e) != 0;
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  }
  void PumpHeadless() {
    if (headlessPolls++ % kHeadlessPumpEvery == 0) SDL_PumpEvents();
  }

  ~Impl() {
    controllers.reset();
    if (controllersUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    ReleaseShot();
    drawer.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (offscreen) SDL_FreeSurface(offscreen);
    if (window) SDL_DestroyWindow(window);
    if (ttfUp) TTF_Quit();
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Fullscreen at the desktop's own resolution, and back.
  void SetFullscreen(bool full) {
    if (!window) return;
    const bool now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full == now) return;
    if (full) {
      SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
      SDL_GetWindowSize(window, &windowed.w, &windowed.h);
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    SDL_SetWindowFullscreen(window, 0);
    if (windowed.w > 0 && windowed.h > 0) {
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
    // The renderer follows the window's size on its next event; the frame
    // drawn before that must already fit.
    SDL_RenderSetViewport(renderer, nullptr);
  }

  void ToggleFullscreen() {
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    SetFullscreen(full);
    if (onFullscreenChanged) onFullscreenChanged(full);
  }

  // The headless target, made when a headless frame is first drawn.
  bool MakeOffscreen() {
    if (!offscreen) offscreen = SDL_CreateRGBSurfaceWithFormat(0, headlessWidth, headlessHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (offscreen && !renderer) renderer = SDL_CreateSoftwareRenderer(offscreen);
    if (renderer) drawer = std::make_unique<SdlSceneDrawer>(renderer);
    return drawer != nullptr;
  }

  void ReleaseShot() {
    shotDrawer.reset();
    if (shotRenderer) SDL_DestroyRenderer(shotRenderer);
    if (shotSurface) SDL_FreeSurface(shotSurface);
    shotRenderer = nullptr;
    shotSurface = nullptr;
  }

  GameArea Area() const {
    int w = headlessWidth, h = headlessHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return ComputeGameArea(w, h);
  }

  // A window position (SDL's screen coordinates, y down) in game-area pixels, y up.
  Vec2 FromWindow(float wx, float wy) const {
    float sx = 1.f, sy = 1.f;
    if (window) {
      int ww = 0, wh = 0, pw = 0, ph = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GetRendererOutputSize(renderer, &pw, &ph);
      if (ww > 0 && wh > 0) {
        sx = static_cast<float>(pw) / static_cast<float>(ww);
        sy = static_cast<float>(ph) / static_cast<float>(wh);
      }
    }
    return FromPixels(wx * sx, wy * sy);
  }

  Vec2 FromPixels(float px, float py) const {
    const GameArea a = Area();
    return {px - static_cast<float>(a.x), static_cast<float>(a.height) - (py - static_cast<float>(a.y))};
  }

  // Finger positions come as shares of the window.
  Vec2 FromFinger(float fx, float fy) const {
    int pw = headlessWidth, ph = headlessHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &pw, &ph);
    return FromPixels(fx * static_cast<float>(pw), fy * static_cast<float>(ph));
  }

  void OnFinger(const SDL_TouchFingerEvent& e, Input& in) {
    const Vec2 p = FromFinger(e.x, e.y);
    if (e.type == SDL_FINGERDOWN) {
      const int id = nextFinger++;
      fingers[e.fingerId] = id;
      in.TouchBegin(id, p);
      if (!pointerIsFinger) {
        pointerIsFinger = true;
        pointerFinger = e.fingerId;
        in.PointerDown(p);
      }
      return;
    }
    auto it = fingers.find(e.fingerId);
    if (it == fingers.end()) return;
    const bool isPointer = pointerIsFinger && pointerFinger == e.fingerId;
    if (e.type == SDL_FINGERMOTION) {
      in.TouchMove(it->second, p);
      if (isPointer) in.PointerMove(p);
    } else {
      in.TouchEnd(it->second, p);
      fingers.erase(it);
      if (isPointer) {
        pointerIsFinger = false;
        in.PointerUp(p);
      }
    }
  }
};

SdlVideo::SdlVideo() : impl_(std::make_unique<Impl>()) {}
SdlVideo::~SdlVideo() = default;

std::unique_ptr<SdlVideo> SdlVideo::Create(const VideoOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return std::unique_ptr<SdlVideo>();
  };
  std::unique_ptr<SdlVideo> v(new SdlVideo());
  Impl& m = *v->impl_;
  v->headless_ = options.headless;
  m.headlessWidth = std::max(options.width, 1);
  m.headlessHeight = std::max(options.height, 1);
  if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // SDL sends copies one by one when a renderer is named (SDL_RENDER_DRIVER),
  // in case the program draws with the graphics API itself; the game never
  // does, so its copies are batched and runs of them sent as one draw.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // The game reads touches itself; a touch must not also arrive as a mouse press.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SpriteDiskCache::SetFolder(options.spriteCache);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
  m.videoUp = true;
  if (!options.headless && DrawsNowhere()) {
    if (error) *error = "no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY reach none)";
    return nullptr;
  }
  if (TTF_Init() != 0) return fail("cannot start SDL_ttf");
  m.ttfUp = true;

  // Headless, nothing is drawn unless a screenshot is asked for, and the
  // screenshot makes its own picture: no target until the first Render.
  if (!options.headless) {
    // The renderer draws the game's copies in order and never tests depth:
    // a depth buffer would only make a software GL driver slower.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window) return fail("cannot open a window");
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    m.renderer = SDL_CreateRenderer(m.window, -1, flags);
    if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.renderer) return fail("cannot make a renderer");
    SetIcon(m.window, options.iconPath);
    m.drawer = std::make_unique<SdlSceneDrawer>(m.renderer);
    if (options.fullscreen) m.SetFullscreen(true);
  }
  m.keys = BoundKeys(options.keys);
  const SDL_Scancode full = SDL_GetScancodeFromName(options.fullscreenKey.c_str());
  if (full != SDL_SCANCODE_UNKNOWN) m.fullscreenKey = full;
  m.onFullscreenChanged = options.onFullscreenChanged;
  // Pads already plugged in arrive as "added" events too. Without the
  // subsystem the game simply sees no pads.
  m.controllersUp = options.controllers && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (m.controllersUp && !options.controllerMappings.empty()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(options.controllerMappings, ec)) {
      const int added = SDL_GameControllerAddMappingsFromFile(options.controllerMappings.c_str());
      if (added < 0)
        Log("controllers: " + options.controllerMappings + " cannot be read (" + SDL_GetError() + ")");
      else
        Log("controllers: " + std::to_string(added) + " mappings from " + options.controllerMappings);
    }
  }
  m.controllers = std::make_unique<SdlControllers>();
  return v;
}

bool SdlVideo::focused() const { return impl_->focused; }

bool SdlVideo::PostKey(const std::string& sdlKeyName, bool down) {
  const SDL_Scancode sc = SDL_GetScancodeFromName(sdlKeyName.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  return SDL_PushEvent(&e) == 1;
}

bool SdlVideo::PollEvents(World& w) {
  Impl& m = *impl_;
  Input& in = w.input();
  bool open = true;
  const bool quiet = headless_ && !m.controllersUp;
  if (quiet) m.PumpHeadless();
  SDL_Event e;
  while (m.NextEvent(e, quiet)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          m.focused = false;
          in.FocusLost();
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) m.focused = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        m.focused = false;
        in.FocusLost();
        break;
      case SDL_APP_DIDENTERFOREGROUND: m.focused = true; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.keysym.scancode == m.fullscreenKey) {
          if (e.type == SDL_KEYDOWN && !e.key.repeat) m.ToggleFullscreen();
          break;
        }
        const auto bound = m.keys.find(e.key.keysym.scancode);
        if (bound == m.keys.end()) break;
        if (e.type == SDL_KEYDOWN)
          in.KeyDown(bound->second);
        else
          in.KeyUp(bound->second);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
          in.PointerDown(m.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        else
          in.PointerUp(m.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || m.pointerIsFinger) break;
        in.PointerMove(m.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: m.OnFinger(e.tfinger, in); break;
      default: m.controllers->Handle(e, w); break;
    }
  }
  const GameArea a = m.Area();
  w.screen() = {a.width, a.height};
  return open;
}

void SdlVideo::Render(World& w) {
  Impl& m = *impl_;
  if (!m.drawer && !m.MakeOffscreen()) return;
  const GameArea a = m.Area();
  w.screen() = {a.width, a.height};
  m.drawer->Draw(w, a);
  SDL_RenderPresent(m.renderer);
}

bool SdlVideo::SaveScreenshot(World& w, const std::string& pngPath, std::string* error) {
  Impl& m = *impl_;
  if (m.window && m.renderer) return SaveWindowPicture(w, pngPath, error);
  const int width = std::max(1, w.screen().width), height = std::max(1, w.screen().height);
  if (!m.shotSurface || m.shotSurface->w != width || m.shotSurface->h != height) {
    m.ReleaseShot();
    m.shotSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m.shotSurface) m.shotRenderer = SDL_CreateSoftwareRenderer(m.shotSurface);
    if (!m.shotRenderer) {
      if (error) *error = std::string("cannot make the screenshot renderer: ") + SDL_GetError();
      m.ReleaseShot();
      return false;
    }
    m.shotDrawer = std::make_unique<SdlSceneDrawer>(m.shotRenderer);
  }
  m.shotDrawer->Draw(w, GameArea{0, 0, width, height});
  SDL_RenderPresent(m.shotRenderer);
  const SdlImage* image = SdlImage::Get();
  if (!image || image->SavePNG(m.shotSurface, pngPath.c_str()) != 0) {
    if (error) *error = "cannot write " + pngPath + ": " + SDL_GetError();
    return false;
  }
  return true;
}

bool SdlVideo::SaveWindowPicture(World& w, const std::string& pngPath, std::string* error) {
  Impl& m = *impl_;
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(m.renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
    if (error) *error = std::string("cannot read the window's size: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) {
    if (error) *error = std::string("cannot make the screenshot: ") + SDL_GetError();
    return false;
  }
  // What was presented is gone from the back buffer: the same state drawn
  // again gives the same picture, read before it is shown.
  const GameArea a = m.Area();
  w.screen() = {a.width, a.height};
  m.drawer->Draw(w, a);
  bool ok = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) == 0;
  if (!ok && error) *error = std::string("cannot read the window's picture: ") + SDL_GetError();
  const SdlImage* image = ok ? SdlImage::Get() : nullptr;
  if (ok && (!image || image->SavePNG(picture, pngPath.c_str()) != 0)) {
    if (error) *error = "cannot write " + pngPath + ": " + SDL_GetError();
    ok = false;
  }
  SDL_FreeSurface(picture);
  SDL_RenderPresent(m.renderer);
  return ok;
}

}  // namespace dd
