#pragma once
// Integers read from outside JSON. The plain get<int>() of 1e30, or of -1 as an
// unsigned, is undefined behaviour; here every such number is range-checked
// and a number out of range is a std::out_of_range naming what was read.
// A float in range is truncated toward zero, as the plain conversion does.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

template <typename Int>
Int jsonInteger(const nlohmann::json& value, const std::string& what) {
  static_assert(std::numeric_limits<Int>::is_integer);
  const auto refuse = [&]() -> Int {
    throw std::out_of_range(what + " " + value.dump() + " is not an integer from " +
                            std::to_string(std::numeric_limits<Int>::min()) + " to " +
                            std::to_string(std::numeric_limits<Int>::max()) + ".");
  };
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return refuse();
    return static_cast<Int>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < 0 && !std::numeric_limits<Int>::is_signed) return refuse();
    if (number >= 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
      return refuse();
    if (number < 0 && number < static_cast<std::int64_t>(std::numeric_limits<Int>::min())) return refuse();
    return static_cast<Int>(number);
  }
  // Anything but a number fails here with the library's own type error.
  const long double number = std::trunc(static_cast<long double>(value.get<double>()));
  // Powers of two are exact in every floating type, unlike max() of a 64-bit type.
  const long double bound = std::ldexp(1.0L, std::numeric_limits<Int>::digits);
  const long double lowest = std::numeric_limits<Int>::is_signed ? -bound : 0.0L;
  if (!std::isfinite(number) || number < lowest || number >= bound) return refuse();
  return static_cast<Int>(number);
}
