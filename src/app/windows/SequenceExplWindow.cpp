#include "app/windows/SequenceExplWindow.h"

#include <exception>

#include "app/main/MainFrame.h"
#include "app/windows/ToolWindows.h"
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"

namespace {

// A table reads best one time slot per line; other kinds show their own text.
std::string SourceText(const std::string& fullname) {
  if (g_library.GetObjectType(fullname) != ObjectLibraryThing::OBJ_TABLE)
    return g_library.GetObjectText(fullname, false);
  std::string text;
  for (const json& row : g_library.GetObjectJson(fullname).at("table")) text += dump_json(row) + "\n";
  return text;
}

}  // namespace

SequenceExplWindow::SequenceExplWindow(tb::TBWidget* target) : ExplorerWindow(target, "SequenceExplWindow") {
  const std::shared_ptr<Sequence> current = g_sim.getSequence();
  Open(current ? current->fullname() : std::string());
}

std::vector<std::string> SequenceExplWindow::ListOwner(const std::string& owner) const {
  return g_library.GetOwnerSequences(owner);
}

void SequenceExplWindow::ShowDetails(const std::string& fullname) {
  try {
    SetSourceText(SourceText(fullname));
  } catch (const std::exception& e) {
    SetSourceText(std::string("Unable to show the source: ") + e.what());
  }
}

void SequenceExplWindow::Act(const std::string& fullname) {
  if (auto* frame = tb::TBSafeCast<MainFrame>(GetTarget()))
    frame->TryLoadSequence(fullname);
  else
    QVLOG(WARN, "no main window to load ", bounded_text::QuotedName(fullname), " into\n");
}

bool SequenceExplWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_SHORTCUT && ev.ref_id == tb::TBIDC("quit")) {
    OnQuit();
    return true;
  }
  return ExplorerWindow::OnEvent(ev);
}

void SequenceExplWindow::OnQuit() {
  tb::TBWidget* close = GetWidgetByID(tb::TBIDC("but_close"));
  if (!HasUnsavedEdits() || (close && close->GetDisabled())) {
    Die();
    return;
  }
  if (close) {
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    close->InvokeEvent(click);
  }
}

void SequenceExplWindow::OnDie() {
  ExplorerWindow::OnDie();
  WriteUserLibraryOnClose(*this);
}
