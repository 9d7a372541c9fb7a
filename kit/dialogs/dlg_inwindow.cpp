#include "dialogs/dlg_inwindow.h"

#include "tb/tb_skin.h"
#include "tb/tb_widget_listener.h"

namespace dialogs::inwindow {

namespace {

constexpr const char* kOk = "TBMessageWindow.ok";
constexpr const char* kCancel = "TBMessageWindow.cancel";
constexpr const char* kYes = "TBMessageWindow.yes";
constexpr const char* kNo = "TBMessageWindow.no";
// Room for a path of some length without the window filling a small screen.
constexpr int kEditWidthDp = 360;

InWindowHost& Host() {
  static InWindowHost host;
  return host;
}

tb::TB_MSG MessageButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return tb::TB_MSG_OK;
    case Buttons::YesNo:
      return tb::TB_MSG_YES_NO;
    case Buttons::OkCancel:
      break;
  }
  return tb::TB_MSG_OK_CANCEL;
}

}  // namespace

DialogWindow::DialogWindow(tb::TBWidget* host, std::optional<std::string> text_field,
                           std::shared_ptr<DialogAnswer> answer)
    : tb::TBMessageWindow(host, tb::TBID("dialogs.inwindow")),
      initial_text_(std::move(text_field)),
      answer_(std::move(answer)) {}

bool DialogWindow::Show(const std::string& title, const std::string& message, Buttons buttons) {
  tb::TBMessageWindowSettings settings(MessageButtons(buttons));
  settings.dimmer = true;
  if (!tb::TBMessageWindow::Show(title.c_str(), message.c_str(), &settings)) return false;
  if (!initial_text_) return true;

  // The edit field goes between the message and the row of buttons.
  tb::TBWidget* first_button = GetWidgetByID(tb::TBID(buttons == Buttons::YesNo ? kYes : kOk));
  tb::TBWidget* row = first_button ? first_button->GetParent() : nullptr;
  if (!row || !row->GetParent()) return true;
  edit_ = new tb::TBEditField();
  edit_->SetID(tb::TBID("dialogs.inwindow.edit"));
  tb::LayoutParams width;
  width.min_w = width.pref_w = tb::TBGetDimensionConverter().DpToPx(kEditWidthDp);
  edit_->SetLayoutParams(width);
  edit_->SetGravity(tb::WIDGET_GRAVITY_LEFT_RIGHT);
  edit_->SetText(initial_text_->c_str());
  edit_->SetCaretPosition(initial_text_->size());
  row->GetParent()->AddChildRelative(edit_, tb::WIDGET_Z_REL_BEFORE, row);

  const tb::TBRect fit = GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED);
  const tb::TBRect bounds = GetParentRoot()->GetRect();
  SetRect(tb::TBRect((bounds.w - fit.w) / 2, (bounds.h - fit.h) / 2, fit.w, fit.h));
  edit_->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  return true;
}

bool DialogWindow::Press(const char* button_id) {
  tb::TBWidget* button = GetWidgetByID(tb::TBID(button_id));
  if (!button) return false;
  tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
  button->InvokeEvent(click);
  return true;
}

bool DialogWindow::PressFirst() { return Press(kOk) || Press(kYes); }
bool DialogWindow::PressCancel() { return Press(kCancel) || Press(kNo) || Press(kOk); }

bool DialogWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  // The message window reports a pressed button as a click on itself; it is
  // the answer, and goes no further than this dialog.
  if (ev.type == tb::EVENT_TYPE_CLICK && ev.target == this) {
    const tb::TBID pressed = ev.ref_id;
    const bool accepted = pressed == tb::TBID(kOk) || pressed == tb::TBID(kYes);
    if (answer_->state == DialogAnswer::State::Open) {
      answer_->state = accepted ? DialogAnswer::State::Accepted : DialogAnswer::State::Cancelled;
      if (accepted && edit_) answer_->text = edit_->GetText().CStr();
    }
    return true;
  }
  if (ev.type == tb::EVENT_TYPE_KEY_DOWN && ev.modifierkeys == tb::TB_MODIFIER_NONE) {
    // The single-line edit field leaves Enter and Esc to its window.
    if (ev.special_key == tb::TB_KEY_ENTER) return PressFirst();
    if (ev.special_key == tb::TB_KEY_ESC) return PressCancel();
  }
  return tb::TBMessageWindow::OnEvent(ev);
}

bool Available() { return Host().parent != nullptr && static_cast<bool>(Host().pump); }

std::optional<std::string> Ask(const std::string& title, const std::string& message,
                               std::optional<std::string> text_field, Buttons buttons) {
  if (!Available()) return std::nullopt;
  const InWindowHost host = Host();
  auto answer = std::make_shared<DialogAnswer>();
  tb::TBWidgetSafePointer previous_focus(tb::TBWidget::focused_widget);
  tb::TBWidgetSafePointer host_alive(host.parent);
  auto* window = new DialogWindow(host.parent, std::move(text_field), answer);
  if (!window->Show(title, message, buttons)) {
    delete window;
    return std::nullopt;
  }
  tb::TBWidgetSafePointer watch(window);
  while (answer->state == DialogAnswer::State::Open && watch.Get() && !watch.Get()->GetIsDying()) {
    if (!host.pump()) break;
  }
  // Abandoned (the program quits, or someone closed it): it goes unanswered.
  if (tb::TBWidget* still = watch.Get(); still && !still->GetIsDying()) still->Die();
  if (tb::TBWidget* focus = previous_focus.Get()) focus->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  if (tb::TBWidget* parent = host_alive.Get()) parent->Invalidate();
  if (answer->state != DialogAnswer::State::Accepted) return std::nullopt;
  return answer->text;
}

}  // namespace dialogs::inwindow

namespace dialogs {

void SetInWindowHost(InWindowHost host) { inwindow::Host() = std::move(host); }
void ClearInWindowHost() { inwindow::Host() = InWindowHost{}; }

}  // namespace dialogs
