// The program's application object: the queue of scripted actions worked off
// one per step, skin, colours and fonts, frame rendering with snapshots, event
// injection from event strings, and the saves on the way out.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "app/shell/FrameStats.h"
#include "foundation/Preferences.h"
#include "platform/Application.h"
#include "tb/tb_widget.h"

class QuorvaneApp : public Application, public PrefWatcher {
 public:
  QuorvaneApp();
  ~QuorvaneApp() override;

  const char* GetTitle() const override { return "Quorvane"; }
  void OnBackendAttached(AppBackend* backend, int width, int height) override;
  // Saves main-window state, project, preferences and library objects. Off
  // the main thread the saves are deferred to the next step on the main thread.
  SaveOutcome OnWillEnterBackground() override;
  // From then on the saves also keep a changed workspace that would have been asked about.
  void OnEndWithoutAsking() override { ends_without_asking_ = true; }
  // No main window, no scripted action and no import: the window shows the
  // messages logged so far, one after another, and the program ends after the last.
  void EndAfterMessages() override { ends_after_messages_ = true; }
  void RestoreFocus() override;
  // The arguments after the program name are files to import (and open, when
  // they are workspaces) once the main window stands.
  bool Init(int argc, char** argv) override;
  void Process() override;
  void RenderFrame() override;
  virtual void InjectEvent(std::string text);
  void prefChanged(const std::string& name) override;

  // Queues a JSON object; false only for text that is not JSON.
  bool AddAction(const std::string& text);
  void ReloadSkin();
  // Writes the current framebuffer as an RGBA PNG; false (with an ERROR
  // line and no file) when reading or writing fails. Given `failure`, the
  // reason goes there instead of the ERROR line, for a caller that reports it.
  bool snapshot(const std::string& filename, std::string* failure = nullptr);

  const std::deque<nlohmann::json>& PendingActions() const { return actions_; }
  const glm::vec4& BackgroundColor() const { return background_color_; }
  const FrameStats& Frames() const { return frames_; }
  // How long an action may wait without a single new frame before it is given up.
  void SetFrameWaitTimeout(std::chrono::milliseconds timeout) { frame_wait_timeout_ = timeout; }

 private:
  // Runs the head action; true when it is finished and leaves the queue.
  bool RunAction(const nlohmann::json& action);
  // True once the waiting head action has seen no new frame for the timeout.
  bool FrameWaitTimedOut();
  bool RunEventAction(const nlohmann::json& action);
  bool RunOpenWindowAction(const nlohmann::json& action);
  bool RunSavePngAction(const nlohmann::json& action);
  void RunMainFrameAction();
  void RunSingleFrameAction();
  void RunSizeAction(const nlohmann::json& action);
  void RunSequenceAction(const nlohmann::json& action);
  void RunTimeAction(const nlohmann::json& action);

  // Saves the window's state, the workspace, the preferences and the user's
  // library; false when any of it could not be written.
  bool SaveState();
  // What the command "quit" saves: true when the program may end. Without a
  // folder the start said that nothing is saved: with nothing changed since,
  // there is nothing to ask about, and the end's own save says it failed.
  bool SaveForQuit();
  // Whether the user's library, the workspace open or its state, or the
  // sequence's edits changed since the main window first stood.
  bool ChangedSinceStart() const;
  // Hands the files of the command line to the main window once there is one.
  void ImportStartupFiles();
  // While the program only ends after its messages: shows the next one once the
  // last is closed, and asks to quit once none is left.
  void ShowNextMessageOrEnd();
  // Asks the backend to end the program, whatever message is still shown.
  void RequestEnd();
  void SendToBackend(AppBackend::APP_EVENT event);
  void DrawFrameOverlay();
  void TakePendingSnapshot();

  glm::vec4 background_color_{0, 0, 0, 0};
  std::deque<nlohmann::json> actions_;
  std::vector<std::string> startup_files_;
  FrameStats frames_;
  // Set while an "event" or "OpenWindow" action waits for this frame count.
  std::optional<uint32_t> event_wait_until_;
  std::optional<uint32_t> window_wait_until_;
  std::chrono::milliseconds frame_wait_timeout_{10'000};
  std::optional<std::chrono::steady_clock::time_point> frame_wait_start_;
  uint32_t frame_wait_count_ = 0;
  // A "savepng" file written right after the next frame is drawn.
  std::optional<std::string> pending_snapshot_;
  const std::thread::id main_thread_ = std::this_thread::get_id();
  std::atomic<bool> save_pending_{false};
  // Set on the main thread, as the program begins to end by a signal or a lost display.
  bool ends_without_asking_ = false;
  bool ends_after_messages_ = false;
  tb::TBWidgetSafePointer shown_message_;
  bool end_requested_ = false;
  // Why a start opens Default instead of the workspace "Project" names, told
  // once the start's own action has opened Default.
  std::string workspace_replaced_note_;
  // The library's edit count and the workspace open when the main window first stood.
  struct StartState {
    uint64_t library_edits = 0;
    std::string workspace;
  };
  std::optional<StartState> start_state_;
};
