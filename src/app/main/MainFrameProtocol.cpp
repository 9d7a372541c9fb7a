// Save-and-continue: before the current sequence or workspace is replaced the
// user may save unsaved sequence changes. Questions do not block; each question
// window carries the command that follows it (the post-action) in its data value,
// and the command arrives back as a shortcut event once the answer is known.
#include <utility>

#include "app/main/KeptWorkspace.h"
#include "app/main/MainFrame.h"
#include "app/main/UserNames.h"
#include "app/shell/StyledText.h"
#include "app/windows/GetNameWindow.h"
#include "foundation/BoundedText.h"
#include "foundation/LoggedErrors.h"
#include "foundation/debugx.h"
#include "foundation/cxx_utils.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"
#include "tb/tb_message_window.h"

namespace {

const tb::TBID kLoadSequence("load-sequence");
const tb::TBID kLoadProject("load-project");
const tb::TBID kLoadProjectNow("load-project-now");
const tb::TBID kQuitNow("quit-now");

tb::TBID PostActionOf(const tb::TBWidget& window) { return tb::TBID(static_cast<uint32_t>(window.data.GetInt())); }

void StorePostAction(tb::TBWidget& window, tb::TBID post_action) {
  window.data.SetInt(static_cast<int>(static_cast<uint32_t>(post_action)));
}

// Whatever the sequence was copied from, a sequence the user saves under a name
// of their own shows under User Sequences, where they will look for it.
void PlaceAmongUserSequences(const std::string& name, const Sequence& sequence) {
  g_library.SetObjectGroups(name, {"User"});
  g_library.SetObjectMenuPath(name, {"User Sequences", sequence.basename()});
}

void ShowQuestion(tb::TBMessageWindow* window, const std::string& title, const std::string& text, tb::TB_MSG buttons,
                  tb::TBID post_action) {
  tb::TBMessageWindowSettings settings(buttons);
  settings.dimmer = true;
  settings.styling = true;
  window->Show(title.c_str(), styled_text::AsWritten(text).c_str(), &settings);
  StorePostAction(*window, post_action);
  window->Activate();
}

// The library says why when it refuses what the next start would drop; only a
// save that failed without a word is told here.
bool SaveSequenceTelling(const std::string& name, const std::shared_ptr<Sequence>& sequence) {
  const uint64_t errors_before = LoggedErrorCount();
  if (g_library.SaveSequence(name, sequence, true)) return true;
  if (LoggedErrorCount() == errors_before)
    QVLOG(ERROR, "Unable to save sequence ", bounded_text::QuotedName(name), "\n");
  return false;
}

bool IsSequenceType(ObjectLibraryThing::ObjectType type) {
  return type == ObjectLibraryThing::OBJ_TABLE || type == ObjectLibraryThing::OBJ_PPG;
}

// What an object that is not a sequence is, for the user.
const char* OtherKindName(ObjectLibraryThing::ObjectType type) {
  switch (type) {
    case ObjectLibraryThing::OBJ_PROJECT:
      return "a workspace";
    case ObjectLibraryThing::OBJ_PULSE:
      return "a shaped pulse";
    case ObjectLibraryThing::OBJ_OPENQASM:
      return "an OpenQASM program";
    default:
      return "an object of another kind";
  }
}

// Why the library refuses to save under `fullname` (object name `object`), as
// ": why"; empty when the name is not the reason.
std::string NameRefusalClause(const std::string& object, const std::string& fullname) {
  if (bounded_text::HasControlCharacter(fullname))
    return ": names cannot hold control characters, such as a line break or a tab";
  if (object.find('/') != std::string::npos) return ": names cannot hold '/'";
  return "";
}

}  // namespace

bool MainFrame::NeedsSave() const {
  const std::shared_ptr<Sequence> current = g_sim.getSequence();
  return current && current->is_modified();
}

void MainFrame::TryLoadSequence(std::shared_ptr<Sequence> sequence, bool force) {
  if (!force && NeedsSave() && sequence != g_sim.getSequence()) {
    pending_sequence_ = std::move(sequence);
    AskSave(kLoadSequence);
    return;
  }
  g_sim.setSequence(sequence, true);
  if (sequence && !sequence->spin_system().is_null()) SelectLayoutForSpins();
}

