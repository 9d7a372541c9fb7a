// Numbers as the tool windows' edit fields show and accept them.
#pragma once
#include <optional>
#include <string>

// The finite number that the whole text spells (blanks around it allowed);
// nothing for partial numbers ("1,5", "2 Hz"), words, NaN and infinities.
std::optional<double> ParseFiniteNumber(const std::string& text);

// Six significant digits, as "%g" writes them; never "-0".
std::string FormatNumber(double value);
