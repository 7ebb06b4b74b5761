#pragma once
// Coin arithmetic that never wraps: a purse at the 32-bit limit stays there
// instead of turning negative on the next pickup.
#include <cstdint>
#include <limits>

namespace dd {

// a + b, held within the 32-bit limits.
inline int32_t SaturatedSum(int64_t a, int64_t b) {
  const int64_t sum = a + b;  // both within 32 bits, so this cannot overflow
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// Coins are never negative in the record: a negative total is turned round.
// The lowest 32-bit number has no positive twin, so it becomes the highest.
inline int32_t PositiveCoins(int32_t coins) {
  if (coins >= 0) return coins;
  if (coins == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
  return -coins;
}

}  // namespace dd
