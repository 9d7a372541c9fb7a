#include "app/shell/QuorvaneApp.h"

#include "app/shell/MainFrameApi.h"
#include "foundation/AppPaths.h"
#include "foundation/BoundedText.h"
#include "foundation/JsonDepth.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "render/Drop.h"
#include "sim/Simulation.h"
#include "sim/WorkspaceCheck.h"
#include "tb/tb_animation.h"

namespace {

constexpr char kDefaultWorkspace[] = "User/Default";

// The workspace a start opens: the one "Project" names while the library holds
// it as a workspace that opens. Otherwise Default opens, and `note` says why: one
// the library lacks (deleted, or never written before a crash or a failed save)
// would open nothing, and one that cannot be opened would leave a window without
// a sequence at every start. Such a workspace stays in the library as it is.
std::string WorkspaceToOpen(const std::string& named, std::string& note) {
  note.clear();
  if (named.empty() || named == kDefaultWorkspace) return kDefaultWorkspace;
  const std::string shown = bounded_text::QuotedName(named);
  if (g_library.GetObjectType(named) != ObjectLibraryThing::OBJ_PROJECT) {
    note = "The workspace " + shown + " that the preferences name is not in the library; Default is open instead";
    return kDefaultWorkspace;
  }
  const json& record = g_library.GetObjectJson(named);
  const auto project = record.find("project");
  const std::string problem = workspaceProblem(project == record.end() ? json() : *project);
  if (problem.empty()) return named;
  note = "The workspace " + shown + " that the preferences name cannot be opened: " + bounded_text::Capped(problem) +
         "; Default is open instead";
  return kDefaultWorkspace;
}

}  // namespace

QuorvaneApp::QuorvaneApp() : Application(0, 0) {}

// The backend deletes the application while its GL context is still current,
// so the GL objects the views' droplets share across views go here.
QuorvaneApp::~QuorvaneApp() { release_droplet_gl_resources(); }

bool QuorvaneApp::AddAction(const std::string& text) {
  try {
    nlohmann::json action = json_depth::parse(text, json_depth::kMaxValueDepth);
    if (action.is_object())
      actions_.push_back(std::move(action));
    else
      QVLOG(WARN, "Action json is not an object: ", bounded_text::QuotedName(text), ", ignoring\n");
    return true;
  } catch (const json_depth::TooDeep& e) {
    QVLOG(ERROR, "Parsing action ", bounded_text::QuotedName(text), ": ", e.what(), "\n");
    return false;
  } catch (const std::exception&) {
    QVLOG(ERROR, "Parsing action ", bounded_text::QuotedName(text), "\n");
    return false;
  }
}

bool QuorvaneApp::Init(int argc, char** argv) {
  if (!Application::Init(argc, argv)) return false;
  for (int i = 1; i < argc && argv; ++i)
    if (argv[i]) startup_files_.emplace_back(argv[i]);
  tb::TBAnimationBlocker blocker;
  if (ends_after_messages_) {
    // Nothing of what the start was asked to do may happen: it would be lost.
    actions_.clear();
    startup_files_.clear();
    actions_.push_back({{"action", "show"}});
  }
  if (actions_.empty()) {
    const std::string named = g_prefs.GetString("Project", kDefaultWorkspace, false);
    // The user is told once Default is open, not before: its own load may fail.
    const std::string opened = WorkspaceToOpen(named, workspace_replaced_note_);
    actions_.push_back({{"action", "MainFrame"}, {"Project", opened}});
    actions_.push_back({{"action", "show"}});
  }
  if (!actions_.empty()) GetRoot()->Invalidate();
  prefChanged("Background");
  return true;
}

void QuorvaneApp::RestoreFocus() {
  if (MainFrameApi* frame = FindMainFrame(GetRoot())) frame->KeepFocus();
}

SaveOutcome QuorvaneApp::OnWillEnterBackground() {
  if (std::this_thread::get_id() == main_thread_) return SaveState() ? SaveOutcome::Saved : SaveOutcome::Failed;
  save_pending_ = true;  // the toolkit, the simulation and the store are main-thread only
  return SaveOutcome::Deferred;
}

bool QuorvaneApp::SaveState() {
  save_pending_ = false;
  MainFrameApi* frame = FindMainFrame(GetRoot());
  // After a failed save the user chose to leave as things are: another attempt
  // would only fail again, and report it to nobody.
  if (frame && frame->QuitsWithoutSaving()) return true;
  if (frame) frame->SaveState();
  bool saved = true;
  // A shipped workspace has nowhere to be saved, and leaving it changed is asked
  // about; an end that cannot ask keeps it as one of the user's instead.
  UnaskedKeep keep;
  if (ends_without_asking_ && frame) saved = frame->KeepUnaskedWorkspace(keep);
  if (g_library.IsOwnerWriteable(g_sim.getProjectName())) saved = g_sim.saveProject() && saved;
  // "Project" may name a workspace only once the file holding it is on disk, so
  // the library goes before the preferences: a kill between the two leaves the
  // preferences naming what they named before.
  std::string why_not;
  const bool library_saved = g_library.SaveUserObjs(&why_not);
  if (!keep.kept.empty()) FinishUnaskedKeep(keep, why_not);
  // With saves off (nosave) nothing of the user's is written, and nothing fails; without
  // a folder to be had, the library's write has said why nothing could be.
  const bool prefs_saved = g_prefs.SaveUserPrefs() || app_pref_path().empty();
  return library_saved && prefs_saved && saved;
}

bool QuorvaneApp::SaveForQuit() {
  if (!app_pref_path_failure().empty() && !ChangedSinceStart()) return true;
  return SaveState();
}

bool QuorvaneApp::ChangedSinceStart() const {
  if (!start_state_ || g_library.Edits() != start_state_->library_edits) return true;
  if (g_sim.getProjectName() != start_state_->workspace || g_sim.isProjectModified()) return true;
  const std::shared_ptr<Sequence> sequence = g_sim.getSequence();
  return sequence && sequence->is_modified();
}

void QuorvaneApp::SendToBackend(AppBackend::APP_EVENT event) {
  if (AppBackend* backend = GetBackend()) backend->OnAppEvent(event);
}
