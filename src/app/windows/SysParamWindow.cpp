#include "app/windows/SysParamWindow.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app/windows/NumberText.h"
#include "app/windows/ToolWindows.h"
#include "foundation/Preferences.h"
#include "sim/Simulation.h"
#include "tb/tb_select_dropdown.h"
#include "tb/tb_slider.h"
#include "tb/tb_value_group.h"

namespace {

constexpr const char* kSysParamLayoutFile = "x/resources/ui/SysParamWindow.tb.txt";
constexpr const char* kDropdownIds[] = {"menu_rfch_I1", "menu_rfch_I2", "menu_rfch_I3"};

struct GlobalValue {
  const char* name;
  tb::TBValue::TYPE type;
};
constexpr GlobalValue kGlobalValues[] = {
    {"COffset1", tb::TBValue::TYPE_FLOAT}, {"COffset2", tb::TBValue::TYPE_FLOAT},
    {"COffset3", tb::TBValue::TYPE_FLOAT}, {"CJ12", tb::TBValue::TYPE_FLOAT},
    {"CJ23", tb::TBValue::TYPE_FLOAT},     {"CJ13", tb::TBValue::TYPE_FLOAT},
    {"CStrong12", tb::TBValue::TYPE_INT},  {"CStrong13", tb::TBValue::TYPE_INT},
    {"CStrong23", tb::TBValue::TYPE_INT},  {"CIdealPulses", tb::TBValue::TYPE_INT},
};

// The number fields are bound here rather than by the layout, so that only
// finite numbers typed in full reach the simulation.
struct NumberField {
  const char* field_id;
  const char* value_name;
};
constexpr NumberField kNumberFields[] = {
    {"EditOffset1", "COffset1"}, {"EditOffset2", "COffset2"}, {"EditOffset3", "COffset3"},
    {"EditJ12", "CJ12"},         {"EditJ13", "CJ13"},         {"EditJ23", "CJ23"},
};

// The simulation reads the preference; the check box shows and sets it.
constexpr const char* kIdealPulsesPref = "Ideal Pulses";
constexpr const char* kIdealPulsesValue = "CIdealPulses";
constexpr const char* kIdealPulsesBox = "IdealPulses";

std::string ChannelName(int channel) { return "f" + std::to_string(channel); }

bool IdealPulses() { return g_prefs.GetBool(kIdealPulsesPref, true, true); }

const SimulationEntities::ent_set kSysParamWatched{Simulation::NSPIN, Simulation::SYSPARAM, Simulation::SPINTYPE};

}  // namespace

SysParamWindow::SysParamWindow(tb::TBWidget* target) : Window(target, kToolWindowSettings) {
  static_assert(std::size(kNumberFields) == std::tuple_size_v<decltype(number_states_)>);
  SetID(tb::TBIDC("SysParamWindow"));
  for (const GlobalValue& value : kGlobalValues)
    tb::g_value_group.CreateValueIfNeeded(tb::TBID(value.name), value.type);
  FollowIdealPulses();
  tb::TBNode node;
  LoadResourceFile(kSysParamLayoutFile, node);
  SetText(ToolWindowTitle(GetID()));
  for (const char* id : kDropdownIds)
    if (auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBID(id))) dropdown->SetSource(&rf_channels_);
  const double offset_range = g_prefs.GetFloat("Offset Range", 2, true);
  for (const char* id : {"SliderOffset1", "SliderOffset2", "SliderOffset3"}) SetSliderRange(id, offset_range);
  const double coupling_range = g_prefs.GetFloat("Coupling Range", 2, true);
  for (const char* id : {"SliderJ12", "SliderJ23", "SliderJ13"}) SetSliderRange(id, coupling_range);
  setNumSpins(g_sim.getNumSpins(), g_sim.timeline().maxRFChannel());
  paramsChanged(g_sim);
  if (tb::TBWidget* focus = GetWidgetByID(tb::TBIDC("SliderJ12"))) focus->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  FinalizeSetup(node);
  FitContent();
  ShowNumbers();
}

SysParamWindow::~SysParamWindow() {
  for (const char* id : kDropdownIds)
    if (auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBID(id))) dropdown->SetSource(nullptr);
}

void SysParamWindow::SetSliderRange(const char* slider_id, double range) {
  auto* slider = GetWidgetByIDAndType<tb::TBSlider>(tb::TBID(slider_id));
  if (!slider) return;
  // Connected, the slider would push a value clamped by its old limits;
  // reconnected, it takes the true value within the new ones.
  tb::TBWidgetValue* connection = slider->GetConnection();
  slider->Connect(nullptr);
  slider->SetLimits(-range, range);
  slider->Connect(connection);
}

void SysParamWindow::FitContent() {
  ResizeToFitContent(tb::RESIZE_FIT_PREFERRED);
  // Grown for more spins at the right edge, it would reach out of its parent.
  const tb::TBWidget* parent = GetParent();
  if (!parent) return;
  tb::TBRect r = GetRect();
  r.x = std::max(0, std::min(r.x, parent->GetRect().w - r.w));
  r.y = std::max(0, std::min(r.y, parent->GetRect().h - r.h));
  if (r != GetRect()) SetRect(r);
}

