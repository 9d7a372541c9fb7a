#include "tb_paint_occlusion.h"

#include "tb_scroll_container.h"
#include "tb_widget.h"

namespace tb {

std::vector<TBRect> SubtractRects(const TBRect& area, const std::vector<TBRect>& covers) {
  std::vector<TBRect> parts;
  if (!area.IsEmpty()) parts.push_back(area);
  for (const TBRect& cover : covers) {
    std::vector<TBRect> remaining;
    for (const TBRect& part : parts) {
      if (!part.Intersects(cover)) {
        remaining.push_back(part);
        continue;
      }
      // Full-width bands above and below the cover, then what lies beside it.
      const TBRect hit = part.Clip(cover);
      const TBRect pieces[4] = {
          TBRect(part.x, part.y, part.w, hit.y - part.y),
          TBRect(part.x, hit.y + hit.h, part.w, part.y + part.h - (hit.y + hit.h)),
          TBRect(part.x, hit.y, hit.x - part.x, hit.h),
          TBRect(hit.x + hit.w, hit.y, part.x + part.w - (hit.x + hit.w), hit.h),
      };
      for (const TBRect& piece : pieces)
        if (!piece.IsEmpty()) remaining.push_back(piece);
    }
    parts = std::move(remaining);
  }
  return parts;
}

TBPaintOcclusion::TBPaintOcclusion(TBWidget& root) {
  const TBRect rect = root.GetRect();
  // ConvertToRoot leaves the root's own offset out; so does this walk.
  Visit(root, 0, 0, TBRect(0, 0, rect.w, rect.h), true);
}

void TBPaintOcclusion::Visit(TBWidget& widget, int origin_x, int origin_y, const TBRect& clip, bool may_cover) {
  if (widget.GetVisibility() != WIDGET_VISIBILITY_VISIBLE) return;
  const int order = static_cast<int>(order_.size());
  order_.emplace(&widget, order);
  // Painted at less than full opacity, nothing in the subtree hides what is beneath.
  may_cover = may_cover && widget.GetOpacity() >= 1.0f;
  const TBRect rect = widget.GetRect();
  const TBRect own(origin_x, origin_y, rect.w, rect.h);
  if (may_cover && widget.PaintsOpaque()) {
    const TBRect covered = own.Clip(clip);
    if (!covered.IsEmpty()) occluders_.push_back({order, covered});
  }
  // Children are trusted to cover only inside the padding; a scrolled view clips
  // them to a viewport this walk does not know.
  const TBRect padding = widget.GetPaddingRect();
  const TBRect child_clip = clip.Clip(padding.Offset(origin_x, origin_y));
  const bool children_may_cover = may_cover && !TBSafeCast<TBScrollContainer>(&widget);
  int tx = 0, ty = 0;
  widget.GetChildTranslation(tx, ty);
  for (TBWidget* child = widget.GetFirstChild(); child; child = child->GetNext()) {
    const TBRect child_rect = child->GetRect();
    Visit(*child, origin_x + tx + child_rect.x, origin_y + ty + child_rect.y, child_clip, children_may_cover);
  }
}

std::vector<TBRect> TBPaintOcclusion::Uncovered(const TBWidget& widget, const TBRect& rect) const {
  const auto found = order_.find(&widget);
  if (found == order_.end()) return {rect};
  std::vector<TBRect> covers;
  for (const Occluder& occluder : occluders_)
    if (occluder.order > found->second && occluder.rect.Intersects(rect)) covers.push_back(occluder.rect);
  if (covers.empty()) return {rect};
  return SubtractRects(rect, covers);
}

}  // namespace tb