void MainFrame::TryLoadSequence(const std::string& fullname) {
  std::shared_ptr<Sequence> sequence = g_library.GetSequence(fullname);
  if (!sequence) {
    // Keep what is playing rather than leave no sequence without a word.
    QVLOG(ERROR, "Unable to load sequence ", bounded_text::QuotedName(fullname),
          ": it is not a sequence this program can read.\n");
    return;
  }
  TryLoadSequence(std::move(sequence), false);
}

void MainFrame::SelectLayoutForSpins() {
  // The simulation has just taken the sequence's spin system.
  const int layout = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
  const int wanted = LayoutForSpinCount(g_sim.getNumSpins(), layout);
  if (wanted != layout) SetCurrentLayout(wanted);
}

void MainFrame::TryLoadProject(const std::string& name, bool force) {
  pending_workspace_ = name;
  if (force) {
    LoadPendingProjectNow();
  } else if (NeedsSave()) {
    AskSave(kLoadProject);
  } else {
    LoadPendingProject();
  }
}

void MainFrame::LoadPendingProject() {
  // The sequence question is answered; a changed shipped workspace is asked about next.
  if (NeedsWorkspaceSave())
    AskSaveWorkspace(kLoadProjectNow);
  else
    LoadPendingProjectNow();
}

void MainFrame::LoadPendingProjectNow() {
  // Leaving a workspace whose state could not be stored would lose it; a
  // read-only workspace (or none) has nowhere to store it and is left as it is.
  const std::string current = g_sim.getProjectName();
  const uint64_t edits = g_library.Edits();
  if (g_library.IsOwnerWriteable(current) && !g_sim.saveProject()) {
    QVLOG(ERROR, "Unable to save workspace ", bounded_text::QuotedName(current), ", ",
          bounded_text::QuotedName(pending_workspace_), " not loaded\n");
    return;
  }
  g_sim.loadProject(pending_workspace_);
  // The workspace left, and what the opening moved into the one opened, reach the file now.
  if (g_library.Edits() != edits) WriteUserLibrary(Write::Unasked);
}

void MainFrame::LoadPendingSequence() {
  // A stale command (its request already answered or replaced) finds nothing kept.
  if (!pending_sequence_) return;
  TryLoadSequence(std::exchange(pending_sequence_, nullptr), true);
}

void MainFrame::AskSave(tb::TBID post_action) {
  if (!NeedsSave()) {
    DoPostAction(post_action);
    return;
  }
  auto* question = new tb::TBMessageWindow(this, tb::TBID("confirm-save-seq"));
  ShowQuestion(question, g_sim.getSequence()->fullname(),
               "There are unsaved changes to the current sequence.  Do you want to save them first?",
               tb::TB_MSG_YES_NO_CANCEL, post_action);
}

void MainFrame::TrySave(tb::TBID post_action) {
  const std::shared_ptr<Sequence> current = g_sim.getSequence();
  if (!current) {
    QVLOG(ERROR, "No sequence to save\n");
    DoPostAction(post_action);
    return;
  }
  const std::string name = current->fullname();
  if (name.empty() || !g_library.IsOwnerWriteable(name) || !IsSequenceType(g_library.GetObjectType(name))) {
    AskSaveAs(post_action);
    return;
  }
  if (!SaveSequenceTelling(name, current)) return;
  WriteUserLibrary();
  DoPostAction(post_action);
}

void MainFrame::AskSaveAs(tb::TBID post_action) {
  auto* prompt = new GetNameWindow(this, "Save sequence as:");
  prompt->SetID(tb::TBID("get-saveas-name"));
  if (tb::TBWidget* edit = prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))) {
    const std::shared_ptr<Sequence> current = g_sim.getSequence();
    edit->SetText(current ? current->basename().c_str() : "");
  }
  StorePostAction(*prompt, post_action);
  prompt->Activate();
}

void MainFrame::AskOverwrite(const std::string& fullname, tb::TBID post_action) {
  auto* question = new tb::TBMessageWindow(this, tb::TBID("confirm-overwrite-seq"));
  ShowQuestion(question, fullname,
               fmt("A sequence named '%s' already exists.  Do you want to replace it?", fullname.c_str()),
               tb::TB_MSG_OK_CANCEL, post_action);
}

