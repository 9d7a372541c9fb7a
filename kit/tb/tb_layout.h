// TBLayout: places its children in a row (axis x) or a column (axis y).
//
// Along the axis, children get their preferred size; extra space goes to the
// children the distribution names (AVAILABLE: all, GRAVITY: those pulling to
// both ends of the axis), the rest is placed by the distribution position.
// Across the axis, `size` decides the children's extent and `position` their
// place. Gone children take no space; invisible ones keep theirs. A negative
// spacing overlaps neighbours. In layout text a place is written like a
// gravity ("left", "left top", "right-bottom"); a value that names no one
// place keeps the default and is reported.
#pragma once
#include "tb_widget.h"

namespace tb {

enum AXIS { AXIS_X = 0, AXIS_Y = 1 };
// "x" or "y".
AXIS StringToAxis(const char* text, AXIS def = AXIS_X);

// Extent of the children across the axis.
enum LAYOUT_SIZE {
  LAYOUT_SIZE_GRAVITY,    // fills the cross extent when the child's gravity pulls both ways
  LAYOUT_SIZE_PREFERRED,  // each child's preferred size
  LAYOUT_SIZE_AVAILABLE   // every child fills the cross extent (up to its max)
};

// Place of the children across the axis.
enum LAYOUT_POSITION {
  LAYOUT_POSITION_CENTER,
  LAYOUT_POSITION_LEFT_TOP,
  LAYOUT_POSITION_RIGHT_BOTTOM,
  LAYOUT_POSITION_GRAVITY  // by each child's gravity
};

// Who grows along the axis when there is room.
enum LAYOUT_DISTRIBUTION {
  LAYOUT_DISTRIBUTION_PREFERRED = 0,
  LAYOUT_DISTRIBUTION_AVAILABLE = 1,
  LAYOUT_DISTRIBUTION_GRAVITY = 2
};

// Where the children as a group sit along the axis when space is left over.
enum LAYOUT_DISTRIBUTION_POSITION {
  LAYOUT_DISTRIBUTION_POSITION_CENTER,
  LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP,
  LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM
};

enum LAYOUT_OVERFLOW { LAYOUT_OVERFLOW_CLIP, LAYOUT_OVERFLOW_SCROLL };

class TBLayout : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBLayout, TBWidget);

  // Spacing value meaning "the default spacing".
  static constexpr int SPACING_DEFAULT = -32768;

  explicit TBLayout(AXIS axis = AXIS_X);

  void SetAxis(AXIS axis);
  AXIS GetAxis() const { return axis_; }
  void SetLayoutSize(LAYOUT_SIZE size);
  LAYOUT_SIZE GetLayoutSize() const { return size_; }
  void SetLayoutPosition(LAYOUT_POSITION position);
  LAYOUT_POSITION GetLayoutPosition() const { return position_; }
  void SetLayoutDistribution(LAYOUT_DISTRIBUTION distribution);
  LAYOUT_DISTRIBUTION GetLayoutDistribution() const { return distribution_; }
  void SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION position);
  LAYOUT_DISTRIBUTION_POSITION GetLayoutDistributionPosition() const { return distribution_position_; }
  void SetLayoutOverflow(LAYOUT_OVERFLOW overflow);
  LAYOUT_OVERFLOW GetLayoutOverflow() const { return overflow_; }
  // Pixels between neighbours; negative overlaps them; SPACING_DEFAULT uses the default.
  void SetSpacing(int spacing);
  int GetSpacing() const;

  // With overflow scroll: how far the children are scrolled along the axis.
  void SetOverflowScroll(int scroll);
  int GetOverflowScroll() const { return overflow_scroll_; }

  // Positions the children now when the layout is out of date.
  void ValidateLayoutNow();

  void InvalidateLayout(INVALIDATE_LAYOUT il) override;
  void OnLayout() override;
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  void OnInflate(const INFLATE_INFO& info) override;
  void OnInflateChild(TBWidget* child) override;
  void OnResized(int old_w, int old_h) override;
  void OnProcess() override;
  void OnPaintChildren(const PaintProps& paint_props) override;
  bool OnEvent(const TBWidgetEvent& ev) override;
  void GetChildTranslation(int& x, int& y) const override;

 private:
  void LayoutChildren();

  AXIS axis_;
  LAYOUT_SIZE size_ = LAYOUT_SIZE_GRAVITY;
  LAYOUT_POSITION position_ = LAYOUT_POSITION_CENTER;
  LAYOUT_DISTRIBUTION distribution_ = LAYOUT_DISTRIBUTION_PREFERRED;
  LAYOUT_DISTRIBUTION_POSITION distribution_position_ = LAYOUT_DISTRIBUTION_POSITION_CENTER;
  LAYOUT_OVERFLOW overflow_ = LAYOUT_OVERFLOW_CLIP;
  int spacing_ = SPACING_DEFAULT;
  int overflow_scroll_ = 0;
  int overflow_extent_ = 0;  // how far the children reach past the padding rect along the axis
  bool layout_invalid_ = true;
  bool in_layout_ = false;
};

}  // namespace tb
