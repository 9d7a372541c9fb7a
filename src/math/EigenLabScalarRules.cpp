#include "math/EigenLabScalarRules.h"

#include <stdexcept>

#include "foundation/BoundedText.h"

namespace EigenLab {

int truncToInt(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int>(x);
}

const std::vector<std::string>& ScalarRules<std::complex<double>>::functionNames() {
  static const std::vector<std::string> names = {
      "abs",       "sqrt",    "exp",       "log",  "log10", "sin",   "cos",  "tan",  "asin",
      "acos",      "trace",   "norm",      "size", "mean",  "sum",   "prod", "kron", "transpose",
      "conjugate", "adjoint", "normalize", "expm", "logm",  "zeros", "ones", "eye",  "rand"};
  return names;
}

const std::vector<std::string>& ScalarRules<int>::functionNames() {
  static const std::vector<std::string> names = {
      "abs",       "sqrt",      "exp",     "log",       "log10", "sin",    "cos",  "tan", "asin", "acos",
      "trace",     "norm",      "size",    "min",       "max",   "absmax", "mean", "sum", "prod", "kron",
      "transpose", "conjugate", "adjoint", "normalize", "zeros", "ones",   "eye",  "rand"};
  return names;
}

int ScalarRules<int>::powScalarExponent(const int& base, const int& exponent) {
  Arith result = 1;
  Arith factor = arith(base);
  for (uint32_t e = static_cast<uint32_t>(exponent); e != 0; e >>= 1) {
    if (e & 1u) result *= factor;
    factor *= factor;
  }
  return fromArith(result);
}

namespace {

int integerAbs(int x) { return x < 0 ? ScalarRules<int>::negateValue(x) : x; }

template <double (*F)(double)>
int throughDouble(int x) {
  return truncToInt(F(static_cast<double>(x)));
}

// The natural logarithm scaled to base 10; a result within rounding of a whole
// number counts as that number, so that log10(1000) is 3 and not 2.
int integerLog10(int x) {
  const double scaled = std::log(static_cast<double>(x)) * (1.0 / std::log(10.0));
  const double nearest = std::round(scaled);
  if (std::isfinite(scaled) && std::abs(scaled - nearest) < 1e-9) return truncToInt(nearest);
  return truncToInt(scaled);
}

double sqrtOf(double x) { return std::sqrt(x); }
double expOf(double x) { return std::exp(x); }
double logOf(double x) { return std::log(x); }
double sinOf(double x) { return std::sin(x); }
double cosOf(double x) { return std::cos(x); }
double tanOf(double x) { return std::tan(x); }
double asinOf(double x) { return std::asin(x); }
double acosOf(double x) { return std::acos(x); }

}  // namespace

ScalarRules<int>::ElementFunction ScalarRules<int>::elementFunction(const std::string& name) {
  if (name == "abs") return integerAbs;
  if (name == "sqrt") return throughDouble<sqrtOf>;
  if (name == "exp") return throughDouble<expOf>;
  if (name == "log") return throughDouble<logOf>;
  if (name == "log10") return integerLog10;
  if (name == "sin") return throughDouble<sinOf>;
  if (name == "cos") return throughDouble<cosOf>;
  if (name == "tan") return throughDouble<tanOf>;
  if (name == "acos") return throughDouble<acosOf>;
  if (name == "asin") return throughDouble<asinOf>;
  return nullptr;
}

void ScalarRules<int>::throwDivideByZero() { throw std::runtime_error("Attempted integer divide by 0"); }

void ScalarRules<int>::throwNegativePower(const std::string& text) {
  throw std::runtime_error("Invalid power of integer to negative value " + bounded_text::QuotedName(text) + ".");
}

void ScalarRules<int>::throwDivisionOverflow(const std::string& operation) {
  throw std::runtime_error("Integer division overflows in operation '" + operation + "'.");
}

}  // namespace EigenLab
