#pragma once
// printf-style formatting into a string of any length, small number helpers, and
// the file, path and process utilities.
#include <cassert>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

namespace fmt_detail {
// Enumerations format by their integer value, as through a variadic call.
template <typename T>
auto promote(T value) {
  if constexpr (std::is_enum_v<T>)
    return static_cast<std::underlying_type_t<T>>(value);
  else
    return value;
}
}  // namespace fmt_detail

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
std::string fmt(const char* format, Args... args) {
  const int measured = std::snprintf(nullptr, 0, format, fmt_detail::promote(args)...);
  if (measured <= 0) return std::string();
  const size_t bytes = static_cast<size_t>(measured) + 1;
  std::unique_ptr<char[]> buffer(new char[bytes]);
  assert(buffer && "bytes");
  std::snprintf(buffer.get(), bytes, format, fmt_detail::promote(args)...);
  return std::string(buffer.get());
}
#pragma GCC diagnostic pop

// Absolute comparison with a fixed tolerance of 20 machine epsilons.
bool isApprox(double a, double b);

// Short readable form of a complex number: "0", "2.5", "i", "(-1*i)", "(1 - 2*i)".
std::string complex_string(const std::complex<double>& z);

// String to double in the C locale; a failure is reported on stderr and rethrown.
double x_stod(const std::string& text);
