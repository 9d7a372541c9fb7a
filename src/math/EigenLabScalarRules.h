#pragma once
// What the expression parser does differently for complex and integer
// elements: literals, arithmetic, powers, division checks, the element-wise
// functions and the function table. Everything else is shared.
//
// Integer arithmetic runs in unsigned 32-bit (Arith) and is converted back, so
// an overflow wraps around instead of being undefined.
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Dense>

namespace EigenLab {

// Double to 32-bit integer, truncating toward zero; a value that is not a
// number or lies outside the 32-bit range becomes the most negative integer.
int truncToInt(double x);

template <typename Scalar>
struct ScalarRules;

template <>
struct ScalarRules<std::complex<double>> {
  using Scalar = std::complex<double>;
  using Matrix = Eigen::MatrixXcd;
  using Arith = Scalar;
  static constexpr bool hasOrdering = false;        // min, max, absmax
  static constexpr bool hasMatrixFunctions = true;  // expm, logm

  static const std::vector<std::string>& functionNames();

  static Scalar fromLiteral(double x) { return {x, 0.0}; }
  static double real(const Scalar& s) { return s.real(); }
  static Scalar fromReal(double x) { return {x, 0.0}; }
  static Scalar fromCount(long long n) { return {static_cast<double>(n), 0.0}; }
  static Arith arith(const Scalar& s) { return s; }
  static Scalar fromArith(const Arith& a) { return a; }

  // A negated value chunk: the complex product with -1 + 0i, so a zero
  // imaginary part stays +0. A negated variable flips both signs.
  static Scalar negateValue(const Scalar& z) { return z * Scalar(-1.0, 0.0); }
  static Scalar negateVariable(const Scalar& z) { return {-z.real(), -z.imag()}; }

  // exp(b*log a) on the principal branch, never by repeated multiplication.
  static Scalar powScalarExponent(const Scalar& base, const Scalar& exponent) {
    return std::exp(exponent * std::log(base));
  }
  static Scalar powElementwise(const Scalar& base, const Scalar& exponent) { return powScalarExponent(base, exponent); }
  template <typename Derived>
  static void checkExponents(const Eigen::MatrixBase<Derived>&, const std::string&) {}

  // Division by zero yields infinities or not-a-number; nothing to refuse.
  template <typename Derived>
  static void checkDivisors(const Eigen::MatrixBase<Derived>&) {}
  static void checkQuotient(const Scalar&, const Scalar&, const std::string&) {}
  static Scalar divide(const Scalar& a, const Scalar& b) { return a / b; }

  // Element-wise functions of the function table; false for other names.
  template <typename Derived>
  static bool elementwise(const std::string& name, const Eigen::MatrixBase<Derived>& a, Matrix& out);
  template <typename Derived>
  static Scalar norm(const Eigen::MatrixBase<Derived>& a) {
    return {a.norm(), 0.0};
  }
  template <typename Derived>
  static Matrix normalize(const Eigen::MatrixBase<Derived>& a) {
    if (!(a.squaredNorm() > 0.0)) return a;
    return a / a.norm();
  }
  static Scalar mean(const Scalar& sum, long long count) { return sum / Scalar(static_cast<double>(count), 0.0); }
};

template <>
struct ScalarRules<int> {
  using Scalar = int;
  using Matrix = Eigen::MatrixXi;
  using Arith = uint32_t;
  static constexpr bool hasOrdering = true;
  static constexpr bool hasMatrixFunctions = false;

  static const std::vector<std::string>& functionNames();

  static Scalar fromLiteral(double x) { return truncToInt(x); }
  static double real(const Scalar& s) { return static_cast<double>(s); }
  static Scalar fromReal(double x) { return truncToInt(x); }
  static Scalar fromCount(long long n) { return static_cast<Scalar>(n); }
  static Arith arith(const Scalar& s) { return static_cast<Arith>(s); }
  static Scalar fromArith(const Arith& a) { return static_cast<Scalar>(a); }

  static Scalar negateValue(const Scalar& z) { return static_cast<Scalar>(0u - static_cast<Arith>(z)); }
  static Scalar negateVariable(const Scalar& z) { return negateValue(z); }

