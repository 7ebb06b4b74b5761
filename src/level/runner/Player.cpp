/*
 * Drives the runner on two clocks: each fixed step sets his running speed, and each frame checks
 * whether something holds him back. Contacts arm the jump, take coins and end the run on an enemy;
 * the jump button spends the armed jump and may push the ball as well. A kick only passes through
 * to the foot. Start has to come first, since the later steps use the body, animator and level
 * controller it looks up.
 */
#include "level/runner/Player.h"

#include <cstdlib>

#include "core/Coins.h"
#include "core/Shown.h"
#include "core/SoundManager.h"
#include "level/runner/CoinPickup.h"
#include "level/runner/Foot.h"
#include "level/LevelManager.h"
#include "level/runner/RunnerMotion.h"
#include "level/hud/Swipe.h"
#include "platform/fields.h"

namespace dd {

namespace {
constexpr float kStallSpeed = 5.f;
constexpr double kStallTime = 0.2;
constexpr float kJumpAnimTime = 0.6f;
constexpr float kNearNudge = 8.f;
constexpr float kFarNudge = 10.f;
constexpr Vec2 kNearNudgeForce{1400.f, 2900.f};
constexpr Vec2 kNearNudgeSuperForce{1400.f, 3100.f};
constexpr Vec2 kFarNudgeForce{650.f, 0.f};
constexpr Vec2 kCoinFling{75.f, 550.f};
}  // namespace

void Player::Describe(ClassBuilder<Player>& c) {
  // The runner moves by his own body and shows by his own animator.
  c.Needs<Rigidbody2D>()
      .Needs<Animator>()
      .NeedsInWorld<SoundManager>()
      .Field("rigidbody", &Player::rigidbody)
      .Field("speed", &Player::speed)
      .Field("foot", &Player::foot).Required().Carrying<Foot>()
      .Field("swipe", &Player::swipe)
      .Field("Ball", &Player::Ball)
      .Field("levelManager", &Player::levelManager)
      .Field("isJumb", &Player::isJumb)
      .Field("JumpForce", &Player::JumpForce)
      .Field("SpeedTimer", &Player::SpeedTimer)
      .Field("animator", &Player::animator)
      .Method("JumpOnclick", &Player::JumpOnclick)
      .Method("AnimJumpCancel", &Player::AnimJumpCancel)
      .Method("Shoot", &Player::Shoot);
}

// Overwrites whatever the scene stored in these three fields.
void Player::Start() {
  rigidbody = gameObject().GetComponent<Rigidbody2D>();
  GameObject* controller = world().FindWithTag("LevelManager");
  levelManager = controller ? controller->GetComponent<LevelManager>() : nullptr;
  animator = gameObject().GetComponent<Animator>();
}

void Player::FixedUpdate() { Run(); }

void Player::Run() {
  RunStep(*rigidbody, transform(), speed, Heading::Right, world().time().fixedDeltaTime);
  // Undoes the freeze StallRule puts on the animation, so a runner who is free again moves his
  // legs from the next fixed step.
  animator->speed = 1.f;
  animator->SetBool("IsStop", false);
}

void Player::Update() { StallRule(); }

// Held back (by a block, say) for more than a fifth of a second, the runner
// loses the run, once until the controller re-arms the loss.
void Player::StallRule() {
  // Run sets the full speed at every fixed step, so a low value here means the physics has stopped
  // him since. Frames of 0.06 s bring the timer to 0.18 after three and to 0.24 after four, which
  // loses the run; one frame at 5 or more starts the count again.
  if (rigidbody->velocity().x < kStallSpeed) {
    SpeedTimer += world().time().deltaTime;
    animator->speed = 0.f;
    // Compared as double: the float nearest 0.2 lies slightly above it, so a timer at that value
    // already counts as over.
    if (static_cast<double>(SpeedTimer) > kStallTime && levelManager->isFirstTimeLose &&
        !levelManager->isTrainning && !Shown(levelManager->PanelWin)) {
      levelManager->Lose();
      levelManager->isFirstTimeLose = false;
    }
  } else {
    SpeedTimer = 0.f;
  }
}

void Player::JumpOnclick() {
  if (!isJumb) return;
  animator->SetBool("Jump", true);
  Invoke("AnimJumpCancel", kJumpAnimTime);
  isJumb = false;
  SoundManager::instance->PlaySound("Jump");
  // The same force goes forward and up: a JumpForce of 1000 gives 1000 on both axes, or 1300 in a
  // super jump.
  const float f = levelManager->IsSuperJump ? JumpForce * kSuperJump : JumpForce;
  rigidbody->AddForce({f, f});

  // A jump close to the ball lifts it along; a little farther only rolls it on.
  if (!Ball) return;
  Rigidbody2D* ballBody = Ball->GetComponent<Rigidbody2D>();
  if (!ballBody) return;
  const float d = PlanarDistance(transform().position(), Ball->transform().position());
  // At 7 units the ball is thrown forward and up, at 9 it gets 650 forward and no lift, and from
  // 10 on it is left alone.
  if (d < kNearNudge) {
    ballBody->AddForce(levelManager->IsSuperJump ? kNearNudgeSuperForce : kNearNudgeForce);
  } else if (d > kNearNudge && d < kFarNudge) {
    ballBody->AddForce(kFarNudgeForce);
  }
}

void Player::AnimJumpCancel() { animator->SetBool("Jump", false); }

// The foot aims afresh at the pointer, so a kick accepted at the tap still comes to nothing if the
// aim has left the window by now.
void Player::Shoot() {
  if (!foot) return;
  if (Foot* f = foot->GetComponent<Foot>()) f->Shoot();
}

void Player::OnTriggerEnter2D(Collider2D& other) {
  GameObject& o = other.gameObject();
  // Blocks count as ground, so he can jump off their tops. Leaving the ground without a jump keeps
  // it armed.
  if (o.CompareTag("Ground") || o.CompareTag("Block")) isJumb = true;
  if (o.CompareTag("Coin")) TakeCoin(o, kCoinFling, *levelManager);
}

void Player::OnCollisionEnter2D(const Collision2D& collision) {
  if (!collision.gameObject) return;
  GameObject& o = *collision.gameObject;
  if (o.CompareTag("Ground") || o.CompareTag("Block")) isJumb = true;
  if (o.CompareTag("Coin")) {
    TakeCoin(o, collision.rigidbody, collision.collider, kCoinFling, *levelManager);
    // Only the contact path repairs a negative count at once.
    levelManager->Coin = PositiveCoins(levelManager->Coin);
  }
  if (o.CompareTag("enemy")) levelManager->Lose();
}

}  // namespace dd
