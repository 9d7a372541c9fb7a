// The table editor of sequences: a non-modal window showing a table sequence
// one row per time slot, where the user edits cells, adds and deletes slots
// and starts a new table. Every change goes through the table's own row
// operations, so the simulation playing the table sees it at once. A sequence
// that is not a table (a pulse program) is named with a note instead of rows.
// "Save As..." sends the shortcut "save-as" on to the main window, which writes
// the user's library file once the sequence is stored.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/windows/Window.h"

class Sequence;
class SequenceTable;
class SETElem;

class SequenceEditTable : public Window {
 public:
  TBOBJECT_SUBCLASS(SequenceEditTable, Window);

  // An empty `sequence` starts a new table.
  SequenceEditTable(tb::TBWidget* target, std::shared_ptr<Sequence> sequence);
  ~SequenceEditTable() override;

  // Shows `sequence`; keeps the rows (and the cell being typed in) when it
  // is the sequence shown and its slots are the ones shown.
  void loadSequence(std::shared_ptr<Sequence> sequence);
  // A new, empty table, handed to the main window to play. Shown once it plays:
  // the main window may first ask about unsaved changes, and may be told no.
  void NewTable();
  // Inserts after the selected row, or at the end, and selects the new row.
  void InsertSlot(std::shared_ptr<SETElem> slot);
  void DeleteSelectedSlot();
  void SelectRow(int row);

  const std::shared_ptr<Sequence>& sequence() const { return sequence_; }
  // The sequence as a table; null when it is not one.
  const std::shared_ptr<SequenceTable>& table() const { return table_; }
  int SelectedRow() const { return selected_; }
  int RowCount() const;
  // The note shown instead of rows, one line per line; empty when rows are shown.
  std::string Note();

  void OnProcess() override;
  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  // However it closes, the user's library file is written: what was stored
  // from here must not wait for the end of the program.
  void OnDie() override;

 private:
  void Rebuild();
  // Names the shown sequence in the title whenever its name has changed.
  void Retitle();
  // Fits the window to the table, as far as the main window allows.
  void GrowToShowRows();
  void ShowNote(const std::vector<std::string>& lines);
  bool ApplyCell(tb::TBWidget& cell);
  bool OnClick(const tb::TBWidgetEvent& ev);

  std::shared_ptr<Sequence> sequence_;
  std::shared_ptr<SequenceTable> table_;
  nlohmann::json shown_;  // the slots as the rows show them
  int selected_ = -1;
  int channels_ = 0;         // pulse column pairs the rows were built with
  std::string titled_name_;  // the sequence name the title shows
  bool titled_ = false;
  bool placed_ = false;  // grown only once placed, so the first size is not stored at the origin
};