bool MainFrame::DoPostAction(tb::TBID post_action) {
  if (post_action == tb::TBID()) return false;
  tb::TBWidgetEvent command(tb::EVENT_TYPE_SHORTCUT);
  command.ref_id = post_action;
  return InvokeEvent(command);
}

bool MainFrame::HandleSaveAnswer(const tb::TBWidgetEvent& ev) {
  if (!ev.target) return false;
  const tb::TBID question = ev.target->GetID();
  if (question == tb::TBID("confirm-save-seq")) {
    const tb::TBID post_action = PostActionOf(*ev.target);
    if (ev.ref_id == tb::TBID("TBMessageWindow.yes") || ev.ref_id == tb::TBID("TBMessageWindow.ok"))
      TrySave(post_action);
    else if (ev.ref_id == tb::TBID("TBMessageWindow.no"))
      DoPostAction(post_action);
    return true;
  }
  if (question == tb::TBID("confirm-overwrite-seq")) {
    AnswerOverwrite(ev);
    return true;
  }
  if (question == tb::TBID("get-saveas-name") && ev.target->SafeCastTo<GetNameWindow>()) {
    AnswerSaveAs(ev);
    return true;
  }
  return false;
}

void MainFrame::AnswerOverwrite(const tb::TBWidgetEvent& ev) {
  if (ev.ref_id != tb::TBID("TBMessageWindow.ok") && ev.ref_id != tb::TBID("TBMessageWindow.yes")) return;
  const std::string name = ev.target->GetText().CStr();
  const std::shared_ptr<Sequence> current = g_sim.getSequence();
  if (!SaveSequenceTelling(name, current)) return;
  PlaceAmongUserSequences(name, *current);
  rebuildSequenceMenu();
  WriteUserLibrary();
  DoPostAction(PostActionOf(*ev.target));
}

void MainFrame::AnswerSaveAs(const tb::TBWidgetEvent& ev) {
  tb::TBWidget* prompt = ev.target;
  tb::TBWidget* edit = prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"));
  if (ev.ref_id == tb::TBID("GetNameWindow.ok") && edit) {
    const std::string typed = edit->GetText().CStr();
    const tb::TBID post_action = PostActionOf(*prompt);
    const std::string name = UserFullName(typed);
    std::string object;
    ObjectLibrary::SplitOwnerName(name, object);
    const ObjectLibraryThing::ObjectType kind = g_library.GetObjectType(name);
    if (object.empty()) {
      QVLOG(ERROR, "Cant save to ", bounded_text::QuotedName(name), ": the name is empty\n");
    } else if (!g_library.IsOwnerWriteable(name)) {
      QVLOG(ERROR, "Cant save to ", bounded_text::QuotedName(name), "\n");
    } else if (RefusesUnlistedName(name)) {
      // refused, and the user told why
    } else if (kind != ObjectLibraryThing::OBJ_NONE && !IsSequenceType(kind)) {
      // Replacing it would lose a workspace or a pulse for a sequence.
      QVLOG(ERROR, bounded_text::QuotedName(name), " is ", OtherKindName(kind),
            "; choose another name for the sequence\n");
    } else if (kind != ObjectLibraryThing::OBJ_NONE) {
      AskOverwrite(name, post_action);
    } else if (const uint64_t errors_before = LoggedErrorCount();
               g_library.SaveSequence(name, g_sim.getSequence(), true)) {
      PlaceAmongUserSequences(name, *g_sim.getSequence());
      rebuildSequenceMenu();
      WriteUserLibrary();
      DoPostAction(post_action);
    } else if (LoggedErrorCount() == errors_before) {
      QVLOG(ERROR, "Unknown save error while saving ", bounded_text::QuotedName(name), NameRefusalClause(object, name),
            "\n");
      // A failed save can leave the record it began; the name was free before.
      if (g_library.GetObjectType(name) != ObjectLibraryThing::OBJ_NONE) g_library.DeleteObject(name);
    }
  }
  prompt->Die();
}

// ---- Workspaces that cannot be saved where they are (the shipped ones) ----

bool MainFrame::NeedsWorkspaceSave() const {
  const std::string& name = g_sim.getProjectName();
  return !name.empty() && !g_library.IsOwnerWriteable(name) && g_sim.isProjectModified();
}

