/*
 * Keeps, for each pixel row, the covered column spans, and works out from them which rows of a
 * rectangle still show. Reset comes first, since Add and ShownRows clip to the size it sets. Add
 * merges spans that overlap or touch, which lets Hidden settle a row by looking at a single span.
 */
#include "engine/render/screen_cover.h"

#include <algorithm>

namespace dd {

void ScreenCover::Reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (rows_.size() < static_cast<size_t>(height_)) rows_.resize(static_cast<size_t>(height_));
  for (auto& row : rows_) row.clear();  // keeps each row's room from frame to frame
}

void ScreenCover::Add(const Rect& r) {
  const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, width_);
  const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, height_);
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) {
    auto& row = rows_[static_cast<size_t>(y)];
    // The spans that touch [x0, x1) become one.
    auto first = std::lower_bound(row.begin(), row.end(), x0,
                                  [](const std::pair<int, int>& s, int x) { return s.second < x; });
    auto last = first;
    int a = x0, b = x1;
    // Touching is enough to merge: with [0, 4) and [6, 9) in the row, adding [4, 6) leaves the one
    // span [0, 9).
    while (last != row.end() && last->first <= x1) {
      a = std::min(a, last->first);
      b = std::max(b, last->second);
      ++last;
    }
    first = row.erase(first, last);
    row.insert(first, {a, b});
  }
}

bool ScreenCover::Hidden(int y, int x0, int x1) const {
  if (y < 0 || y >= height_) return true;
  const auto& row = rows_[static_cast<size_t>(y)];
  auto s = std::upper_bound(row.begin(), row.end(), x0, [](int x, const std::pair<int, int>& span) {
    return x < span.first;
  });
  if (s == row.begin()) return false;
  // Spans lie apart, so only the last one starting at or before x0 can cover the whole stretch.
  --s;
  return s->first <= x0 && s->second >= x1;
}

void ScreenCover::ShownRows(const Rect& r, int worthACut, std::vector<Rows>& out) const {
  out.clear();
  const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, width_);
  if (x0 >= x1 || r.h <= 0) return;
  const int shownWidth = x1 - x0;
  int runStart = -1;
  // Goes one step past the last row, which counts as not shown, so a run reaching the bottom is
  // closed too.
  for (int y = r.y; y <= r.y + r.h; ++y) {
    const bool shown = y < r.y + r.h && !Hidden(y, x0, x1);
    if (shown && runStart < 0) runStart = y;
    if (shown || runStart < 0) continue;
    // A hidden gap too small to be worth a copy of its own joins the runs.
    if (!out.empty() && static_cast<long>(runStart - out.back().second) * shownWidth < worthACut)
      out.back().second = y;
    else
      out.push_back({runStart, y});
    runStart = -1;
  }
}

}  // namespace dd
