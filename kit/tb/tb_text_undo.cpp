#include "tb_text_undo.h"

namespace tb {

void TBTextUndo::Record(const TBTextEdit& edit, TBTextEditKind kind) {
  redo_.clear();
  if (!Merge(edit, kind)) undo_.push_back(edit);
  last_kind_ = kind;
  run_open_ = kind != TBTextEditKind::OTHER;
}

bool TBTextUndo::Merge(const TBTextEdit& edit, TBTextEditKind kind) {
  if (!run_open_ || kind != last_kind_ || undo_.empty()) return false;
  TBTextEdit& last = undo_.back();
  switch (kind) {
    case TBTextEditKind::TYPING:
      // Typed text continues where the last typed text ended (a replaced
      // selection starts a new run).
      if (!edit.removed.empty() || edit.pos != last.pos + last.inserted.size()) return false;
      last.inserted += edit.inserted;
      return true;
    case TBTextEditKind::BACKSPACE:
      if (!edit.inserted.empty() || !last.inserted.empty() || edit.pos + edit.removed.size() != last.pos) return false;
      last.removed.insert(0, edit.removed);
      last.pos = edit.pos;
      return true;
    case TBTextEditKind::DELETE_FORWARD:
      if (!edit.inserted.empty() || !last.inserted.empty() || edit.pos != last.pos) return false;
      last.removed += edit.removed;
      return true;
    case TBTextEditKind::OTHER:
      return false;
  }
  return false;
}

void TBTextUndo::Clear() {
  undo_.clear();
  redo_.clear();
  run_open_ = false;
}

TBTextEdit TBTextUndo::TakeUndo() {
  TBTextEdit edit = undo_.back();
  undo_.pop_back();
  redo_.push_back(edit);
  run_open_ = false;
  return edit;
}

TBTextEdit TBTextUndo::TakeRedo() {
  TBTextEdit edit = redo_.back();
  redo_.pop_back();
  undo_.push_back(edit);
  run_open_ = false;
  return edit;
}

}  // namespace tb
