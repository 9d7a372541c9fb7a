// Tool windows by identifier: each window names itself with its identifier,
// and a window counts as open while a widget of that identifier lives below us.
#include "app/main/MainFrame.h"
#include "app/views/EditProdOpWindow.h"
#include "app/views/OperatorEditWindow.h"
#include "app/windows/InfoWindow.h"
#include "app/windows/PhaseColorWindow.h"
#include "app/windows/PrefsWindow.h"
#include "app/windows/SysParamWindow.h"
#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"

#include "app/views/OperatorWidget.h"
#include "app/views/OperatorWindow.h"
#include "app/main/SequenceEditTable.h"
#include "app/main/PulseExplWindow.h"
#include "app/main/SequenceExplWindow.h"

namespace {

bool IsOperatorWindowId(const tb::TBID& id) {
  for (const char* name : {"Density Op.", "Hamiltonian/2π", "Eff. Hamiltonian/2π", "Propagator", "List Basis Elems"})
    if (id == tb::TBID(name)) return true;
  return false;
}

}  // namespace

bool MainFrame::OpenWindow(tb::TBID id, bool further) {
  if (!further && GetWidgetByID(id)) {
    QVLOG(INFO, "tried to open already open window: ", uint32_t(id), "\n");
    return false;
  }
  if (id == tb::TBID("PhaseColorWindow")) {
    new PhaseColorWindow(this, false, PhaseColorWindow::PHASE_WHEEL);
    return true;
  }
  if (id == tb::TBID("Preferences")) {
    ShowPrefsWindow(this);
    return true;
  }
  if (id == tb::TBID("EditProdOpWindow")) {
    new EditProdOpWindow(this, g_sim);
    return true;
  }
  if (id == tb::TBID("InfoWindow")) {
    new InfoWindow(this);
    return true;
  }
  if (id == tb::TBID("OperatorEditWindow")) {
    new OperatorEditWindow(this);
    return true;
  }
  if (id == tb::TBID("SysParamWindow")) {
    new SysParamWindow(this);
    return true;
  }
  if (IsOperatorWindowId(id)) {
    auto* window = new OperatorWindow(this, id);
    if (id == tb::TBID("List Basis Elems")) {
      window->GetOpWidget()->SetDrawMode(OperatorWidget::LIST);
      window->SetRect(window->GetRect());
    }
    return true;
  }
  if (id == tb::TBID("SequenceEditTable")) {
    new SequenceEditTable(this, g_sim.getSequence());
    return true;
  }
  if (id == tb::TBID("PulseExplWindow")) {
    new PulseExplWindow(this);
    return true;
  }
  if (id == tb::TBID("SequenceExplWindow")) {
    new SequenceExplWindow(this);
    return true;
  }
  if (IsOperatorWindowId(id)) QVLOG(INFO, "operator windows are not available in this build\n");
  QVLOG(WARN, "Trying to open unknown window:", uint32_t(id), "\n");
  return false;
}

void MainFrame::OpenSequenceEditor() {
  const std::shared_ptr<Sequence> sequence = g_sim.getSequence();
  if (sequence && sequence->type() == ObjectLibraryThing::OBJ_PPG)
    OpenWindow(tb::TBID("SequenceExplWindow"), false);
  else
    OpenWindow(tb::TBID("SequenceEditTable"), false);
}
