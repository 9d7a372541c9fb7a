// Undo and redo of text edits. Each record replaces `removed` by `inserted`
// at `pos`; a run of typing (or of backspaces, or of deletes) merges into
// one record until the run is broken (caret moved, another kind of edit).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tb {

enum class TBTextEditKind { TYPING, BACKSPACE, DELETE_FORWARD, OTHER };

struct TBTextEdit {
  size_t pos = 0;
  std::string removed;
  std::string inserted;
  // Caret and selection anchor before the edit, restored by undo.
  size_t caret_before = 0;
  size_t anchor_before = 0;
};

class TBTextUndo {
 public:
  // Records an edit that has been applied, merging it into the open run when it continues it.
  void Record(const TBTextEdit& edit, TBTextEditKind kind);
  // The next record ends the current run.
  void BreakRun() { run_open_ = false; }
  void Clear();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The edit to revert (its removed text goes back in); moves it to the redo list.
  TBTextEdit TakeUndo();
  // The edit to apply again; moves it back to the undo list.
  TBTextEdit TakeRedo();

 private:
  bool Merge(const TBTextEdit& edit, TBTextEditKind kind);

  std::vector<TBTextEdit> undo_;
  std::vector<TBTextEdit> redo_;
  TBTextEditKind last_kind_ = TBTextEditKind::OTHER;
  bool run_open_ = false;
};

}  // namespace tb
