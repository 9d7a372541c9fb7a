// The File menu's workspace commands: new, open, export to a ".qvw" file,
// delete, and the import of files (chosen or dropped) as library objects.
#include <sstream>
#include <fstream>

#include "app/main/MainFrame.h"
#include "app/main/UserNames.h"
#include "app/shell/StyledText.h"
#include "app/windows/GetNameWindow.h"
#include "foundation/AtomicFile.h"
#include "foundation/BoundedText.h"
#include "foundation/LoggedErrors.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "library/ImportOffer.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "platform/PlatformServices.h"
#include "sim/Simulation.h"
#include "tb/tb_message_window.h"

namespace {

constexpr char kDefaultWorkspace[] = "User/Default";
constexpr char kForbiddenNameChars[] = "/\\|;:\"'*?<>";

tb::TBWidget* PromptEdit(tb::TBWidget& prompt) { return prompt.GetWidgetByID(tb::TBID("GetNameWindow.edit")); }

// What the import prompt carries besides the record (its value): whether a
// workspace it imports is opened, and what the offer measured.
class PendingImport : public tb::TBTypedObject {
 public:
  TBOBJECT_SUBCLASS(PendingImport, tb::TBTypedObject);
  PendingImport(bool open_workspace, ObjectLibrary::ImportMeasure measured)
      : open_workspace(open_workspace), measured(std::move(measured)) {}
  const bool open_workspace;
  const ObjectLibrary::ImportMeasure measured;
};

// Why the library refused an import, from its result alone.
void LogRefusedImport(int result, const std::string& name) {
  switch (result) {
    case -1:
      QVLOG(ERROR, "Import failed, name ", bounded_text::QuotedName(name), " is invalid.\n");
      break;
    case -2:
      QVLOG(ERROR, "Import failed, object ", bounded_text::QuotedName(name), " already exists.\n");
      break;
    default:
      QVLOG(ERROR, "Unable to import ", bounded_text::QuotedName(name), ": Invalid or unrecognized object.\n");
      break;
  }
}

GetNameWindow* NewPrompt(tb::TBWidget* owner, const char* text) {
  auto* prompt = new GetNameWindow(owner, text);
  prompt->SetID(tb::TBID(text));
  return prompt;
}

}  // namespace

bool MainFrame::HandleFileMenu(const tb::TBWidgetEvent& ev) {
  if (!ev.target || ev.target->GetID() != tb::TBID("menu_file_popup")) return false;
  const tb::TBID choice = ev.ref_id;
  if (choice == tb::TBID("New Workspace...")) {
    NewWorkspace();
  } else if (choice == tb::TBID("Export Workspace...")) {
    ExportWorkspace();
  } else if (choice == tb::TBID("Delete Workspace...")) {
    AskDeleteWorkspace();
  } else if (choice == tb::TBID("Import...")) {
    ImportFile();
  } else if (OpenMenuWindow(ToolMenu::File, choice)) {
    // a tool window
  } else if (choice == tb::TBID("Quit Quorvane")) {
    tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
    quit.ref_id = tb::TBID("quit");
    return InvokeEvent(quit);
  } else {
    return OpenListedWorkspace(choice);
  }
  return true;
}

bool MainFrame::HandleWorkspaceAnswer(const tb::TBWidgetEvent& ev) {
  if (!ev.target) return false;
  const tb::TBID window = ev.target->GetID();
  if (window == tb::TBID("New Workspace Name")) {
    AnswerNewWorkspace(ev);
  } else if (window == tb::TBID("Import Object Name")) {
    AnswerImport(ev);
  } else if (window == tb::TBID("delete-proj-confirm")) {
    AnswerDelete(ev);
  } else {
    return false;
  }
  return true;
}

void MainFrame::NewWorkspace() {
  GetNameWindow* prompt = NewPrompt(this, "New Workspace Name");
  if (tb::TBWidget* edit = PromptEdit(*prompt)) edit->SetText("");
}

void MainFrame::AnswerNewWorkspace(const tb::TBWidgetEvent& ev) {
  if (!ev.target->SafeCastTo<GetNameWindow>()) return;
  tb::TBWidget* edit = PromptEdit(*ev.target);
  if (ev.ref_id == tb::TBID("GetNameWindow.ok") && edit) {
    const std::string typed = edit->GetText().CStr();
    if (typed.empty()) {
      QVLOG(ERROR, "Empty name, project not created.");
    } else if (const std::string name = UserFullName(typed); !RefusesUnlistedName(name)) {
      // One of the user's workspaces is replaced only once the user says so.
      if (g_library.IsOwnerWriteable(name) && g_library.GetObjectType(name) == ObjectLibraryThing::OBJ_PROJECT)
        AskOverwriteWorkspace(name, tb::TBID());
      else
        SaveWorkspaceAs(name, tb::TBID());
    }
  }
  ev.target->Die();
}

bool MainFrame::OpenListedWorkspace(tb::TBID id) {
  for (const std::string& owner : g_library.GetOwners()) {
    for (const std::string& name : g_library.GetOwnerProjects(owner)) {
      if (tb::TBID(name) == id) {
        QVLOG(INFO, "Select project ", bounded_text::ShownName(name), "\n");
        TryLoadProject(name, false);
      }
    }
  }
  return false;
}

