#include "app/main/MessagePlacement.h"

#include <algorithm>

namespace {

// The extent of the windows along one axis, gaps included, and their largest
// extent across it.
struct Extent {
  int along = 0;
  int across = 0;
};

Extent Measure(const std::vector<tb::TBRect>& sizes, int gap, bool column) {
  Extent extent;
  for (const tb::TBRect& size : sizes) {
    extent.along += column ? size.h : size.w;
    extent.across = std::max(extent.across, column ? size.w : size.h);
  }
  extent.along += gap * (static_cast<int>(sizes.size()) - 1);
  return extent;
}

std::vector<tb::TBRect> Line(const std::vector<tb::TBRect>& sizes, const tb::TBRect& bounds, int gap, bool column) {
  const Extent extent = Measure(sizes, gap, column);
  std::vector<tb::TBRect> placed;
  int at = (column ? bounds.y + (bounds.h - extent.along) / 2 : bounds.x + (bounds.w - extent.along) / 2);
  for (const tb::TBRect& size : sizes) {
    if (column) {
      placed.emplace_back(bounds.x + (bounds.w - size.w) / 2, at, size.w, size.h);
      at += size.h + gap;
    } else {
      placed.emplace_back(at, bounds.y + (bounds.h - size.h) / 2, size.w, size.h);
      at += size.w + gap;
    }
  }
  return placed;
}

bool Fits(const std::vector<tb::TBRect>& sizes, const tb::TBRect& bounds, int gap, bool column) {
  const Extent extent = Measure(sizes, gap, column);
  return column ? extent.along <= bounds.h && extent.across <= bounds.w
                : extent.along <= bounds.w && extent.across <= bounds.h;
}

}  // namespace

std::vector<tb::TBRect> PlaceApart(const std::vector<tb::TBRect>& sizes, const tb::TBRect& bounds, int gap) {
  if (sizes.empty()) return {};
  for (const bool column : {true, false})
    if (Fits(sizes, bounds, gap, column)) return Line(sizes, bounds, gap, column);
  return {};
}
