// TBSlider: a handle dragged along a track to choose a number.
#pragma once
#include "tb_layout.h"

namespace tb {

// The value is a double in [min, max], snapped to `step` counted from min.
// The handle is the slider's first child (skinnable; it may hold children).
// User changes and SetValueDouble raise CHANGED. Without a skin of its own
// the slider paints a thin "TBSlider.track" bar under the handle's path.
class TBSlider : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBSlider, TBWidget);

  explicit TBSlider(AXIS axis = AXIS_X);

  void SetAxis(AXIS axis);
  AXIS GetAxis() const { return axis_; }
  void SetLimits(double min, double max);
  double GetMinValue() const { return min_; }
  double GetMaxValue() const { return max_; }
  // A step of 0 or less leaves values unsnapped.
  void SetStep(double step);
  double GetStep() const { return step_; }

  void SetValueDouble(double value) override;
  double GetValueDouble() const override { return value_; }
  void SetValue(int value) override { SetValueDouble(value); }
  int GetValue() const override;
  using TBWidget::SetValue;

  // Null only if the program removed it.
  TBWidget* GetHandle() { return GetFirstChild(); }

  void OnInflate(const INFLATE_INFO& info) override;
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnResized(int old_w, int old_h) override;
  void OnFocusChanged(bool focused) override;
  void OnProcess() override;
  void OnPaint(const PaintProps& paint_props) override;

 private:
  double Snapped(double value) const;
  double ValueAt(int pos_along_axis);
  PreferredSize HandleSize();
  void UpdateHandle();
  bool MoveByKey(SPECIAL_KEY key);

  AXIS axis_;
  double min_ = 0, max_ = 1, step_ = 0, value_ = 0;
  int drag_offset_ = 0;  // pointer position inside the handle while dragging
};

}  // namespace tb
