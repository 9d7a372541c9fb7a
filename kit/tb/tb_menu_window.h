// TBMenuWindow: a pop-up list of entries from an item source. Entries with a
// sub-source open a sub-menu (pointer hover, RIGHT or ENTER; LEFT or ESC
// closes it again). A choice at any depth is reported as a CLICK on the top
// menu (its id as the target's id, ref_id = the item id), which goes on to
// the menu's target; then the whole chain of menus closes.
#pragma once
#include "tb_popup_window.h"

namespace tb {

class TBSelectItemSource;
class TBSelectList;

class TBMenuWindow : public TBPopupWindow {
 public:
  TBOBJECT_SUBCLASS(TBMenuWindow, TBPopupWindow);

  TBMenuWindow(TBWidget* target, TBID id);
  ~TBMenuWindow() override;

  // Shows `source` (not owned; it must outlive the menu or be emptied
  // first) with entry `initial_value` current (-1: none). False without target.
  bool Show(TBSelectItemSource* source, const TBPopupAlignment& alignment, int initial_value = -1);

  TBSelectList* GetList() const { return list_; }
  // The open sub-menu, or null.
  TBMenuWindow* GetSubMenu() const;
  // The menu that opened this one, or null for the top menu.
  TBMenuWindow* GetParentMenu() const;

  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnDie() override;

 private:
  TBMenuWindow* GetTopMenu();
  // Opens the sub-menu of entry `index` (closing another one); with
  // `focus` it takes the keyboard and its first entry becomes current.
  void OpenSubMenu(int index, bool focus);
  void CloseSubMenu();
  void Choose(const TBID& item_id);
  bool OnKey(const TBWidgetEvent& ev);

  TBSelectList* list_;  // child, owned by the tree
  TBWidgetSafePointer parent_menu_;
  TBWidgetSafePointer sub_menu_;
  int sub_menu_index_ = -1;
};

}  // namespace tb
