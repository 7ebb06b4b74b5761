#pragma once
// The training run's coach: the first-launch run on a prepared track. Trigger
// areas along the track, told apart by their object's name ("Coins",
// "Distance", "Bag", "barrel", "finish"), stop the runner and the ball and
// show a lesson; the player's answer (a jump, waiting, a tap to shoot) lets
// the run go on. The finish writes the post-training record and freezes the
// scene behind the final panel, whose play button starts level "1".
//
// Sits on a collider of the runner (the scene puts it on his head, which
// meets each area once). Main thread only: start-up, the per-frame tap rule,
// trigger events, the "finishDistance" timer and the button clicks.
#include <vector>

#include "core/Words.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {

class Foot;
class Player;
class Rigidbody2D;

class TranningManager : public Component {
  DD_COMPONENT(TranningManager)
 public:
  GameObject* player = nullptr;  // the runner, carrying Player
  GameObject* ball = nullptr;    // the ball, carrying a 2D body
  Foot* foot = nullptr;
  GameObject* JumpButton = nullptr;
  GameObject* ImageDistance = nullptr;
  GameObject* ImageBarrel = nullptr;  // while shown, a tap ends the shooting lesson
  GameObject* PanelHelp = nullptr;
  GameObject* PanelfinishHelp = nullptr;
  Text* TextHelp = nullptr;
  Text* TextHelpFinish = nullptr;
  std::vector<const Font*> font;  // 0: Arabic, 1: English

  // The lessons' jump button: the run goes on with a jump.
  void JumpOnClick();
  // The final panel's play button: on to level "1".
  void Play();

  void OnTriggerEnter2D(Collider2D& other) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  // Timer target, 7 s of game time after the distance lesson began.
  void finishDistance();
  // The "finish" area: the post-training record and the final panel.
  void FinishHelp();
  // The runner stands, the ball lies still.
  void Stop();
  void ShowLesson(Words text);
  Player& Runner() const;
  Rigidbody2D& BallBody() const;
};

}  // namespace dd