void MainFrame::ExportWorkspace() {
  std::string path;
  const std::string name = g_sim.getProjectName();
  try {
    std::string base;
    const std::string owner = ObjectLibrary::SplitOwnerName(name, base);
    json record;
    if (g_library.IsOwnerWriteable(owner)) {
      if (g_sim.saveProject()) WriteUserLibrary(Write::Unasked);
      record = g_library.GetObjectJson(name);
    } else {
      // A shipped workspace cannot be saved in place: what the user sees is
      // exported all the same, onto a copy of its record.
      record = g_library.GetObjectJson(name);
      g_sim.writeProject(record["project"]);
    }
    const std::string text = record.dump();
    const char* chosen = tinyfd_saveFileDialog("Export Workspace", (base + ".qvw").c_str(), 0, nullptr, nullptr);
    if (!chosen) return;
    path = chosen;
    // A full disk or a refused target leaves the previous file whole.
    std::string error;
    if (!atomic_file::replace(path, text, error)) throw std::runtime_error(error);
    QVLOG(MSG, "Saved project ", bounded_text::QuotedName(name), " to file ", bounded_text::QuotedName(path), "\n");
  } catch (const std::exception& e) {
    if (path.empty())
      QVLOG(ERROR, "Unable to export project ", bounded_text::QuotedName(name), ": ", bounded_text::Capped(e.what()),
            "\n");
    else
      QVLOG(ERROR, "Unable to export project ", bounded_text::QuotedName(name), " to file ",
            bounded_text::QuotedName(path), ": ", bounded_text::Capped(e.what()), "\n");
  }
}

void MainFrame::AskDeleteWorkspace() {
  const std::string name = g_prefs.GetString("Project", kDefaultWorkspace, true);
  if (name == kDefaultWorkspace) {
    QVLOG(ERROR, "Can't delete the Default workspace!\n");
    return;
  }
  auto* question = new tb::TBMessageWindow(this, tb::TBID("delete-proj-confirm"));
  tb::TBMessageWindowSettings settings(tb::TB_MSG_OK_CANCEL);
  settings.dimmer = true;
  settings.styling = true;
  const std::string text = "Really delete workspace '" + bounded_text::ShownName(name) + "?";
  question->Show(name.c_str(), styled_text::AsWritten(text).c_str(), &settings);
  question->Activate();
  // Enter or space on a question that cannot be undone keeps the workspace.
  if (tb::TBWidget* cancel = question->GetWidgetByID(tb::TBID("TBMessageWindow.cancel")))
    cancel->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
}

void MainFrame::AnswerDelete(const tb::TBWidgetEvent& ev) {
  if (ev.ref_id != tb::TBID("TBMessageWindow.ok")) return;
  const std::string name = ev.target->GetText().CStr();
  if (name == kDefaultWorkspace) return;
  if (g_library.DeleteObject(name)) {
    rebuildProjectMenu();
    g_sim.loadProject(kDefaultWorkspace);
    WriteUserLibrary();
  }
}

void MainFrame::ImportFile() {
  // The path is copied before the import opens any other dialog.
  if (const char* path = tinyfd_openFileDialog("Select file to import...", nullptr, 0, nullptr, nullptr, 0))
    HandleImportFile(path, false);
}

void MainFrame::ImportAndOpen(const std::string& path) { HandleImportFile(path, true); }

void MainFrame::HandleImportFile(const std::string& path, bool open_workspace) {
  const std::string file_name = cxx_basename(path);
  ImportOffer offer;
  try {
    offer = offerImportFile(g_library, path);
  } catch (const ImportRefused& refused) {
    // A parser's message ends in its own line break; the window shows no empty line for it.
    std::string why = refused.what();
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    QVLOG(ERROR, "Unable to import ", bounded_text::QuotedName(file_name), ": ", bounded_text::Capped(why), "\n");
    return;
  }
  GetNameWindow* prompt = NewPrompt(this, "Import Object Name");
  // The prompt carries the library record to import, whatever the file held.
  prompt->SetValue(tb::TBValue(dump_json(offer.record).c_str()));
  prompt->data.SetObject(new PendingImport(open_workspace, std::move(offer.measured)), tb::TBValue::SET_TAKE_OWNERSHIP);
  if (tb::TBWidget* edit = PromptEdit(*prompt)) edit->SetText(offer.proposed_name.c_str());
}

void MainFrame::AnswerImport(const tb::TBWidgetEvent& ev) {
  if (!ev.target->SafeCastTo<GetNameWindow>()) return;
  tb::TBWidget* edit = PromptEdit(*ev.target);
  if (ev.ref_id == tb::TBID("GetNameWindow.ok") && edit) {
    const std::string typed = edit->GetText().CStr();
    if (typed.empty() || typed.find_first_of(kForbiddenNameChars) != std::string::npos) {
      QVLOG(ERROR, "Invalid Name ", bounded_text::QuotedName(typed),
            ", names may not contain any of the following characters: / \\ | ; : \" ' * ? < >\n");
    } else if (std::string name = UserFullName(typed); !RefusesUnlistedName(name)) {
      // The record was made from the file when it was offered, within the file's
      // size bound; its JSON text is longer than the file and is not bounded again.
      const char* stored = ev.target->GetTBValue().GetString();
      json record;
      try {
        record = json::parse(stored ? stored : "");
      } catch (const std::exception&) {}
      const auto* pending = tb::TBSafeCast<PendingImport>(ev.target->data.GetObject());
      const uint64_t errors_before = LoggedErrorCount();
      const int result = g_library.ImportObject(record, name, pending ? &pending->measured : nullptr);
      if (result == 0) {
        WriteUserLibrary();
        rebuildProjectMenu();
        if (pending && pending->open_workspace && g_library.GetObjectType(name) == ObjectLibraryThing::OBJ_PROJECT)
          TryLoadProject(name, false);
      } else if (LoggedErrorCount() == errors_before) {
        // When the library has told the user why (a library file grown past its
        // bound...), a second box would only contradict it.
        LogRefusedImport(result, name);
      }
    }
  }
  ev.target->Die();
}
