// The system-parameter window of the global simulation: offset and coupling
// sliders (bound to global toolkit values, which the main window keeps in
// step with the simulation), strong-coupling and ideal-pulse switches, and
// the RF channel of every spin, which this window sets itself. The number
// fields and the ideal-pulse switch are bound here: only finite numbers
// typed in full reach the simulation, and the switch is the preference
// "Ideal Pulses" that the simulation reads.
#pragma once
#include <array>
#include <optional>

#include "app/windows/Window.h"
#include "tb/tb_select_item.h"

class Simulation;

class SysParamWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(SysParamWindow, Window);

  explicit SysParamWindow(tb::TBWidget* target);
  ~SysParamWindow() override;

  // Shows the controls of the spins that exist and lists the RF channels
  // 0..max_rf_channel.
  void setNumSpins(unsigned spins, int max_rf_channel);
  // Shows every spin's type in its dropdown.
  void paramsChanged(const Simulation& sim);
  // Selects entry `type` in the dropdown of the 0-based spin.
  void setSpinType(unsigned spin, int type);

  void OnProcess() override;
  bool OnEvent(const tb::TBWidgetEvent& ev) override;

  const tb::TBGenericStringItemSource& RFChannels() const { return rf_channels_; }

 private:
  void SetSliderRange(const char* slider_id, double range);
  void ShowIf(const char* widget_id, bool shown);
  // The preferred size, kept wholly inside the parent.
  void FitContent();
  // Writes changed global values into the number fields not being typed in.
  void ShowNumbers();
  // A typed finite number goes to its global value; false for other widgets.
  bool TakeNumber(const tb::TBWidget& field);
  void FollowIdealPulses();

  struct NumberFieldState {
    std::optional<double> shown;  // the value the field's text stands for
    bool focused = false;
  };

  tb::TBGenericStringItemSource rf_channels_;
  std::array<NumberFieldState, 6> number_states_;
  bool showing_numbers_ = false;
};
