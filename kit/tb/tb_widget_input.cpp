// Event dispatch and the input entry points of the root widget.
#include <cstdlib>
#include <map>

#include "tb_message.h"
#include "tb_system.h"
#include "tb_value_group.h"
#include "tb_widget.h"

namespace tb {

// Fires LONG_CLICK when the pointer stays down on a widget that wants it.
class TBLongClickTimer : public TBMessageHandler {
 public:
  void Start(TBWidget* widget, bool touch) {
    DeleteAllMessages();
    widget_.Set(widget);
    touch_ = touch;
    PostMessageDelayed(TBIDC("long_click"), nullptr, uint32_t(TBSystem::GetLongClickDelayMS()));
  }
  void Stop() {
    DeleteAllMessages();
    widget_.Set(nullptr);
  }
  void OnMessageReceived(TBMessage*) override {
    TBWidget* widget = widget_.Get();
    widget_.Set(nullptr);
    if (!widget || widget != TBWidget::captured_widget) return;
    bool wanted = false;
    for (TBWidget* w = widget; w && !wanted; w = w->GetParent()) wanted = w->GetWantLongClick();
    if (!wanted) return;
    int x = TBWidget::pointer_down_x_, y = TBWidget::pointer_down_y_;
    widget->ConvertFromRoot(x, y);
    TBWidgetEvent ev(EVENT_TYPE_LONG_CLICK, x, y, touch_);
    TBWidget::cancel_click_ = true;  // a fired long click replaces the click on release
    widget->InvokeEvent(ev);
  }

