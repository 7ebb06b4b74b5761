#pragma once
// Draws one frame of a world into an SDL renderer: the bars around the game
// area, the main camera's background and sprites, then the canvases. Owns the
// texture caches of that renderer. Main thread only; must die before the
// renderer it was made for.
#include <SDL.h>

#include "engine/sdl_sprite_cache.h"
#include "engine/sdl_text_cache.h"
#include "engine/sdl_video.h"

namespace dd {

class World;
class Camera;

class SdlSceneDrawer {
 public:
  explicit SdlSceneDrawer(SDL_Renderer* renderer) : renderer_(renderer), sprites_(renderer), texts_(renderer) {}

  // Draws into the renderer's whole target with the game in `area` (whose
  // size is w.screen()). Does not present.
  void Draw(World& w, const GameArea& area);

 private:
  void DrawSprites(World& w, const Camera& camera);
  void DrawCanvases(World& w);

  SDL_Renderer* renderer_;
  SdlSpriteCache sprites_;
  SdlTextCache texts_;
  int areaHeight_ = 0;
};

}  // namespace dd