void SysParamWindow::ShowNumbers() {
  showing_numbers_ = true;
  for (size_t i = 0; i < std::size(kNumberFields); ++i) {
    tb::TBWidget* field = GetWidgetByID(tb::TBID(kNumberFields[i].field_id));
    const tb::TBWidgetValue* value = tb::g_value_group.GetValue(tb::TBID(kNumberFields[i].value_name));
    if (!field || !value) continue;
    // The field being typed in keeps its text; leaving it shows the value
    // the simulation got, so text that was no number disappears then.
    NumberFieldState& state = number_states_[i];
    const bool focused = field == focused_widget;
    const bool left = state.focused && !focused;
    state.focused = focused;
    if (focused || (!left && state.shown == value->GetDouble())) continue;
    state.shown = value->GetDouble();
    const std::string text = FormatNumber(*state.shown);
    if (text != field->GetText().CStr()) field->SetText(text.c_str());
  }
  showing_numbers_ = false;
}

bool SysParamWindow::TakeNumber(const tb::TBWidget& field) {
  for (size_t i = 0; i < std::size(kNumberFields); ++i) {
    if (field.GetID() != tb::TBID(kNumberFields[i].field_id)) continue;
    if (showing_numbers_) return true;
    number_states_[i].focused = &field == focused_widget;
    tb::TBWidgetValue* value = tb::g_value_group.GetValue(tb::TBID(kNumberFields[i].value_name));
    if (const std::optional<double> typed = ParseFiniteNumber(field.GetText().CStr()); typed && value) {
      value->SetDouble(*typed);
      number_states_[i].shown = value->GetDouble();  // the text says it already
    }
    return true;
  }
  return false;
}

void SysParamWindow::FollowIdealPulses() {
  tb::TBWidgetValue* value = tb::g_value_group.GetValue(tb::TBID(kIdealPulsesValue));
  const int shown = IdealPulses() ? 1 : 0;
  if (value && value->GetInt() != shown) value->SetInt(shown);
}

void SysParamWindow::ShowIf(const char* widget_id, bool shown) {
  if (tb::TBWidget* widget = GetWidgetByID(tb::TBID(widget_id)))
    widget->SetVisibility(shown ? tb::WIDGET_VISIBILITY_VISIBLE : tb::WIDGET_VISIBILITY_GONE);
}

void SysParamWindow::setNumSpins(unsigned spins, int max_rf_channel) {
  for (const char* id : {"J12EditWidget", "EditParamSeparator", "Offset2EditWidget"}) ShowIf(id, spins > 1);
  for (const char* id : {"J13EditWidget", "J23EditWidget", "Offset3EditWidget"}) ShowIf(id, spins > 2);
  rf_channels_.DeleteAllItems();
  for (int channel = 0; channel <= max_rf_channel; ++channel) {
    const std::string name = ChannelName(channel);
    rf_channels_.AddItem(new tb::TBGenericStringItem(name.c_str(), tb::TBID(name.c_str()), tb::TBValue(),
                                                     tb::TBIDC(tb::TBGenericStringItem::DEFAULT_IMAGE)));
  }
}

void SysParamWindow::paramsChanged(const Simulation& sim) {
  for (unsigned spin = 0; spin < sim.getNumSpins(); ++spin) setSpinType(spin, int(sim.getSpinType(spin)));
}

void SysParamWindow::setSpinType(unsigned spin, int type) {
  const std::string id = "menu_rfch_I" + std::to_string(spin + 1);
  auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBID(id.c_str()));
  if (!dropdown) return;
  dropdown->SetValue(type);
  // A channel beyond the list would leave the previous channel's name shown.
  if (type < 0 || type >= rf_channels_.GetNumItems()) dropdown->SetText(ChannelName(type).c_str());
}

void SysParamWindow::OnProcess() {
  Window::OnProcess();
  ShowNumbers();
  FollowIdealPulses();
  if (!g_sim.has_changed(kSysParamWatched)) return;
  setNumSpins(g_sim.getNumSpins(), g_sim.timeline().maxRFChannel());
  FitContent();
  paramsChanged(g_sim);
}

bool SysParamWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type != tb::EVENT_TYPE_CHANGED || !ev.target) return Window::OnEvent(ev);
  for (unsigned spin = 0; spin < std::size(kDropdownIds); ++spin)
    if (ev.target->GetID() == tb::TBID(kDropdownIds[spin])) {
      g_sim.setSpinType(spin, ev.target->GetValue());
      return true;
    }
  if (TakeNumber(*ev.target)) return true;
  if (ev.target->GetID() == tb::TBID(kIdealPulsesBox)) {
    const bool ideal = ev.target->GetValue() != 0;
    if (ideal != IdealPulses()) g_prefs.SetValue(kIdealPulsesPref, ideal, true);
    return true;
  }
  if (ev.target->GetID() == tb::TBIDC("FitContentWidget")) {
    FitContent();
    return true;
  }
  return false;
}
