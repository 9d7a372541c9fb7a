#include "tb_slider.h"

#include <algorithm>
#include <cmath>

#include "tb_node.h"
#include "tb_skin.h"
#include "tb_widget_tuning.h"
#include "tb_widgets_reader.h"

namespace tb {

TBSlider::TBSlider(AXIS axis) : axis_(axis) {
  SetIsFocusable(true);
  auto* handle = new TBWidget();
  handle->SetSkinBg(TBIDC("TBSlider.handle"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  AddChild(handle, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

void TBSlider::SetAxis(AXIS axis) {
  if (axis == axis_) return;
  axis_ = axis;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  UpdateHandle();
}

void TBSlider::SetLimits(double min, double max) {
  max = std::max(min, max);
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  SetValueDouble(value_);
  UpdateHandle();
}

void TBSlider::SetStep(double step) {
  step_ = step;
  SetValueDouble(value_);
}

double TBSlider::Snapped(double value) const {
  if (!std::isfinite(value)) value = min_;
  if (step_ > 0) value = min_ + std::round((value - min_) / step_) * step_;
  return std::clamp(value, min_, max_);
}

void TBSlider::SetValueDouble(double value) {
  value = Snapped(value);
  if (value == value_) return;
  value_ = value;
  UpdateHandle();
  TBWidgetEvent ev(EVENT_TYPE_CHANGED);
  InvokeEvent(ev);
}

int TBSlider::GetValue() const { return int(std::lround(value_)); }

PreferredSize TBSlider::HandleSize() {
  TBWidget* handle = GetHandle();
  PreferredSize ps = handle ? handle->GetPreferredSize() : PreferredSize();
  const int fallback = TBGetDimensionConverter().DpToPx(tuning::kSliderHandleSizeDp);
  if (ps.pref_w <= 0) ps.pref_w = fallback;
  if (ps.pref_h <= 0) ps.pref_h = fallback;
  return ps;
}

void TBSlider::UpdateHandle() {
  TBWidget* handle = GetHandle();
  if (!handle) return;
  const TBRect pad = GetPaddingRect();
  const PreferredSize hs = HandleSize();
  const double fraction = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
  if (axis_ == AXIS_X) {
    const int room = std::max(0, pad.w - hs.pref_w);
    const int x = pad.x + int(std::lround(fraction * room));
    handle->SetRect(TBRect(x, pad.y + (pad.h - hs.pref_h) / 2, hs.pref_w, hs.pref_h));
  } else {
    // Vertical sliders grow upwards.
    const int room = std::max(0, pad.h - hs.pref_h);
    const int y = pad.y + room - int(std::lround(fraction * room));
    handle->SetRect(TBRect(pad.x + (pad.w - hs.pref_w) / 2, y, hs.pref_w, hs.pref_h));
  }
}

double TBSlider::ValueAt(int pos) {
  TBWidget* handle = GetHandle();
  const TBRect pad = GetPaddingRect();
  const int handle_len = handle ? (axis_ == AXIS_X ? handle->GetRect().w : handle->GetRect().h) : 0;
  const int room = (axis_ == AXIS_X ? pad.w : pad.h) - handle_len;
  if (room <= 0) return min_;
  double fraction = double(pos - (axis_ == AXIS_X ? pad.x : pad.y)) / room;
  if (axis_ == AXIS_Y) fraction = 1.0 - fraction;
  return min_ + std::clamp(fraction, 0.0, 1.0) * (max_ - min_);
}

void TBSlider::OnInflate(const INFLATE_INFO& info) {
  if (const TBNode* node = info.node) {
    if (const TBNode* n = node->GetNode("axis")) SetAxis(StringToAxis(n->GetValue().GetString(), axis_));
    const double min = node->GetValueFloat("min", min_);
    const double max = node->GetValueFloat("max", max_);
    SetLimits(min, max);
    if (const TBNode* n = node->GetNode("step")) SetStep(n->GetValue().GetFloat());
  }
  TBWidget::OnInflate(info);
}

PreferredSize TBSlider::OnCalculatePreferredContentSize(const SizeConstraints&) {
  const PreferredSize hs = HandleSize();
  const int along = hs.pref_w * 4;
  PreferredSize ps = axis_ == AXIS_X ? PreferredSize(along, hs.pref_h) : PreferredSize(hs.pref_w, along);
  if (axis_ == AXIS_X)
    ps.min_w = hs.pref_w;
  else
    ps.min_h = hs.pref_h;
  return ps;
}

bool TBSlider::MoveByKey(SPECIAL_KEY key) {
  const double range = max_ - min_;
  const double small = step_ > 0 ? std::max(step_, range / 100) : range / 100;
  const double page = std::max(small, range / 10);
  double target = value_;
  switch (key) {
    case TB_KEY_LEFT:
    case TB_KEY_DOWN:
      target -= small;
      break;
    case TB_KEY_RIGHT:
    case TB_KEY_UP:
      target += small;
      break;
    case TB_KEY_PAGE_DOWN:
      target -= page;
      break;
    case TB_KEY_PAGE_UP:
      target += page;
      break;
    case TB_KEY_HOME:
      target = min_;
      break;
    case TB_KEY_END:
      target = max_;
      break;
    default:
      return false;
  }
  SetValueDouble(target);
  return true;
}

bool TBSlider::OnEvent(const TBWidgetEvent& ev) {
  TBWidget* handle = GetHandle();
  const bool on_slider = ev.target == this || (ev.target && IsAncestorOf(ev.target));
  if (on_slider && ev.IsPointerEvent()) {
    int x = ev.target_x, y = ev.target_y;
    ev.target->ConvertToRoot(x, y);
    ConvertFromRoot(x, y);
    const int pos = axis_ == AXIS_X ? x : y;
    if (ev.type == EVENT_TYPE_POINTER_DOWN) {
      const bool on_handle = handle && ev.target != this;
      const int handle_pos = handle ? (axis_ == AXIS_X ? handle->GetRect().x : handle->GetRect().y) : 0;
      const int handle_len = handle ? (axis_ == AXIS_X ? handle->GetRect().w : handle->GetRect().h) : 0;
      drag_offset_ = on_handle ? pos - handle_pos : handle_len / 2;
      if (!on_handle) SetValueDouble(ValueAt(pos - drag_offset_));
      return true;
    }
    if (ev.type == EVENT_TYPE_POINTER_MOVE && captured_widget && IsAncestorOf(captured_widget)) {
      SetValueDouble(ValueAt(pos - drag_offset_));
      return true;
    }
  }
  if (ev.type == EVENT_TYPE_KEY_DOWN && ev.target == this && MoveByKey(ev.special_key)) return true;
  return TBWidget::OnEvent(ev);
}

void TBSlider::OnResized(int, int) { UpdateHandle(); }

void TBSlider::OnProcess() {
  // The handle's skin may change at run time: keep its size and place current.
  UpdateHandle();
}

void TBSlider::OnPaint(const PaintProps&) {
  if (GetSkinBgElement() || !g_tb_skin) return;
  TBSkinElement* track = g_tb_skin->GetSkinElement(TBIDC("TBSlider.track"));
  if (!track) return;
  const TBRect pad = GetPaddingRect();
  const PreferredSize hs = HandleSize();
  const int fallback = TBGetDimensionConverter().DpToPx(4);
  TBRect bar;
  if (axis_ == AXIS_X) {
    const int h = track->pref_height > 0 ? track->pref_height : fallback;
    bar = TBRect(pad.x + hs.pref_w / 2, pad.y + (pad.h - h) / 2, pad.w - hs.pref_w, h);
  } else {
    const int w = track->pref_width > 0 ? track->pref_width : fallback;
    bar = TBRect(pad.x + (pad.w - w) / 2, pad.y + hs.pref_h / 2, w, pad.h - hs.pref_h);
  }
  g_tb_skin->PaintSkin(bar, track, GetAutoState());
}

void TBSlider::OnFocusChanged(bool focused) {
  if (TBWidget* handle = GetHandle()) handle->SetState(WIDGET_STATE_FOCUSED, focused);
}

TB_WIDGET_FACTORY(TBSlider, TBValue::TYPE_FLOAT, WIDGET_Z_TOP) {}

}  // namespace tb
