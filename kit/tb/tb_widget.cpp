#include "tb_widget.h"

#include <algorithm>

#include "tb_animation.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_value_group.h"

namespace tb {

TBWidget* TBWidget::focused_widget = nullptr;
TBWidget* TBWidget::hovered_widget = nullptr;
TBWidget* TBWidget::captured_widget = nullptr;
bool TBWidget::update_widget_states_ = true;
bool TBWidget::cancel_click_ = false;
bool TBWidget::hold_invalidation_ = false;
int TBWidget::pointer_down_x_ = 0;
int TBWidget::pointer_down_y_ = 0;

namespace {

// Moves keyboard focus, telling the old and new widget and the listeners.
void ChangeFocus(TBWidget* widget, WIDGET_INVOKE_INFO info) {
  TBWidget* old = TBWidget::focused_widget;
  if (old == widget) return;
  TBWidget::focused_widget = widget;
  if (old) {
    TBWidgetSafePointer safe_old(old);
    old->SetState(WIDGET_STATE_FOCUSED, false);
    if (info == WIDGET_INVOKE_INFO_NORMAL) {
      old->OnFocusChanged(false);
      if (safe_old.Get()) TBWidgetListener::InvokeWidgetFocusChanged(old, false);
    }
  }
  if (widget && TBWidget::focused_widget == widget) {
    TBWidgetSafePointer safe_new(widget);
    widget->SetState(WIDGET_STATE_FOCUSED, true);
    if (info == WIDGET_INVOKE_INFO_NORMAL) {
      widget->OnFocusChanged(true);
      if (safe_new.Get()) TBWidgetListener::InvokeWidgetFocusChanged(widget, true);
    }
  }
}

}  // namespace

TBWidget::TBWidget() = default;

TBWidget::~TBWidget() {
  in_destructor_ = true;
  TBWidgetListener::InvokeWidgetDelete(this);
  TBWidgetAnimationObject::AbortAnimationsOf(this);
  if (parent_) parent_->RemoveChild(this);
  DeleteAllChildren();
  ForgetStatics();
  Connect(nullptr);
  while (safe_pointers_) safe_pointers_->Set(nullptr);
}

void TBWidget::ForgetStatics() {
  if (focused_widget == this) focused_widget = nullptr;
  if (hovered_widget == this) hovered_widget = nullptr;
  if (captured_widget == this) {
    captured_widget = nullptr;
    StopLongClickTimer();
  }
}

// ---- Tree ------------------------------------------------------------------

void TBWidget::InsertChild(TBWidget* child, TBWidget* before) {
  child->parent_ = this;
  child->next_ = before;
  child->prev_ = before ? before->prev_ : last_child_;
  if (child->prev_)
    child->prev_->next_ = child;
  else
    first_child_ = child;
  if (before)
    before->prev_ = child;
  else
    last_child_ = child;
}

void TBWidget::UnlinkChild(TBWidget* child) {
  if (child->prev_)
    child->prev_->next_ = child->next_;
  else
    first_child_ = child->next_;
  if (child->next_)
    child->next_->prev_ = child->prev_;
  else
    last_child_ = child->prev_;
  child->prev_ = child->next_ = nullptr;
  child->parent_ = nullptr;
}

void TBWidget::AddChild(TBWidget* child, WIDGET_Z z, WIDGET_INVOKE_INFO info) {
  AddChildRelative(child, z == WIDGET_Z_TOP ? WIDGET_Z_REL_AFTER : WIDGET_Z_REL_BEFORE,
                   z == WIDGET_Z_TOP ? last_child_ : first_child_, info);
}

void TBWidget::AddChildRelative(TBWidget* child, WIDGET_Z_REL z, TBWidget* reference, WIDGET_INVOKE_INFO info) {
  if (!child || child == this || child->IsAncestorOf(this)) return;
  if (child->parent_) child->parent_->RemoveChild(child, info);
  if (reference && reference->parent_ != this) reference = nullptr;
  TBWidget* before = nullptr;
  if (reference)
    before = z == WIDGET_Z_REL_BEFORE ? reference : reference->next_;
  else if (z == WIDGET_Z_REL_BEFORE)
    before = first_child_;
  InsertChild(child, before);
  if (child->layout_invalid_ || child->descendant_layout_invalid_) child->MarkLayoutInvalid();
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  Invalidate();
  InvalidateStates();
  if (info == WIDGET_INVOKE_INFO_NORMAL) {
    TBWidgetSafePointer safe_child(child);
    OnChildAdded(child);
    if (safe_child.Get() && child->parent_ == this) child->OnAdded();
    if (safe_child.Get() && child->parent_ == this) TBWidgetListener::InvokeWidgetAdded(this, child);
  }
}

void TBWidget::RemoveChild(TBWidget* child, WIDGET_INVOKE_INFO info) {
  if (!child || child->parent_ != this) return;
  if (info == WIDGET_INVOKE_INFO_NORMAL) {
    // Each callback may delete or move the child (or this widget).
    TBWidgetSafePointer self(this);
    TBWidgetSafePointer safe_child(child);
    const auto still_here = [&] { return self.Get() && safe_child.Get() && child->parent_ == this; };
    OnChildRemove(child);
    if (still_here()) child->OnRemove();
    if (still_here()) TBWidgetListener::InvokeWidgetRemove(this, child);
    if (!still_here()) return;
  }
  // A detached subtree keeps no focus, hover or capture.
  if (child->IsAncestorOf(focused_widget)) ChangeFocus(nullptr, info);
  if (child->IsAncestorOf(hovered_widget)) hovered_widget = nullptr;
  if (child->IsAncestorOf(captured_widget)) ReleaseCapture();
  Invalidate();
  UnlinkChild(child);
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  InvalidateStates();
}

void TBWidget::RemoveFromParent() {
  if (parent_) parent_->RemoveChild(this);
}

void TBWidget::DeleteAllChildren() {
  while (TBWidget* child = first_child_) {
    TBWidgetSafePointer safe_child(child);
    RemoveChild(child);
    if (!safe_child.Get()) continue;  // a callback deleted it already
    if (child->parent_ == this) UnlinkChild(child);
    delete child;
  }
}

TBWidget* TBWidget::GetParentRoot() {
  TBWidget* w = this;
  while (w->parent_) w = w->parent_;
  return w;
}

TBWidget* TBWidget::GetNextDeep(const TBWidget* bounding_ancestor) const {
  if (first_child_) return first_child_;
  for (const TBWidget* w = this; w && w != bounding_ancestor; w = w->parent_)
    if (w->next_) return w->next_;
  return nullptr;
}

bool TBWidget::IsAncestorOf(const TBWidget* other) const {
  for (; other; other = other->parent_)
    if (other == this) return true;
  return false;
}

std::vector<TBWidgetSafePointer> TBWidget::SnapshotChildren() const {
  std::vector<TBWidgetSafePointer> children;
  for (TBWidget* c = first_child_; c; c = c->next_) children.emplace_back(c);
  return children;
}

int TBWidget::GetChildCount() const {
  int count = 0;
  for (TBWidget* c = first_child_; c; c = c->next_) ++count;
  return count;
}

TBWidget* TBWidget::GetWidgetByID(const TBID& id) {
  for (TBWidget* w = this; w; w = w->GetNextDeep(this))
    if (uint32_t(w->id_) == uint32_t(id)) return w;
  return nullptr;
}

// ---- Geometry -----------------------------------------------------------------

void TBWidget::SetRect(const TBRect& rect) {
  if (rect == rect_) return;
  const TBRect old = rect_;
  Invalidate();
  rect_ = rect;
  Invalidate();
  if (old.w != rect.w || old.h != rect.h) {
    MarkLayoutInvalid();  // the children need placing in the new size
    OnResized(old.w, old.h);
  }
}

TBRect TBWidget::GetPaddingRect() {
  TBRect padding_rect(0, 0, rect_.w, rect_.h);
  if (const TBSkinElement* e = GetSkinBgElement())
    padding_rect = padding_rect.Shrink(e->padding_left, e->padding_top, e->padding_right, e->padding_bottom);
  return padding_rect;
}

void TBWidget::ConvertToRoot(int& x, int& y) const {
  for (const TBWidget* w = this; w->parent_; w = w->parent_) {
    int tx, ty;
    w->parent_->GetChildTranslation(tx, ty);
    x += w->rect_.x + tx;
    y += w->rect_.y + ty;
  }
}

void TBWidget::ConvertFromRoot(int& x, int& y) const {
  int dx = 0, dy = 0;
  ConvertToRoot(dx, dy);
  x -= dx;
  y -= dy;
}

// ---- Visibility, state, opacity -----------------------------------------------

void TBWidget::SetVisibility(WIDGET_VISIBILITY visibility) {
  if (visibility_ == visibility) return;
  Invalidate();
  const WIDGET_VISIBILITY old = visibility_;
  visibility_ = visibility;
  if (visibility != WIDGET_VISIBILITY_VISIBLE) {
    TBWidgetSafePointer self(this);
    if (IsAncestorOf(focused_widget)) ChangeFocus(nullptr, WIDGET_INVOKE_INFO_NORMAL);
    if (self.Get() && IsAncestorOf(captured_widget)) ReleaseCapture();
    if (!self.Get()) return;  // a focus or capture callback deleted it
  }
  Invalidate();
  if ((old == WIDGET_VISIBILITY_GONE) != (visibility == WIDGET_VISIBILITY_GONE) && parent_)
    parent_->InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  InvalidateStates();
}

bool TBWidget::GetVisibilityCombined() const {
  for (const TBWidget* w = this; w; w = w->parent_)
    if (w->visibility_ != WIDGET_VISIBILITY_VISIBLE) return false;
  return true;
}

void TBWidget::SetState(WIDGET_STATE state, bool on) {
  const uint32_t new_state = on ? (state_ | state) : (state_ & ~uint32_t(state));
  if (new_state == state_) return;
  state_ = new_state;
  Invalidate();
  if ((state & WIDGET_STATE_DISABLED) && on) {
    TBWidgetSafePointer self(this);
    if (IsAncestorOf(focused_widget)) ChangeFocus(nullptr, WIDGET_INVOKE_INFO_NORMAL);
    if (self.Get() && IsAncestorOf(captured_widget)) ReleaseCapture();
    if (!self.Get()) return;
  }
  if (state & WIDGET_STATE_DISABLED) InvalidateStates();
}

uint32_t TBWidget::GetAutoState() const {
  uint32_t state = state_;
  if (!GetDisabled()) {
    if (hovered_widget == this) state |= WIDGET_STATE_HOVERED;
    if (captured_widget == this && hovered_widget == this) state |= WIDGET_STATE_PRESSED;
  }
  return state;
}

bool TBWidget::GetDisabled() const {
  for (const TBWidget* w = this; w; w = w->parent_)
    if (w->state_ & WIDGET_STATE_DISABLED) return true;
  return false;
}

void TBWidget::SetOpacity(float opacity) {
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  if (opacity == opacity_) return;
  opacity_ = opacity;
  Invalidate();
}

// ---- Focus, capture ----------------------------------------------------------------

bool TBWidget::SetFocus(WIDGET_FOCUS_REASON reason, WIDGET_INVOKE_INFO info) {
  if (focused_widget == this) return true;
  if (!focusable_ || GetDisabled() || !GetVisibilityCombined() || GetIsDying()) return false;
  ChangeFocus(this, info);
  if (focused_widget != this) return false;
  if (reason == WIDGET_FOCUS_REASON_NAVIGATION && info == WIDGET_INVOKE_INFO_NORMAL) OnFocusedByNavigation();
  return focused_widget == this;
}

bool TBWidget::SetFocusRecursive(WIDGET_FOCUS_REASON reason) {
  for (TBWidget* w = this; w; w = w->GetNextDeep(this))
    if (w->SetFocus(reason)) return true;
  return false;
}

void TBWidget::ReleaseCapture() {
  if (TBWidget* old = captured_widget) {
    captured_widget = nullptr;
    StopLongClickTimer();  // a long click belongs to the capture: its message would wake the loop for nobody
    TBWidgetSafePointer safe_old(old);
    old->OnCaptureChanged(false);
    if (safe_old.Get()) old->InvalidateStates();
  }
}

void TBWidget::SetCapture() {
  if (captured_widget == this) return;
  TBWidgetSafePointer self(this);
  ReleaseCapture();
  if (!self.Get() || captured_widget) return;  // deleted, or the old widget captured again in its callback
  captured_widget = this;
  OnCaptureChanged(true);
  if (self.Get()) InvalidateStates();
}

// ---- Dying ----------------------------------------------------------------------

void TBWidget::Die() {
  if (is_dying_ || in_destructor_) return;
  is_dying_ = true;
  TBWidgetSafePointer self(this);
  OnDie();
  if (!self.Get()) return;
  if (IsAncestorOf(focused_widget)) ChangeFocus(nullptr, WIDGET_INVOKE_INFO_NORMAL);
  if (IsAncestorOf(captured_widget)) ReleaseCapture();
  if (IsAncestorOf(hovered_widget)) hovered_widget = nullptr;
  if (!self.Get()) return;
  if (!TBWidgetListener::InvokeWidgetDying(this) && self.Get()) {
    RemoveFromParent();
    delete self.Get();
  }
}

bool TBWidget::GetIsDying() const {
  for (const TBWidget* w = this; w; w = w->parent_)
    if (w->is_dying_) return true;
  return false;
}

// ---- Text, values, skin, font ----------------------------------------------------

bool TBWidget::SetText(const char*) { return false; }

void TBWidget::SetValue(int value) { value_.SetInt(value); }
int TBWidget::GetValue() const { return value_.GetInt(); }
void TBWidget::SetValueDouble(double value) { value_.SetFloat(value); }
double TBWidget::GetValueDouble() const { return value_.GetFloat(); }

void TBWidget::SetValue(const TBValue& value) {
  value_ = value;
  Invalidate();
}

void TBWidget::Connect(TBWidgetValue* value) {
  if (connection_ == value) return;
  if (connection_) {
    auto& widgets = connection_->widgets_;
    widgets.erase(std::remove(widgets.begin(), widgets.end(), this), widgets.end());
  }
  connection_ = value;
  if (value) {
    value->widgets_.push_back(this);
    value->SyncToWidget(this);
  }
}

void TBWidget::SetSkinBg(const TBID& skin_bg, WIDGET_INVOKE_INFO info) {
  if (uint32_t(skin_bg) == uint32_t(skin_bg_)) return;
  skin_bg_ = skin_bg;
  Invalidate();
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  if (info == WIDGET_INVOKE_INFO_NORMAL) OnSkinChanged();
}

TBSkinElement* TBWidget::GetSkinBgElement() const {
  return g_tb_skin && uint32_t(skin_bg_) ? g_tb_skin->GetSkinElement(skin_bg_) : nullptr;
}

void TBWidget::SetFontDescription(const TBFontDescription& desc) {
  if (font_desc_ == desc) return;
  font_desc_ = desc;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  OnFontChanged();
}

TBFontDescription TBWidget::GetCalculatedFontDescription() const {
  TBFontDescription desc = g_font_manager ? g_font_manager->GetDefaultFontDescription() : TBFontDescription();
  bool have_id = false, have_size = false;
  for (const TBWidget* w = this; w && !(have_id && have_size); w = w->parent_) {
    if (!have_id && uint32_t(w->font_desc_.GetID())) {
      desc.SetID(w->font_desc_.GetID());
      have_id = true;
    }
    if (!have_size && w->font_desc_.GetSize() > 0) {
      desc.SetSize(w->font_desc_.GetSize());
      have_size = true;
    }
  }
  return desc;
}

TBFontFace* TBWidget::GetFont() const {
  return g_font_manager ? g_font_manager->GetFontFace(GetCalculatedFontDescription()) : nullptr;
}

}  // namespace tb
