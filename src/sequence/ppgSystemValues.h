#pragma once
// Values a pulse program reads without setting them that the language or the
// simulation gives: the named mathematical constants, and the records the
// simulation exports at every compile (power levels, pulse lengths, offsets and
// couplings), which a compile also copies into the names real programs read
// them by (o1 for the offset of spin 1, cnst2 for J12).
#include <cstdint>
#include <string>

#include "jcampdx/Ldrset.h"

namespace ppg {

// A record the simulation may export, and the system variable whose change it
// follows (null: it changes only with the pulse-amplitude preference or the
// spin count, either of which recompiles every program).
struct SystemRecord {
  const char* label;
  uint32_t index;
  const char* follows;
};

// Stores PI, E and LN10 (π, e and ln 10) under their labels.
void setNamedConstants(jcampdx::Ldrset& parameters);

// The exported record that gives the variable at `label` and `index` its value
// at a compile on some spin system (p3 and $P 3, o1 and $O1, cnst2 and $J12),
// or null when no simulation supplies it.
const SystemRecord* systemSource(const std::string& label, uint32_t index);

// Whether the export of one compile holds the record.
bool holds(const jcampdx::Ldrset& exported, const SystemRecord& record);

// Stores every number of `exported` in `parameters` at its label and index.
void layOver(jcampdx::Ldrset& parameters, const jcampdx::Ldrset& exported);

// Copies each offset and coupling the set holds into the program names that read it.
void copySystemValuesIntoProgramNames(jcampdx::Ldrset& parameters);

std::string unsetWarning(const std::string& source, const std::string& name);

}  // namespace ppg
