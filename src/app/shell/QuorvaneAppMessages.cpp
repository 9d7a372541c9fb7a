// A start that may do nothing but say why: its messages, then the end.
#include <functional>
#include <utility>

#include "app/shell/QuorvaneApp.h"
#include "app/shell/StyledText.h"
#include "foundation/debugx.h"
#include "tb/tb_message_window.h"

namespace {

// The program's only window: its close button and the quit key end the program as
// closing the last message does. A modal message keeps the quit from the root widget,
// which would otherwise end it.
class EndingMessageWindow : public tb::TBMessageWindow {
 public:
  EndingMessageWindow(tb::TBWidget* target, std::function<void()> end)
      : tb::TBMessageWindow(target, tb::TBID("error-win")), end_(std::move(end)) {}

  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    if (ev.type == tb::EVENT_TYPE_SHORTCUT && ev.ref_id == tb::TBIDC("quit")) {
      end_();
      return true;
    }
    return tb::TBMessageWindow::OnEvent(ev);
  }

 private:
  const std::function<void()> end_;
};

}  // namespace

void QuorvaneApp::ShowNextMessageOrEnd() {
  if (end_requested_) return;
  if (const tb::TBWidget* shown = shown_message_.Get(); shown && !shown->GetIsDying()) return;
  std::string message;
  DebugLevel level = MSG;
  if (!GetNextErrorMsg(message, level)) {
    RequestEnd();
    return;
  }
  // As the main window shows a message, so that it reads the same.
  auto* window = new EndingMessageWindow(GetRoot(), [this] { RequestEnd(); });
  tb::TBMessageWindowSettings settings(tb::TB_MSG_OK);
  settings.dimmer = true;
  settings.styling = true;
  window->Show(level == MSG ? "Message" : "Error", styled_text::AsWritten(message).c_str(), &settings);
  window->Activate();
  shown_message_.Set(window);
}

void QuorvaneApp::RequestEnd() {
  end_requested_ = true;
  SendToBackend(AppBackend::EVENT_QUIT_REQUEST);
}
