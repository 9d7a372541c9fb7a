#include "tb_button.h"

#include "tb_node.h"
#include "tb_skin.h"
#include "tb_widget_tuning.h"
#include "tb_widgets_reader.h"
#include "tb_window.h"

namespace tb {

namespace {

// Centres the inner row inside the padding rect of its owner.
void PlaceInnerLayout(TBWidget& owner, TBLayout& layout) { layout.SetRect(owner.GetPaddingRect()); }

void SetUpInnerRow(TBWidget& owner, TBLayout& layout, TBTextField& text_field) {
  layout.SetGravity(WIDGET_GRAVITY_ALL);
  layout.SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_CENTER);
  layout.SetIgnoreInput(false);
  text_field.SetIgnoreInput(true);
  text_field.SetSkinBg(TBID(), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  text_field.SetVisibility(WIDGET_VISIBILITY_GONE);
  layout.AddChild(&text_field);
  owner.AddChild(&layout);
}

// Where radio buttons of one group id clear each other.
TBWidget* RadioScope(TBWidget* button) {
  if constexpr (tuning::kRadioGroupScope == tuning::RadioGroupScope::WINDOW_ELSE_ROOT)
    if (TBWindow* window = TBWindow::GetParentWindow(button)) return window;
  return button->GetParentRoot();
}

}  // namespace

bool IsClickKey(const TBWidget* widget, const TBWidgetEvent& ev) {
  if (ev.type != EVENT_TYPE_KEY_DOWN || ev.target != widget) return false;
  if (ev.special_key == TB_KEY_ENTER) return true;
  if (ev.special_key != TB_KEY_UNDEFINED || ev.key != ' ') return false;
  for (const TBWidget* w = widget; w; w = w->GetParent())
    if (w->IsOfType<TBWindow>()) return static_cast<const TBWindow*>(w)->GetClickBySpace();
  return true;
}

// ---- TBButton ----------------------------------------------------------------

TBButton::TBButton() {
  SetSkinBg(TBIDC("TBButton"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  SetIsFocusable(true);
  SetUpInnerRow(*this, layout_, text_field_);
  layout_.SetIgnoreInput(true);  // the button itself takes the pointer
  layout_.SetSpacing(0);
}

TBButton::~TBButton() {
  layout_.RemoveChild(&text_field_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  RemoveChild(&layout_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

PreferredSize TBButton::OnCalculatePreferredContentSize(const SizeConstraints& constraints) {
  PreferredSize ps = TBWidget::OnCalculatePreferredContentSize(constraints);
  ps.max_h = ps.pref_h;
  return ps;
}

bool TBButton::SetText(const char* text) {
  text_field_.SetText(text);
  text_field_.SetVisibility(text && *text ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_GONE);
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  return true;
}

void TBButton::SetValue(int value) {
  if (value == GetValue()) return;
  TBWidget::SetValue(value);
  SetState(WIDGET_STATE_SELECTED, value != 0);
  TBWidgetSafePointer self(this);
  if (value == 1 && uint32_t(GetGroupID())) ClearOtherRadioButtons();
  if (!self.Get()) return;
  TBWidgetEvent ev(EVENT_TYPE_CHANGED);
  InvokeEvent(ev);
}

void TBButton::ClearOtherRadioButtons() {
  TBWidget* scope = RadioScope(this);
  std::vector<TBWidgetSafePointer> others;
  for (TBWidget* w = scope; w; w = w->GetNextDeep(scope))
    if (w != this && uint32_t(w->GetGroupID()) == uint32_t(GetGroupID()) && w->IsOfType<TBButton>() &&
        RadioScope(w) == scope)
      others.emplace_back(w);
  for (const auto& other : others)
    if (TBWidget* w = other.Get()) w->SetValue(0);
}

void TBButton::OnInflate(const INFLATE_INFO& info) {
  if (const TBNode* n = info.node ? info.node->GetNode("toggle-mode") : nullptr)
    SetToggleMode(n->GetValue().GetInt() != 0);
  TBWidget::OnInflate(info);
}

bool TBButton::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CLICK && ev.target == this && toggle_mode_) {
    TBWidgetSafePointer self(this);
    SetValue(uint32_t(GetGroupID()) ? 1 : !GetValue());
    return !self.Get();  // the click goes on to the owners
  }
  if (IsClickKey(this, ev)) {
    TBWidgetEvent click(EVENT_TYPE_CLICK);
    InvokeEvent(click);
    return true;
  }
  return TBWidget::OnEvent(ev);
}

void TBButton::OnResized(int, int) { PlaceInnerLayout(*this, layout_); }

void TBButton::OnFontChanged() { InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE); }

TB_WIDGET_FACTORY(TBButton, TBValue::TYPE_INT, WIDGET_Z_TOP) {}

// ---- TBClickLabel ------------------------------------------------------------

TBClickLabel::TBClickLabel() {
  SetUpInnerRow(*this, layout_, text_field_);
  layout_.SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  text_field_.SetVisibility(WIDGET_VISIBILITY_VISIBLE);
  text_field_.SetTextAlign(TB_TEXT_ALIGN_LEFT);
}

TBClickLabel::~TBClickLabel() {
  layout_.RemoveChild(&text_field_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  RemoveChild(&layout_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

bool TBClickLabel::OnEvent(const TBWidgetEvent& ev) {
  const bool on_label = ev.target == this || ev.target == &layout_;
  if (ev.type == EVENT_TYPE_CLICK && on_label) {
    for (TBWidget* child = layout_.GetFirstChild(); child; child = child->GetNext())
      if (child != &text_field_ && !child->GetIgnoreInput() && !child->GetDisabled() &&
          child->GetVisibility() == WIDGET_VISIBILITY_VISIBLE) {
        TBWidgetEvent click(EVENT_TYPE_CLICK);
        click.count = ev.count;
        child->InvokeEvent(click);
        return true;
      }
  }
  return TBWidget::OnEvent(ev);
}

void TBClickLabel::OnResized(int, int) { PlaceInnerLayout(*this, layout_); }

TB_WIDGET_FACTORY(TBClickLabel, TBValue::TYPE_NULL, WIDGET_Z_TOP) {}

// ---- TBCheckBox --------------------------------------------------------------

TBCheckBox::TBCheckBox() {
  SetSkinBg(TBIDC("TBCheckBox"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  SetIsFocusable(true);
}

void TBCheckBox::SetValue(int value) {
  value = value ? 1 : 0;
  if (value == GetValue()) return;
  TBWidget::SetValue(value);
  SetState(WIDGET_STATE_SELECTED, value != 0);
  TBWidgetEvent ev(EVENT_TYPE_CHANGED);
  InvokeEvent(ev);
}

PreferredSize TBCheckBox::OnCalculatePreferredContentSize(const SizeConstraints&) {
  // A skin with a preferred size overrides this.
  const int size = TBGetDimensionConverter().DpToPx(tuning::kCheckBoxSizeDp);
  return PreferredSize(size, size);
}

bool TBCheckBox::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CLICK && ev.target == this) {
    TBWidgetSafePointer self(this);
    SetValue(!GetValue());
    return !self.Get();
  }
  if (IsClickKey(this, ev)) {
    TBWidgetEvent click(EVENT_TYPE_CLICK);
    InvokeEvent(click);
    return true;
  }
  return TBWidget::OnEvent(ev);
}

TB_WIDGET_FACTORY(TBCheckBox, TBValue::TYPE_INT, WIDGET_Z_TOP) {}

}  // namespace tb