bool MainFrame::AskBeforeQuit() {
  if (!quit_confirmed_ && NeedsWorkspaceSave()) {
    AskSaveWorkspace(kQuitNow);
    return true;
  }
  if (quit_without_saving_ || !quit_save_ || quit_save_()) return false;
  AskAfterFailedSave();
  return true;
}

void MainFrame::SetQuitSave(std::function<bool()> save) { quit_save_ = std::move(save); }

void MainFrame::WriteUserLibrary(Write write) {
  const bool written = write == Write::Asked ? g_library.SaveUserObjs() : g_library.SaveUserObjsUnasked();
  // A failure is logged for the user; the next frame shows it without waiting for input.
  if (!written) Invalidate();
}

void WriteUserLibraryOnClose(tb::TBWidget& widget) {
  if (auto* frame = tb::TBSafeCast<MainFrame>(FindMainFrame(widget.GetParentRoot())))
    frame->WriteUserLibrary(MainFrame::Write::Unasked);
  else
    g_library.SaveUserObjsUnasked();
}

bool MainFrame::KeepUnaskedWorkspace(UnaskedKeep& keep) {
  // Once answered, the user's choice stands: after "No" nothing is kept.
  if (quit_confirmed_ || !NeedsWorkspaceSave()) return true;
  return KeepWorkspaceAsUsers(keep);
}

// Quitting would lose what could not be written; the messages say why.
void MainFrame::AskAfterFailedSave() {
  auto* question = new tb::TBMessageWindow(this, tb::TBID("confirm-quit-unsaved"));
  ShowQuestion(question, "Not saved",
               "Your work could not be saved; the messages say why.  Try again, quit without saving, or cancel "
               "and keep working?",
               tb::TB_MSG_YES_NO_CANCEL, kQuitNow);
  for (const auto& [button, label] :
       {std::pair{"TBMessageWindow.yes", "Try Again"}, std::pair{"TBMessageWindow.no", "Quit Without Saving"}})
    if (tb::TBWidget* widget = question->GetWidgetByID(tb::TBID(button))) widget->SetText(label);
  // The longer labels need a wider window, centred again.
  const tb::TBRect fit = question->GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED);
  if (tb::TBWidget* root = question->GetParent()) {
    const tb::TBRect bounds = root->GetRect();
    question->SetRect(tb::TBRect((bounds.w - fit.w) / 2, (bounds.h - fit.h) / 2, fit.w, fit.h));
  }
}

void MainFrame::AbandonQuestion(tb::TBID post_action) {
  // A quit the user cancelled is over: the next one asks again from the start, and
  // an end by a signal keeps what it would have kept had no quit been tried.
  if (post_action != kQuitNow) return;
  quit_confirmed_ = false;
  quit_without_saving_ = false;
}

void MainFrame::QuitNow() {
  quit_confirmed_ = true;
  tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
  quit.ref_id = tb::TBID("quit");
  InvokeEvent(quit);  // unhandled here now, it goes on to the root, which ends the program
}

void MainFrame::AskSaveWorkspace(tb::TBID post_action) {
  auto* question = new tb::TBMessageWindow(this, tb::TBID("confirm-save-workspace"));
  ShowQuestion(question, g_sim.getProjectName(),
               "There are unsaved changes to the current workspace.  Do you want to save them first?",
               tb::TB_MSG_YES_NO_CANCEL, post_action);
}

void MainFrame::AskSaveWorkspaceAs(tb::TBID post_action) {
  auto* prompt = new GetNameWindow(this, "Save workspace as:");
  prompt->SetID(tb::TBID("get-saveas-workspace"));
  if (tb::TBWidget* edit = prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))) {
    std::string base;
    ObjectLibrary::SplitOwnerName(g_sim.getProjectName(), base);
    edit->SetText(base.c_str());
  }
  StorePostAction(*prompt, post_action);
  prompt->Activate();
}

void MainFrame::AskOverwriteWorkspace(const std::string& fullname, tb::TBID post_action) {
  auto* question = new tb::TBMessageWindow(this, tb::TBID("confirm-overwrite-workspace"));
  ShowQuestion(question, fullname,
               fmt("A workspace named '%s' already exists.  Do you want to replace it?", fullname.c_str()),
               tb::TB_MSG_OK_CANCEL, post_action);
  // A Return meant for the name prompt may land here before the question is read:
  // it must keep the workspace, not replace it.
  if (tb::TBWidget* cancel = question->GetWidgetByID(tb::TBID("TBMessageWindow.cancel")))
    cancel->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
}

