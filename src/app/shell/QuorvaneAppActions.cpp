// The scripted-action executor: at most one action per application step.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/shell/MainFrameApi.h"
#include "app/shell/QuorvaneApp.h"
#include "app/views/SingleFrame.h"
#include "foundation/BoundedText.h"
#include "foundation/JsonIntegers.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"
#include "tb/tb_animation.h"
#include "tb/tb_widgets_reader.h"

namespace {

constexpr uint32_t kEventWaitFrames = 3;
constexpr uint32_t kSnapshotMinFrames = 5;
constexpr double kTicksPerSecond = 1e9;

// Seconds to ticks; refuses what no tick can hold.
uint64_t SecondsToTicks(double seconds) {
  const double ticks = seconds * kTicksPerSecond;
  // 2^64 itself is the first value that does not fit.
  if (!std::isfinite(ticks) || ticks < 0 || ticks >= 18446744073709551616.0)
    throw std::out_of_range("time out of range: " + std::to_string(seconds));
  return uint64_t(ticks);
}

}  // namespace

void QuorvaneApp::Process() {
  if (save_pending_) SaveState();
  if (ends_after_messages_) ShowNextMessageOrEnd();
  if (!actions_.empty()) {
    tb::TBAnimationBlocker blocker;
    const nlohmann::json action = actions_.front();
    bool done = true;
    QVLOG(INFO, "Action: ", bounded_text::CappedDump(action), " frame: ", frames_.Total(), "\n");
    try {
      done = RunAction(action);
    } catch (const std::exception& ex) {
      // A bad action never ends the program; it is dropped and the next one runs.
      QVLOG(ERROR, "invalid action: ", bounded_text::CappedDump(action), ":", bounded_text::Capped(ex.what()), "\n");
      event_wait_until_.reset();
      window_wait_until_.reset();
      done = true;
    }
    if (!done && FrameWaitTimedOut()) {
      // No frame comes (a window of no size, a stalled display): the run goes on without it.
      QVLOG(ERROR, "action timed out waiting for a frame: ", bounded_text::CappedDump(action), "\n");
      event_wait_until_.reset();
      window_wait_until_.reset();
      done = true;
    }
    if (done) {
      frame_wait_start_.reset();
      actions_.pop_front();
      if (!actions_.empty()) {
        SendToBackend(AppBackend::EVENT_PAINT_REQUEST);
        GetRoot()->InvalidateStates();
      }
    } else {
      GetRoot()->Invalidate();
      SendToBackend(AppBackend::EVENT_PAINT_REQUEST);
    }
  }
  ImportStartupFiles();
  Application::Process();
}

void QuorvaneApp::ImportStartupFiles() {
  if (startup_files_.empty()) return;
  MainFrameApi* frame = FindMainFrame(GetRoot());
  if (!frame) return;
  const std::vector<std::string> files = std::move(startup_files_);
  startup_files_.clear();
  for (const std::string& path : files) frame->ImportAndOpen(path);
}

bool QuorvaneApp::FrameWaitTimedOut() {
  const auto now = std::chrono::steady_clock::now();
  if (!frame_wait_start_ || frames_.Total() != frame_wait_count_) {
    frame_wait_start_ = now;
    frame_wait_count_ = frames_.Total();
    return false;
  }
  return now - *frame_wait_start_ > frame_wait_timeout_;
}

bool QuorvaneApp::RunAction(const nlohmann::json& action) {
  const auto name_entry = action.find("action");
  if (name_entry == action.end() || !name_entry->is_string()) {
    QVLOG(WARN, "Malformed action:", bounded_text::CappedDump(action), "\n");
    return true;
  }
  const std::string name = name_entry->get<std::string>();
  if (action.contains("Project")) {
    const uint64_t edits = g_library.Edits();
    const bool opened = g_sim.loadProject(action.at("Project").get<std::string>());
    // What opening changed in the user's library (a first Default made, the
    // "Spin System" preference moved into the workspace) is on disk at once.
    if (g_library.Edits() != edits) g_library.SaveUserObjsUnasked();
    // Only the start's own action follows a workspace that was not opened.
    if (opened && !workspace_replaced_note_.empty()) QVLOG(MSG, workspace_replaced_note_, "\n");
    workspace_replaced_note_.clear();
  }
  if (action.contains("Spin System")) g_sim.from_json(action.at("Spin System"));

  if (name == "MainFrame") {
    RunMainFrameAction();
  } else if (name == "SingleFrame") {
    RunSingleFrameAction();
  } else if (name == "size") {
    RunSizeAction(action);
  } else if (name == "schema") {
    g_prefs.SetSchema(action.at("schema-name").get<std::string>());
  } else if (name == "sequence_obj") {
    RunSequenceAction(action);
  } else if (name == "time") {
    RunTimeAction(action);
  } else if (name == "event") {
    return RunEventAction(action);
  } else if (name == "OpenWindow") {
    return RunOpenWindowAction(action);
  } else if (name == "savepng") {
    return RunSavePngAction(action);
  } else if (name == "show") {
    SendToBackend(AppBackend::EVENT_SHOW_WINDOW);
    SendToBackend(AppBackend::EVENT_PAINT_REQUEST);
  } else if (name == "quit") {
    SendToBackend(AppBackend::EVENT_QUIT_REQUEST);
  } else {
    QVLOG(ERROR, "unknown action:", bounded_text::CappedDump(action), "\n");
  }
  return true;
}

