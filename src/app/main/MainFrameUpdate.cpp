// The per-frame reaction to the simulation's changes, the detail text, and the
// two-way binding of the global values and preferences.

#include <algorithm>
#include <vector>

#include "app/main/DetailText.h"
#include "app/main/MainFrame.h"
#include "app/main/MessagePlacement.h"
#include "app/shell/StyledText.h"
#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"
#include "tb/tb_editfield.h"
#include "tb/tb_message_window.h"
#include "tb/tb_skin.h"
#include "tb/tb_text_field.h"

#include "app/windows/SequenceEditTable.h"

namespace {

using Ent = SimulationEntities::Ent;

void SetGlobalDouble(const char* name, double value) {
  if (tb::TBWidgetValue* v = tb::g_value_group.GetValue(tb::TBID(name))) v->SetDouble(value);
}

void SetGlobalInt(const char* name, int value) {
  if (tb::TBWidgetValue* v = tb::g_value_group.GetValue(tb::TBID(name))) v->SetInt(value);
}

std::string SeparationName() {
  const auto mode =
      static_cast<DropMapRuRU::Separation>(g_prefs.GetInt("Current Separation", DropMapRuRU::SEP_STANDARD, false));
  const auto found = DropMapRuRU::SeparationNames.find(mode);
  return found == DropMapRuRU::SeparationNames.end() ? "" : found->second;
}

uint64_t MaxFrameTicks() { return g_sim.timeline().maxFrameTicks(); }

// Between message windows placed apart.
constexpr int kMessageGapDp = 8;

// The message windows standing on `root`, lowest first.
std::vector<tb::TBMessageWindow*> OpenMessageWindows(tb::TBWidget* root) {
  std::vector<tb::TBMessageWindow*> open;
  if (!root) return open;
  for (tb::TBWidget* child = root->GetFirstChild(); child; child = child->GetNext())
    if (auto* window = child->SafeCastTo<tb::TBMessageWindow>(); window && !window->GetIsDying())
      open.push_back(window);
  return open;
}

}  // namespace

void MainFrame::OnProcess() {
  ++g_debug_events()["MAIN OnProcess"];
  if (g_sim.has_changed({Ent::NSPIN})) FollowSpinCount();
  if (g_sim.has_changed({Ent::RHO0EXPR, Ent::SEQUENCE, Ent::CURTIME, Ent::SYSPARAM, Ent::HUEXPR, Ent::HFREEEXPR}))
    update_details();
  if (g_sim.has_changed({Ent::SEQUENCE})) {
    const std::shared_ptr<Sequence> sequence = g_sim.getSequence();
    if (sequence && !sequence->get_errors().empty()) QVLOG(ERROR, ErrorsLogLine(sequence->get_errors()));
    // Also when nothing plays: the editor must not keep offering edits of a sequence that went.
    if (auto* editor = GetWidgetByIDAndType<SequenceEditTable>(tb::TBID("SequenceEditTable")))
      editor->loadSequence(sequence);
    SaveCamera();
    RebuildPanels();
  }
  if (g_sim.has_changed({Ent::CURTIME, Ent::SEQUENCE}))
    SetGlobalDouble("CTimeFrac", TimeFraction(g_sim.getTick(), MaxFrameTicks()));
  if (g_sim.has_changed({Ent::SYSPARAM})) {
    SetGlobalDouble("COffset1", g_sim.getSpinOffset(0));
    SetGlobalDouble("COffset2", g_sim.getSpinOffset(1));
    SetGlobalDouble("COffset3", g_sim.getSpinOffset(2));
    SetGlobalDouble("CJ12", g_sim.getJCoupling(0, 1));
    SetGlobalDouble("CJ13", g_sim.getJCoupling(0, 2));
    SetGlobalDouble("CJ23", g_sim.getJCoupling(1, 2));
    SetGlobalInt("CStrong12", g_sim.getJCouplingStrength(0, 1) ? 1 : 0);
    SetGlobalInt("CStrong13", g_sim.getJCouplingStrength(0, 2) ? 1 : 0);
    SetGlobalInt("CStrong23", g_sim.getJCouplingStrength(1, 2) ? 1 : 0);
  }
}

void MainFrame::OnProcessAfterChildren() {
  g_sim.reset_changed();
  ShowNextLogMessage();
  KeepFocus();
}

void MainFrame::ShowNextLogMessage() {
  std::string message;
  DebugLevel level = MSG;
  if (!GetNextErrorMsg(message, level)) return;
  if (captured_widget) ReleaseCapture();
  tb::TBWidget* root = GetParentRoot();
  std::vector<tb::TBMessageWindow*> open = OpenMessageWindows(root);
  // A message that explains an open question is read beside it, and must leave
  // the question answerable: the question's own dimmer already shades the rest.
  const bool question_open = std::any_of(open.begin(), open.end(), [](const tb::TBMessageWindow* window) {
    return window->GetID() != tb::TBID("error-win");
  });
  auto* window = new tb::TBMessageWindow(this, tb::TBID("error-win"));
  tb::TBMessageWindowSettings settings(tb::TB_MSG_OK);
  settings.dimmer = !question_open;
  settings.styling = true;
  // A logged message is plain text, most often built from outside texts.
  window->Show(level == MSG ? "Message" : "Error", styled_text::AsWritten(message).c_str(), &settings);
  if (question_open) {
    open.push_back(window);
    std::vector<tb::TBRect> sizes;
    for (const tb::TBMessageWindow* shown : open) sizes.push_back(shown->GetRect());
    const std::vector<tb::TBRect> places =
        PlaceApart(sizes, root->GetRect(), tb::TBGetDimensionConverter().DpToPx(kMessageGapDp));
    for (size_t i = 0; i < places.size(); ++i) open[i]->SetRect(places[i]);
  }
  window->Activate();
}

