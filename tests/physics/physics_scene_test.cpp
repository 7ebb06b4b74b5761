// The physics and animation components as scene files set them up.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/physics2d.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

// What the runner's steps are heard by: an animation event names a method
// some component of its object describes.
class Stepper : public Component {
  DD_COMPONENT(Stepper)
 public:
  int steps = 0;
  void Step() { ++steps; }
};
void Stepper::Describe(ClassBuilder<Stepper>& c) { c.Method("Step", &Stepper::Step); }

// Each test gets its own temporary scene directory and its own world with the Track scene loaded,
// so forces and steps in one test cannot reach another.
class PhysicsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before the scene loads, because the Player object in Track.json lists a component
    // of type "Stepper".
    ComponentRegistry::Add<Stepper>();
    // The file name without its extension is the name given to LoadSceneNow below.
    dir.Write("Track.json", R"({
      "templates": [
        {"name": "Coin", "tag": "Coin",
         "components": [{"type": "Rigidbody2D", "gravityScale": 0, "mass": 0.2}],
         "children": [{"name": "Shape", "components": [{"type": "CircleCollider2D", "radius": 0.4,
                                                         "isTrigger": true}]}]}
      ],
      "objects": [
        {"name": "Player", "tag": "Player", "position": [0, 3, 0],
         "components": [
           {"type": "Rigidbody2D", "bodyType": "dynamic", "mass": 2, "gravityScale": 3.2, "drag": 0.1,
            "angularDrag": 0.5, "constraints": ["freezeRotation"], "bullet": true},
           {"type": "BoxCollider2D", "size": [1, 2], "offset": [0, 0.1], "friction": 0, "bounciness": 0.2,
            "density": 2},
           {"type": "Animator", "bools": ["Jump"], "trueAtStart": ["IsStop"], "triggers": ["IsShot"],
            "speed": 1.5,
            "states": [
              {"name": "Stop", "frames": ["player_idle"], "when": [{"parameter": "IsStop"}]},
              {"name": "Run", "frames": ["player_run1", "player_run2"], "fps": 12, "loop": true,
               "shake": 0, "events": [{"frame": 1, "method": "Step"}]}
            ]},
           {"type": "Stepper"}
         ],
         "children": [{"name": "Foot", "position": [0.8, -1.2],
                       "components": [{"type": "PolygonCollider2D",
                                       "points": [[-0.2, -0.2], [0.2, -0.2], [0, 0.2]]}]}]},
        {"name": "Crate", "components": [{"type": "Rigidbody2D",
                                          "constraints": ["freezePositionX", "freezePositionY"]}]},
        {"name": "Lift", "components": [{"type": "Rigidbody2D", "bodyType": "kinematic"},
                                        {"type": "BoxCollider2D"}]}
      ]
    })");
    TestWorldOptions options;
    options.scenesDir = dir.path();
    // Built here rather than as a plain member because the options need the directory's path
    // first.
    tw = std::make_unique<TestWorld>(options);
    (*tw)->LoadSceneNow("Track");
  }
  // Declared before the world: members are destroyed in reverse order, so the world goes before
  // the directory it loaded from.
  TempDir dir;
  std::unique_ptr<TestWorld> tw;
};

TEST_F(PhysicsSceneTest, FieldsAndBodiesComeFromTheSceneFile) {
  World& w = tw->world();
  GameObject* player = w.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  auto* rb = player->GetComponent<Rigidbody2D>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass, 2.f);
  EXPECT_EQ(rb->gravityScale, 3.2f);
  EXPECT_EQ(rb->constraints, kFreezeRotation);
  // Several names in the scene's list combine into one bit mask.
  EXPECT_EQ(w.FindByPath("Crate")->GetComponent<Rigidbody2D>()->constraints, kFreezePositionX | kFreezePositionY);
  EXPECT_TRUE(rb->bullet);
  auto* box = player->GetComponent<BoxCollider2D>();
  EXPECT_EQ(box->size, Vec2(1, 2));
  EXPECT_EQ(box->offset, Vec2(0, 0.1f));
  EXPECT_EQ(box->bounciness, 0.2f);
  auto* foot = w.FindByPath("Player/Foot")->GetComponent<PolygonCollider2D>();
  ASSERT_NE(foot, nullptr);
  EXPECT_EQ(foot->points.size(), 3u);
  // Foot has no Rigidbody2D of its own, so its collider must belong to the body on its parent,
  // Player.
  EXPECT_EQ(foot->attachedRigidbody(), rb);
  auto* anim = player->GetComponent<Animator>();
  EXPECT_EQ(anim->speed, 1.5f);
  ASSERT_EQ(anim->states.size(), 2u);
  EXPECT_EQ(anim->states[1].events[0].method, "Step");
  // One frame: the runner falls under its gravity scale, the lift stays put.
  tw->Step(1, 0.02f);
  // Gravity gives -9.81 * 3.2 * 0.02 = -0.6278, and drag 0.1 divides that by 1.002, giving about
  // -0.6266. The drag's share, about 0.00125, is just above the tolerance of 0.001, so leaving
  // drag out would fail here. The mass of 2 plays no part.
  EXPECT_NEAR(rb->velocity().y, -9.81f * 3.2f * 0.02f * (1.f / (1.f + 0.02f * 0.1f)), 1e-3f);
  EXPECT_EQ(w.FindByPath("Lift")->transform().position(), Vec3());
  // IsStop is listed under trueAtStart and is the Stop state's condition, so the animator rests
  // there with no parameter set by the test.
  EXPECT_EQ(anim->currentState(), "Stop");
}

// The collider sits on the child Shape and the body on the root, so copying has to tie each copied
// shape to the body of its own copy.
TEST_F(PhysicsSceneTest, CopiesOfATemplateGetBodiesOfTheirOwn) {
  World& w = tw->world();
  GameObject* coin = w.FindTemplate("Coin");
  ASSERT_NE(coin, nullptr);
  GameObject& a = w.Instantiate(*coin, Vec3(5, 1, 0));
  GameObject& b = w.Instantiate(*coin, Vec3(9, 1, 0));
  auto* shapeA = a.transform().Find("Shape")->gameObject().GetComponent<Collider2D>();
  auto* shapeB = b.transform().Find("Shape")->gameObject().GetComponent<Collider2D>();
  EXPECT_EQ(shapeA->attachedRigidbody(), a.GetComponent<Rigidbody2D>());
  EXPECT_EQ(shapeB->attachedRigidbody(), b.GetComponent<Rigidbody2D>());
  // The runner flings one coin; the other stays where it was made.
  a.GetComponent<Rigidbody2D>()->AddForce({75, 550});
  // The coin's gravityScale is 0, so only the queued force can lift the first coin, and the second
  // can be compared for an exact position.
  tw->Step(1, 0.02f);
  EXPECT_GT(a.transform().position().y, 1.f);
  EXPECT_EQ(b.transform().position(), Vec3(9, 1, 0));
  // The template takes no part: a force given to it is not even kept.
  Rigidbody2D& templateBody = *coin->GetComponent<Rigidbody2D>();
  templateBody.AddForce({75, 550});
  // Read with no step in between, so zero means the force was dropped when given, not used up by a
  // frame.
  EXPECT_EQ(templateBody.queuedForce(), Vec2());
}

}  // namespace
}  // namespace dd::test
