// The input side of the initial-state editor: keypad keys, keyboard keys,
// entry-form and component buttons, letter buttons and row selection.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/windows/OperatorEditWindow.h"

namespace {

constexpr const char* kDigitKeys[] = {"OEWButton0", "OEWButton1", "OEWButton2", "OEWButton3", "OEWButton4",
                                      "OEWButton5", "OEWButton6", "OEWButton7", "OEWButton8", "OEWButton9"};

// The keypad key of a keyboard key, or null.
const char* keypadIdOf(const tb::TBWidgetEvent& ev) {
  if (ev.special_key == tb::TB_KEY_BACKSPACE) return "OEWButtonBS";
  if (ev.special_key == tb::TB_KEY_DELETE) return "OEWButtonClear";
  if (ev.special_key == tb::TB_KEY_ENTER || ev.special_key == tb::TB_KEY_ESC) return "OEWButtonOK";
  if (ev.special_key != tb::TB_KEY_UNDEFINED) return nullptr;
  if (ev.key >= '0' && ev.key <= '9') return kDigitKeys[ev.key - '0'];
  switch (ev.key) {
    case '.':
      return "OEWButtondot";
    case '+':
      return "OEWButton+";
    case '-':
      return "OEWButtonpm";
    default:
      return nullptr;
  }
}

bool isKnownKey(const tb::TBID& key) {
  for (const char* id : kDigitKeys)
    if (key == tb::TBID(id)) return true;
  for (const char* id : {"OEWButtondot", "OEWButton+", "OEWButtonpm", "OEWButtonBS", "OEWButtonClear", "OEWButtonAdd",
                         "OEWButtonDelete", "OEWButtonClearAll", "OEWButtonOK"})
    if (key == tb::TBID(id)) return true;
  return false;
}

}  // namespace

bool OperatorEditWindow::HandleKeyPress(const tb::TBID& key) {
  if (!isKnownKey(key) || terms_.empty()) return false;
  if (key == tb::TBIDC("OEWButtonOK")) {
    Close();
    return true;
  }
  ApplyKeyEffect(key);
  DropLeadingZeros();
  UpdateText();
  UpdateTable();
  return true;
}

void OperatorEditWindow::ApplyKeyEffect(const tb::TBID& key) {
  for (int digit = 0; digit < 10; ++digit)
    if (key == tb::TBID(kDigitKeys[digit])) {
      edit_buffer_ += char('0' + digit);
      return;
    }
  if (key == tb::TBIDC("OEWButtondot")) {
    if (edit_buffer_.find('.') == std::string::npos) {
      if (edit_buffer_.empty()) edit_buffer_ = "0";
      edit_buffer_ += '.';
    }
  } else if (key == tb::TBIDC("OEWButton+")) {
    negative_ = false;
  } else if (key == tb::TBIDC("OEWButtonpm")) {
    if (EditedComponent() == Component::Magnitude) return;
    if (edit_buffer_.empty()) {
      const double value = opedit::roundTo4Places(GetEditValue());
      if (value < 0) negative_ = true;
      char text[64];
      std::snprintf(text, sizeof text, "%.4g", std::abs(value));
      edit_buffer_ = text;
    }
    negative_ = !negative_;
  } else if (key == tb::TBIDC("OEWButtonBS")) {
    if (!edit_buffer_.empty()) edit_buffer_.pop_back();
  } else if (key == tb::TBIDC("OEWButtonClear")) {
    SetEditValue(0);
    edit_buffer_.clear();
    negative_ = false;
  } else if (key == tb::TBIDC("OEWButtonAdd")) {
    AppendIdentityTerm();
    SelectRow(unsigned(terms_.size() - 1));
    ResizeToPreferred();
  } else if (key == tb::TBIDC("OEWButtonDelete")) {
    terms_.erase(terms_.begin() + selected_row_);
    if (terms_.empty()) AppendIdentityTerm();
    SelectRow(unsigned(std::min(selected_row_, int(terms_.size()) - 1)));
    ResizeToPreferred();
  } else if (key == tb::TBIDC("OEWButtonClearAll")) {
    terms_.clear();
    AppendIdentityTerm();
    SelectRow(0);
    ResizeToPreferred();
  }
}

void OperatorEditWindow::AppendIdentityTerm() { terms_.emplace_back(std::string(spin_count_, 'e'), 1.0); }

void OperatorEditWindow::DropLeadingZeros() {
  while (!edit_buffer_.empty() && edit_buffer_[0] == '0') {
    double magnitude = 0;
    try {
      magnitude = std::abs(std::stod(edit_buffer_));
    } catch (const std::exception&) {
      // Underflow of a long 0.000… buffer: a number below 1.
    }
    if (magnitude >= 1 || (edit_buffer_.size() > 1 && edit_buffer_[1] == '0'))
      edit_buffer_.erase(0, 1);
    else
      break;
  }
}

