// The in-window back-end, for when no desktop helper can be shown: the
// toolkit's own message window over a dimmer, with an edit field where a text
// is asked for. Its buttons answer the mouse; Enter presses the first button,
// Esc cancels (or answers No); the edit field edits the text.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "dialogs/dialogs.h"
#include "tb/tb_editfield.h"
#include "tb/tb_message_window.h"

namespace dialogs::inwindow {

bool Available();

// Asks on the host; `text_field` given means the dialog holds an editable text
// starting with it. The result is the edited text (or "" for a plain question)
// when accepted (OK or Yes), none when cancelled, answered No or abandoned.
std::optional<std::string> Ask(const std::string& title, const std::string& message,
                               std::optional<std::string> text_field, Buttons buttons = Buttons::OkCancel);

// The answer outlives the window, which deletes itself once a button is pressed.
struct DialogAnswer {
  enum class State { Open, Accepted, Cancelled };
  State state = State::Open;
  std::string text;
};

// The dialog window, public so its behaviour is testable without an event loop.
class DialogWindow : public tb::TBMessageWindow {
 public:
  TBOBJECT_SUBCLASS(DialogWindow, tb::TBMessageWindow);

  DialogWindow(tb::TBWidget* host, std::optional<std::string> text_field, std::shared_ptr<DialogAnswer> answer);

  // Adds the window over a dimmer to the host's root, centred, with the focus
  // in the edit field (else on the first button); false when the host is gone.
  bool Show(const std::string& title, const std::string& message, Buttons buttons);

  tb::TBEditField* GetEditField() { return edit_; }
  bool OnEvent(const tb::TBWidgetEvent& ev) override;

 private:
  bool Press(const char* button_id);
  bool PressFirst();
  bool PressCancel();

  std::optional<std::string> initial_text_;
  std::shared_ptr<DialogAnswer> answer_;
  tb::TBEditField* edit_ = nullptr;
};

}  // namespace dialogs::inwindow
