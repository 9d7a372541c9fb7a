#include "dialogs/dlg_inwindow.h"

#include <algorithm>

#include "tb/tb_font.h"
#include "tb/tb_renderer.h"
#include "tb/tb_widget_listener.h"

namespace dialogs::inwindow {

namespace {

InWindowHost& Host() {
  static InWindowHost host;
  return host;
}

void AppendUtf8(std::string& text, unsigned code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x110000) {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

constexpr int kPanelWidth = 560;
constexpr int kPadding = 12;

}  // namespace

DialogPanel::DialogPanel(std::string title, std::string message, std::optional<std::string> text_field)
    : title_(std::move(title)),
      message_(std::move(message)),
      has_text_field_(text_field.has_value()),
      edit_text_(text_field.value_or("")) {
  SetIsFocusable(true);
}

void DialogPanel::EraseLastCharacter() {
  if (edit_text_.empty()) return;
  size_t cut = edit_text_.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(edit_text_[cut]) & 0xC0) == 0x80) --cut;
  edit_text_.erase(cut);
}

bool DialogPanel::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type != tb::EVENT_TYPE_KEY_DOWN || state_ != State::Open)
    return ev.IsKeyEvent() || ev.IsPointerEvent();  // modal: nothing passes below
  if (ev.special_key == tb::TB_KEY_ENTER) {
    state_ = State::Accepted;
  } else if (ev.special_key == tb::TB_KEY_ESC) {
    state_ = State::Cancelled;
  } else if (has_text_field_ && ev.special_key == tb::TB_KEY_BACKSPACE) {
    EraseLastCharacter();
  } else if (has_text_field_ && ev.special_key == tb::TB_KEY_UNDEFINED && ev.key >= 0x20 &&
             (ev.modifierkeys & (tb::TB_CTRL | tb::TB_SUPER)) == tb::TB_MODIFIER_NONE) {
    AppendUtf8(edit_text_, static_cast<unsigned>(ev.key));
  }
  Invalidate();
  return true;
}

void DialogPanel::OnPaint(const tb::PaintProps&) {
  if (!tb::g_renderer) return;
  const tb::TBRect rect = GetRect();
  const tb::TBRect local(0, 0, rect.w, rect.h);
  tb::g_renderer->DrawRectFill(local, tb::TBColor(40, 44, 52));
  tb::g_renderer->DrawRect(local, tb::TBColor(140, 150, 170));
  tb::TBFontFace* font = GetFont();
  if (!font) return;
  const int line = font->GetHeight() + 6;
  int y = kPadding;
  font->DrawString(kPadding, y, tb::TBColor(255, 255, 255), title_.c_str());
  y += line + 4;
  if (!message_.empty()) {
    font->DrawString(kPadding, y, tb::TBColor(220, 220, 220), message_.c_str());
    y += line;
  }
  if (has_text_field_) {
    const tb::TBRect field(kPadding, y, rect.w - 2 * kPadding, line);
    tb::g_renderer->DrawRectFill(field, tb::TBColor(20, 22, 26));
    const std::string shown = edit_text_ + "_";
    font->DrawString(kPadding + 4, y + 3, tb::TBColor(255, 255, 255), shown.c_str());
    y += line + 6;
  }
  font->DrawString(kPadding, y, tb::TBColor(160, 170, 190), "Enter: OK    Esc: Cancel");
}

bool Available() { return Host().parent != nullptr && static_cast<bool>(Host().pump); }

std::optional<std::string> Ask(const std::string& title, const std::string& message,
                               std::optional<std::string> text_field) {
  if (!Available()) return std::nullopt;
  const InWindowHost host = Host();
  auto* panel = new DialogPanel(title, message, text_field);
  const tb::TBRect parent_rect = host.parent->GetRect();
  const int width = std::min(kPanelWidth, std::max(parent_rect.w - 2 * kPadding, 100));
  const int height = text_field ? 140 : 110;
  panel->SetRect(tb::TBRect((parent_rect.w - width) / 2, (parent_rect.h - height) / 3, width, height));
  host.parent->AddChild(panel);
  tb::TBWidgetSafePointer previous_focus(tb::TBWidget::focused_widget);
  panel->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  panel->Invalidate();

  tb::TBWidgetSafePointer watch(panel);
  while (watch.Get() && panel->GetState() == DialogPanel::State::Open) {
    if (!host.pump()) break;
  }
  if (!watch.Get()) return std::nullopt;
  const bool accepted = panel->GetState() == DialogPanel::State::Accepted;
  const std::string answer = panel->GetEditText();
  host.parent->RemoveChild(panel);
  delete panel;
  if (tb::TBWidget* focus = previous_focus.Get()) focus->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  host.parent->Invalidate();
  if (!accepted) return std::nullopt;
  return answer;
}

}  // namespace dialogs::inwindow

namespace dialogs {

void SetInWindowHost(InWindowHost host) { inwindow::Host() = std::move(host); }
void ClearInWindowHost() { inwindow::Host() = InWindowHost{}; }

}  // namespace dialogs
