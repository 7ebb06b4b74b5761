/*
 * Answers a "FinishWorld" trigger by shifting its parent, which takes the trigger along for the
 * next pass.
 */
#include "level/world/WorldCreator.h"

#include "platform/fields.h"

namespace dd {

namespace {
// Must match the segments' total length, or gaps or overlaps appear; a segment at 100 goes to
// 2320.
constexpr float kWorldLength = 2220.f;  // all the segments end to end
}  // namespace

void WorldCreator::Describe(ClassBuilder<WorldCreator>&) {}

void WorldCreator::OnTriggerEnter2D(Collider2D& other) {
  if (!other.gameObject().CompareTag("FinishWorld")) return;
  Transform* segment = other.transform().parent();
  if (!segment) return;
  const Vec3 p = segment->position();
  segment->SetPosition({p.x + kWorldLength, p.y, p.z});
}

}  // namespace dd
