#include "level/hazards/Enemy.h"

#include "level/runner/RunnerMotion.h"

#include "platform/fields.h"

namespace dd {

namespace {
constexpr float kBeatenSpeed = 3.f;
constexpr float kBeatenLife = 2.f;
}  // namespace

void Enemy::Describe(ClassBuilder<Enemy>& c) {
  c.Base<Hazard>()
      .Field("rigidbody", &Enemy::rigidbody).Field("speed", &Enemy::speed).Field("animator", &Enemy::animator);
}

void Enemy::Start() {
  rigidbody = gameObject().GetComponent<Rigidbody2D>();
  animator = gameObject().GetComponent<Animator>();
}

void Enemy::FixedUpdate() { Run(); }

// He runs towards the runner, against the run's direction.
void Enemy::Run() {
  RunStep(*rigidbody, transform(), speed, Heading::Left, world().time().fixedDeltaTime);
  animator->speed = 1.f;
}

// His run, as RunStep sets it each fixed step.
float Enemy::ComingSpeed() const { return -speed * kRunFactor * world().time().fixedDeltaTime; }

// Told apart by name: only the runner's own body beats him, not his foot,
// his head or anything else tagged like him.
void Enemy::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject().name() != "Player") return;
  speed = kBeatenSpeed;
  animator->SetTrigger("IsShot");
  world().Destroy(gameObject(), kBeatenLife);
}

}  // namespace dd
