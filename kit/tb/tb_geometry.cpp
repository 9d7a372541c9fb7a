#include "tb_geometry.h"

#include <algorithm>

namespace tb {

bool TBRect::Intersects(const TBRect& o) const { return !Clip(o).IsEmpty(); }

TBRect TBRect::MoveIn(const TBRect& bounds) const {
  TBRect r = *this;
  if (r.x + r.w > bounds.x + bounds.w) r.x = bounds.x + bounds.w - r.w;
  if (r.y + r.h > bounds.y + bounds.h) r.y = bounds.y + bounds.h - r.h;
  if (r.x < bounds.x) r.x = bounds.x;
  if (r.y < bounds.y) r.y = bounds.y;
  return r;
}

TBRect TBRect::Clip(const TBRect& clip) const {
  const int left = std::max(x, clip.x), top = std::max(y, clip.y);
  const int right = std::min(x + w, clip.x + clip.w), bottom = std::min(y + h, clip.y + clip.h);
  if (right <= left || bottom <= top) return TBRect(left, top, 0, 0);
  return TBRect(left, top, right - left, bottom - top);
}

TBRect TBRect::Union(const TBRect& o) const {
  if (IsEmpty()) return o;
  if (o.IsEmpty()) return *this;
  const int left = std::min(x, o.x), top = std::min(y, o.y);
  const int right = std::max(x + w, o.x + o.w), bottom = std::max(y + h, o.y + o.h);
  return TBRect(left, top, right - left, bottom - top);
}

}  // namespace tb
