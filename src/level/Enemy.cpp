#include "level/Enemy.h"

#include "platform/fields.h"

namespace dd {

namespace {
constexpr float kRunFactor = -100.f;  // he runs towards -x
// The runner's gravity rule: floaty near the ground, heavy above.
constexpr float kGravityHeight = 18.f;
constexpr float kLowGravity = 3.2f;
constexpr float kHighGravity = 10.f;
constexpr float kBeatenSpeed = 3.f;
constexpr float kBeatenLife = 2.f;
}  // namespace

void Enemy::Describe(ClassBuilder<Enemy>& c) {
  c.Field("rigidbody", &Enemy::rigidbody).Field("speed", &Enemy::speed).Field("animator", &Enemy::animator);
}

void Enemy::Start() {
  rigidbody = gameObject().GetComponent<Rigidbody2D>();
  animator = gameObject().GetComponent<Animator>();
}

void Enemy::FixedUpdate() { Run(); }

void Enemy::Run() {
  const float dt = world().time().fixedDeltaTime;
  const float vx = (speed * kRunFactor) * dt;
  rigidbody->SetVelocity({vx, rigidbody->velocity().y});
  rigidbody->SetGravityScale(transform().position().y < kGravityHeight ? kLowGravity : kHighGravity);
  animator->speed = 1.f;
}

// Told apart by name: only the runner's own body beats him, not his foot,
// his head or anything else tagged like him.
void Enemy::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject().name() != "Player") return;
  speed = kBeatenSpeed;
  animator->SetTrigger("IsShot");
  world().Destroy(gameObject(), kBeatenLife);
}

}  // namespace dd
