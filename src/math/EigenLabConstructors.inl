#pragma once
// The matrix constructors zeros, ones, eye and rand, with their size checks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "math/EigenLab.h"
#include "math/EigenLabLimits.h"
#include "math/EigenLabScalarRules.h"

namespace EigenLab {

namespace {

int64_t truncToInt64(long double x) {
  if (!(x >= -9223372036854775808.0L && x < 9223372036854775808.0L)) return INT64_MIN;
  return static_cast<int64_t>(x);
}

// Uniform on [-1, 1] from the next value of the C generator.
double uniformDraw() { return -1.0 + 2.0 * static_cast<double>(std::rand()) / RAND_MAX; }

// Each entry takes its real part, then its imaginary part, from successive draws:
// two statements, as the arguments of one call may be evaluated in any order.
// Entries are drawn column by column, as the matrix is stored.
template <typename Matrix>
Matrix randomComplex(Eigen::Index rows, Eigen::Index cols) {
  Matrix random(rows, cols);
  for (Eigen::Index col = 0; col < cols; ++col) {
    for (Eigen::Index row = 0; row < rows; ++row) {
      const double re = uniformDraw();
      const double im = uniformDraw();
      random(row, col) = {re, im};
    }
  }
  return random;
}

template <typename Matrix>
Matrix build(const std::string& name, Eigen::Index rows, Eigen::Index cols) {
  if (name == "zeros") return Matrix::Zero(rows, cols);
  if (name == "ones") return Matrix::Ones(rows, cols);
  if (name == "eye") return Matrix::Identity(rows, cols);
  if constexpr (Eigen::NumTraits<typename Matrix::Scalar>::IsComplex) {
    return randomComplex<Matrix>(rows, cols);
  } else {
    return Matrix::Random(rows, cols);  // one draw per entry
  }
}

}  // namespace

template <typename Matrix>
bool Parser<Matrix>::evalConstructor_1(const std::string& name, const std::string& argText, const Value<Matrix>& arg,
                                       Value<Matrix>& result) {
  using Rules = ScalarRules<Scalar>;
  if (name != "zeros" && name != "ones" && name != "eye" && name != "rand") return false;
  const std::runtime_error dimensionError("Invalid dimension argument for function '" + name + "(" + argText + ")'.");
  if (arg.matrix().size() != 1) throw dimensionError;
  const double x = Rules::real(arg.matrix()(0, 0));
  long double n = std::floor(static_cast<long double>(x));

  if (name == "rand") {
    n = truncToInt(std::floor(x));
    if (n <= 0 || n != x) throw dimensionError;
    if (n * n > kMaxMatrixEntries) throw std::runtime_error(squareMatrixSizeError(n));
  } else if (name == "zeros") {
    if (n <= 0 || n != x) throw dimensionError;
    if (n * n > kMaxMatrixEntries) throw std::runtime_error(squareMatrixSizeError(n));
  } else {
    if (n * n > kMaxMatrixEntries) throw std::runtime_error(squareMatrixSizeError(n));
    if (n <= 0 || n != x) throw dimensionError;
  }
  budget().chargeEntries(n * n, name + "(" + argText + ")");
  const auto size = static_cast<Eigen::Index>(truncToInt64(n));
  Matrix built = build<Matrix>(name, size, size);
  result.local().swap(built);
  result.mapLocal();
  return true;
}

template <typename Matrix>
bool Parser<Matrix>::evalConstructor_2(const std::string& name, const std::string& firstText,
                                       const std::string& secondText, const Value<Matrix>& first,
                                       const Value<Matrix>& second, Value<Matrix>& result) {
  using Rules = ScalarRules<Scalar>;
  if (name != "zeros" && name != "ones" && name != "eye" && name != "rand") return false;
  const std::runtime_error dimensionError("Invalid dimension arguments for function '" + name + "(" + firstText +
                                          "," + secondText + ")'.");
  if (first.matrix().size() != 1 || second.matrix().size() != 1) throw dimensionError;
  const double x = Rules::real(first.matrix()(0, 0));
  const double y = Rules::real(second.matrix()(0, 0));
  int64_t rows = 0;
  int64_t cols = 0;
  if (name == "rand") {
    rows = truncToInt(std::floor(x));
    cols = truncToInt(std::floor(y));
  } else {
    rows = truncToInt64(std::floor(static_cast<long double>(x)));
    cols = truncToInt64(std::floor(static_cast<long double>(y)));
  }
  if (rows <= 0 || cols <= 0 || static_cast<long double>(rows) != x || static_cast<long double>(cols) != y)
    throw dimensionError;
  if (static_cast<long double>(rows) * static_cast<long double>(cols) > kMaxMatrixEntries) throw dimensionError;
  budget().chargeEntries(static_cast<long double>(rows) * static_cast<long double>(cols),
                         name + "(" + firstText + "," + secondText + ")");
  Matrix built = build<Matrix>(name, static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(cols));
  result.local().swap(built);
  result.mapLocal();
  return true;
}

}  // namespace EigenLab
