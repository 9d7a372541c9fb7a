// TBSelectDropdown: a button showing the current entry of an item source
// (its skin element draws the arrow);
// a click opens the entries in a pop-up list below it, a choice becomes the
// value. The value is the entry index (-1 at first, showing the button's own
// text); every change raises CHANGED. Source changes keep the index.
#pragma once
#include "tb_button.h"
#include "tb_select_item.h"

namespace tb {

class TBMenuWindow;

class TBSelectDropdown : public TBButton, public TBSelectItemObserver {
 public:
  TBOBJECT_SUBCLASS(TBSelectDropdown, TBButton);

  TBSelectDropdown();
  ~TBSelectDropdown() override;

  // The dropdown's own source (it starts with it).
  TBGenericStringItemSource* GetDefaultSource() { return &default_source_; }

  // When different: stores it, shows item `value`'s text (the text stays
  // when there is no such item) and raises CHANGED.
  void SetValue(int value) override;
  using TBButton::SetValue;
  int GetValue() const override { return value_; }
  // Id of the current item (0 for none).
  TBID GetSelectedItemID() const;

  void OpenWindow();
  void CloseWindow();
  // The open pop-up list, or null.
  TBMenuWindow* GetMenuIfOpen() const;

  bool OnEvent(const TBWidgetEvent& ev) override;
  // Wide enough for the longest item text, so choosing does not resize it.
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;

  void OnSourceChanged() override { ShowCurrentItemText(); }
  void OnItemChanged(int) override { ShowCurrentItemText(); }
  void OnItemAdded(int) override { ShowCurrentItemText(); }
  void OnItemRemoved(int) override { ShowCurrentItemText(); }
  void OnAllItemsRemoved() override { ShowCurrentItemText(); }

 private:
  void ShowCurrentItemText();

  TBGenericStringItemSource default_source_;
  TBWidgetSafePointer menu_;
  int value_ = -1;
};

}  // namespace tb
