// Opaque widgets of one paint pass. A widget whose painting covers its whole
// rectangle with opaque pixels hides what the pass painted beneath it earlier;
// painting only around it leaves the picture as it was and spares a software
// rasteriser the fill.
#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "tb_geometry.h"

namespace tb {

class TBWidget;

// The parts of `area` that none of `covers` overlaps, as disjoint rectangles.
std::vector<TBRect> SubtractRects(const TBRect& area, const std::vector<TBRect>& covers);

class TBPaintOcclusion {
 public:
  // Walks the tree under `root` as painting will: visible widgets, parents first.
  explicit TBPaintOcclusion(TBWidget& root);

  // The parts of `rect` (root coordinates, as TBWidget::ConvertToRoot gives them)
  // that no opaque widget painted after `widget` covers; all of it for a widget the
  // walk did not meet.
  std::vector<TBRect> Uncovered(const TBWidget& widget, const TBRect& rect) const;

  size_t OpaqueWidgets() const { return occluders_.size(); }

 private:
  struct Occluder {
    int order;    // place in the paint order
    TBRect rect;  // root coordinates, within every ancestor's padding
  };

  // `origin`: the widget's top left in root coordinates; `clip`: what its
  // ancestors let it paint; `may_cover`: no ancestor blends or scrolls it.
  void Visit(TBWidget& widget, int origin_x, int origin_y, const TBRect& clip, bool may_cover);

  std::unordered_map<const TBWidget*, int> order_;
  std::vector<Occluder> occluders_;
};

}  // namespace tb
