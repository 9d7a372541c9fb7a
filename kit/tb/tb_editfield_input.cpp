// TBEditField: keys, shortcuts, pointer and wheel.
#include <algorithm>

#include "tb_editfield.h"
#include "tb_utf8.h"

namespace tb {

namespace {

// Lines the wheel scrolls per step.
constexpr int kWheelStepLines = 3;

bool HasCommandModifier(MODIFIER_KEYS mods) { return (mods & (TB_CTRL | TB_SUPER)) != TB_MODIFIER_NONE; }

}  // namespace

bool TBEditField::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CHANGED && ev.target == &scrollbar_) {
    scroll_y_ = int(scrollbar_.GetValueDouble() + 0.5);
    Invalidate();
    return true;  // the field's own scrolling, not a change of its text
  }
  if (GetDisabled()) return false;
  switch (ev.type) {
    case EVENT_TYPE_KEY_DOWN: {
      TBWidgetSafePointer self(this);
      if (!OnKeyDown(ev)) return false;
      if (self.Get()) ScrollContainersToCaret();
      return true;
    }
    case EVENT_TYPE_SHORTCUT:
      return OnShortcut(ev.ref_id);
    case EVENT_TYPE_POINTER_DOWN:
    case EVENT_TYPE_POINTER_MOVE:
    case EVENT_TYPE_POINTER_UP:
      return ev.target == this && OnPointer(ev);
    case EVENT_TYPE_WHEEL:
      return OnWheel(ev);
    default:
      return false;
  }
}

// ---- Keys -------------------------------------------------------------------------

void TBEditField::MoveCaretTo(size_t pos, bool extend_selection) {
  const int desired_x = desired_x_;
  Select(extend_selection ? anchor_ : pos, pos);
  desired_x_ = desired_x;
}

void TBEditField::MoveCaretVertically(int lines, bool extend_selection) {
  const TBTextLayout& layout = GetTextLayout();
  const int line = layout.LineOf(caret_);
  const int x = desired_x_ >= 0 ? desired_x_ : AlignOffset(line) + layout.CaretX(caret_);
  const int target = std::clamp(line + lines, 0, int(layout.Lines().size()) - 1);
  size_t pos = layout.PositionAt(target, x - AlignOffset(target));
  // Past the first or last line the caret goes to the very start or end.
  if (line + lines < 0)
    pos = 0;
  else if (line + lines >= int(layout.Lines().size()))
    pos = text_.size();
  MoveCaretTo(pos, extend_selection);
  desired_x_ = x;
}

bool TBEditField::InsertTypedCodePoint(int key) {
  if (key < 0x20 || key == 0x7F) return false;
  const std::string bytes = utf8::Encode(uint32_t(key));
  if (bytes.empty()) return false;
  Replace(std::min(caret_, anchor_), std::max(caret_, anchor_), bytes, TBTextEditKind::TYPING);
  return true;
}

