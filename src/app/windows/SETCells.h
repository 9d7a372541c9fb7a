// The editable cells of a time slot in the table editor: what each cell holds,
// how its text reads and prints, and the slot that an edited cell makes.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sequence/SETElem.h"

class SequenceTable;

enum class SETCell { Duration, Unit, Angle, Phase };

// A cell of a slot; `channel` (0-based RF channel) counts for angles and phases only.
struct SETCellRef {
  SETCell cell;
  int channel = 0;
};

// The most RF channels a table slot addresses.
inline constexpr int kSETMaxChannels = 3;

// One finite number, surrounding blanks allowed; empty for anything else.
std::optional<double> ParseCellNumber(const std::string& text);
// Short, exact enough to read back the same value in the common cases: "90", "0.25", "1e-06".
std::string CellText(double value);

// The names of the delay units, indexed by SETDelayUnit.
const std::vector<std::string>& DelayUnitNames();
// What a row calls its slot: "Delay", "Pulse", "Shaped" (a pulse with a shape
// on some channel), "Q-filter", or a user channel's name.
std::string SlotKindName(const SETElem& elem);
// The orders of a coherence filter as the row shows them: "orders 2, -2".
std::string FilterOrdersText(const SETElem& elem);

// What the cell of the slot holds (the unit as its index); empty when the
// cell does not belong to the slot or, for a phase, the pulse is about z.
std::optional<double> CellValue(const SETElem& elem, SETCellRef ref);

// The slot with the cell set to `value`: a new element, or null when the cell
// does not belong to the slot, the value is not allowed there (a negative or
// unknown duration unit, a phase on a z-axis pulse) or nothing would change.
std::shared_ptr<SETElem> EditedElement(const SETElem& elem, SETCellRef ref, double value);

// The RF channels the pulse columns show: one for a homonuclear table, else
// enough for the table's pulses and for the spins' channels, at most three.
int PulseChannelCount(const SequenceTable& table, const std::vector<unsigned>& spin_channels);
