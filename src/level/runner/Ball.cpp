/*
 * Handles what the ball touches: solid contacts bring the stop at a block, the touch sound and the
 * blast of an enemy, while triggers bring coins. The ball's own tag is read at each contact, so a
 * change of tag takes effect from the next one. Coins are handed to the controller found in Awake,
 * which must therefore exist when the ball is created.
 */
#include "level/runner/Ball.h"

#include "core/SoundManager.h"
#include "level/runner/CoinPickup.h"
#include "level/hazards/Explosion.h"
#include "level/LevelManager.h"
#include "platform/animation.h"
#include "platform/fields.h"

namespace dd {

namespace {
constexpr Vec2 kEnemyBlast{190000.f, 600.f};
constexpr float kEnemyRemoval = 0.2f;
constexpr Vec2 kBallCoinFling{75.f, 450.f};  // the ball flings a coin lower than the runner does
}  // namespace

void Ball::Describe(ClassBuilder<Ball>& c) {
  c.NeedsInWorld<SoundManager>()
      .Field("levelManager", &Ball::levelManager).Field("explotsionPrefabe", &Ball::explotsionPrefabe);
}

void Ball::Awake() {
  GameObject* controller = world().FindWithTag("LevelManager");
  levelManager = controller ? controller->GetComponent<LevelManager>() : nullptr;
}

void Ball::OnCollisionEnter2D(const Collision2D& collision) {
  if (!collision.gameObject) return;
  GameObject& o = *collision.gameObject;
  const bool kicked = gameObject().CompareTag("Ball");
  if (o.CompareTag("Block") && kicked) {
    if (Rigidbody2D* own = gameObject().GetComponent<Rigidbody2D>()) own->SetVelocity({0.f, 0.f});
  }
  // An enemy hit by a kicked ball gives two sounds, this one and then the blast's.
  if (!o.CompareTag("Ground")) SoundManager::instance->PlaySound("TouchBall");
  if (o.CompareTag("enemy") && kicked) BlastEnemy(o, collision.rigidbody);
}

// A kicked ball knocks the enemy out of the run: he freezes, flies off in an
// explosion and is gone a moment later.
void Ball::BlastEnemy(GameObject& enemy, Rigidbody2D* enemyBody) {
  if (Animator* anim = enemy.GetComponent<Animator>()) anim->speed = 0.f;
  if (explotsionPrefabe) {
    GameObject& boom = world().Instantiate(*explotsionPrefabe, transform().position());
    world().Destroy(boom, kExplosionLife);
  }
  SoundManager::instance->PlaySound("Ex");
  // The contact may carry no body, so the enemy's own is tried before the push is given up.
  if (!enemyBody) enemyBody = enemy.GetComponent<Rigidbody2D>();
  if (enemyBody) {
    // Constraints come off before the force, since a frozen axis or rotation would hold him
    // against it.
    enemyBody->SetConstraints(kConstraintsNone);
    enemyBody->AddForce(kEnemyBlast);
  }
  // The delay leaves him 0.2 seconds to be seen flying off.
  world().Destroy(enemy, kEnemyRemoval);
}

void Ball::OnTriggerEnter2D(Collider2D& other) {
  GameObject& o = other.gameObject();
  if (o.CompareTag("Coin")) TakeCoin(o, kBallCoinFling, *levelManager);
}

}  // namespace dd