 private:
  TBWidgetSafePointer widget_;
  bool touch_ = false;
};

namespace {

TBLongClickTimer& LongClickTimer() {
  static auto* timer = new TBLongClickTimer();
  return *timer;
}

// Widget of each finger's FINGER_DOWN, by finger index.
std::map<int, TBWidgetSafePointer>& FingerCaptures() {
  static auto* captures = new std::map<int, TBWidgetSafePointer>();
  return *captures;
}

}  // namespace

void TBWidget::StartLongClickTimer(bool touch) { LongClickTimer().Start(this, touch); }

void TBWidget::StopLongClickTimer() { LongClickTimer().Stop(); }

bool TBWidget::InvokeEvent(TBWidgetEvent& ev) {
  ev.target = this;
  TBWidgetSafePointer self(this);
  if (TBWidgetListener::InvokeWidgetInvokeEvent(this, ev)) return true;
  if (!self.Get()) return true;
  if (ev.type == EVENT_TYPE_CHANGED && connection_) connection_->SetFromWidget(this);
  TBWidget* widget = self.Get();
  while (widget) {
    TBWidgetSafePointer current(widget);
    if (widget->OnEvent(ev)) return true;
    widget = current.Get();
    if (!widget) break;  // deleted while handling: its destination is unknown
    widget = widget->GetEventDestination();
  }
  return false;
}

TBWidget* TBWidget::GetWidgetAt(int x, int y, bool include_children) {
  if (x < 0 || y < 0 || x >= rect_.w || y >= rect_.h) return nullptr;
  if (!include_children) return this;
  int tx, ty;
  GetChildTranslation(tx, ty);
  for (TBWidget* child = last_child_; child; child = child->prev_) {
    if (child->visibility_ != WIDGET_VISIBILITY_VISIBLE || child->ignore_input_ || child->is_dying_ ||
        (child->state_ & WIDGET_STATE_DISABLED))
      continue;
    if (child->rect_.Contains(x - tx, y - ty))
      if (TBWidget* hit = child->GetWidgetAt(x - tx - child->rect_.x, y - ty - child->rect_.y, true)) return hit;
  }
  return this;
}

void TBWidget::SetHoveredWidget(TBWidget* widget, bool) {
  if (hovered_widget == widget) return;
  TBWidgetSafePointer old(hovered_widget);
  TBWidgetSafePointer safe_widget(widget);
  hovered_widget = widget;
  if (old.Get()) {
    old.Get()->OnHoverChanged(false);
    if (old.Get()) old.Get()->InvalidateStates();
  }
  if (safe_widget.Get() && hovered_widget == widget) {
    widget->OnHoverChanged(true);
    if (safe_widget.Get()) widget->InvalidateStates();
  }
}

void TBWidget::InvokePointerDown(int x, int y, int click_count, MODIFIER_KEYS modifierkeys, bool touch) {
  if (!captured_widget) {
    SetHoveredWidget(GetWidgetAt(x, y), touch);
    if (hovered_widget) hovered_widget->SetCapture();
  }
  TBWidget* target = captured_widget;
  if (!target) return;
  TBWidgetSafePointer safe(target);
  // Focus the widget or its first focusable ancestor.
  for (TBWidget* w = target; w; w = w->parent_)
    if (w->focusable_) {
      w->SetFocus(WIDGET_FOCUS_REASON_POINTER);
      break;
    }
  if (!safe.Get()) return;
  pointer_down_x_ = x;
  pointer_down_y_ = y;
  cancel_click_ = false;
  target->StartLongClickTimer(touch);
  int lx = x, ly = y;
  target->ConvertFromRoot(lx, ly);
  TBWidgetEvent ev(EVENT_TYPE_POINTER_DOWN, lx, ly, touch, modifierkeys);
  ev.count = click_count;
  target->InvokeEvent(ev);
}

void TBWidget::InvokePointerUp(int x, int y, int click_count, MODIFIER_KEYS modifierkeys, bool touch) {
  TBWidgetSafePointer self(this);
  if (TBWidget* target = captured_widget) {
    TBWidgetSafePointer safe(target);
    StopLongClickTimer();
    int lx = x, ly = y;
    target->ConvertFromRoot(lx, ly);
    TBWidgetEvent ev_up(EVENT_TYPE_POINTER_UP, lx, ly, touch, modifierkeys);
    ev_up.count = click_count;
    target->InvokeEvent(ev_up);
    if (safe.Get() && !cancel_click_ && !target->GetDisabled() && lx >= 0 && ly >= 0 && lx < target->rect_.w &&
        ly < target->rect_.h) {
      TBWidgetEvent ev_click(EVENT_TYPE_CLICK, lx, ly, touch, modifierkeys);
      ev_click.count = click_count;
      target->InvokeEvent(ev_click);
    }
    ReleaseCapture();
  }
  if (self.Get()) SetHoveredWidget(GetWidgetAt(x, y), touch);
}

void TBWidget::InvokePointerMove(int x, int y, MODIFIER_KEYS modifierkeys, bool touch) {
  SetHoveredWidget(GetWidgetAt(x, y), touch);
  TBWidget* target = captured_widget ? captured_widget : hovered_widget;
  if (!target) return;
  if (captured_widget && (std::abs(x - pointer_down_x_) > TBSystem::GetPanThreshold() ||
                          std::abs(y - pointer_down_y_) > TBSystem::GetPanThreshold()))
    StopLongClickTimer();
  int lx = x, ly = y;
  target->ConvertFromRoot(lx, ly);
  TBWidgetEvent ev(EVENT_TYPE_POINTER_MOVE, lx, ly, touch, modifierkeys);
  if (captured_widget) ev.ref_id = TBIDC("POINTER_DOWN");
  target->InvokeEvent(ev);
}

bool TBWidget::InvokeWheel(int x, int y, int delta_x, int delta_y, MODIFIER_KEYS modifierkeys) {
  SetHoveredWidget(GetWidgetAt(x, y), false);
  TBWidget* target = hovered_widget;
  if (!target) return false;
  int lx = x, ly = y;
  target->ConvertFromRoot(lx, ly);
  TBWidgetEvent ev(EVENT_TYPE_WHEEL, lx, ly, false, modifierkeys);
  ev.delta_x = delta_x;
  ev.delta_y = delta_y;
  return target->InvokeEvent(ev);
}

bool TBWidget::InvokeKey(int key, SPECIAL_KEY special_key, MODIFIER_KEYS modifierkeys, bool down) {
  TBWidget* target = focused_widget ? focused_widget : this;
  TBWidgetEvent ev(down ? EVENT_TYPE_KEY_DOWN : EVENT_TYPE_KEY_UP);
  ev.key = key;
  ev.special_key = special_key;
  ev.modifierkeys = modifierkeys;
  return target->InvokeEvent(ev);
}

void TBWidget::InvokeFingerEvent(EVENT_TYPE type, int x, int y, float nx, float ny, float ndx, float ndy, int index) {
  auto& captures = FingerCaptures();
  TBWidget* target = nullptr;
  if (type == EVENT_TYPE_FINGER_DOWN) {
    target = GetWidgetAt(x, y);
    captures[index].Set(target);
  } else {
    const auto it = captures.find(index);
    target = it != captures.end() && it->second.Get() ? it->second.Get() : GetWidgetAt(x, y);
    if (type == EVENT_TYPE_FINGER_UP) captures.erase(index);
  }
  if (!target) return;
  int lx = x, ly = y;
  target->ConvertFromRoot(lx, ly);
  TBWidgetEvent ev(type, lx, ly, true);
  ev.key = index;
  ev.finger_x = nx;
  ev.finger_y = ny;
  ev.finger_dx = ndx;
  ev.finger_dy = ndy;
  target->InvokeEvent(ev);
}

void TBWidget::InvokeFingerDown(int x, int y, float nx, float ny, float ndx, float ndy, int finger_index) {
  InvokeFingerEvent(EVENT_TYPE_FINGER_DOWN, x, y, nx, ny, ndx, ndy, finger_index);
}

void TBWidget::InvokeFingerUp(int x, int y, float nx, float ny, float ndx, float ndy, int finger_index) {
  InvokeFingerEvent(EVENT_TYPE_FINGER_UP, x, y, nx, ny, ndx, ndy, finger_index);
}

void TBWidget::InvokeFingerMotion(int x, int y, float nx, float ny, float ndx, float ndy, int finger_index) {
  InvokeFingerEvent(EVENT_TYPE_FINGER_MOVE, x, y, nx, ny, ndx, ndy, finger_index);
}

void TBWidget::InvokeMultiGesture(float rotation, float pinch, int x, int y, float center_x, float center_y,
                                  int num_fingers) {
  TBWidget* target = captured_widget ? captured_widget : GetWidgetAt(x, y);
  if (!target) return;
  int lx = x, ly = y;
  target->ConvertFromRoot(lx, ly);
  TBWidgetEvent ev(EVENT_TYPE_MULTI_GESTURE, lx, ly, true);
  ev.rotation = rotation;
  ev.pinch = pinch;
  ev.center_x = center_x;
  ev.center_y = center_y;
  ev.num_fingers = num_fingers;
  target->InvokeEvent(ev);
}

}  // namespace tb
