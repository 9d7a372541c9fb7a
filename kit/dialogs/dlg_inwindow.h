// The in-window back-end: a small modal panel drawn with the toolkit, for when no
// desktop helper can be shown. Enter accepts, Esc cancels; where a text is asked
// for, typing edits it.
#pragma once
#include <optional>
#include <string>

#include "dialogs/dialogs.h"
#include "tb/tb_widget.h"

namespace dialogs::inwindow {

bool Available();

// Asks on the host; `text_field` given means the panel holds an editable text
// starting with it. The result is the edited text (or "" for a plain question)
// when accepted, none when cancelled.
std::optional<std::string> Ask(const std::string& title, const std::string& message,
                               std::optional<std::string> text_field);

// The panel itself, public so its behaviour is testable without an event loop.
class DialogPanel : public tb::TBWidget {
 public:
  TBOBJECT_SUBCLASS(DialogPanel, tb::TBWidget);
  enum class State { Open, Accepted, Cancelled };

  DialogPanel(std::string title, std::string message, std::optional<std::string> text_field);

  State GetState() const { return state_; }
  const std::string& GetEditText() const { return edit_text_; }
  bool HasTextField() const { return has_text_field_; }

  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  void OnPaint(const tb::PaintProps& paint_props) override;

 private:
  void EraseLastCharacter();

  std::string title_;
  std::string message_;
  bool has_text_field_;
  std::string edit_text_;
  State state_ = State::Open;
};

}  // namespace dialogs::inwindow
