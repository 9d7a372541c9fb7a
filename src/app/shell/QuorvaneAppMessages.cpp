// A start that may do nothing but say why: its messages, then the end.
#include "app/shell/QuorvaneApp.h"
#include "foundation/debugx.h"
#include "tb/tb_message_window.h"

void QuorvaneApp::ShowNextMessageOrEnd() {
  if (end_requested_) return;
  if (const tb::TBWidget* shown = shown_message_.Get(); shown && !shown->GetIsDying()) return;
  std::string message;
  DebugLevel level = MSG;
  if (!GetNextErrorMsg(message, level)) {
    end_requested_ = true;
    SendToBackend(AppBackend::EVENT_QUIT_REQUEST);
    return;
  }
  // As the main window shows a message, so that it reads the same.
  auto* window = new tb::TBMessageWindow(GetRoot(), tb::TBID("error-win"));
  tb::TBMessageWindowSettings settings(tb::TB_MSG_OK);
  settings.dimmer = true;
  settings.styling = true;
  window->Show(level == MSG ? "Message" : "Error", message.c_str(), &settings);
  window->Activate();
  shown_message_.Set(window);
}