  // Exact integer power (wrapping); the exponent is never negative here.
  static Scalar powScalarExponent(const Scalar& base, const Scalar& exponent);
  // Through the double-precision power, truncated toward zero.
  static Scalar powElementwise(const Scalar& base, const Scalar& exponent) {
    return truncToInt(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
  }
  template <typename Derived>
  static void checkExponents(const Eigen::MatrixBase<Derived>& exponents, const std::string& text) {
    if (exponents.size() > 0 && exponents.minCoeff() < 0) throwNegativePower(text);
  }

  template <typename Derived>
  static void checkDivisors(const Eigen::MatrixBase<Derived>& divisors) {
    if ((divisors.array() == 0).any()) throwDivideByZero();
  }
  // The one quotient of integers that has no 32-bit result.
  static void checkQuotient(const Scalar& a, const Scalar& b, const std::string& operation) {
    if (a == INT32_MIN && b == -1) throwDivisionOverflow(operation);
  }
  static Scalar divide(const Scalar& a, const Scalar& b) { return a / b; }

  template <typename Derived>
  static bool elementwise(const std::string& name, const Eigen::MatrixBase<Derived>& a, Matrix& out);
  template <typename Derived>
  static Scalar norm(const Eigen::MatrixBase<Derived>& a) {
    return integerRoot(sumOfSquares(a));
  }
  template <typename Derived>
  static Matrix normalize(const Eigen::MatrixBase<Derived>& a) {
    const Scalar s = sumOfSquares(a);
    if (s == 0) return a;
    const Scalar d = integerRoot(s);
    if (d <= 0) return a;  // the wrapped sum of squares has no root
    return a.unaryExpr([d](Scalar x) { return x / d; });
  }
  static Scalar mean(const Scalar& sum, long long count) {
    return static_cast<Scalar>(static_cast<long long>(sum) / count);
  }

  [[noreturn]] static void throwDivideByZero();
  [[noreturn]] static void throwNegativePower(const std::string& text);
  [[noreturn]] static void throwDivisionOverflow(const std::string& operation);

 private:
  template <typename Derived>
  static Scalar sumOfSquares(const Eigen::MatrixBase<Derived>& a) {
    const auto wide = a.template cast<Arith>();
    return fromArith(wide.cwiseProduct(wide).sum());
  }
  static Scalar integerRoot(Scalar s) { return truncToInt(std::sqrt(static_cast<double>(s))); }
  using ElementFunction = Scalar (*)(Scalar);
  static ElementFunction elementFunction(const std::string& name);
};

template <typename Derived>
bool ScalarRules<std::complex<double>>::elementwise(const std::string& name, const Eigen::MatrixBase<Derived>& a,
                                                    Matrix& out) {
  const auto values = a.array();
  if (name == "abs")
    out = values.abs().template cast<Scalar>().matrix();
  else if (name == "sqrt")
    out = values.sqrt().matrix();
  else if (name == "exp")
    out = values.exp().matrix();
  else if (name == "log")
    out = values.log().matrix();
  else if (name == "log10")
    out = values.log().matrix() * Scalar(1.0 / std::log(10.0), 0.0);
  else if (name == "sin")
    out = values.sin().matrix();
  else if (name == "cos")
    out = values.cos().matrix();
  else if (name == "tan")
    out = values.tan().matrix();
  else if (name == "acos")
    out = values.acos().matrix();
  else if (name == "asin")
    out = values.asin().matrix();
  else
    return false;
  return true;
}

template <typename Derived>
bool ScalarRules<int>::elementwise(const std::string& name, const Eigen::MatrixBase<Derived>& a, Matrix& out) {
  const ElementFunction function = elementFunction(name);
  if (!function) return false;
  out = a.unaryExpr(function);
  return true;
}

// A matrix in the rules' Arith type, so that sums and products wrap for
// integers instead of overflowing.
template <typename Rules, typename Derived>
auto wide(const Eigen::MatrixBase<Derived>& m) {
  return m.template cast<typename Rules::Arith>();
}

}  // namespace EigenLab
