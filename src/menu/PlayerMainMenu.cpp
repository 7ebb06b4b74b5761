#include "menu/PlayerMainMenu.h"

#include "level/runner/Dribble.h"
#include "level/runner/RunnerMotion.h"
#include "platform/fields.h"

namespace dd {

void PlayerMainMenu::Describe(ClassBuilder<PlayerMainMenu>& c) {
  c.Needs<Rigidbody2D>().Field("Speed", &PlayerMainMenu::Speed).Field("speedPlayer", &PlayerMainMenu::speedPlayer);
}

void PlayerMainMenu::Start() { rigidbody = gameObject().GetComponent<Rigidbody2D>(); }

// The velocity set last step is applied, then the next one is taken with the
// vertical part as the body has it now; so each step starts with no vertical
// speed and gravity only pulls within one step.
void PlayerMainMenu::FixedUpdate() {
  const float d = world().time().deltaTime;
  rigidbody->SetVelocity({speedPlayer.x * d, speedPlayer.y * d});
  speedPlayer = {Speed * kRunFactor, rigidbody->velocity().y, 0.f};
}

// The first touch makes the ball the runner's; every touch pushes it on.
void PlayerMainMenu::OnCollisionEnter2D(const Collision2D& collision) {
  PushDribbledBall(collision, {kBallPush, 0.f});
}

}  // namespace dd
