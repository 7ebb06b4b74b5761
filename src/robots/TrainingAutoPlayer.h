#pragma once
// The training's autoplay (--autoplay): answers each lesson as a first-time
// player would, after a moment to read it: presses the jump button when a
// jump lesson shows it, waits out the distance lesson, taps the picture of
// the shooting lesson, and presses play on the final panel.
//
// Added to the runner's object after the training scene loads. A tap it
// decides on is asked of the world's input (Input::Ask) and fed before the
// next frame, where the coach and the foot see it as a player's tap; the
// release follows a frame later. Buttons are pressed through the UI's click
// queue, as the scripted input's `click` does. Main thread only.
#include "platform/math.h"
#include "platform/scene.h"

namespace dd {

class TranningManager;

class TrainingAutoPlayer : public Component {
  DD_COMPONENT(TrainingAutoPlayer)
 public:
  // Seconds a lesson stays up before the autoplay answers it (real time, so
  // the frozen final panel is answered too).
  float readTime = 1.5f;
  int jumps = 0;  // jump buttons pressed
  int taps = 0;   // taps on the shooting picture
  bool played = false;  // the final panel's play button was pressed

  // Puts a training autoplay on the runner when the scene has a coach and
  // the runner has none yet; false when the scene is no training.
  static bool AttachTo(World& world);

 protected:
  void Update() override;

 private:
  // Whether the lesson `shown` has now been up for `readTime`.
  bool Read(const GameObject* shown);
  void Press(const GameObject& withButton);
  void TapOn(const GameObject& picture);

  TranningManager* coach_ = nullptr;
  const GameObject* reading_ = nullptr;  // the lesson being read
  float readFor_ = 0.f;
  bool releasePending_ = false;
  Vec2 lastTap_;
};

}  // namespace dd
