#include "app/windows/ToolWindows.h"

#include <algorithm>

#include "app/windows/EditProdOpWindow.h"
#include "app/windows/InfoWindow.h"
#include "app/windows/OperatorEditWindow.h"
#include "app/windows/OperatorWindow.h"
#include "app/windows/PhaseColorWindow.h"
#include "app/windows/PrefsWindow.h"
#include "app/windows/PulseExplWindow.h"
#include "app/windows/SequenceEditTable.h"
#include "app/windows/SequenceExplWindow.h"
#include "app/windows/SysParamWindow.h"
#include "sim/Simulation.h"

namespace {

template <const char* kId>
void MakeOperatorWindow(tb::TBWidget* target) {
  new OperatorWindow(target, tb::TBID(kId));
}

constexpr char kListBasis[] = "List Basis Elems";
constexpr char kDensity[] = "Density Op.";
constexpr char kHamiltonian[] = "Hamiltonian/2π";
constexpr char kEffectiveHamiltonian[] = "Eff. Hamiltonian/2π";
constexpr char kPropagator[] = "Propagator";

constexpr ToolWindowKey Command(int key) { return {true, key}; }
constexpr ToolWindowKey Plain(int key) { return {false, key}; }

const ToolWindow kToolWindows[] = {
    {"Preferences", "Preferences", [](tb::TBWidget* target) { ShowPrefsWindow(target); }, ToolMenu::File,
     "Preferences...", false, Command(',')},
    {"SysParamWindow", "System Parameters", [](tb::TBWidget* target) { new SysParamWindow(target); },
     ToolMenu::SpinSystem, "Parameters...", false, Command('.')},
    {"OperatorEditWindow", "Initial State", [](tb::TBWidget* target) { new OperatorEditWindow(target); },
     ToolMenu::InitialState, "Graphical Edit...", false, Command('O')},
    {"EditProdOpWindow", "Initial State", [](tb::TBWidget* target) { new EditProdOpWindow(target, g_sim); },
     ToolMenu::InitialState, "Textual Edit...", false, Command('o')},
    // "Edit Sequence..." opens this or the sequence explorer, as the sequence is.
    {"SequenceEditTable", "Sequence Editor",
     [](tb::TBWidget* target) { new SequenceEditTable(target, g_sim.getSequence()); }, ToolMenu::None, nullptr, false,
     Command('e')},
    {"PulseExplWindow", "Pulse Explorer", [](tb::TBWidget* target) { new PulseExplWindow(target); },
     ToolMenu::PulseSequence, "Shaped Pulses...", false, Command('P')},
    {"SequenceExplWindow", "Sequence Explorer", [](tb::TBWidget* target) { new SequenceExplWindow(target); },
     ToolMenu::PulseSequence, "Sequence Explorer...", false, Command('E')},
    // The list window titles itself "<operator> | <basis>".
    {kListBasis, kDensity, MakeOperatorWindow<kListBasis>, ToolMenu::View, "List Prod. Ops...", true, Command('l')},
    {"PhaseColorWindow",
     "",
     [](tb::TBWidget* target) { new PhaseColorWindow(target, false, PhaseColorWindow::PHASE_WHEEL); },
     ToolMenu::View,
     "Phase Color Ref...",
     false,
     {}},
    {kDensity, kDensity, MakeOperatorWindow<kDensity>, ToolMenu::View, "Density Operator...", true, Plain('D')},
    {kHamiltonian, kHamiltonian, MakeOperatorWindow<kHamiltonian>, ToolMenu::View, "Hamiltonian...", true, Plain('H')},
    {kEffectiveHamiltonian, kEffectiveHamiltonian, MakeOperatorWindow<kEffectiveHamiltonian>, ToolMenu::View,
     "Eff. Hamiltonian...", true, Plain('E')},
    {kPropagator, kPropagator, MakeOperatorWindow<kPropagator>, ToolMenu::View, "Propagator...", true, Plain('U')},
    {"InfoWindow", "About", [](tb::TBWidget* target) { new InfoWindow(target); }, ToolMenu::Help, "About Quorvane...",
     false, Command('i')},
};

template <typename Match>
const ToolWindow* FindFirst(Match match) {
  const auto found = std::find_if(std::begin(kToolWindows), std::end(kToolWindows), match);
  return found == std::end(kToolWindows) ? nullptr : &*found;
}

}  // namespace

std::span<const ToolWindow> ToolWindows() { return kToolWindows; }

const ToolWindow* FindToolWindow(const tb::TBID& id) {
  return FindFirst([&id](const ToolWindow& window) { return tb::TBID(window.id) == id; });
}

const ToolWindow* FindMenuToolWindow(ToolMenu menu, const tb::TBID& choice) {
  return FindFirst([&](const ToolWindow& window) {
    return window.menu == menu && window.menu_label && tb::TBID(window.menu_label) == choice;
  });
}

const ToolWindow* FindKeyToolWindow(int key, bool command) {
  if (key == 0) return nullptr;
  return FindFirst([&](const ToolWindow& window) { return window.key.key == key && window.key.command == command; });
}

std::vector<const char*> ToolWindowMenuLabels(ToolMenu menu) {
  std::vector<const char*> labels;
  for (const ToolWindow& window : kToolWindows)
    if (window.menu == menu && window.menu_label) labels.push_back(window.menu_label);
  return labels;
}

const char* ToolWindowTitle(const tb::TBID& id) {
  const ToolWindow* window = FindToolWindow(id);
  return window ? window->title : "";
}

bool MakeToolWindow(const tb::TBID& id, tb::TBWidget* target) {
  const ToolWindow* window = FindToolWindow(id);
  if (!window) return false;
  window->make(target);
  return true;
}
