// TBScrollBar and TBScrollContainer: a viewport onto content larger than it.
#pragma once
#include "tb_layout.h"

namespace tb {

// A scroll bar: a track with a thumb whose length shows the visible part.
// Value changes raise CHANGED.
class TBScrollBar : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBScrollBar, TBWidget);

  explicit TBScrollBar(AXIS axis = AXIS_X);
  ~TBScrollBar() override;

  void SetAxis(AXIS axis);
  AXIS GetAxis() const { return axis_; }
  // Value range [min, max] of which `visible` units show at once.
  void SetLimits(double min, double max, double visible);
  double GetMinValue() const { return min_; }
  double GetMaxValue() const { return max_; }
  double GetVisible() const { return visible_; }
  bool CanScroll() const { return visible_ > 0 && max_ > min_; }

  void SetValueDouble(double value) override;
  double GetValueDouble() const override { return value_; }
  void SetValue(int value) override { SetValueDouble(value); }
  int GetValue() const override { return int(value_); }
  using TBWidget::SetValue;

  TBWidget* GetThumb() { return &thumb_; }

  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnResized(int old_w, int old_h) override;

 private:
  void UpdateThumb();
  int TrackLength() const;
  int ThumbLength() const;
  double ValueAt(int track_pos) const;

  AXIS axis_;
  TBWidget thumb_;
  double min_ = 0, max_ = 0, visible_ = 0, value_ = 0;
  int drag_offset_ = 0;  // pointer position inside the thumb while dragging
};

enum SCROLL_MODE {
  SCROLL_MODE_X_Y,            // "x-y": both bars always
  SCROLL_MODE_Y,              // "y": vertical bar always
  SCROLL_MODE_Y_AUTO,         // "y-auto": vertical bar when needed
  SCROLL_MODE_X_AUTO_Y_AUTO,  // "auto": each bar when needed
  SCROLL_MODE_OFF             // "off": no bars, no scrolling
};
SCROLL_MODE StringToScrollMode(const char* text, SCROLL_MODE def = SCROLL_MODE_X_Y);

// Inflated children go into an inner content root that is moved to scroll;
// it is clipped to the viewport while the scroll bars stay in place.
class TBScrollContainer : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBScrollContainer, TBWidget);

  TBScrollContainer();
  ~TBScrollContainer() override;

  // Preferred size follows the content's.
  void SetAdaptContentSize(bool adapt);
  bool GetAdaptContentSize() const { return adapt_content_; }
  void SetScrollMode(SCROLL_MODE mode);
  SCROLL_MODE GetScrollMode() const { return mode_; }

  void ScrollTo(int x, int y);
  void ScrollBy(int dx, int dy) { ScrollTo(scroll_x_ + dx, scroll_y_ + dy); }
  int GetScrollX() const { return scroll_x_; }
  int GetScrollY() const { return scroll_y_; }
  // Scrolls the least that shows `rect` (content coordinates); the top/left
  // edge wins when it is larger than the viewport.
  void ScrollIntoView(const TBRect& rect);
  // The part of the widget that shows the content, in container coordinates.
  TBRect GetViewportRect();

  TBWidget* GetContentRoot() override { return &root_; }
  TBScrollBar* GetScrollBarX() { return &bar_x_; }
  TBScrollBar* GetScrollBarY() { return &bar_y_; }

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

 private:
  void LayoutContent();
  void ApplyScroll();

  TBWidget root_;
  TBScrollBar bar_x_;
  TBScrollBar bar_y_;
  SCROLL_MODE mode_ = SCROLL_MODE_X_Y;
  bool adapt_content_ = false;
  int scroll_x_ = 0, scroll_y_ = 0;
  int content_w_ = 0, content_h_ = 0;
  bool layout_invalid_ = true;
  bool in_layout_ = false;
};

// Scrolls every scroll container above `widget` so that `rect` (in the
// widget's coordinates) becomes visible: used for the edit caret and for
// keyboard focus moves.
void ScrollIntoViewRecursive(TBWidget* widget, const TBRect& rect);

}  // namespace tb
