// Points and rectangles in pixels.
#pragma once

namespace tb {

class TBPoint {
 public:
  TBPoint() = default;
  TBPoint(int x, int y) : x(x), y(y) {}
  bool operator==(const TBPoint& o) const = default;
  int x = 0, y = 0;
};

// Left and top edges are inside, right and bottom edges outside.
class TBRect {
 public:
  TBRect() = default;
  TBRect(int x, int y, int w, int h) : x(x), y(y), w(w), h(h) {}

  bool IsEmpty() const { return w <= 0 || h <= 0; }
  bool Contains(const TBPoint& p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool Contains(int px, int py) const { return Contains(TBPoint(px, py)); }
  bool Intersects(const TBRect& o) const;
  bool Equals(const TBRect& o) const { return *this == o; }
  bool operator==(const TBRect& o) const = default;

  TBRect Offset(int dx, int dy) const { return TBRect(x + dx, y + dy, w, h); }
  TBRect Shrink(int left, int top, int right, int bottom) const {
    return TBRect(x + left, y + top, w - left - right, h - top - bottom);
  }
  TBRect Shrink(int d) const { return Shrink(d, d, d, d); }
  TBRect Expand(int d) const { return Shrink(-d); }
  // Moved the least distance that puts it inside `bounds`; when too large for
  // `bounds` it is placed at bounds' left/top.
  TBRect MoveIn(const TBRect& bounds) const;
  // Intersection (empty when disjoint).
  TBRect Clip(const TBRect& clip) const;
  // Smallest rectangle holding both; an empty rectangle contributes nothing.
  TBRect Union(const TBRect& o) const;

  int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace tb
