#include "level/hazards/barrelFire.h"

#include "platform/fields.h"

#include "core/SoundManager.h"
#include "level/hazards/Explosion.h"
#include "level/LevelManager.h"

namespace dd {

namespace {
constexpr Vec2 kKnockBack{-5000.f, 5000.f};  // back and up

// The knock-back goes to the other body, when it has one.
void KnockBack(const Collision2D& c) {
  if (c.rigidbody) c.rigidbody->AddForce(kKnockBack);
}
}  // namespace

void barrelFire::Describe(ClassBuilder<barrelFire>& c) {
  c.Base<Hazard>()
      .NeedsInWorld<SoundManager>()
      .Field("explotsionPrefabe", &barrelFire::explotsionPrefabe)
      .Field("levelManager", &barrelFire::levelManager)
      .Field("player", &barrelFire::player);
}

void barrelFire::Start() {
  levelManager = world().FindWithTag("LevelManager");
  player = world().FindWithTag("Player");
}

// Three tests, each on its own and in this order. A runner who hits a barrel
// tagged "barrelFire" sets off both of the last two: two blasts, two losses
// and two pushes when he is within the blast.
void barrelFire::OnCollisionEnter2D(const Collision2D& collision) {
  if (!collision.gameObject) return;
  const GameObject& o = *collision.gameObject;

  if (o.CompareTag("Ball") && collision.rigidbody) collision.rigidbody->SetVelocity({0.f, 0.f});

  if (o.CompareTag("Player")) {
    Explosion();
    Lose();
    KnockBack(collision);
  } else if (o.CompareTag("Ball") || o.CompareTag("ReadyBall")) {
    Explosion();
    if (RunnerInBlast()) Lose();
  }

  if (gameObject().CompareTag("barrelFire") && (o.CompareTag("Ground") || o.CompareTag("Player"))) {
    Explosion();
    if (RunnerInBlast()) {
      KnockBack(collision);
      Lose();
    }
  }
}

// The barrel goes at the end of the frame, so its place can still be read
// by the rest of the contact rule.
void barrelFire::Explosion() {
  if (explotsionPrefabe) {
    GameObject& boom = world().Instantiate(*explotsionPrefabe, transform().position());
    world().Destroy(boom, kExplosionLife);
  }
  SoundManager::instance->PlaySound("Ex");
  world().Destroy(gameObject());
}

bool barrelFire::RunnerInBlast() const {
  return player && PlanarDistance(player->transform().position(), transform().position()) < blast;
}

void barrelFire::Lose() const {
  if (!levelManager) return;
  if (LevelManager* lm = levelManager->GetComponent<LevelManager>()) lm->Lose();
}

}  // namespace dd
