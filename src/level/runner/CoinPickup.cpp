/*
 * Carries one pickup from touch to removal; the short overload looks up the coin's parts and hands
 * them to the long one.
 */
#include "level/runner/CoinPickup.h"

#include "core/Coins.h"
#include "core/SoundManager.h"
#include "level/LevelManager.h"

namespace dd {

namespace {
constexpr float kCoinRemoval = 1.f;  // seconds the flung coin stays in sight
}  // namespace

void TakeCoin(GameObject& coin, Rigidbody2D* body, Collider2D* collider, Vec2 fling, LevelManager& level) {
  // Switched off first, so this collider cannot take the same coin again during its last second.
  if (collider) collider->SetEnabled(false);
  if (body) body->AddForce(fling);
  level.world().Destroy(coin, kCoinRemoval);
  level.Coin = SaturatedSum(level.Coin, 1);
  SoundManager::instance->PlaySound("Coin");
}

void TakeCoin(GameObject& coin, Vec2 fling, LevelManager& level) {
  TakeCoin(coin, coin.GetComponent<Rigidbody2D>(), coin.GetComponent<Collider2D>(), fling, level);
}

}  // namespace dd
