#include "support/seed_rate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dd::test {

double MeasuredRate::Low() const {
  if (runs <= 0) return 0.0;
  const double p = static_cast<double>(wins) / runs;
  return std::max(0.0, p - 2.0 * std::sqrt(p * (1.0 - p) / runs));
}

// Summed in logarithms: 1e-4 of a tail over a few hundred runs is far below
// what a product of doubles keeps.
double ChanceBelow(int runs, double rate, int atLeast) {
  if (atLeast <= 0) return 0.0;
  if (rate <= 0.0) return 1.0;
  if (rate >= 1.0) return atLeast > runs ? 1.0 : 0.0;
  double sum = 0.0;
  for (int k = 0; k < atLeast && k <= runs; ++k) {
    const double logTerm = std::lgamma(runs + 1.0) - std::lgamma(k + 1.0) - std::lgamma(runs - k + 1.0) +
                           k * std::log(rate) + (runs - k) * std::log1p(-rate);
    sum += std::exp(logTerm);
  }
  return std::min(1.0, sum);
}

int FewestLikelyWins(int runs, double rate, double risk) {
  int k = 0;
  while (k < runs && ChanceBelow(runs, rate, k + 1) <= risk) ++k;
  return k;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DD_RATE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DD_RATE_SANITIZED 1
#endif
#endif

std::vector<uint64_t> RateSeeds(uint64_t first, int count) {
#ifdef DD_RATE_SANITIZED
  // Under a sanitizer a run is several times slower, and what the sanitizer
  // looks for (a bad read in the autoplay's plans) shows on any seed: half
  // the seeds, with the fewest wins worked out for that many.
  count = std::max(1, count / 2);
#endif
  unsigned long long a = 0, b = 0;
  if (const char* named = std::getenv("DD_RATE_SEEDS"); named && std::sscanf(named, "%llu-%llu", &a, &b) == 2 && a <= b) {
    first = a;
    count = static_cast<int>(b - a + 1);
  }
  std::vector<uint64_t> seeds;
  for (int i = 0; i < count; ++i) seeds.push_back(first + static_cast<uint64_t>(i));
  return seeds;
}

void RateTally::Lost(uint64_t seed, const std::string& how) {
  ++runs;
  losses += "seed " + std::to_string(seed) + " " + how + "; ";
}

std::string RateTally::Line(int atLeast) const {
  return "won " + std::to_string(wins) + " of " + std::to_string(runs) + " (at least " + std::to_string(atLeast) +
         " asked)" + (losses.empty() ? std::string() : ": " + losses);
}

}  // namespace dd::test
