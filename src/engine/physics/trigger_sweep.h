#pragma once
// Triggers a fast body passed right through inside one Box2D step. Box2D's
// continuous collision sweeps moving bodies against solids only, and a
// trigger hears of an overlap only when one is there at the start of a step;
// a small ball crossing a thin finish line between two steps would go unseen.
// So every body that moved farther than its thinnest collider in a step is
// swept from where it started to where it ended against the triggers along
// the way (and a trigger it carries against what it passed), and each pair
// that touched in between, but neither at the start nor at the end, is
// recorded as begun in that step. Overlaps at the end are left to Box2D,
// which reports them at the next step as ever.
//
// Engine-internal; main thread, around each b2World::Step, never inside it.
#include <box2d/box2d.h>

#include <vector>

#include "engine/physics/contact_buffer.h"

namespace dd {

class TriggerSweep {
 public:
  // Before the step: where every body that can move starts. Begin, then
  // Note each body in the order Box2D lists them (newest first): passes are
  // recorded in that order, and the game hears them in it.
  void Begin() { starts_.clear(); }
  void Note(b2Body& body) {
    if (body.GetType() != b2_staticBody) starts_.push_back({&body, body.GetWorldCenter(), body.GetAngle()});
  }
  // After the step (and after anything that puts bodies back, such as
  // frozen axes): records the triggers passed through in `contacts`.
  void Finish(b2World& world, ContactBuffer& contacts);

 private:
  struct Origin {
    b2Body* body = nullptr;
    b2Vec2 center;  // world centre of mass
    float angle = 0.f;
  };
  static b2Sweep SweepFrom(const b2Body& body, b2Vec2 center, float angle);
  b2Sweep SweepOf(const b2Body& body) const;
  // `from` and `to`: the body's placements at the start and the end of the sweep.
  void SweepFixture(b2World& world, b2Fixture& fixture, const b2Sweep& sweep, const b2Transform& from,
                    const b2Transform& to, ContactBuffer& contacts);

  std::vector<Origin> starts_;
  std::vector<b2Fixture*> met_;  // scratch: what one swept box met
};

}  // namespace dd
