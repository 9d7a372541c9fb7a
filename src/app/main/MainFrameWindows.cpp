// Tool windows by identifier: each window names itself with its identifier,
// and a window counts as open while a widget of that identifier lives below us.
#include "app/main/MainFrame.h"
#include "app/windows/EventString.h"
#include "app/windows/ToolWindows.h"
#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"

bool MainFrame::OpenWindow(tb::TBID id, bool further) {
  if (!further && GetWidgetByID(id)) {
    QVLOG(INFO, "tried to open already open window: ", uint32_t(id), "\n");
    return false;
  }
  if (MakeToolWindow(id, this)) return true;
  QVLOG(WARN, "Trying to open unknown window:", uint32_t(id), "\n");
  return false;
}

bool MainFrame::OpenMenuWindow(ToolMenu menu, const tb::TBID& choice) {
  const ToolWindow* window = FindMenuToolWindow(menu, choice);
  if (!window) return false;
  OpenWindow(tb::TBID(window->id), window->further);
  return true;
}

void MainFrame::OpenSequenceEditor() {
  const std::shared_ptr<Sequence> sequence = g_sim.getSequence();
  if (sequence && sequence->type() == ObjectLibraryThing::OBJ_PPG)
    OpenWindow(tb::TBID("SequenceExplWindow"), false);
  else
    OpenWindow(tb::TBID("SequenceEditTable"), false);
}
