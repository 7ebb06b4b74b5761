// Obstacles that drop in from above the view show where they will land: from
// the frame they appear until the frame they stand on the track, a mark lies
// on the track right below them, growing as they come down; once they have
// landed it is gone. Obstacles that are put straight onto the track show no
// mark. Every obstacle of every level's own list, spawned as the level
// spawns it.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "../level/level_fixture.h"

namespace dd::test {
namespace {

constexpr float kTrack = 12.f;      // the top of the ground segments
constexpr float kDropping = 1.f;    // a bottom this far above the track has yet to fall
constexpr float kStill = 0.05f;     // slower than this, the obstacle has come to rest

class LandingMarkTest : public SceneFixture {
 protected:
  // Spawns the level's obstacle `index` the way its timer does.
  GameObject& SpawnBlock(size_t index) {
    lm->CancelInvoke();
    lm->isFirstTimeLose = false;
    std::vector<GameObject*> list = lm->BlocklPrefabs;
    lm->BlocklPrefabs = {list[index]};
    std::set<uint64_t> before;
    for (GameObject* o : tw->Objects()) before.insert(o->id());
    EXPECT_TRUE(lm->CallMethod("GenerateBlock"));
    lm->BlocklPrefabs = list;
    for (GameObject* o : tw->Objects())
      if (!before.count(o->id()) && o->transform().parent() == &lm->transform()) return *o;
    ADD_FAILURE() << "no obstacle made";
    return *tw->Objects().front();
  }
  static float Bottom(const GameObject& o) {
    const auto* box = o.GetComponent<BoxCollider2D>();
    return o.transform().position().y + (box ? box->offset.y - box->size.y / 2.f : 0.f);
  }
  // A shown sprite below `o` (its own aside) lying on the track under it; null if none.
  static const SpriteRenderer* MarkUnder(const GameObject& o) {
    const SpriteRenderer* found = nullptr;
    std::vector<const Transform*> todo(o.transform().children().begin(), o.transform().children().end());
    while (!todo.empty()) {
      const Transform* t = todo.back();
      todo.pop_back();
      todo.insert(todo.end(), t->children().begin(), t->children().end());
      const GameObject& c = t->gameObject();
      const SpriteRenderer* s = c.GetComponent<SpriteRenderer>();
      if (!s || !c.activeInHierarchy() || !s->isActiveAndEnabled() || s->color.a <= 0.f) continue;
      const Vec3 at = c.transform().position();
      if (std::fabs(at.x - o.transform().position().x) < 0.1f && std::fabs(at.y - kTrack) < 1.f) found = s;
    }
    return found;
  }
};

TEST_F(LandingMarkTest, EveryObstacleThatDropsInShowsWhereItLandsUntilItHasLanded) {
  int dropped = 0;
  for (const char* scene : {"1", "2", "3", "4", "5"}) {
    Open(TestRecord().text(), scene);
    std::set<std::string> seen;
    for (size_t i = 0; i < lm->BlocklPrefabs.size(); ++i) {
      if (!seen.insert(lm->BlocklPrefabs[i]->name()).second) continue;
      GameObject& block = SpawnBlock(i);
      const std::string what = std::string("scene ") + scene + ", " + block.name();
      const uint64_t id = block.id();
      const bool drops = Bottom(block) - kTrack > kDropping;
      tw.Step();  // its start-up
      float firstWidth = 0.f, lastWidth = 0.f;
      int marked = 0, frames = 0;
      bool landed = false;
      for (; frames < 240 && tw->IsAlive(id) && !landed; ++frames) {
        const Rigidbody2D* body = block.GetComponent<Rigidbody2D>();
        const bool resting = !body || std::fabs(body->velocity().y) < kStill;
        landed = resting && Bottom(block) - kTrack < 0.2f;
        const SpriteRenderer* mark = MarkUnder(block);
        if (!drops || landed) {
          EXPECT_EQ(mark, nullptr) << what << ": a mark on the track at frame " << frames;
        } else if (Bottom(block) - kTrack > 0.2f) {
          ASSERT_NE(mark, nullptr) << what << ": no mark under it at frame " << frames << ", "
                                   << Bottom(block) - kTrack << " above the track";
          if (!marked++) firstWidth = mark->size.x;
          lastWidth = mark->size.x;
        }
        tw.Step();
      }
      if (drops) {
        ++dropped;
        EXPECT_TRUE(landed) << what << ": it never came to rest on the track";
        EXPECT_GT(marked, 30) << what;
        EXPECT_GT(lastWidth, firstWidth * 1.5f) << what << ": the mark grows as it comes down";
      }
      if (tw->IsAlive(id)) tw->Destroy(block);
    }
  }
  EXPECT_GE(dropped, 5) << "every level drops obstacles in from above";
}

}  // namespace
}  // namespace dd::test
