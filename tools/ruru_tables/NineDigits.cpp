#include "ruru_tables/NineDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace ruru_rule {

namespace {

// Every non-zero part of a RURU table is at least 1/(4 sqrt 6); anything this small
// is an exact zero that the arithmetic missed, and rounding it would store noise.
constexpr double kSmallestPart = 1e-6;

}  // namespace

std::string nineDigitLiteral(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("a table part is not finite");
  if (value == 0.0) return "0.0";
  if (std::abs(value) < kSmallestPart)
    throw std::invalid_argument("a table part of " + std::to_string(value) + " is not an exact zero");
  // printf rounds the exact binary value to nearest: d.dddddddde[+-]XX.
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.8e", std::abs(value));
  std::string digits{scientific[0]};
  digits += std::string(scientific + 2, 8);
  const int exponent = std::atoi(scientific + 11);

  std::string integral, fraction;
  if (exponent < 0) {
    integral = "0";
    fraction = std::string(-exponent - 1, '0') + digits;
  } else {
    digits.resize(std::max<std::size_t>(digits.size(), exponent + 1), '0');
    integral = digits.substr(0, exponent + 1);
    fraction = digits.substr(exponent + 1);
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (fraction.empty()) fraction = "0";
  return (value < 0 ? "-" : "") + integral + "." + fraction;
}

double storedValue(double value) { return std::strtod(nineDigitLiteral(value).c_str(), nullptr); }

}  // namespace ruru_rule
