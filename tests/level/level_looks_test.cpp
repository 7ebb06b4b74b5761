// Each level's own ground and set pieces, on the shipped scenes: the strip the
// runner runs on is that level's own picture and fills the bottom of the view
// from the ground line down on every screen shape, however far the view has
// widened; the rock waterfall stands only where the backdrop is a stadium,
// and every level keeps some set piece on its track.
#include <set>
#include <string>

#include "level/world/Waterfall.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

const char* const kLevels[] = {"1", "2", "3", "4", "5"};
constexpr float kGroundTop = 12.f;

class LevelLooksTest : public SceneFixture {
 protected:
  LevelLooksTest() : SceneFixture(1, true) {}
  const SpriteRenderer& Strip() { return *tw->FindByPath("Main Camera/Grass")->GetComponent<SpriteRenderer>(); }
  const SpriteRenderer& Backdrop() { return *tw->FindByPath("Main Camera/Stadium")->GetComponent<SpriteRenderer>(); }
  // Drawn set pieces standing on the world's segments (children of the objects tagged "Ground").
  std::vector<const SpriteRenderer*> SetPieces() {
    std::vector<const SpriteRenderer*> out;
    for (GameObject* o : tw->Objects()) {
      const Transform* parent = o->transform().parent();
      bool onSegment = false;
      for (; parent; parent = parent->parent()) onSegment = onSegment || parent->gameObject().CompareTag("Ground");
      const SpriteRenderer* s = o->GetComponent<SpriteRenderer>();
      if (onSegment && s && s->enabled() && o->activeInHierarchy() && s->sprite && !s->sprite->path.empty())
        out.push_back(s);
    }
    return out;
  }
};

TEST_F(LevelLooksTest, TheGroundStripFillsTheViewBelowTheGroundLineOnEveryShape) {
  for (const char* level : kLevels) {
    for (const ViewShape& shape : kViewShapes) {
      SCOPED_TRACE(std::string("level ") + level + " at " + shape.name);
      tw->screen() = shape.screen;
      Open(TestRecord().text(), level);
      tw.Step(3, kStep);
      const Camera& camera = *Camera::main(tw.world());
      const Vec3 eye = camera.transform().position();
      const float halfHeight = camera.orthographicSize;
      const float halfWidth = halfHeight * static_cast<float>(shape.screen.width) / static_cast<float>(shape.screen.height);
      const SpriteRenderer& strip = Strip();
      ASSERT_TRUE(strip.sprite && !strip.sprite->path.empty()) << "the strip has no picture";
      const Vec3 at = strip.transform().position();
      EXPECT_LE(at.x - strip.size.x / 2, eye.x - halfWidth) << "the view's left edge is bare";
      EXPECT_GE(at.x + strip.size.x / 2, eye.x + halfWidth) << "the view's right edge is bare";
      EXPECT_LE(at.y - strip.size.y / 2, eye.y - halfHeight) << "a gap under the strip";
      // The strip's top edge is the ground the runner's feet are on.
      EXPECT_NEAR(at.y + strip.size.y / 2, kGroundTop, 0.5f);
    }
  }
}

TEST_F(LevelLooksTest, EachLevelRunsOnItsOwnGroundAndTheWaterfallStandsOnlyInTheStadium) {
  std::set<std::string> strips;
  for (const char* level : kLevels) {
    SCOPED_TRACE(std::string("level ") + level);
    Open(TestRecord().text(), level);
    strips.insert(Strip().sprite->name);
    const std::string setting = Backdrop().sprite->name;
    const bool stadium = setting.rfind("stadium", 0) == 0;
    int waterfalls = 0;
    for (GameObject* o : tw->Objects())
      if (o->activeInHierarchy() && o->GetComponent<Waterfall>()) ++waterfalls;
    if (!stadium) {
      EXPECT_EQ(waterfalls, 0) << "a rock waterfall in the " << setting;
    }
    EXPECT_FALSE(SetPieces().empty()) << "nothing stands along the track";
  }
  EXPECT_EQ(strips.size(), std::size(kLevels)) << "two levels share a ground strip";
}

}  // namespace
}  // namespace dd::test