void MainFrame::SaveWorkspaceAs(const std::string& fullname, tb::TBID post_action) {
  // A failed save has been reported; the workspace stays, so nothing is lost.
  if (!g_sim.saveProjectAs(fullname)) return;
  WriteUserLibrary();
  g_prefs.SetValue("Project", fullname, false);
  rebuildProjectMenu();
  update_details();
  DoPostAction(post_action);
}

bool MainFrame::HandleWorkspaceSaveAnswer(const tb::TBWidgetEvent& ev) {
  if (!ev.target) return false;
  const tb::TBID question = ev.target->GetID();
  const bool yes = ev.ref_id == tb::TBID("TBMessageWindow.yes") || ev.ref_id == tb::TBID("TBMessageWindow.ok");
  const bool no = ev.ref_id == tb::TBID("TBMessageWindow.no");
  if (question == tb::TBID("confirm-save-workspace")) {
    const tb::TBID post_action = PostActionOf(*ev.target);
    if (yes)
      AskSaveWorkspaceAs(post_action);
    else if (no)
      DoPostAction(post_action);
    else
      AbandonQuestion(post_action);
    return true;
  }
  if (question == tb::TBID("confirm-quit-unsaved")) {
    if (no) quit_without_saving_ = true;
    // The next attempt reports its own failure; the last one's messages would pile up.
    if (yes) CloseShownMessages();
    if (yes || no)
      DoPostAction(PostActionOf(*ev.target));
    else
      AbandonQuestion(PostActionOf(*ev.target));
    return true;
  }
  if (question == tb::TBID("confirm-overwrite-workspace")) {
    if (yes)
      SaveWorkspaceAs(ev.target->GetText().CStr(), PostActionOf(*ev.target));
    else
      AbandonQuestion(PostActionOf(*ev.target));
    return true;
  }
  if (question == tb::TBID("get-saveas-workspace") && ev.target->SafeCastTo<GetNameWindow>()) {
    AnswerSaveWorkspaceAs(ev);
    return true;
  }
  return false;
}

void MainFrame::AnswerSaveWorkspaceAs(const tb::TBWidgetEvent& ev) {
  tb::TBWidget* prompt = ev.target;
  tb::TBWidget* edit = prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"));
  if (ev.ref_id == tb::TBID("GetNameWindow.ok") && edit) {
    const tb::TBID post_action = PostActionOf(*prompt);
    const std::string name = UserFullName(edit->GetText().CStr());
    std::string object;
    ObjectLibrary::SplitOwnerName(name, object);
    const ObjectLibraryThing::ObjectType kind = g_library.GetObjectType(name);
    if (object.empty()) {
      QVLOG(ERROR, "Cant save to ", bounded_text::QuotedName(name), ": the name is empty\n");
    } else if (!g_library.IsOwnerWriteable(name)) {
      QVLOG(ERROR, "Cant save to ", bounded_text::QuotedName(name), "\n");
    } else if (RefusesUnlistedName(name)) {
      // refused, and the user told why
    } else if (kind == ObjectLibraryThing::OBJ_PROJECT) {
      AskOverwriteWorkspace(name, post_action);
    } else if (kind != ObjectLibraryThing::OBJ_NONE) {
      QVLOG(ERROR, "Cant save to ", bounded_text::QuotedName(name), ": another kind of object has that name\n");
    } else {
      SaveWorkspaceAs(name, post_action);
    }
  }
  prompt->Die();
}

void MainFrame::SaveState() {
  SaveCamera();
  g_prefs.SetValue("TimeWarp", rate_, false);
}

void MainFrame::OnDie() {
  SaveState();
  // The tool windows go with this window (a rebuild), without the close that
  // writes what they stored.
  for (const char* writes_on_close : {"SequenceEditTable", "SequenceExplWindow"}) {
    if (GetWidgetByID(tb::TBID(writes_on_close))) {
      WriteUserLibrary(Write::Unasked);
      break;
    }
  }
}
