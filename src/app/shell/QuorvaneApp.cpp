#include "app/shell/QuorvaneApp.h"

#include "app/shell/MainFrameApi.h"
#include "foundation/AppPaths.h"
#include "foundation/BoundedText.h"
#include "foundation/JsonDepth.h"
#include "library/ObjectLibrary.h"
#include "render/Drop.h"
#include "sim/Simulation.h"
#include "tb/tb_animation.h"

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
      QVLOG(WARN, "Action json is not an object: '", bounded_text::Capped(text), "', ignoring\n");
    return true;
  } catch (const json_depth::TooDeep& e) {
    QVLOG(ERROR, "Parsing action '", bounded_text::Capped(text), "': ", e.what(), "\n");
    return false;
  } catch (const std::exception&) {
    QVLOG(ERROR, "Parsing action '", bounded_text::Capped(text), "'\n");
    return false;
  }
}

bool QuorvaneApp::Init(int argc, char** argv) {
  if (!Application::Init(argc, argv)) return false;
  for (int i = 1; i < argc && argv; ++i)
    if (argv[i]) startup_files_.emplace_back(argv[i]);
  tb::TBAnimationBlocker blocker;
  if (actions_.empty()) {
    std::string project = g_prefs.GetString("Project", "User/Default", false);
    if (project.empty()) project = "User/Default";
    actions_.push_back({{"action", "MainFrame"}, {"Project", project}});
    actions_.push_back({{"action", "show"}});
  }
  if (!actions_.empty()) GetRoot()->Invalidate();
  prefChanged("Background");
  return true;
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
  bool library_saved = true;
  if (!keep.kept.empty()) {
    // "Project" may name the kept workspace only once the file holding it is on
    // disk, so here the library goes before the preferences.
    std::string why_not;
    library_saved = g_library.SaveUserObjs(&why_not);
    FinishUnaskedKeep(keep, why_not);
  }
  // Without a storage folder (nosave) nothing of the user's is written, and nothing fails.
  const bool prefs_saved = g_prefs.SaveUserPrefs() || app_pref_path().empty();
  if (keep.kept.empty()) library_saved = g_library.SaveUserObjs();
  return library_saved && prefs_saved && saved;
}

void QuorvaneApp::SendToBackend(AppBackend::APP_EVENT event) {
  if (AppBackend* backend = GetBackend()) backend->OnAppEvent(event);
}
