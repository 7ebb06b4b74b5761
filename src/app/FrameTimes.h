#pragma once
// What each frame of a windowed run cost, from the start of its input to the
// end of its present, before the wait that paces the run: the time the game
// would need per frame with no pacing at all. The median is the figure that
// says whether the game keeps up with 60 frames a second. Main thread only.
#include <vector>

#include "platform/json.h"

namespace dd {

class FrameTimes {
 public:
  void Add(double milliseconds) { ms_.push_back(milliseconds); }
  size_t count() const { return ms_.size(); }

  // The value below which `share` (0..1) of the frames lie (nearest rank);
  // 0 when no frame was measured.
  double Quantile(double share) const;

  // {"frames":N,"medianMs":..,"p90Ms":..,"maxMs":..}, rounded to 0.01 ms.
  Json Report() const;

 private:
  std::vector<double> ms_;
};

}  // namespace dd
