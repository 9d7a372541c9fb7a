// Clickable widgets: TBButton (push, toggle, radio by group id), TBClickLabel
// and TBCheckBox.
#pragma once
#include "tb_layout.h"
#include "tb_text_field.h"

namespace tb {

// A push button. Its text and any inflated children sit centred in a row.
// In toggle mode a click flips the value (a button with a group id sets it to
// 1 instead); a value of 1 clears the other buttons of the same group id in
// the same window (else the same root). Every value change raises CHANGED.
class TBButton : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBButton, TBWidget);

  TBButton();
  ~TBButton() override;

  bool SetText(const char* text) override;
  TBStr GetText() const override { return text_field_.GetText(); }

  void SetToggleMode(bool toggle) { toggle_mode_ = toggle; }
  bool GetToggleMode() const { return toggle_mode_; }

  void SetValue(int value) override;
  using TBWidget::SetValue;

  TBWidget* GetContentRoot() override { return &layout_; }
  TBTextField* GetTextField() { return &text_field_; }

  void OnInflate(const INFLATE_INFO& info) override;
  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnResized(int old_w, int old_h) override;
  void OnFontChanged() override;

  // Buttons keep their height when a layout has room to spare.
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;

 private:
  void ClearOtherRadioButtons();

  TBLayout layout_;
  TBTextField text_field_;
  bool toggle_mode_ = false;
};

// A text label; a click on it clicks the first other clickable child.
class TBClickLabel : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBClickLabel, TBWidget);

  TBClickLabel();
  ~TBClickLabel() override;

  bool SetText(const char* text) override { return text_field_.SetText(text); }
  TBStr GetText() const override { return text_field_.GetText(); }
  TBWidget* GetContentRoot() override { return &layout_; }

  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnResized(int old_w, int old_h) override;

 private:
  TBLayout layout_;
  TBTextField text_field_;
};

// A check box: value 0 or 1; a click toggles it; checked shows the selected look.
class TBCheckBox : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBCheckBox, TBWidget);

  TBCheckBox();

  void SetValue(int value) override;
  using TBWidget::SetValue;

  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  bool OnEvent(const TBWidgetEvent& ev) override;
};

// True for Enter and Space pressed on `widget` itself: the keys that click it
// (Space not in a window that leaves it to its owners).
bool IsClickKey(const TBWidget* widget, const TBWidgetEvent& ev);

}  // namespace tb
