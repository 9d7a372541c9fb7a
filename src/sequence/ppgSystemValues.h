#pragma once
// Values a pulse program reads without setting them that the language or the
// simulation gives: the named mathematical constants and the couplings, which a
// compile also copies into constants of the program.
#include <string>
#include <utility>

#include "jcampdx/Ldrset.h"

namespace ppg {

// Program constant and the coupling that every compile copies into it.
inline constexpr std::pair<const char*, const char*> kCouplingConstants[] = {
    {"cnst2", "J12"}, {"cnst4", "J13"}, {"cnst5", "J23"}};

// Stores PI, E and LN10 (π, e and ln 10) under their labels.
void setNamedConstants(jcampdx::Ldrset& parameters);

// The label of the coupling ("$J12") whose value a compile gives the variable
// at `label` and `index` (cnst2 or J12 itself), or null when none does.
const char* couplingRead(const std::string& label, uint32_t index);

// Stores every number of `exported` in `parameters` at its label and index.
void layOver(jcampdx::Ldrset& parameters, const jcampdx::Ldrset& exported);

// Copies each coupling the set holds into its program constant.
void copyCouplingsIntoConstants(jcampdx::Ldrset& parameters);

std::string unsetWarning(const std::string& source, const std::string& name);

}  // namespace ppg
