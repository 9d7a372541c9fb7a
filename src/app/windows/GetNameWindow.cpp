#include "app/windows/GetNameWindow.h"

namespace {

constexpr const char* kGetNameLayout =
    "\n"
    "WindowInfo: size:200 150\n"
    "TBLayout: axis:y\n"
    "\tTBTextField: id:prompt, text:\"Save Sequence As:\"\n"
    "\tTBEditField: id:GetNameWindow.edit, multiline:0, gravity:all, autofocus:1\n"
    "\tTBLayout: axis:x, spacing:0, size:available\n"
    "\t\tTBButton: skin:\"TBButton.flat\", text:\"Cancel\", id:\"GetNameWindow.cancel\"\n"
    "\t\tTBButton: skin:\"TBButton.flat\", text:\"Ok\", id:\"GetNameWindow.ok\"\n";

}  // namespace

GetNameWindow::GetNameWindow(tb::TBWidget* target, const char* prompt)
    : Window(target, kToolWindowSettings | kModalFlag) {
  SetID(tb::TBID("GetNameWindow"));
  tb::TBNode node;
  LoadResourceData(kGetNameLayout, node);
  FinalizeSetup(node);
  if (prompt)
    if (tb::TBWidget* prompt_field = GetWidgetByID(tb::TBID("prompt"))) prompt_field->SetText(prompt);
}

bool GetNameWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_SHORTCUT) return true;
  // A click on the prompt's own background (around its content) names no button,
  // yet would reach the owner as a click on the prompt, which it takes for an answer.
  if (ev.type == tb::EVENT_TYPE_CLICK && ev.target == this && ev.ref_id == tb::TBID()) return true;
  // Enter in the entry field, which leaves it to its window, presses Ok.
  const bool enter = ev.type == tb::EVENT_TYPE_KEY_DOWN && ev.special_key == tb::TB_KEY_ENTER &&
                     ev.modifierkeys == tb::TB_MODIFIER_NONE;
  if (tb::TBWidget* ok = enter ? GetWidgetByID(tb::TBID("GetNameWindow.ok")) : nullptr) {
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    ok->InvokeEvent(click);
    return true;
  }
  return Window::OnEvent(ev);
}