void QuorvaneApp::RunMainFrameAction() {
  if (MainFrameApi* old_frame = FindMainFrame(GetRoot())) {
    old_frame->Die();
    ReloadSkin();
  }
  if (tb::g_widgets_reader) tb::g_widgets_reader->LoadData(GetRoot(), "MainFrame: gravity:all\n");
  if (MainFrameApi* frame = FindMainFrame(GetRoot())) {
    frame->SetQuitSave([this] { return SaveForQuit(); });
    if (!start_state_) start_state_ = StartState{g_library.Edits(), g_sim.getProjectName()};
  } else {
    QVLOG(ERROR, "couldn't GetWidgetByIDAndType MainFrame\n");
  }
}

// A frame panel of frame 0 over the whole root, for scripts that picture one frame alone.
void QuorvaneApp::RunSingleFrameAction() {
  // Over a main window the panel is its child, so that it sees each change of
  // the simulation before the main window clears the change flags.
  tb::TBWidget* main_window = GetRoot()->GetWidgetByID(tb::TBID("MainFrame"));
  tb::TBWidget* parent = main_window && !main_window->GetIsDying() ? main_window : GetRoot();
  auto* panel = new SingleFrame(parent, 0);
  panel->SetRect(tb::TBRect(0, 0, parent->GetRect().w, parent->GetRect().h));
}

void QuorvaneApp::RunSizeAction(const nlohmann::json& action) {
  std::vector<int> size;
  try {
    // Element by element: the library's own conversion of 1e66 to int is undefined.
    const nlohmann::json& given = action.at("size");
    if (!given.is_array()) throw std::invalid_argument("size is not an array");
    for (const nlohmann::json& element : given) size.push_back(jsonInteger<int>(element, "size"));
    if (size.size() != 2 || size[0] <= 0 || size[1] <= 0)
      throw std::invalid_argument("size needs two positive integers");
  } catch (const std::exception&) {
    QVLOG(ERROR, "invalid window size: ", bounded_text::CappedDump(action), "\n");
    return;
  }
  // Beyond the displays and the GL's limits a window costs gigabytes or crashes the driver.
  const DrawableSize largest = GetBackend()
                                   ? GetBackend()->MaxDrawableSize()
                                   : DrawableSize{AppBackend::kDefaultMaxDrawable, AppBackend::kDefaultMaxDrawable};
  const int width = std::min(size[0], largest.width);
  const int height = std::min(size[1], largest.height);
  if (width != size[0] || height != size[1])
    QVLOG(WARN, "window size ", size[0], "x", size[1], " is larger than the largest drawable ", largest.width, "x",
          largest.height, "; using ", width, "x", height, "\n");
  OnResized(width, height);
  SendToBackend(AppBackend::EVENT_RESIZE_REQUEST);
  SendToBackend(AppBackend::EVENT_PAINT_REQUEST);
}

void QuorvaneApp::RunSequenceAction(const nlohmann::json& action) {
  try {
    std::shared_ptr<Sequence> sequence = Sequence::factory(action.at("Sequence Obj"));
    // A record that makes no sequence leaves the current one (and the workspace
    // that will be saved with it) as it was.
    if (!sequence) throw std::invalid_argument("\"Sequence Obj\" is not a sequence record");
    g_sim.setSequence(std::move(sequence), true);
  } catch (const std::exception& ex) {
    QVLOG(ERROR, "unable to load seq obj: ", bounded_text::Capped(ex.what()), "\n");
  }
}

void QuorvaneApp::RunTimeAction(const nlohmann::json& action) {
  const nlohmann::json& time = action.at("time");
  if (!time.is_number()) throw std::invalid_argument("time is not a number");
  g_sim.setTick(SecondsToTicks(time.get<double>()));
}

bool QuorvaneApp::RunEventAction(const nlohmann::json& action) {
  if (event_wait_until_) {
    if (*event_wait_until_ > frames_.Total()) {
      tb::TBAnimationManager::AbortAllAnimations();
      return false;
    }
    event_wait_until_.reset();
    return true;
  }
  event_wait_until_ = frames_.Total() + kEventWaitFrames;
  try {
    InjectEvent(action.at("EventStr").get<std::string>());
  } catch (const std::exception& ex) {
    // The failed event still waits out its frames, like a sent one.
    QVLOG(ERROR, "invalid action: ", bounded_text::CappedDump(action), ":", bounded_text::Capped(ex.what()), "\n");
  }
  tb::TBAnimationManager::AbortAllAnimations();
  return false;
}

bool QuorvaneApp::RunOpenWindowAction(const nlohmann::json& action) {
  if (window_wait_until_) {
    if (*window_wait_until_ > frames_.Total()) return false;
    window_wait_until_.reset();
    return true;
  }
  MainFrameApi* frame = FindMainFrame(GetRoot());
  if (!frame) return true;
  try {
    // A name the main window does not know is reported by the main window itself.
    const std::string name = action.at("window").get<std::string>();
    frame->OpenWindow(tb::TBID(name.c_str()), false);
  } catch (const std::exception& ex) {
    QVLOG(ERROR, "invalid action: ", bounded_text::CappedDump(action), ":", bounded_text::Capped(ex.what()), "\n");
    return true;
  }
  tb::TBAnimationManager::AbortAllAnimations();
  window_wait_until_ = frames_.Total() + kEventWaitFrames;
  return false;
}

bool QuorvaneApp::RunSavePngAction(const nlohmann::json& action) {
  tb::TBAnimationManager::AbortAllAnimations();
  if (frames_.Total() < kSnapshotMinFrames) {
    GetRoot()->InvalidateStates();
    return false;
  }
  // Taken right after the next frame is drawn, before the buffers are swapped.
  if (action.contains("filename")) pending_snapshot_ = action.at("filename").get<std::string>();
  return true;
}
