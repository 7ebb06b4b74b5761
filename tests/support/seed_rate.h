#pragma once
// The autoplay's luck, weighed as a rate. Whether one seed's run is won turns
// on where the level drops things, so a change to a level's content (a new
// hazard, a moved spot) deals every seed a new hand: a check pinned on a few
// seeds fails for a change that keeps the game as winnable as before. A rate
// check runs a block of seeds and asks for the fewest wins that a robot as
// good as the measured one still reaches on all but `risk` of such deals;
// a robot that got clearly worse falls below it.
//
// DD_RATE_SEEDS=FIRST-LAST (in the environment) runs those seeds instead of
// a check's own, to measure its rate anew after a change: the check then
// prints the count (and still asks for its share of them).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dd::test {

// A rate as it was measured: `wins` of `runs` seeds.
struct MeasuredRate {
  int wins;
  int runs;
  // The rate taken for the checks: the measured one less twice the spread of
  // its own measurement, so a measurement on the lucky side does not make
  // the checks too strict.
  double Low() const;
};

// The fewest wins of `runs` independent runs, each won with chance `rate`,
// that fewer are reached with a chance of at most `risk` (the binomial
// distribution's lower tail).
int FewestLikelyWins(int runs, double rate, double risk);

// The chance a check on `runs` seeds, asking for `atLeast` wins, fails a
// robot of rate `rate` (the lower tail below `atLeast`).
double ChanceBelow(int runs, double rate, int atLeast);

// The seeds `first` to `first + count - 1`, or those DD_RATE_SEEDS names.
std::vector<uint64_t> RateSeeds(uint64_t first, int count);

// One line of what a rate check saw: "won W of N (at least K asked): seed S lost ...; ..."
struct RateTally {
  int wins = 0;
  int runs = 0;
  std::string losses;
  void Won() { ++wins, ++runs; }
  void Lost(uint64_t seed, const std::string& how);
  std::string Line(int atLeast) const;
};

// The risk every rate check takes: a robot as good as the measured one
// fails it on one deal of a level's draws in 10 000.
constexpr double kOneDealIn = 1e-4;

// Plays each of `seeds` (`play(seed)` is "" for a win, else how the run was
// lost) and checks the wins against `rate`; prints the count, for
// measuring with DD_RATE_SEEDS.
template <class Play>
void ExpectWinRate(const std::vector<uint64_t>& seeds, MeasuredRate rate, Play play) {
  RateTally tally;
  for (const uint64_t seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string lost = play(seed);
    if (lost.empty()) {
      tally.Won();
    } else {
      tally.Lost(seed, lost);
    }
  }
  const int atLeast = FewestLikelyWins(tally.runs, rate.Low(), kOneDealIn);
  std::printf("%s\n", tally.Line(atLeast).c_str());
  EXPECT_GE(tally.wins, atLeast) << tally.Line(atLeast);
}

}  // namespace dd::test