void OperatorEditWindow::SetValueOf(const char* id, int value) {
  if (tb::TBWidget* widget = GetWidgetByID(tb::TBID(id))) widget->SetValue(value);
}

void OperatorEditWindow::SetVisibility(const char* id, bool visible) {
  if (tb::TBWidget* widget = GetWidgetByID(tb::TBID(id)))
    widget->SetVisibility(visible ? tb::WIDGET_VISIBILITY_VISIBLE : tb::WIDGET_VISIBILITY_GONE);
}

void OperatorEditWindow::EnableSignKey(bool enabled) {
  GetWidgetByID(tb::TBIDC("OEWButtonpm"))->SetState(tb::WIDGET_STATE_DISABLED, !enabled);
}

bool OperatorEditWindow::SelectClickedCell(const tb::TBWidgetEvent& ev) {
  for (size_t k = 0; k < terms_.size(); ++k) {
    const std::string index = std::to_string(k);
    if (ev.target->GetID() == tb::TBID(("OEWreal" + index).c_str()) ||
        ev.target->GetID() == tb::TBID(("OEWimag" + index).c_str())) {
      SelectRow(unsigned(k));
      return true;
    }
  }
  return false;
}

bool OperatorEditWindow::HandleChange(const tb::TBWidgetEvent& ev) {
  const tb::TBID id = ev.target->GetID();
  auto switchComponent = [&](const char* partner, bool sign_key) {
    SetValueOf(partner, 0);
    EnableSignKey(sign_key);
    edit_buffer_.clear();
    negative_ = false;
    UpdateText();
    return true;
  };
  if (id == tb::TBIDC("OEWButtona")) return switchComponent("OEWButtonb", true);
  if (id == tb::TBIDC("OEWButtonb")) return switchComponent("OEWButtona", true);
  if (id == tb::TBIDC("OEWButtonr")) return switchComponent("OEWButtonn", false);
  if (id == tb::TBIDC("OEWButtonn")) return switchComponent("OEWButtonr", true);
  const bool cartesian = id == tb::TBIDC("OEWButtonCart");
  if (cartesian || id == tb::TBIDC("OEWButtonPolar")) {
    SetValueOf(cartesian ? "OEWButtonPolar" : "OEWButtonCart", 0);
    SetVisibility("OEWButtona", cartesian);
    SetVisibility("OEWButtonb", cartesian);
    SetVisibility("OEWButtonr", !cartesian);
    SetVisibility("OEWButtonn", !cartesian);
    SetValueOf(cartesian ? "OEWButtonb" : "OEWButtonn", 0);
    SetValueOf(cartesian ? "OEWButtona" : "OEWButtonr", 1);
    EnableSignKey(cartesian);
    negative_ = false;
    SelectRow(unsigned(selected_row_));
    return true;
  }
  std::string& name = terms_[size_t(selected_row_)].name;
  for (unsigned spin = 1; spin <= spin_count_ && spin <= name.size(); ++spin)
    if (ev.target->GetGroupID() == tb::TBID(("OEWGroupI" + std::to_string(spin)).c_str())) {
      const tb::TBStr text = ev.target->GetText();
      if (text.CStr()[0] != '\0') name[spin - 1] = text.CStr()[0];
      UpdateTable();
    }
  return Window::OnEvent(ev);
}

bool OperatorEditWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_CLICK && ev.target && !terms_.empty()) {
    const tb::TBID group = ev.target->GetGroupID();
    if (ev.count == 2 && (group == tb::TBIDC("ValueTableReal") || group == tb::TBIDC("ValueTableImag"))) {
      if (SelectClickedCell(ev)) return true;
      return Window::OnEvent(ev);
    }
    tb::TBWidgetSafePointer clicked(ev.target);
    if (HandleKeyPress(ev.target->GetID())) {
      if (clicked.Get()) clicked.Get()->SetValue(0);
      return true;
    }
    return Window::OnEvent(ev);
  }
  if (ev.type == tb::EVENT_TYPE_CHANGED && ev.target && ev.target->GetValue() != 0 && !terms_.empty())
    return HandleChange(ev);
  if (ev.type == tb::EVENT_TYPE_KEY_DOWN && !(ev.modifierkeys & (tb::TB_CTRL | tb::TB_SUPER)))
    if (const char* id = keypadIdOf(ev))
      if (HandleKeyPress(tb::TBID(id))) return true;
  return Window::OnEvent(ev);
}
