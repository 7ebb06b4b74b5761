/*
 * Turns a kicked fireball's contact with a block into a blast: the fireball stops, a sound and, if
 * a prefab is set, a short-lived picture mark the spot, and the block is destroyed.
 */
#include "level/hazards/FireBall.h"

#include "core/SoundManager.h"
#include "level/hazards/Explosion.h"
#include "platform/fields.h"

namespace dd {

void FireBall::Describe(ClassBuilder<FireBall>& c) {
  c.NeedsInWorld<SoundManager>().Field("explotsionPrefabe", &FireBall::explotsionPrefabe);
}

void FireBall::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* o = collision.gameObject;
  // While the object's tag is anything but "Ball", a block it touches stays whole.
  if (!o || !o->CompareTag("Block") || !gameObject().CompareTag("Ball")) return;
  if (Rigidbody2D* own = gameObject().GetComponent<Rigidbody2D>()) own->SetVelocity({0.f, 0.f});
  GameObject* boom = explotsionPrefabe ? &world().Instantiate(*explotsionPrefabe) : nullptr;
  SoundManager::instance->PlaySound("Ex");
  if (boom) {
    boom->transform().SetPosition(transform().position());
    world().Destroy(*boom, kExplosionLife);
  }
  world().Destroy(*o);
}

}  // namespace dd
