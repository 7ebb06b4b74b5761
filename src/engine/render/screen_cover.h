#pragma once
// Which pixels of the game area the copies drawn so far (from the front of the
// frame backwards) hide for good: art copied opaque, without blending, leaves
// nothing of what was drawn under it. The drawer asks, copy by copy from the
// front, which rows of a copy would still show, and copies only those.
// Rows only: a copy is cut across, never along, so each piece is still a
// pixel-for-pixel copy of a band of its picture. Main thread; one per drawer.
#include <utility>
#include <vector>

namespace dd {

class ScreenCover {
 public:
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, y down
  };
  // Rows [first, last) of a copy that show something.
  using Rows = std::pair<int, int>;

  // Nothing hidden yet, over a game area of the given size.
  void Reset(int width, int height);
  // Pixels of `r` are opaque from now on: nothing drawn under them shows.
  void Add(const Rect& r);
  // The runs of rows of `r` that show something: a row shows unless it lies
  // off the area or everything of it between r's left and right (on the
  // area) is hidden. Hidden rows at the top and bottom are always left out;
  // a hidden run between shown ones only when it holds at least
  // `worthACut` pixels (cutting a copy in two costs a copy).
  void ShownRows(const Rect& r, int worthACut, std::vector<Rows>& out) const;

 private:
  bool Hidden(int y, int x0, int x1) const;

  int width_ = 0, height_ = 0;
  // Per row, the hidden spans [x0, x1), apart and in order.
  std::vector<std::vector<std::pair<int, int>>> rows_;
};

}  // namespace dd
