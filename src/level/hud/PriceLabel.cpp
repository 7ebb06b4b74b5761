/*
 * Fills the label's text once, in Awake, with the coin price its `price` field selects. Changing
 * the field after that leaves the text as it was.
 */
#include "level/hud/PriceLabel.h"

#include <string>

#include "level/LevelManager.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace dd {

template <>
struct EnumNames<PriceLabel::Price> {
  static constexpr std::pair<const char*, PriceLabel::Price> values[] = {
      {"secondChance", PriceLabel::Price::SecondChance},
      {"fireBall", PriceLabel::Price::FireBall},
      {"superJump", PriceLabel::Price::SuperJump}};
};

namespace {
// SecondChance breaks out to the final return, so a value outside the enum would also give that
// price and the function always returns a number.
int Coins(PriceLabel::Price price) {
  switch (price) {
    case PriceLabel::Price::FireBall: return LevelManager::kFireBallPrice;
    case PriceLabel::Price::SuperJump: return LevelManager::kSuperJumpPrice;
    case PriceLabel::Price::SecondChance: break;
  }
  return LevelManager::kSecondChancePrice;
}
}  // namespace

void PriceLabel::Describe(ClassBuilder<PriceLabel>& c) { c.Needs<Text>().Field("price", &PriceLabel::price); }

void PriceLabel::Awake() { gameObject().GetComponent<Text>()->text = std::to_string(Coins(price)); }

}  // namespace dd