bool TBEditField::OnKeyDown(const TBWidgetEvent& ev) {
  const bool shift = (ev.modifierkeys & TB_SHIFT) != TB_MODIFIER_NONE;
  const bool ctrl = (ev.modifierkeys & TB_CTRL) != TB_MODIFIER_NONE;
  const TBTextLayout& layout = GetTextLayout();
  const size_t sel_begin = std::min(caret_, anchor_);
  const size_t sel_end = std::max(caret_, anchor_);
  const int line = layout.LineOf(caret_);
  const int page_lines = layout.LineHeight() > 0 ? std::max(1, TextArea().h / layout.LineHeight()) : 1;

  switch (ev.special_key) {
    case TB_KEY_LEFT:
      if (HasSelection() && !shift)
        MoveCaretTo(sel_begin, false);
      else
        MoveCaretTo(ctrl ? layout.PrevWordPosition(caret_) : layout.PrevPosition(caret_), shift);
      return true;
    case TB_KEY_RIGHT:
      if (HasSelection() && !shift)
        MoveCaretTo(sel_end, false);
      else
        MoveCaretTo(ctrl ? layout.NextWordPosition(caret_) : layout.NextPosition(caret_), shift);
      return true;
    case TB_KEY_UP:
    case TB_KEY_DOWN:
    case TB_KEY_PAGE_UP:
    case TB_KEY_PAGE_DOWN: {
      const bool up = ev.special_key == TB_KEY_UP || ev.special_key == TB_KEY_PAGE_UP;
      const bool page = ev.special_key == TB_KEY_PAGE_UP || ev.special_key == TB_KEY_PAGE_DOWN;
      if (multiline_)
        MoveCaretVertically((up ? -1 : 1) * (page ? page_lines : 1), shift);
      else
        MoveCaretTo(up ? 0 : text_.size(), shift);
      return true;
    }
    case TB_KEY_HOME:
      MoveCaretTo(ctrl ? 0 : layout.LineStart(line), shift);
      return true;
    case TB_KEY_END:
      MoveCaretTo(ctrl ? text_.size() : layout.LineEnd(line), shift);
      return true;
    case TB_KEY_BACKSPACE:
      if (read_only_) return false;
      DeleteBackward(ctrl);
      return true;
    case TB_KEY_DELETE:
      if (read_only_) return false;
      DeleteForward(ctrl);
      return true;
    case TB_KEY_ENTER:
      // A single-line field leaves ENTER to its window.
      if (read_only_ || !multiline_ || HasCommandModifier(ev.modifierkeys)) return false;
      undo_.BreakRun();
      Replace(sel_begin, sel_end, "\n", TBTextEditKind::OTHER);
      return true;
    case TB_KEY_UNDEFINED:
      // A read-only field lets character keys through (a keypad's window acts on them).
      if (read_only_ || ev.key == 0 || HasCommandModifier(ev.modifierkeys)) return false;
      return InsertTypedCodePoint(ev.key);
    default:
      return false;  // ESC, TAB, INSERT, function keys
  }
}

bool TBEditField::OnShortcut(const TBID& command) {
  if (command == TBIDC("copy")) {
    Copy();
    return true;
  }
  if (command == TBIDC("selectall")) {
    SelectAll();
    return true;
  }
  if (read_only_) return false;
  if (command == TBIDC("cut"))
    Cut();
  else if (command == TBIDC("paste"))
    Paste();
  else if (command == TBIDC("undo"))
    Undo();
  else if (command == TBIDC("redo"))
    Redo();
  else
    return false;
  return true;
}

// ---- Pointer and wheel ---------------------------------------------------------------

bool TBEditField::OnPointer(const TBWidgetEvent& ev) {
  const bool shift = (ev.modifierkeys & TB_SHIFT) != TB_MODIFIER_NONE;
  switch (ev.type) {
    case EVENT_TYPE_POINTER_DOWN: {
      dragging_ = true;
      if (ev.count >= 3) {
        const TBTextLayout& layout = GetTextLayout();
        const int line = layout.LineOf(PositionAtPoint(ev.target_x, ev.target_y, true));
        const size_t line_end =
            layout.Lines()[size_t(line)].ends_with_newline || size_t(line) + 1 == layout.Lines().size()
                ? layout.LineEnd(line)
                : layout.LineStart(line + 1);
        Select(layout.LineStart(line), line_end);
      } else if (ev.count == 2) {
        size_t begin = 0, end = 0;
        GetTextLayout().WordAround(PositionAtPoint(ev.target_x, ev.target_y, true), begin, end);
        Select(begin, end);
      } else {
        MoveCaretTo(PositionAtPoint(ev.target_x, ev.target_y, false), shift);
      }
      return true;
    }
    case EVENT_TYPE_POINTER_MOVE:
      if (!dragging_ || captured_widget != this) return false;
      MoveCaretTo(PositionAtPoint(ev.target_x, ev.target_y, false), true);
      return true;
    case EVENT_TYPE_POINTER_UP: {
      const bool was_dragging = dragging_;
      dragging_ = false;
      return was_dragging;
    }
    default:
      return false;
  }
}

bool TBEditField::OnWheel(const TBWidgetEvent& ev) {
  const int step = std::max(1, GetTextLayout().LineHeight() * kWheelStepLines);
  const int old_x = scroll_x_, old_y = scroll_y_;
  scroll_x_ += ev.delta_x * step;
  scroll_y_ += ev.delta_y * step;
  ClampScroll();
  if (scroll_x_ == old_x && scroll_y_ == old_y) return false;  // nothing to scroll: a surrounding container may
  Invalidate();
  return true;
}

}  // namespace tb
