// What the main window's tests share: the library files they load once, and the
// global simulation, which each test leaves as it found it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppWidgets.h"
#include "foundation/AppPaths.h"
#include "foundation/Preferences.h"
#include "library/ObjectLibrary.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "support/FileText.h"
#include "support/GLToolkit.h"
#include "tb/tb_widget.h"
#include "tb/tb_widgets_reader.h"

namespace apptest {

// A choice in the main window's File menu, as the pop-up menu reports it; true
// when the main window handled it.
inline bool ChooseInFileMenu(tb::TBWidget& frame, const char* entry) {
  tb::TBWidget popup;
  popup.SetID(tb::TBID("menu_file_popup"));
  tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
  click.target = &popup;
  click.ref_id = tb::TBID(entry);
  return frame.OnEvent(click);
}

// Adds the library file under `owner` unless that owner is loaded already.
inline void AddOwnerOnce(const std::string& path, const std::string& owner, bool writeable) {
  const std::vector<std::string> owners = g_library.GetOwners();
  if (std::find(owners.begin(), owners.end(), owner) == owners.end()) g_library.AddLibraryFile(path, owner, writeable);
}

// The table and pulse-program kinds, and the "Standard" library.
inline void EnsureStandardLibrary() {
  SequenceTable::registerKind();
  ppg::registerSequenceKind();
  AddOwnerOnce(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", "Standard", false);
}

// The shipped built-in preferences and library, as a first start reads them, and a GL
// toolkit at `dpi` that makes the program's widgets: for tests that draw the main window.
inline std::unique_ptr<testsupport::GLToolkit> ShippedStartToolkit(int dpi) {
  set_app_install_path(std::string(QV_SOURCE_DIR) + "/");
  g_prefs.ResetToDefaultPrefs();
  EnsureStandardLibrary();
  auto toolkit = std::make_unique<testsupport::GLToolkit>(dpi);
  RegisterAppWidgetFactories();
  return toolkit;
}

// For main-window tests over the recording renderer: stands in front of the operator
// view's factory and makes none, so that no view asks for droplets, which need GL,
// whether or not another test of the program registered the factory before.
class ScopedNoOperatorViews : public tb::TBWidgetFactory {
 public:
  ScopedNoOperatorViews() : tb::TBWidgetFactory("OperatorWidget", tb::TBValue::TYPE_NULL) {}
  tb::TBWidget* Create(tb::INFLATE_INFO*) override { return nullptr; }
};

// The frame panels' operator views as focusable stand-ins that draw nothing (the
// real ones need GL): in the program the main window keeps the focus on one.
class FocusableViewStandIns : public tb::TBWidgetFactory {
 public:
  FocusableViewStandIns() : tb::TBWidgetFactory("OperatorWidget", tb::TBValue::TYPE_NULL) {}
  tb::TBWidget* Create(tb::INFLATE_INFO*) override {
    auto* view = new tb::TBWidget;
    view->SetIsFocusable(true);
    return view;
  }
};

// A JCAMP-DX shape of `points` points: a sequence that uses it has as many periods.
inline std::string LongShapeText(int points) {
  std::string text = "##TITLE= long\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##XYPOINTS=(XY..XY)\n";
  for (int point = 0; point < points; ++point) text += "50, 2\n";
  return text + "##END=\n";
}

// What quitting saved in the user's library file `path`: the workspace "Default"
// with a sequence that uses the pulse `pulse` (full name), and that pulse's record.
inline ::testing::AssertionResult KeepsWorkspaceAndPulse(const std::string& path, const std::string& pulse) {
  const nlohmann::json saved = nlohmann::json::parse(testsupport::ReadAll(path));
  bool workspace_kept = false, pulse_kept = false;
  for (const nlohmann::json& record : saved) {
    if ("User/" + record.value("name", "") == pulse) pulse_kept = true;
    if (record.value("name", "") == "Default" && record.contains("project"))
      workspace_kept = record.at("project").dump().find(pulse) != std::string::npos;
  }
  if (workspace_kept && pulse_kept) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (workspace_kept ? "" : "no workspace with the sequence; ")
                                       << (pulse_kept ? "" : "no pulse; ") << saved.dump().substr(0, 2000);
}

// Puts back the simulation's sequence, spin count, initial state and time when it goes.
class SimulationKeeper {
 public:
  SimulationKeeper() = default;
  SimulationKeeper(const SimulationKeeper&) = delete;
  SimulationKeeper& operator=(const SimulationKeeper&) = delete;
  ~SimulationKeeper() {
    g_sim.setSequence(sequence_, false);
    g_sim.from_json(spin_system_);  // couplings, offsets, types and labels a workspace set
    g_sim.setNumSpins(spins_);
    g_sim.setRhoInitialExpr(rho0_);
    g_sim.setTick(tick_);
    g_sim.reset_changed();
  }

 private:
  std::shared_ptr<Sequence> sequence_ = g_sim.getSequence();
  nlohmann::json spin_system_ = [] {
    nlohmann::json description;
    g_sim.to_json(description);
    return description;
  }();
  unsigned spins_ = g_sim.getNumSpins();
  std::string rho0_ = g_sim.getRhoInitialExpr();
  uint64_t tick_ = g_sim.getTick();
};

}  // namespace apptest
