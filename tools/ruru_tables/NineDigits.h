#pragma once
// How a value of the construction rule becomes a stored constant: rounded to
// nearest at nine significant decimal digits, held as the double of that decimal.
#include <string>

namespace ruru_rule {

// The decimal literal, without trailing zeros ("0.40824829", "-0.5"); a zero of
// either sign is "0.0". Throws for a value that is not finite and for one so small
// that it can only be the rounding error of an exact zero.
std::string nineDigitLiteral(double value);

// The double of that literal.
double storedValue(double value);

}  // namespace ruru_rule
