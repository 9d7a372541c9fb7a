// One time slot of the table editor as a row of cells: its number (a button
// that selects the row), its kind, the duration and unit of a delay or user
// channel, and the flip angle and phase of every RF channel for pulses.
// Cells that do not belong to the slot stay blank, so the columns line up.
#pragma once
#include <optional>

#include "app/windows/SETCells.h"
#include "tb/tb_editfield.h"
#include "tb/tb_layout.h"

// A number cell of a row. It remembers the value its slot holds, so that text
// the slot did not take (not a number, or not allowed there) is replaced by
// that value when the focus leaves, instead of staying on screen as if it counted.
class SETNumberCell : public tb::TBEditField {
 public:
  TBOBJECT_SUBCLASS(SETNumberCell, tb::TBEditField);

  explicit SETNumberCell(double held);

  double Held() const { return held_; }
  void SetHeld(double value) { held_ = value; }

  void OnFocusChanged(bool focused) override;

 private:
  double held_;
};

class SETRow : public tb::TBLayout {
 public:
  TBOBJECT_SUBCLASS(SETRow, tb::TBLayout);

  // `channels` pulse column pairs (1 to 3); `index` is the 0-based slot.
  SETRow(const SETElem& elem, int index, int channels);

  int Index() const { return index_; }
  void SetSelected(bool selected);
  bool IsSelected() const;

  // The cell that `widget` edits, when it is a cell of a row.
  static std::optional<SETCellRef> CellOf(const tb::TBWidget& widget);
  // The row `widget` belongs to, or null.
  static SETRow* RowOf(tb::TBWidget* widget);
  // The column titles, aligned with the rows' cells.
  static tb::TBLayout* MakeHeader(int channels, bool homonuclear);

 private:
  int index_;
};
