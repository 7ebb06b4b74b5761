#include "platform/fields.h"
#include "platform/render.h"

namespace dd {

void Camera::Describe(ClassBuilder<Camera>& c) {
  c.Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("shakeOffset", &Camera::shakeOffset);
}

namespace {
// The object's first camera that is on, looked up without building a list:
// the autoplayer asks for the main camera many times a frame.
Camera* FirstCameraOn(const GameObject& o) {
  for (const auto& k : o.components())
    if (auto* c = ComponentCast<Camera>(k.get()); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}
}  // namespace

// Asked many times a frame (the autoplayer's aiming), so the last answer is
// kept while nothing it depends on has changed: which objects and components
// there are and their tags, which are on, and who sits below whom.
Camera* Camera::main(World& world) {
  World::CameraMemo& memo = world.mainCamera_;
  const uint64_t hierarchy = Transform::hierarchyVersion();
  if (memo.layout == world.layout_ && memo.presence == world.presence_ && memo.hierarchy == hierarchy)
    return memo.camera;
  memo = {Find(world), world.layout_, world.presence_, hierarchy};
  return memo.camera;
}

Camera* Camera::Find(World& world) {
  static const std::string kTag = "MainCamera";
  if (GameObject* tagged = world.FindWithTag(kTag))
    if (Camera* c = FirstCameraOn(*tagged)) return c;
  for (GameObject* o : world.Objects())
    if (Camera* c = FirstCameraOn(*o)) return c;
  return nullptr;
}

// The view is centred on the camera (plus its shake); the height of the game
// area always shows 2 * orthographicSize units, so wider screens see more to
// the sides.
float Camera::unitsPerPixel() const {
  const ScreenSize& s = world().screen();
  return s.height > 0 ? 2.f * orthographicSize / static_cast<float>(s.height) : 0.f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const ScreenSize& s = world().screen();
  const Vec3 eye = transform().position() + shakeOffset;
  const float upp = unitsPerPixel();
  return {eye.x + (screen.x - 0.5f * static_cast<float>(s.width)) * upp,
          eye.y + (screen.y - 0.5f * static_cast<float>(s.height)) * upp, eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  const ScreenSize& s = world().screen();
  const Vec3 eye = transform().position() + shakeOffset;
  const float upp = unitsPerPixel();
  if (upp <= 0.f) return {0.f, 0.f, p.z - eye.z};
  return {(p.x - eye.x) / upp + 0.5f * static_cast<float>(s.width),
          (p.y - eye.y) / upp + 0.5f * static_cast<float>(s.height), p.z - eye.z};
}

}  // namespace dd
