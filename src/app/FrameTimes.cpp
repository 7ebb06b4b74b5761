/*
 * Summarises the recorded frame costs as nearest-rank quantiles, each found on its own copy of the
 * samples.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace dd {

double FrameTimes::Quantile(double share) const {
  if (ms_.empty()) return 0.0;
  std::vector<double> sorted(ms_);
  // Ranks count from 1: half of 5 frames is 2.5, so rank 3, index 2. A share of 0 gives rank 0,
  // which is raised to 1.
  const double rank = std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(sorted.size()));
  const size_t at = static_cast<size_t>(std::max(rank, 1.0)) - 1;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
  return sorted[at];
}

Json FrameTimes::Report() const {
  auto round = [](double ms) { return std::round(ms * 100.0) / 100.0; };
  return Json{{"frames", ms_.size()},
              {"medianMs", round(Quantile(0.5))},
              {"p90Ms", round(Quantile(0.9))},
              {"maxMs", round(Quantile(1.0))}};
}

}  // namespace dd
