#include "level/runner/Foot.h"

#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "level/runner/Dribble.h"
#include "level/runner/Player.h"
#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace dd {

namespace {
constexpr float kTrainingPushX = 58.f;
constexpr float kLevelPushX = 56.f;
constexpr float kLevelPushY = 20.f;
// On the z part of the rotation from straight up onto the aim: from just
// above the horizontal on the right to a little left of vertical.
constexpr double kAimLow = -0.7;
constexpr double kAimHigh = 0.1;
constexpr float kKickForce = 6400.f;
constexpr float kShootAnimTime = 0.5f;
constexpr float kBackToPlay = 1.f;
}  // namespace

void Foot::Describe(ClassBuilder<Foot>& c) {
  c.NeedsInWorld<SoundManager>()
      .Field("pos", &Foot::pos)
      .Field("ball", &Foot::ball).Required().Carrying<Rigidbody2D>()
      .Field("player", &Foot::player).Required().Carrying<Player>().Carrying<Animator>()
      .Field("isReadytoShoot", &Foot::isReadytoShoot)
      .Field("runForceBall", &Foot::runForceBall)
      .Method("FinishShoot", &Foot::FinishShoot)
      .Method("Shoot", &Foot::Shoot)
      .Method("BackToDefualtTag", &Foot::BackToDefualtTag);
}

// The push is fixed here: later changes of the runner's speed leave it.
void Foot::Start() {
  const float speed = player->GetComponent<Player>()->speed;
  if (world().activeSceneName() == scenes::kTraining) {
    isReadytoShoot = false;
    runForceBall = {speed * kTrainingPushX, 0.f, 0.f};
  } else {
    isReadytoShoot = true;
    runForceBall = {speed * kLevelPushX, speed * kLevelPushY, 0.f};
  }
}

bool Foot::Aim(Quat& q) {
  const Camera* camera = Camera::main(world());
  if (!camera) return false;
  const Vec2 screen = world().input().mousePosition();
  const Vec3 footAt = transform().position();
  const float depth = footAt.z - camera->transform().position().z;
  pos = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
  const Vec3 v = pos - footAt;
  q = Quat::FromToRotation({0.f, 1.f, 0.f}, v);
  const double z = static_cast<double>(q.z);
  return z > kAimLow && z < kAimHigh;
}

// A fresh press with the ball at the foot starts the kick animation; the kick
// itself comes at the animation's kick frame. A press on a button (the jump
// button, say) or on a panel (the pause screen) is the UI's, never a kick.
void Foot::Update() {
  if (!world().input().GetMouseButtonDown(0) || !isReadytoShoot) return;
  if (PressedOnUi(world())) return;
  if (PlanarDistance(transform().position(), ball->transform().position()) >= kReach) return;
  Quat q;
  if (!Aim(q)) return;
  player->GetComponent<Animator>()->SetBool("Shoot", true);
  Invoke("FinishShoot", kShootAnimTime);
}

void Foot::FinishShoot() { player->GetComponent<Animator>()->SetBool("Shoot", false); }

void Foot::Shoot() {
  Quat q;
  if (!Aim(q)) return;
  ball->SetTag("Ball");
  Transform& t = ball->transform();
  t.SetRotation(q);
  t.SetPosition(transform().position());
  const Vec3 up = t.up();
  if (Rigidbody2D* body = ball->GetComponent<Rigidbody2D>()) body->AddForce(Vec2{up.x, up.y} * kKickForce);
  SoundManager::instance->PlaySound("Shot");
  SoundManager::instance->PlaySoundSometimes("Dorrik", 3);
  Invoke("BackToDefualtTag", kBackToPlay);
}

void Foot::BackToDefualtTag() { ball->SetTag("ReadyBall"); }

// Every touch of the dribbled ball pushes it on ahead of the runner.
void Foot::OnCollisionEnter2D(const Collision2D& collision) {
  PushDribbledBall(collision, {runForceBall.x, runForceBall.y});
}

}  // namespace dd
