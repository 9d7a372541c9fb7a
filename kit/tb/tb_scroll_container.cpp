#include "tb_scroll_container.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tb_node.h"
#include "tb_renderer.h"
#include "tb_skin.h"
#include "tb_widget_tuning.h"
#include "tb_widgets_reader.h"

namespace tb {

namespace {

// The track's preferred width where the skin gives one.
int ScrollBarThickness() {
  if (const TBSkinElement* track = g_tb_skin ? g_tb_skin->GetSkinElement(TBIDC("TBScrollBar.track")) : nullptr)
    if (track->pref_width > 0) return track->pref_width;
  return TBGetDimensionConverter().DpToPx(tuning::kScrollBarThicknessDp);
}

int AlongAxis(AXIS axis, int x, int y) { return axis == AXIS_X ? x : y; }

}  // namespace

// ---- TBScrollBar ---------------------------------------------------------------

TBScrollBar::TBScrollBar(AXIS axis) : axis_(axis) {
  SetSkinBg(TBIDC("TBScrollBar.track"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  thumb_.SetSkinBg(TBIDC("TBScrollBar.thumb"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  AddChild(&thumb_, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

TBScrollBar::~TBScrollBar() { RemoveChild(&thumb_, WIDGET_INVOKE_INFO_NO_CALLBACKS); }

void TBScrollBar::SetAxis(AXIS axis) {
  if (axis == axis_) return;
  axis_ = axis;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  UpdateThumb();
}

void TBScrollBar::SetLimits(double min, double max, double visible) {
  max = std::max(min, max);
  visible = std::max(0.0, visible);
  if (min == min_ && max == max_ && visible == visible_) return;
  min_ = min;
  max_ = max;
  visible_ = visible;
  SetValueDouble(value_);  // clamps into the new range
  UpdateThumb();
}

void TBScrollBar::SetValueDouble(double value) {
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  UpdateThumb();
  TBWidgetEvent ev(EVENT_TYPE_CHANGED);
  InvokeEvent(ev);
}

int TBScrollBar::TrackLength() const { return AlongAxis(axis_, GetRect().w, GetRect().h); }

int TBScrollBar::ThumbLength() const {
  const int track = TrackLength();
  if (!CanScroll()) return track;
  const int min_thumb = TBGetDimensionConverter().DpToPx(tuning::kScrollBarMinThumbDp);
  const double fraction = visible_ / (max_ - min_ + visible_);
  return std::min(track, std::max(min_thumb, int(std::lround(track * fraction))));
}

double TBScrollBar::ValueAt(int track_pos) const {
  const int room = TrackLength() - ThumbLength();
  if (room <= 0) return min_;
  return min_ + (max_ - min_) * double(track_pos) / room;
}

void TBScrollBar::UpdateThumb() {
  const int thumb = ThumbLength();
  const int room = TrackLength() - thumb;
  const int pos = CanScroll() && room > 0 ? int(std::lround((value_ - min_) / (max_ - min_) * room)) : 0;
  thumb_.SetVisibility(CanScroll() ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_INVISIBLE);
  if (axis_ == AXIS_X)
    thumb_.SetRect(TBRect(pos, 0, thumb, GetRect().h));
  else
    thumb_.SetRect(TBRect(0, pos, GetRect().w, thumb));
}

PreferredSize TBScrollBar::OnCalculatePreferredContentSize(const SizeConstraints&) {
  const int t = ScrollBarThickness();
  PreferredSize ps = axis_ == AXIS_X ? PreferredSize(t * 2, t) : PreferredSize(t, t * 2);
  return ps;
}

bool TBScrollBar::OnEvent(const TBWidgetEvent& ev) {
  if (ev.target != this && ev.target != &thumb_) return TBWidget::OnEvent(ev);
  int x = ev.target_x, y = ev.target_y;
  if (ev.target == &thumb_) {
    x += thumb_.GetRect().x;
    y += thumb_.GetRect().y;
  }
  const int pos = AlongAxis(axis_, x, y);
  const int thumb_pos = AlongAxis(axis_, thumb_.GetRect().x, thumb_.GetRect().y);
  if (ev.type == EVENT_TYPE_POINTER_DOWN) {
    if (ev.target == &thumb_) {
      drag_offset_ = pos - thumb_pos;
    } else {
      // A press on the track pages towards the pointer.
      const double page = visible_ > 0 ? visible_ : 1;
      SetValueDouble(value_ + (pos < thumb_pos ? -page : page));
      drag_offset_ = -1;
    }
    return true;
  }
  if (ev.type == EVENT_TYPE_POINTER_MOVE && captured_widget == &thumb_ && drag_offset_ >= 0) {
    SetValueDouble(ValueAt(pos - drag_offset_));
    return true;
  }
  return TBWidget::OnEvent(ev);
}

void TBScrollBar::OnResized(int, int) { UpdateThumb(); }

// ---- TBScrollContainer ---------------------------------------------------------

SCROLL_MODE StringToScrollMode(const char* text, SCROLL_MODE def) {
  if (!text) return def;
  if (std::strcmp(text, "x-y") == 0) return SCROLL_MODE_X_Y;
  if (std::strcmp(text, "y") == 0) return SCROLL_MODE_Y;
  if (std::strcmp(text, "y-auto") == 0) return SCROLL_MODE_Y_AUTO;
  if (std::strcmp(text, "auto") == 0) return SCROLL_MODE_X_AUTO_Y_AUTO;
  if (std::strcmp(text, "off") == 0) return SCROLL_MODE_OFF;
  return def;
}

TBScrollContainer::TBScrollContainer() : bar_x_(AXIS_X), bar_y_(AXIS_Y) {
  AddChild(&root_, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  AddChild(&bar_x_, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  AddChild(&bar_y_, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

TBScrollContainer::~TBScrollContainer() {
  RemoveChild(&bar_y_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  RemoveChild(&bar_x_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  RemoveChild(&root_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

void TBScrollContainer::SetAdaptContentSize(bool adapt) {
  if (adapt == adapt_content_) return;
  adapt_content_ = adapt;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBScrollContainer::SetScrollMode(SCROLL_MODE mode) {
  if (mode == mode_) return;
  mode_ = mode;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBScrollContainer::InvalidateLayout(INVALIDATE_LAYOUT il) {
  if (!in_layout_) layout_invalid_ = true;
  TBWidget::InvalidateLayout(il);
}

void TBScrollContainer::ValidateLayoutNow() {
  if (layout_invalid_ && !in_layout_) LayoutContent();
}

PreferredSize TBScrollContainer::OnCalculatePreferredContentSize(const SizeConstraints& constraints) {
  const int t = ScrollBarThickness();
  const bool always_x = mode_ == SCROLL_MODE_X_Y;
  const bool always_y = mode_ == SCROLL_MODE_X_Y || mode_ == SCROLL_MODE_Y;
  PreferredSize ps(100, 100);
  ps.min_w = ps.min_h = 50;
  if (adapt_content_) {
    const bool scroll_x = mode_ == SCROLL_MODE_X_Y || mode_ == SCROLL_MODE_X_AUTO_Y_AUTO;
    const SizeConstraints inner(scroll_x ? SizeConstraints::NO_RESTRICTION : constraints.available_w,
                                SizeConstraints::NO_RESTRICTION);
    PreferredSize content;
    for (TBWidget* child = root_.GetFirstChild(); child; child = child->GetNext())
      if (child->GetVisibility() != WIDGET_VISIBILITY_GONE) {
        const PreferredSize cps = child->GetPreferredSize(inner);
        content.pref_w = std::max(content.pref_w, cps.pref_w);
        content.pref_h = std::max(content.pref_h, cps.pref_h);
        content.min_w = std::max(content.min_w, cps.min_w);
      }
    ps.pref_w = content.pref_w + (always_y ? t : 0);
    ps.pref_h = content.pref_h + (always_x ? t : 0);
    ps.min_w = scroll_x ? std::min(ps.pref_w, 50) : content.min_w + (always_y ? t : 0);
    ps.min_h = std::min(ps.pref_h, 50);
  }
  return ps;
}

TBRect TBScrollContainer::GetViewportRect() {
  ValidateLayoutNow();
  TBRect view = GetPaddingRect();
  if (bar_y_.GetVisibility() == WIDGET_VISIBILITY_VISIBLE) view.w -= bar_y_.GetRect().w;
  if (bar_x_.GetVisibility() == WIDGET_VISIBILITY_VISIBLE) view.h -= bar_x_.GetRect().h;
  return view;
}

void TBScrollContainer::LayoutContent() {
  in_layout_ = true;
  layout_invalid_ = false;
  const TBRect pad = GetPaddingRect();
  const int t = ScrollBarThickness();
  const bool can_x = mode_ == SCROLL_MODE_X_Y || mode_ == SCROLL_MODE_X_AUTO_Y_AUTO;
  const bool can_y = mode_ != SCROLL_MODE_OFF;
  bool show_x = mode_ == SCROLL_MODE_X_Y;
  bool show_y = mode_ == SCROLL_MODE_X_Y || mode_ == SCROLL_MODE_Y;

  auto content_size = [&](int view_w) {
    PreferredSize content;
    const SizeConstraints inner(can_x ? SizeConstraints::NO_RESTRICTION : view_w, SizeConstraints::NO_RESTRICTION);
    for (TBWidget* child = root_.GetFirstChild(); child; child = child->GetNext())
      if (child->GetVisibility() != WIDGET_VISIBILITY_GONE) {
        const PreferredSize cps = child->GetPreferredSize(inner);
        content.pref_w = std::max(content.pref_w, cps.pref_w);
        content.pref_h = std::max(content.pref_h, cps.pref_h);
      }
    return content;
  };
  // Bars that show when needed may make each other needed: settle in two rounds.
  PreferredSize content;
  for (int round = 0; round < 2; ++round) {
    const int view_w = pad.w - (show_y ? t : 0);
    const int view_h = pad.h - (show_x ? t : 0);
    content = content_size(view_w);
    if (mode_ == SCROLL_MODE_Y_AUTO || mode_ == SCROLL_MODE_X_AUTO_Y_AUTO) show_y = show_y || content.pref_h > view_h;
    if (mode_ == SCROLL_MODE_X_AUTO_Y_AUTO) show_x = show_x || content.pref_w > view_w;
  }
  const int view_w = std::max(0, pad.w - (show_y ? t : 0));
  const int view_h = std::max(0, pad.h - (show_x ? t : 0));
  content_w_ = can_x ? std::max(content.pref_w, view_w) : view_w;
  content_h_ = can_y ? std::max(content.pref_h, view_h) : view_h;

  bar_x_.SetVisibility(show_x ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_GONE);
  bar_y_.SetVisibility(show_y ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_GONE);
  bar_x_.SetRect(TBRect(pad.x, pad.y + view_h, view_w, show_x ? t : 0));
  bar_y_.SetRect(TBRect(pad.x + view_w, pad.y, show_y ? t : 0, view_h));

  for (TBWidget* child = root_.GetFirstChild(); child; child = child->GetNext())
    if (child->GetVisibility() != WIDGET_VISIBILITY_GONE) child->SetRect(TBRect(0, 0, content_w_, content_h_));
  in_layout_ = false;
  ApplyScroll();
}

void TBScrollContainer::ApplyScroll() {
  const TBRect pad = GetPaddingRect();
  const int view_w = bar_x_.GetRect().w;
  const int view_h = bar_y_.GetRect().h;
  scroll_x_ = std::clamp(scroll_x_, 0, std::max(0, content_w_ - view_w));
  scroll_y_ = std::clamp(scroll_y_, 0, std::max(0, content_h_ - view_h));
  in_layout_ = true;
  root_.SetRect(TBRect(pad.x - scroll_x_, pad.y - scroll_y_, content_w_, content_h_));
  bar_x_.SetLimits(0, std::max(0, content_w_ - view_w), view_w);
  bar_y_.SetLimits(0, std::max(0, content_h_ - view_h), view_h);
  bar_x_.SetValueDouble(scroll_x_);
  bar_y_.SetValueDouble(scroll_y_);
  in_layout_ = false;
  Invalidate();
}

void TBScrollContainer::ScrollTo(int x, int y) {
  ValidateLayoutNow();
  if (mode_ == SCROLL_MODE_OFF) return;
  if (x == scroll_x_ && y == scroll_y_) return;
  scroll_x_ = x;
  scroll_y_ = y;
  ApplyScroll();
}

void TBScrollContainer::ScrollIntoView(const TBRect& rect) {
  const TBRect view = GetViewportRect();
  auto axis_target = [](int scroll, int start, int length, int view_length) {
    if (start < scroll || length > view_length) return start;
    if (start + length > scroll + view_length) return start + length - view_length;
    return scroll;
  };
  ScrollTo(axis_target(scroll_x_, rect.x, rect.w, view.w), axis_target(scroll_y_, rect.y, rect.h, view.h));
}

void TBScrollContainer::OnInflate(const INFLATE_INFO& info) {
  if (const TBNode* node = info.node) {
    if (const TBNode* n = node->GetNode("adapt-content")) SetAdaptContentSize(n->GetValue().GetInt() != 0);
    if (const TBNode* n = node->GetNode("scroll-mode"))
      SetScrollMode(StringToScrollMode(n->GetValue().GetString(), mode_));
  }
  TBWidget::OnInflate(info);
}

void TBScrollContainer::OnLayout() {
  if (!in_layout_) LayoutContent();
}

void TBScrollContainer::OnInflateChild(TBWidget*) { InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY); }

void TBScrollContainer::OnResized(int, int) {
  layout_invalid_ = true;
  ValidateLayoutNow();
}

void TBScrollContainer::OnProcess() { ValidateLayoutNow(); }

void TBScrollContainer::OnPaintChildren(const PaintProps& paint_props) {
  ValidateLayoutNow();
  if (!g_renderer) return;
  for (TBWidget* child = GetFirstChild(); child; child = child->GetNext()) {
    if (child != &root_) {
      child->InvokePaint(paint_props);
      continue;
    }
    const TBRect old_clip = g_renderer->SetClipRect(GetViewportRect(), true);
    child->InvokePaint(paint_props);
    g_renderer->SetClipRect(old_clip, false);
  }
}

bool TBScrollContainer::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CHANGED && (ev.target == &bar_x_ || ev.target == &bar_y_)) {
    if (!in_layout_) ScrollTo(int(std::lround(bar_x_.GetValueDouble())), int(std::lround(bar_y_.GetValueDouble())));
    return true;
  }
  if (ev.type == EVENT_TYPE_WHEEL && mode_ != SCROLL_MODE_OFF) {
    const int step = TBGetDimensionConverter().DpToPx(tuning::kPixelsPerWheelStepDp);
    const int old_x = scroll_x_, old_y = scroll_y_;
    ScrollBy(ev.delta_x * step, ev.delta_y * step);
    if (scroll_x_ != old_x || scroll_y_ != old_y) return true;
  }
  return TBWidget::OnEvent(ev);
}

void ScrollIntoViewRecursive(TBWidget* widget, const TBRect& rect) {
  TBRect r = rect;
  for (TBWidget* w = widget; w && w->GetParent(); w = w->GetParent()) {
    TBWidget* parent = w->GetParent();
    int tx = 0, ty = 0;
    parent->GetChildTranslation(tx, ty);
    r = r.Offset(w->GetRect().x + tx, w->GetRect().y + ty);
    TBWidget* owner = parent->GetParent();
    if (auto* container = owner ? owner->SafeCastTo<TBScrollContainer>() : nullptr;
        container && container->GetContentRoot() == parent) {
      container->ScrollIntoView(r);
    }
  }
}

TB_WIDGET_FACTORY(TBScrollContainer, TBValue::TYPE_NULL, WIDGET_Z_TOP) {}

}  // namespace tb