void MainFrame::CloseShownMessages() {
  for (tb::TBMessageWindow* window : OpenMessageWindows(GetParentRoot()))
    if (window->GetID() == tb::TBID("error-win")) window->Close();
}

void MainFrame::KeepFocus() {
  if (focused_widget) return;
  const std::vector<tb::TBWidget*> frame_panels = panels();
  if (!frame_panels.empty()) {
    frame_panels.front()->SetFocusRecursive();
    return;
  }
  if (!SetFocus()) QVLOG(WARN, "Unable to focus!\n");
}

void MainFrame::update_details() {
  const uint64_t tick = g_sim.getTick();
  if (auto* details = GetWidgetByIDAndType<tb::TBEditField>(tb::TBID("sim_details"))) {
    DetailInputs in;
    in.magnetization_only = g_prefs.GetBool("Magnetization Only", false, true);
    in.show_details = g_prefs.GetBool("Show Details", false, true);
    if (const std::shared_ptr<Sequence> sequence = g_sim.getSequence()) in.sequence_failure = sequence->failure();
    if (in.show_details) {
      in.schema = g_prefs.GetSchema();
      in.separation = SeparationName();
      in.workspace = g_prefs.GetString("Project", "User/Default", true);
      in.ideal_pulses = g_prefs.GetBool("Ideal Pulses", true, true);
      if (const std::shared_ptr<Sequence> sequence = g_sim.getSequence()) {
        in.sequence = sequence->fullname();
        in.modified = sequence->is_modified();
        in.description = SafeDescription(sequence->fullname());
      }
      in.rate = rate_;
      in.hamiltonian = g_sim.getHamExprAt(tick);
      in.rho0 = g_sim.getRhoInitialExpr();
      in.debug_level = g_debug_level;
      in.counters = g_debug_events();
    }
    const std::string text = BuildDetailText(in);
    if (text.empty()) {
      details->SetVisibility(tb::WIDGET_VISIBILITY_INVISIBLE);
    } else {
      details->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
      details->SetText(text.c_str());
      // A longer text may no longer fit beside the menus.
      PlaceDetails(details);
    }
  }
  if (auto* time_field = GetWidgetByIDAndType<tb::TBTextField>(tb::TBID("cur_time_field")))
    time_field->SetText(TimeFieldText(tick, MaxFrameTicks()).c_str());
  Invalidate();
}

void MainFrame::OnValueChanged(const tb::TBValueGroup* /*group*/, const tb::TBWidgetValue* value) {
  const uint32_t name = value->GetName();
  if (name == tb::TBID("CTimeFrac")) {
    // The per-frame update's own write comes back here; turned back into a tick its
    // rounding can land one short, which would lose the last tick and Play's rewind.
    const uint64_t longest = MaxFrameTicks();
    if (value->GetDouble() != TimeFraction(g_sim.getTick(), longest))
      g_sim.setTick(TickAtFraction(value->GetDouble(), longest));
  } else if (name == tb::TBID("COffset1")) {
    g_sim.setSpinOffset(0, value->GetDouble());
  } else if (name == tb::TBID("COffset2")) {
    g_sim.setSpinOffset(1, value->GetDouble());
  } else if (name == tb::TBID("COffset3")) {
    g_sim.setSpinOffset(2, value->GetDouble());
  } else if (name == tb::TBID("CJ12")) {
    g_sim.setJCoupling(0, 1, value->GetDouble());
  } else if (name == tb::TBID("CJ13")) {
    g_sim.setJCoupling(0, 2, value->GetDouble());
  } else if (name == tb::TBID("CJ23")) {
    g_sim.setJCoupling(1, 2, value->GetDouble());
  } else if (name == tb::TBID("CStrong12")) {
    g_sim.setJCouplingStrength(0, 1, value->GetInt() != 0);
  } else if (name == tb::TBID("CStrong13")) {
    g_sim.setJCouplingStrength(0, 2, value->GetInt() != 0);
  } else if (name == tb::TBID("CStrong23")) {
    g_sim.setJCouplingStrength(1, 2, value->GetInt() != 0);
  }
  Invalidate();
}

void MainFrame::prefChanged(const std::string& name) {
  ++g_debug_events()["MAIN prefChanged"];
  if (name == "Foreground" || name == "Background" || name == "Magnetization Only" || name == "Ideal Pulses") {
    update_details();
    Invalidate();
  } else if (name == "Current Separation") {
    MarkSeparation();
    update_details();
    // The droplet maps read the separation only when they build a layout.
    SaveCamera();
    RebuildPanels();
  } else if (name == "Current Layout") {
    SetVizLayout();
    // Chain and triangle share three spins, so no spin change would redraw them.
    SaveCamera();
    RebuildPanels();
  } else if (name == "Show Details") {
    if (auto* details = GetWidgetByIDAndType<tb::TBEditField>(tb::TBID("sim_details"))) {
      details->SetVirtualWidth(static_cast<int>(0.75 * GetRect().w));
      update_details();
    }
  } else if (name == "Grid Layout" || name == "Row Layout") {
    SaveCamera();
    RebuildPanels();
  }
}
