#pragma once
// What the game draws: sprites in the world, seen by an orthographic camera
// looking along +z. Assets are named; the names map to files of the assets
// folder (sprites/<name>.svgz, .svg or .png, fonts/<name>.ttf, sounds/<name>.ogg
// or .wav).
#include <memory>
#include <string>

#include "scene.h"

namespace dd {

struct Sprite {
  std::string name;
  std::string path;
  int pixelWidth = 0;
  int pixelHeight = 0;
  float pixelsPerUnit = 100.f;
};

struct Font {
  std::string name;
  std::string path;
};

struct AudioClip;

// Named assets, loaded once and kept for the process. Main thread only.
// An asset that cannot be found is an error naming it (a scene fault).
class Assets {
 public:
  virtual ~Assets() = default;
  virtual const Sprite* GetSprite(const std::string& name) = 0;  // nullptr when missing
  virtual const Font* GetFont(const std::string& name) = 0;
  virtual const AudioClip* GetClip(const std::string& name) = 0;
  virtual std::string root() const = 0;
};

std::unique_ptr<Assets> CreateFileAssets(const std::string& assetsDir);

class SpriteRenderer : public Component {
  DD_COMPONENT(SpriteRenderer)
 public:
  const Sprite* sprite = nullptr;
  Color color;
  Vec2 size{1, 1};  // in world units
  bool flipX = false;
  int sortingOrder = 0;  // drawn in this order first, then farther depth first
  // The material's main texture offset, in whole textures (x across, y up):
  // the picture is drawn wrapped around, so a growing offset scrolls it.
  Vec2 textureOffset;
  Vec2 tiling{1, 1};     // repeats of the texture across the sprite
};

class Camera : public Component {
  DD_COMPONENT(Camera)
 public:
  float orthographicSize = 30.f;  // half the view height, in world units
  Color backgroundColor{0.3f, 0.6f, 0.9f, 1.f};
  Vec3 shakeOffset;  // added to the view by camera effects

  // The camera tagged "MainCamera", else the first enabled camera; nullptr if none.
  static Camera* main(World& world);
  // Screen pixels (origin bottom left, y up) with z the distance along the
  // view axis, to a world point.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  float unitsPerPixel() const;

 private:
  static Camera* Find(World& world);
};

}  // namespace dd
