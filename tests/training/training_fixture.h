#pragma once
// The training scene "Trainning" as the player gets it, opened over a seeded
// record in a test world: its coach, runner, ball, foot and lesson pieces.
#include <gtest/gtest.h>

#include <string>

#include "level/level_fixture.h"
#include "training/TranningManager.h"

namespace dd::test {

class TrainingFixture : public WorldFixture {
 protected:
  // Opens the training over `record` (empty: a first launch) and runs its first frame.
  void Open(const std::string& record = "") {
    if (!record.empty()) tw.store().SetString("Data", record);
    tw->LoadSceneNow("Trainning");
    for (GameObject* o : tw->Objects())
      if ((coach = o->GetComponent<TranningManager>())) break;
    ASSERT_NE(coach, nullptr);
    lm = tw->FindWithTag("LevelManager")->GetComponent<LevelManager>();
    runner = coach->player->GetComponent<Player>();
    ballBody = coach->ball->GetComponent<Rigidbody2D>();
    tw.Step();
  }
  // The scene's trigger area of that name, as the runner's head meets it.
  void Enter(const std::string& area) {
    GameObject* o = tw->FindByPath(area);
    ASSERT_NE(o, nullptr) << area;
    coach->OnTriggerEnter2D(*o->GetComponent<Collider2D>());
  }
  // Game seconds, in frames of a fixed 1/50 s (one physics step each).
  void Run(float seconds) { tw.Step(static_cast<int>(seconds * 50.f + 0.5f), kStep); }
  bool Shown(const GameObject* o) const { return o->activeInHierarchy(); }
  SaveGameData Saved() { return GameManager::instance->LoadGame(); }
  std::string Text(Words w) { return GameManager::instance->GetText(w); }

  static constexpr float kStep = 0.02f;
  TranningManager* coach = nullptr;
  LevelManager* lm = nullptr;
  Player* runner = nullptr;
  Rigidbody2D* ballBody = nullptr;
};

}  // namespace dd::test
