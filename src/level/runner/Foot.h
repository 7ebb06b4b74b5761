#pragma once
// The runner's kicking foot: dribbles a ball that touches it, takes a tap as
// a kick request while the ball is within reach, and performs the kick at
// the kick frame of the runner's animation.
//
// Main thread only. The fireball power-up repoints `ball`; the training run
// sets `isReadytoShoot`.
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace dd {

class Foot : public Component {
  DD_COMPONENT(Foot)
 public:
  Vec3 pos;  // the last aim point, in world coordinates
  GameObject* ball = nullptr;
  GameObject* player = nullptr;  // the runner: his speed and his animation
  bool isReadytoShoot = false;   // taps may start a kick
  Vec3 runForceBall;             // the dribble push; x and y are used

  // A tap starts a kick only while the ball is nearer the foot than this.
  static constexpr float kReach = 7.f;

  // Timer target, 0.5 s after an accepted tap.
  void FinishShoot();
  // The kick, at the pointer's position of this moment.
  void Shoot();

  void OnCollisionEnter2D(const Collision2D& collision) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  // Timer target, 1 s after a kick: the ball is back in play.
  void BackToDefualtTag();
  // Aims from the foot at the pointer; true when the aim is in the kicking
  // window, with `q` the rotation from straight up onto the aim.
  bool Aim(Quat& q);
};

}  // namespace dd
