#include "tb_window.h"

#include <algorithm>
#include <vector>

#include "tb_scroll_container.h"
#include "tb_skin.h"
#include "tb_widget_tuning.h"

namespace tb {

namespace {

TBPoint PointerInRoot(const TBWidgetEvent& ev) {
  int x = ev.target_x, y = ev.target_y;
  if (ev.target) ev.target->ConvertToRoot(x, y);
  return TBPoint(x, y);
}

bool CanTakeFocus(const TBWidget* w) {
  return w->GetIsFocusable() && !w->GetDisabled() && w->GetVisibilityCombined() && !w->GetIsDying();
}

}  // namespace

// ---- Decorations ---------------------------------------------------------------

TBWindowTitleBar::TBWindowTitleBar(TBWindow* window) : window_(window) {
  SetSkinBg(TBIDC("TBWindow.title"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

bool TBWindowTitleBar::OnEvent(const TBWidgetEvent& ev) {
  if (ev.target != this) return TBWidget::OnEvent(ev);
  if (ev.type == EVENT_TYPE_POINTER_DOWN) {
    down_root_ = PointerInRoot(ev);
    down_rect_ = window_->GetRect();
    return true;
  }
  if (ev.type == EVENT_TYPE_POINTER_MOVE && captured_widget == this) {
    const TBPoint now = PointerInRoot(ev);
    window_->SetRect(down_rect_.Offset(now.x - down_root_.x, now.y - down_root_.y));
    return true;
  }
  return TBWidget::OnEvent(ev);
}

TBWindowCloseButton::TBWindowCloseButton(TBWindow* window) : window_(window) {
  SetSkinBg(TBIDC("TBWindow.close"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

bool TBWindowCloseButton::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CLICK && ev.target == this) {
    window_->Close();
    return true;
  }
  return TBWidget::OnEvent(ev);
}

TBWindowResizer::TBWindowResizer(TBWindow* window) : window_(window) {
  SetSkinBg(TBIDC("TBWindow.resizer"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

bool TBWindowResizer::OnEvent(const TBWidgetEvent& ev) {
  if (ev.target != this) return TBWidget::OnEvent(ev);
  if (ev.type == EVENT_TYPE_POINTER_DOWN) {
    down_root_ = PointerInRoot(ev);
    down_rect_ = window_->GetRect();
    return true;
  }
  if (ev.type == EVENT_TYPE_POINTER_MOVE && captured_widget == this) {
    const TBPoint now = PointerInRoot(ev);
    const PreferredSize ps = window_->GetPreferredSize();
    const int min_w = std::max(ps.min_w, GetRect().w * 2);
    const int min_h = std::max(ps.min_h, window_->GetTitleHeight() + GetRect().h);
    TBRect rect = down_rect_;
    rect.w = std::max(min_w, down_rect_.w + now.x - down_root_.x);
    rect.h = std::max(min_h, down_rect_.h + now.y - down_root_.y);
    window_->SetRect(rect);
    return true;
  }
  return TBWidget::OnEvent(ev);
}

// ---- TBWindow ------------------------------------------------------------------

TBWindow::TBWindow() : title_bar_(this), close_button_(this), resizer_(this) {
  SetSkinBg(TBIDC("TBWindow"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  title_.SetIgnoreInput(true);
  title_.SetSkinBg(TBID(), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  title_.SetGravity(WIDGET_GRAVITY_ALL);
  title_bar_.AddChild(&title_);
  title_bar_.AddChild(&close_button_);
  AddChild(&title_bar_, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  AddChild(&resizer_, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

TBWindow::~TBWindow() {
  title_bar_.RemoveChild(&close_button_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  title_bar_.RemoveChild(&title_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  RemoveChild(&title_bar_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  RemoveChild(&resizer_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

TBWindow* TBWindow::GetParentWindow(TBWidget* widget) {
  for (TBWidget* w = widget; w; w = w->GetParent())
    if (TBWindow* window = w->SafeCastTo<TBWindow>()) return window;
  return nullptr;
}

void TBWindow::SetSettings(WINDOW_SETTINGS settings) {
  if (settings == settings_) return;
  settings_ = settings;
  if (!(settings_ & WINDOW_SETTINGS_CAN_ACTIVATE) && IsActive()) SetActiveLook(false);
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  // Not through OnResized: subclasses react there to real size changes.
  PlaceDecorations();
  PlaceAllContent();
}

int TBWindow::GetTitleHeight() {
  if (!(settings_ & WINDOW_SETTINGS_TITLEBAR)) return 0;
  const int minimum = TBGetDimensionConverter().DpToPx(tuning::kTitleBarMinHeightDp);
  return std::max(title_bar_.GetPreferredSize().pref_h, minimum);
}

bool TBWindow::IsDecoration(const TBWidget* widget) const { return widget == &title_bar_ || widget == &resizer_; }

TBRect TBWindow::GetPaddingRect() {
  TBRect rect = TBWidget::GetPaddingRect();
  const int title_h = GetTitleHeight();
  rect.y += title_h;
  rect.h -= title_h;
  return rect;
}

PreferredSize TBWindow::OnCalculatePreferredContentSize(const SizeConstraints& constraints) {
  PreferredSize ps;
  for (TBWidget* child = GetFirstChild(); child; child = child->GetNext()) {
    if (IsDecoration(child) || child->GetVisibility() == WIDGET_VISIBILITY_GONE) continue;
    const PreferredSize cps = child->GetPreferredSize(constraints);
    ps.min_w = std::max(ps.min_w, cps.min_w);
    ps.min_h = std::max(ps.min_h, cps.min_h);
    ps.pref_w = std::max(ps.pref_w, cps.pref_w);
    ps.pref_h = std::max(ps.pref_h, cps.pref_h);
  }
  return ps;
}

PreferredSize TBWindow::OnCalculatePreferredSize(const SizeConstraints& constraints) {
  const int title_h = GetTitleHeight();
  PreferredSize ps = TBWidget::OnCalculatePreferredSize(
      SizeConstraints(constraints.available_w, std::max(0, constraints.available_h - title_h)));
  ps.min_h += title_h;
  ps.pref_h += title_h;
  if (ps.max_h != PreferredSize::MAX_SIZE) ps.max_h += title_h;
  if (settings_ & WINDOW_SETTINGS_TITLEBAR) {
    const int title_w = title_bar_.GetPreferredSize().pref_w;
    ps.pref_w = std::max(ps.pref_w, title_w);
  }
  return ps;
}

TBRect TBWindow::GetResizeToFitContentRect(RESIZE_FIT fit) {
  const PreferredSize ps = GetPreferredSize();
  int w = ps.pref_w, h = ps.pref_h;
  if (fit == RESIZE_FIT_MINIMAL) {
    w = ps.min_w;
    h = ps.min_h;
  } else if (fit == RESIZE_FIT_CURRENT_OR_NEEDED) {
    w = std::clamp(GetRect().w, ps.min_w, ps.max_w);
    h = std::clamp(GetRect().h, ps.min_h, ps.max_h);
  }
  if (TBWidget* parent = GetParent()) {
    w = std::min(w, parent->GetRect().w);
    h = std::min(h, parent->GetRect().h);
  }
  return TBRect(GetRect().x, GetRect().y, w, h);
}

void TBWindow::ResizeToFitContent(RESIZE_FIT fit) { SetRect(GetResizeToFitContentRect(fit)); }

void TBWindow::PlaceDecorations() {
  const TBRect outer = TBWidget::GetPaddingRect();
  const bool has_title = settings_ & WINDOW_SETTINGS_TITLEBAR;
  title_bar_.SetVisibility(has_title ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_GONE);
  const int title_h = GetTitleHeight();
  title_bar_.SetRect(TBRect(outer.x, outer.y, outer.w, title_h));

  const TBRect bar = title_bar_.GetPaddingRect();
  const bool has_close = settings_ & WINDOW_SETTINGS_CLOSE_BUTTON;
  close_button_.SetVisibility(has_close ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_GONE);
  const int close_size = has_close ? std::max(0, bar.h) : 0;
  close_button_.SetRect(TBRect(bar.x + bar.w - close_size, bar.y, close_size, close_size));
  // The title stays centred on the bar: equal room on both sides of the close button.
  title_.SetRect(TBRect(bar.x + close_size, bar.y, std::max(0, bar.w - 2 * close_size), bar.h));

  const bool resizable = settings_ & WINDOW_SETTINGS_RESIZABLE;
  resizer_.SetVisibility(resizable ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_GONE);
  const int grip = TBGetDimensionConverter().DpToPx(tuning::kResizerSizeDp);
  resizer_.SetRect(TBRect(GetRect().w - grip, GetRect().h - grip, grip, grip));
}

// At the preferred size by gravity, like an inflated child, but never larger
// than the padding rect: the content must fit the window.
void TBWindow::PlaceContent(TBWidget* child) {
  if (child->GetVisibility() == WIDGET_VISIBILITY_GONE) return;
  const TBRect padding = GetPaddingRect();
  const TBRect pad(padding.x, padding.y, std::max(0, padding.w), std::max(0, padding.h));
  const PreferredSize ps = child->GetPreferredSize(SizeConstraints(pad.w, pad.h));
  child->SetRect(
      PlaceByGravity(pad, std::clamp(ps.pref_w, 0, pad.w), std::clamp(ps.pref_h, 0, pad.h), child->GetGravity()));
}

void TBWindow::PlaceAllContent() {
  for (const TBWidgetSafePointer& child : [this] {
         std::vector<TBWidgetSafePointer> children;
         for (TBWidget* c = GetFirstChild(); c; c = c->GetNext())
           if (!IsDecoration(c)) children.emplace_back(c);
         return children;
       }())
    if (TBWidget* c = child.Get(); c && c->GetParent() == this) PlaceContent(c);
}

void TBWindow::OnResized(int, int) {
  PlaceDecorations();
  PlaceAllContent();
}

void TBWindow::OnLayout() {
  PlaceDecorations();
  PlaceAllContent();
}

void TBWindow::OnInflateChild(TBWidget* child) { PlaceContent(child); }

void TBWindow::OnChildAdded(TBWidget* child) {
  // The resize grip stays above the content.
  if (child != &resizer_ && resizer_.GetParent() == this && GetLastChild() != &resizer_)
    AddChild(&resizer_, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

void TBWindow::SetActiveLook(bool active) {
  SetState(WIDGET_STATE_SELECTED, active);
  title_bar_.SetState(WIDGET_STATE_SELECTED, active);
}

void TBWindow::RaiseToTop() {
  TBWidget* parent = GetParent();
  if (!parent) return;
  // Sibling windows above move below this one, keeping their order. Other
  // widgets (overlays) keep their place; a dimmer and what lies above it
  // stay on top. This window itself never leaves the tree, so a press that
  // activates it keeps its capture.
  std::vector<TBWidget*> above;
  for (TBWidget* w = GetNext(); w && !w->IsOfType<TBDimmer>(); w = w->GetNext())
    if (w->IsOfType<TBWindow>()) above.push_back(w);
  if (above.empty()) return;
  TBWidgetSafePointer focused(focused_widget);
  for (TBWidget* w : above) parent->AddChildRelative(w, WIDGET_Z_REL_BEFORE, this, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  TBWidget* f = focused.Get();
  if (!f || f == focused_widget) return;
  if (TBWindow* window = f->SafeCastTo<TBWindow>())
    window->HoldKeyboardItself();
  else
    f->SetFocus(WIDGET_FOCUS_REASON_UNKNOWN);
}

void TBWindow::Activate() {
  if (!(settings_ & WINDOW_SETTINGS_CAN_ACTIVATE) || GetIsDying() || !GetParent()) return;
  TBWidget* root = GetParentRoot();
  for (TBWidget* w = root; w; w = w->GetNextDeep(root))
    if (TBWindow* other = w->SafeCastTo<TBWindow>(); other && other != this && other->IsActive())
      other->SetActiveLook(false);
  RaiseToTop();
  if (!IsActive()) {
    SetActiveLook(true);
    EnsureFocus();
  }
}

void TBWindow::ActivateTopmostOther() {
  TBWidget* root = GetParentRoot();
  TBWindow* topmost = nullptr;
  for (TBWidget* w = root; w; w = w->GetNextDeep(root))
    if (TBWindow* other = w->SafeCastTo<TBWindow>())
      if (other != this && !IsAncestorOf(other) && !other->GetIsDying() && other->GetVisibilityCombined() &&
          (other->settings_ & WINDOW_SETTINGS_CAN_ACTIVATE))
        topmost = other;
  if (!topmost) return;
  topmost->Activate();
  // Already active, it kept its look but not the focus, which was in this window.
  topmost->EnsureFocus();
}

// A window added below a widget its root keeps on top is never activated, yet its
// focused field has the keyboard: closing it hands the keyboard on all the same.
bool TBWindow::HoldsKeyboard() const {
  return (settings_ & WINDOW_SETTINGS_CAN_ACTIVATE) && (IsActive() || IsAncestorOf(focused_widget));
}

void TBWindow::OnAdded() {
  if (GetParent() && GetParent()->GetLastChild() == this) Activate();
}

void TBWindow::OnDie() {
  if (HoldsKeyboard()) {
    SetActiveLook(false);
    ActivateTopmostOther();
  }
}

void TBWindow::OnRemove() {
  if (HoldsKeyboard() && !GetIsDying()) {
    SetActiveLook(false);
    ActivateTopmostOther();
  }
}

void TBWindow::OnFocusChanged(bool) {}

bool TBWindow::EnsureFocus() {
  if (focused_widget && IsAncestorOf(focused_widget)) return true;
  if (TBWidget* last = last_focus_.Get(); last && IsAncestorOf(last) && last->SetFocus(WIDGET_FOCUS_REASON_UNKNOWN))
    return true;
  for (TBWidget* w = this; w; w = w->GetNextDeep(this))
    if (w->GetAutoFocus() && w->SetFocus(WIDGET_FOCUS_REASON_UNKNOWN)) return true;
  if (!holds_keyboard_first_) return SetFocusRecursive(WIDGET_FOCUS_REASON_UNKNOWN);
  return HoldKeyboardItself();
}

bool TBWindow::HoldKeyboardItself() {
  // Focusable only for this: a press on the window's surface leaves the focus where it is.
  const bool focusable = GetIsFocusable();
  SetIsFocusable(true);
  const bool held = SetFocus(WIDGET_FOCUS_REASON_UNKNOWN);
  SetIsFocusable(focusable);
  return held;
}

bool TBWindow::MoveFocus(bool forward) {
  std::vector<TBWidget*> order;
  for (TBWidget* w = GetNextDeep(this); w; w = w->GetNextDeep(this))
    if (CanTakeFocus(w)) order.push_back(w);
  if (order.empty()) return false;
  const auto current = std::find(order.begin(), order.end(), focused_widget);
  size_t index = 0;
  if (current == order.end())
    index = forward ? 0 : order.size() - 1;
  else if (forward)
    index = (size_t(current - order.begin()) + 1) % order.size();
  else
    index = (size_t(current - order.begin()) + order.size() - 1) % order.size();
  TBWidget* next = order[index];
  if (!next->SetFocus(WIDGET_FOCUS_REASON_NAVIGATION)) return false;
  ScrollIntoViewRecursive(next, TBRect(0, 0, next->GetRect().w, next->GetRect().h));
  return true;
}

bool TBWindow::OnEvent(const TBWidgetEvent& ev) {
  // Tab and Shift+Tab only: other modifiers belong to shortcuts.
  if (ev.type == EVENT_TYPE_KEY_DOWN && ev.special_key == TB_KEY_TAB &&
      !(ev.modifierkeys & (TB_CTRL | TB_ALT | TB_SUPER)))
    return MoveFocus(!(ev.modifierkeys & TB_SHIFT));
  return TBWidget::OnEvent(ev);
}

void TBWindow::OnPressInside() {
  if (IsActive())
    RaiseToTop();
  else
    Activate();
}

TBWindow::ActivationListener::ActivationListener(TBWindow* window) : window_(window) {
  TBWidgetListener::AddGlobalListener(this);
}

TBWindow::ActivationListener::~ActivationListener() { TBWidgetListener::RemoveGlobalListener(this); }

bool TBWindow::ActivationListener::OnWidgetInvokeEvent(TBWidget* widget, const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_POINTER_DOWN && window_->IsAncestorOf(widget)) window_->OnPressInside();
  return false;
}

void TBWindow::ActivationListener::OnWidgetFocusChanged(TBWidget* widget, bool focused) {
  if (focused && widget != window_ && window_->IsAncestorOf(widget)) window_->last_focus_.Set(widget);
}

// ---- TBDimmer ------------------------------------------------------------------

TBDimmer::TBDimmer() {
  SetSkinBg(TBIDC("TBDimmer"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  SetGravity(WIDGET_GRAVITY_ALL);
}

void TBDimmer::OnAdded() {
  if (TBWidget* parent = GetParent()) SetRect(TBRect(0, 0, parent->GetRect().w, parent->GetRect().h));
}

bool TBDimmer::OnEvent(const TBWidgetEvent& ev) {
  if (ev.target != this) return TBWidget::OnEvent(ev);
  switch (ev.type) {
    case EVENT_TYPE_CLICK:
    case EVENT_TYPE_LONG_CLICK:
    case EVENT_TYPE_POINTER_DOWN:
    case EVENT_TYPE_POINTER_UP:
    case EVENT_TYPE_POINTER_MOVE:
    case EVENT_TYPE_WHEEL:
    case EVENT_TYPE_MULTI_GESTURE:
    case EVENT_TYPE_FINGER_DOWN:
    case EVENT_TYPE_FINGER_UP:
    case EVENT_TYPE_FINGER_MOVE:
    case EVENT_TYPE_CONTEXT_MENU:
    case EVENT_TYPE_FILE_DROP:
      return true;
    default:
      return TBWidget::OnEvent(ev);
  }
}

}  // namespace tb
