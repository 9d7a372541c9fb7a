#include "tb_menu_window.h"

#include "tb_select_list.h"

namespace tb {

TBMenuWindow::TBMenuWindow(TBWidget* target, TBID id) : TBPopupWindow(target), list_(new TBSelectList) {
  SetID(id);
  // The pop-up frame is the menu's frame.
  list_->SetSkinBg(TBID(), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  list_->SetGravity(WIDGET_GRAVITY_ALL);
  AddChild(list_);
}

TBMenuWindow::~TBMenuWindow() = default;

bool TBMenuWindow::Show(TBSelectItemSource* source, const TBPopupAlignment& alignment, int initial_value) {
  list_->SetSource(source);
  list_->SetValue(initial_value);
  if (!TBPopupWindow::Show(alignment)) return false;
  list_->SetFocus(WIDGET_FOCUS_REASON_UNKNOWN);
  list_->ScrollToSelectedItem();
  return true;
}

TBMenuWindow* TBMenuWindow::GetSubMenu() const {
  auto* sub = static_cast<TBMenuWindow*>(sub_menu_.Get());
  return sub && !sub->GetIsDying() ? sub : nullptr;
}

TBMenuWindow* TBMenuWindow::GetParentMenu() const { return static_cast<TBMenuWindow*>(parent_menu_.Get()); }

TBMenuWindow* TBMenuWindow::GetTopMenu() {
  TBMenuWindow* top = this;
  while (TBMenuWindow* parent = top->GetParentMenu()) top = parent;
  return top;
}

void TBMenuWindow::OpenSubMenu(int index, bool focus) {
  TBSelectItemSource* source = list_->GetSource();
  TBSelectItemSource* sub_source = source ? source->GetItemSubSource(index) : nullptr;
  TBWidget* entry = list_->GetItemWidget(index);
  if (!sub_source || !entry) return;
  TBMenuWindow* sub = GetSubMenu();
  if (!sub || sub_menu_index_ != index) {
    CloseSubMenu();
    sub = new TBMenuWindow(entry, TBID());
    sub->parent_menu_.Set(this);
    sub_menu_.Set(sub);
    sub_menu_index_ = index;
    sub->Show(sub_source, TBPopupAlignment(TB_ALIGN_RIGHT), -1);
  }
  if (focus) {
    TBSelectList* sub_list = sub->GetList();
    sub_list->SetFocus(WIDGET_FOCUS_REASON_NAVIGATION);
    if (sub_list->GetValue() < 0) sub_list->SetValue(sub_list->FindChoosable(0, 1));
  } else {
    list_->SetFocus(WIDGET_FOCUS_REASON_POINTER);
  }
}

void TBMenuWindow::CloseSubMenu() {
  if (TBMenuWindow* sub = GetSubMenu()) sub->Close();
  sub_menu_.Set(nullptr);
  sub_menu_index_ = -1;
}

void TBMenuWindow::Choose(const TBID& item_id) {
  TBMenuWindow* top = GetTopMenu();
  TBWidgetSafePointer safe_top(top);
  TBWidgetEvent ev(EVENT_TYPE_CLICK);
  ev.ref_id = item_id;
  top->InvokeEvent(ev);
  if (safe_top.Get() && !top->GetIsDying()) top->Close();
}

bool TBMenuWindow::OnKey(const TBWidgetEvent& ev) {
  switch (ev.special_key) {
    case TB_KEY_RIGHT: {
      const int current = list_->GetValue();
      TBSelectItemSource* source = list_->GetSource();
      if (source && source->GetItemSubSource(current)) OpenSubMenu(current, true);
      return true;
    }
    case TB_KEY_LEFT:
      if (GetParentMenu()) Close();
      return true;
    case TB_KEY_ESC:
      Close();
      return true;
    default:
      return false;
  }
}

bool TBMenuWindow::OnEvent(const TBWidgetEvent& ev) {
  // Only the list's own reports are handled here; everything else, such
  // as the CLICK of a choice invoked on this menu, goes on to the target.
  const bool from_list = ev.target && list_->IsAncestorOf(ev.target);
  switch (ev.type) {
    case EVENT_TYPE_CLICK:
      if (ev.target != list_) return ev.target == this ? false : TBPopupWindow::OnEvent(ev);
      if (TBSelectItemSource* source = list_->GetSource(); source && source->GetItemSubSource(list_->GetValue()))
        OpenSubMenu(list_->GetValue(), true);
      else
        Choose(ev.ref_id);
      return true;
    case EVENT_TYPE_CHANGED:
      return from_list;  // the current entry is the menu's own business
    case EVENT_TYPE_POINTER_MOVE:
      if (auto* entry = TBSafeCast<TBSelectItemWidget>(ev.target);
          entry && list_->GetItemWidget(entry->GetIndex()) == entry && !entry->IsSeparator()) {
        list_->SetValue(entry->GetIndex());
        if (entry->HasSubSource())
          OpenSubMenu(entry->GetIndex(), false);
        else
          CloseSubMenu();
        return true;
      }
      break;
    case EVENT_TYPE_KEY_DOWN:
      if ((from_list || ev.target == this) && OnKey(ev)) return true;
      break;
    default:
      break;
  }
  return TBPopupWindow::OnEvent(ev);
}

void TBMenuWindow::OnDie() {
  CloseSubMenu();
  // Focus goes back to the parent menu's list (via the entry's window).
  TBPopupWindow::OnDie();
}

}  // namespace tb
