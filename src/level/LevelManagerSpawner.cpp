// The level controller's spawner: coin rows, obstacles, dust and the enemy,
// each a copy of a scene template placed ahead of the runner at the depth of
// the track. Obstacles and the enemy hang under the controller's object, so
// that a second chance can clear them at once; coins and dust do not.
#include <string>

#include "core/SoundManager.h"
#include "level/LevelManager.h"

namespace dd {

namespace {
constexpr float kTrackDepth = -158.f;
constexpr float kCoinLife = 7.f;
constexpr float kBlockLife = 7.f;
constexpr float kDustLife = 10.f;
constexpr float kGroundHeight = 15.f;
constexpr float kFireHeight = 40.f;
constexpr float kBagHeight = 14.88035f;
constexpr float kBag2Height = 15.63002f;
constexpr float kDustLead = 75.f;
constexpr float kEnemyDistanceAhead = 250.f;

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

// A row of 1 to 12 coins, 2 units apart, high over the track: the bound of
// the row is drawn again before every coin, so the first is always made.
void LevelManager::GenerateCoin() {
  const float x0 = player->transform().position().x;
  const int a = world().random().Range(85, 120);
  const int b = world().random().Range(27, 37);
  for (int i = 0;;) {
    const int n = world().random().Range(1, 13);
    if (i >= n) break;
    GameObject& coin = world().Instantiate(*coinPrefab);
    const float x = x0 + static_cast<float>(a) + static_cast<float>(i) + static_cast<float>(i);
    coin.transform().SetPosition({x, static_cast<float>(b), kTrackDepth});
    world().Destroy(coin, kCoinLife);
    ++i;
  }
}

// One obstacle, placed by its kind, read from the copy's name.
void LevelManager::GenerateBlock() {
  const int r = world().random().Range(0, static_cast<int>(BlocklPrefabs.size()));
  GameObject& block = world().Instantiate(*BlocklPrefabs[static_cast<size_t>(r)]);
  block.transform().SetParent(&transform(), true);
  const float x0 = player->transform().position().x;
  const std::string& name = block.name();
  float x = 0.f, y = 0.f;
  if (Contains(name, "Bridge")) {
    y = static_cast<float>(world().random().Range(16, 20));
    x = x0 + static_cast<float>(world().random().Range(95, 120));
  } else if (Contains(name, "Fire")) {
    x = x0 + static_cast<float>(world().random().Range(55, 65));
    y = kFireHeight;
  } else if (name == "bag(Clone)") {
    x = x0 + static_cast<float>(world().random().Range(85, 95));
    y = kBagHeight;
  } else {
    x = x0 + static_cast<float>(world().random().Range(95, 120));
    y = name == "bag2(Clone)" ? kBag2Height : kGroundHeight;
  }
  block.transform().SetPosition({x, y, kTrackDepth});
  world().Destroy(block, kBlockLife);
}

void LevelManager::GenerateDust() {
  GameObject& dust = world().Instantiate(*DustPrefab);
  dust.transform().SetPosition({player->transform().position().x + kDustLead, kGroundHeight, kTrackDepth});
  world().Destroy(dust, kDustLife);
}

// The one enemy of the run: the camera jolts, obstacles stop coming, and he
// runs in from far ahead with his own war cry.
void LevelManager::GenerateEnemy() {
  camAnim->SetBool("camShot", true);
  CancelInvoke("GenerateBlock");
  const int r = world().random().Range(0, static_cast<int>(enemys.size()));
  GameObject& enemy = world().Instantiate(*enemys[static_cast<size_t>(r)]);
  enemy.transform().SetParent(&transform(), true);
  enemy.transform().SetPosition({player->transform().position().x + kEnemyDistanceAhead, kGroundHeight, kTrackDepth});
  SoundManager::instance->PlaySound(Contains(enemy.name(), "Brovik") ? "Brov" : "Pallum");
}

}  // namespace dd
