// An animation that hands one stored event to one widget on every frame, so
// the widget can do per-frame work without a timer of its own.
#pragma once
#include "tb/tb_animation.h"
#include "tb/tb_widget.h"

class WidgetAnimationGeneric : public tb::TBWidgetAnimationObject {
 public:
  TBOBJECT_SUBCLASS(WidgetAnimationGeneric, tb::TBWidgetAnimationObject);

  // With `die_at_end`, a normal end removes and deletes the widget.
  WidgetAnimationGeneric(tb::TBWidget* widget, tb::EVENT_TYPE type, tb::TBID ref_id, bool die_at_end);

  void OnAnimationStart() override;
  // The event goes straight to the widget's OnEvent; its count numbers the frames from 0.
  void OnAnimationUpdate(float progress) override;
  void OnAnimationStop(bool aborted) override;

 private:
  tb::TBWidgetEvent event_;
  bool die_at_end_;
};
