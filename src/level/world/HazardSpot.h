#pragma once
// A place on a world segment where a hazard stands: a barrel, a stack of
// barrels or a wall, copied from a template. Whenever the segment is moved
// on ahead, the spot puts up a fresh copy, whatever became of the last one
// (blown up, broken, knocked over or still standing), so every pass over a
// segment meets its hazards again.
//
// Main thread only. The copy hangs under the spot and moves with it; the
// spot looks for a move in its per-frame update, while the segment is still
// out of sight behind the view.
#include "platform/scene.h"

namespace dd {

class HazardSpot : public Component {
  DD_COMPONENT(HazardSpot)
 public:
  GameObject* prefab = nullptr;

  GameObject* current() const;  // the spot's standing copy, or null once it is gone

 protected:
  void Start() override;
  void Update() override;

 private:
  void PutUp();

  uint64_t copyId_ = 0;
  Vec3 madeAt_;
  // The spot's transform version when it was last found at `madeAt_`.
  static constexpr uint64_t kNotSeen = ~uint64_t{0};
  uint64_t stillAt_ = kNotSeen;
};

}  // namespace dd
