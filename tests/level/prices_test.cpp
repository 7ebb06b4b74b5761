// What the shipped level shows of its prices and its distance gauge: each
// price label reads what the controller charges, and the gauge is full
// exactly when the ball is far enough away to lose the run.
#include <string>

#include "level_fixture.h"

namespace dd::test {
namespace {

class PricesTest : public SceneFixture {};

// Read as the player reads them: with the buttons shown (coins enough for
// both power-ups, then a loss that offers the second chance).
TEST_F(PricesTest, EachPriceLabelShowsWhatItsButtonCharges) {
  Open(TestRecord().coins(60).text());
  tw.Step(2);
  lm->Lose();
  struct Case {
    const char* label;
    int price;
  } cases[] = {
      {"HUD/FireBallButton/Price", LevelManager::kFireBallPrice},
      {"HUD/SuperJumpButton/Price", LevelManager::kSuperJumpPrice},
      {"HUD/PanelLose/Box/SaveMeButton/Price", LevelManager::kSecondChancePrice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameObject* label = tw->FindByPath(c.label);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(Shown(label));
    EXPECT_EQ(label->GetComponent<Text>()->text, std::to_string(c.price));
  }
}

TEST_F(PricesTest, TheGaugeIsFullExactlyAtTheDistanceThatLosesTheRun) {
  constexpr float kUnitsPerMetre = 6.f;  // the gauge counts metres of 6 world units
  Open();
  const Image* fill = lm->slider->fill;
  ASSERT_NE(fill, nullptr);
  PlaceBall(15.5f * kUnitsPerMetre, 0.f);  // half a metre short of the loss
  tw.Step();
  EXPECT_FALSE(Shown(lm->PanelLose));
  EXPECT_GT(fill->fillAmount, 0.9f);
  EXPECT_LT(fill->fillAmount, 1.f);

  PlaceBall(16.5f * kUnitsPerMetre, 0.f);
  tw.Step();
  EXPECT_TRUE(Shown(lm->PanelLose));
  EXPECT_EQ(fill->fillAmount, 1.f);
}

}  // namespace
}  // namespace dd::test
