#pragma once
// A label showing one of the run's prices (the second chance, the fireball,
// the super jump). The number comes from the level controller's own prices,
// so a scene names which price a label shows and never types the number
// again. Sits on an object with a Text, which it fills as it is created.
// Main thread only.
#include "platform/scene.h"

namespace dd {

class PriceLabel : public Component {
  DD_COMPONENT(PriceLabel)
 public:
  enum class Price { SecondChance, FireBall, SuperJump };
  Price price = Price::SecondChance;

 protected:
  void Awake() override;
};

}  // namespace dd
