#include "tb_select_dropdown.h"

#include <algorithm>

#include "tb_menu_window.h"
#include "tb_select_list.h"
#include "tb_widgets_reader.h"

namespace tb {

namespace {
const TBID kWindowID("TBSelectDropdown.window");
}

TBSelectDropdown::TBSelectDropdown() {
  SetSkinBg(TBID("TBSelectDropdown"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  GetTextField()->SetTextAlign(TB_TEXT_ALIGN_LEFT);
  if (auto* row = TBSafeCast<TBLayout>(GetContentRoot()))
    row->SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  SetSource(&default_source_);
}

TBSelectDropdown::~TBSelectDropdown() {
  DetachSource();
  CloseWindow();
}

TBID TBSelectDropdown::GetSelectedItemID() const {
  const TBSelectItemSource* source = GetSource();
  return source && value_ >= 0 && value_ < source->GetNumItems() ? source->GetItemID(value_) : TBID();
}

void TBSelectDropdown::ShowCurrentItemText() {
  const TBSelectItemSource* source = GetSource();
  if (source && value_ >= 0 && value_ < source->GetNumItems()) TBButton::SetText(source->GetItemString(value_));
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

PreferredSize TBSelectDropdown::OnCalculatePreferredContentSize(const SizeConstraints& constraints) {
  PreferredSize ps = TBButton::OnCalculatePreferredContentSize(constraints);
  const TBSelectItemSource* source = GetSource();
  TBFontFace* font = GetFont();
  if (!source || !font) return ps;
  const int shown_w = font->GetStringWidth(GetText().CStr());
  for (int i = 0; i < source->GetNumItems(); ++i)
    ps.pref_w = std::max(ps.pref_w, ps.pref_w - shown_w + font->GetStringWidth(source->GetItemString(i)));
  return ps;
}

void TBSelectDropdown::SetValue(int value) {
  if (value == value_) return;
  value_ = value;
  ShowCurrentItemText();
  TBWidgetEvent ev(EVENT_TYPE_CHANGED);
  InvokeEvent(ev);
}

TBMenuWindow* TBSelectDropdown::GetMenuIfOpen() const {
  auto* menu = static_cast<TBMenuWindow*>(menu_.Get());
  return menu && !menu->GetIsDying() ? menu : nullptr;
}

void TBSelectDropdown::OpenWindow() {
  if (GetMenuIfOpen() || !GetSource()) return;
  auto* menu = new TBMenuWindow(this, kWindowID);
  menu->SetKeepOpenOnTargetPress(true);
  menu_.Set(menu);
  if (!menu->Show(GetSource(), TBPopupAlignment(TB_ALIGN_BOTTOM), value_)) {
    menu_.Set(nullptr);
    delete menu;
  }
}

void TBSelectDropdown::CloseWindow() {
  if (TBMenuWindow* menu = GetMenuIfOpen()) menu->Close();
  menu_.Set(nullptr);
}

bool TBSelectDropdown::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CLICK && ev.target == this) {
    if (GetMenuIfOpen())
      CloseWindow();
    else
      OpenWindow();
    return true;
  }
  if (ev.type == EVENT_TYPE_CLICK && ev.target && ev.target == menu_.Get() && ev.target->GetID() == kWindowID) {
    // A choice in the pop-up list: the list knows the index (ids may repeat).
    SetValue(static_cast<TBMenuWindow*>(ev.target)->GetList()->GetValue());
    return true;
  }
  return TBButton::OnEvent(ev);
}

TB_WIDGET_FACTORY(TBSelectDropdown, TBValue::TYPE_INT, WIDGET_Z_TOP) {}

}  // namespace tb
