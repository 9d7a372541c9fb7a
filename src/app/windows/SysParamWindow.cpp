#include "app/windows/SysParamWindow.h"

#include <iterator>
#include <string>

#include "foundation/Preferences.h"
#include "sim/Simulation.h"
#include "tb/tb_select_dropdown.h"
#include "tb/tb_slider.h"
#include "tb/tb_value_group.h"

namespace {

constexpr const char* kLayoutFile = "x/resources/ui/SysParamWindow.tb.txt";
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

const SimulationEntities::ent_set kWatched{Simulation::NSPIN, Simulation::SYSPARAM, Simulation::SPINTYPE};

}  // namespace

SysParamWindow::SysParamWindow(tb::TBWidget* target) : Window(target, kToolWindowSettings) {
    SetID(tb::TBIDC("SysParamWindow"));
    for (const GlobalValue& value : kGlobalValues)
        tb::g_value_group.CreateValueIfNeeded(tb::TBID(value.name), value.type);
    tb::TBNode node;
    LoadResourceFile(kLayoutFile, node);
    SetText("System Parameters");
    for (const char* id : kDropdownIds)
        if (auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBID(id)))
            dropdown->SetSource(&rf_channels_);
    const double offset_range = g_prefs.GetFloat("Offset Range", 2, true);
    for (const char* id : {"SliderOffset1", "SliderOffset2", "SliderOffset3"})
        SetSliderRange(id, offset_range);
    const double coupling_range = g_prefs.GetFloat("Coupling Range", 2, true);
    for (const char* id : {"SliderJ12", "SliderJ23", "SliderJ13"})
        SetSliderRange(id, coupling_range);
    setNumSpins(g_sim.getNumSpins(), g_sim.timeline().maxRFChannel());
    paramsChanged(g_sim);
    if (tb::TBWidget* focus = GetWidgetByID(tb::TBIDC("SliderJ12")))
        focus->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
    FinalizeSetup(node);
    ResizeToFitContent(tb::RESIZE_FIT_PREFERRED);
}

SysParamWindow::~SysParamWindow() {
    for (const char* id : kDropdownIds)
        if (auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBID(id)))
            dropdown->SetSource(nullptr);
}

void SysParamWindow::SetSliderRange(const char* slider_id, double range) {
    if (auto* slider = GetWidgetByIDAndType<tb::TBSlider>(tb::TBID(slider_id)))
        slider->SetLimits(-range, range);
}

void SysParamWindow::ShowIf(const char* widget_id, bool shown) {
    if (tb::TBWidget* widget = GetWidgetByID(tb::TBID(widget_id)))
        widget->SetVisibility(shown ? tb::WIDGET_VISIBILITY_VISIBLE : tb::WIDGET_VISIBILITY_GONE);
}

void SysParamWindow::setNumSpins(unsigned spins, int max_rf_channel) {
    for (const char* id : {"J12EditWidget", "EditParamSeparator", "Offset2EditWidget"})
        ShowIf(id, spins > 1);
    for (const char* id : {"J13EditWidget", "J23EditWidget", "Offset3EditWidget"})
        ShowIf(id, spins > 2);
    rf_channels_.DeleteAllItems();
    for (int channel = 0; channel <= max_rf_channel; ++channel) {
        const std::string name = "f" + std::to_string(channel);
        rf_channels_.AddItem(new tb::TBGenericStringItem(name.c_str(), tb::TBID(name.c_str()), tb::TBValue(),
                                                         tb::TBIDC(tb::TBGenericStringItem::DEFAULT_IMAGE)));
    }
}

void SysParamWindow::paramsChanged(const Simulation& sim) {
    for (unsigned spin = 0; spin < sim.getNumSpins(); ++spin)
        setSpinType(spin, int(sim.getSpinType(spin)));
}

void SysParamWindow::setSpinType(unsigned spin, int type) {
    const std::string id = "menu_rfch_I" + std::to_string(spin + 1);
    if (auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBID(id.c_str())))
        dropdown->SetValue(type);
}

void SysParamWindow::OnProcess() {
    Window::OnProcess();
    if (!g_sim.has_changed(kWatched))
        return;
    setNumSpins(g_sim.getNumSpins(), g_sim.timeline().maxRFChannel());
    ResizeToFitContent(tb::RESIZE_FIT_PREFERRED);
    paramsChanged(g_sim);
}

bool SysParamWindow::OnEvent(const tb::TBWidgetEvent& ev) {
    if (ev.type != tb::EVENT_TYPE_CHANGED || !ev.target)
        return Window::OnEvent(ev);
    for (unsigned spin = 0; spin < std::size(kDropdownIds); ++spin)
        if (ev.target->GetID() == tb::TBID(kDropdownIds[spin])) {
            g_sim.setSpinType(spin, ev.target->GetValue());
            return true;
        }
    if (ev.target->GetID() == tb::TBIDC("FitContentWidget")) {
        ResizeToFitContent(tb::RESIZE_FIT_PREFERRED);
        return true;
    }
    return false;
}
