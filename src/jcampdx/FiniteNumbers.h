#pragma once
// A shape's numbers must be finite: a text such as "nan", "inf" or "1e520" (past
// the range of a double) would reach the library as null and break every
// sequence that uses the pulse, so the readers refuse it where it stands.
#include <string>
#include <string_view>

namespace jcampdx {

// Why a number text whose value is not finite is refused, for a message that
// names its place: "number out of range: '1e520'" for digits past the range of a
// double, "number not finite: 'nan'" for the words.
std::string nonFiniteNumberReason(std::string_view text);

// Why a table value that is not finite once scaled is refused: as above for a
// value past the range itself; else "value times YFACTOR out of range: '1E+10'
// times 1e+300", naming the value as written or, for a sum of DIF steps, the sum.
std::string scaledNumberReason(std::string_view text, double value, bool summed, std::string_view factor_name,
                               double factor);

// True when the whole of text (blanks around it aside) reads as one number that
// is not finite: "nan", "inf", "infinity" in any letter case, or digits past the range.
bool isNonFiniteNumberText(std::string_view text);

}  // namespace jcampdx
