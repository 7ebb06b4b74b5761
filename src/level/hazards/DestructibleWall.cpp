/*
 * Breaks the wall when something tagged "ReadyBall" hits it, leaving timed copies of the two
 * prefabs in its place; any other contact changes nothing.
 */
#include "level/hazards/DestructibleWall.h"

#include "platform/fields.h"

namespace dd {

namespace {
constexpr float kPiecesLife = 0.5f;
constexpr float kWallExplosionLife = 1.5f;
}  // namespace

void DestructibleWall::Describe(ClassBuilder<DestructibleWall>& c) {
  c.Base<Hazard>()
      .Field("DestructibleWallPrefab", &DestructibleWall::DestructibleWallPrefab)
      .Field("ExplotionPrefab", &DestructibleWall::ExplotionPrefab);
}

void DestructibleWall::OnCollisionEnter2D(const Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("ReadyBall")) return;
  const Vec3 at = transform().position();
  // Either prefab may be unset. The copies are not parented to the wall, so they stay for their
  // own 0.5 and 1.5 seconds after it goes.
  if (DestructibleWallPrefab) world().Destroy(world().Instantiate(*DestructibleWallPrefab, at, Quat{}), kPiecesLife);
  if (ExplotionPrefab) world().Destroy(world().Instantiate(*ExplotionPrefab, at, Quat{}), kWallExplosionLife);
  world().Destroy(gameObject());
}

}  // namespace dd
