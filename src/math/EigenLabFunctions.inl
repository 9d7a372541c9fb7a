#pragma once
// Function calls: argument evaluation, dispatch by argument count and name,
// and every function of the table except the matrix constructors.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <unsupported/Eigen/KroneckerProduct>
#include <unsupported/Eigen/MatrixFunctions>

#include "math/EigenLab.h"
#include "math/EigenLabLimits.h"
#include "math/EigenLabScalarRules.h"

namespace EigenLab {

namespace {

std::string call(const std::string& name, const std::string& arguments) { return name + "(" + arguments + ")"; }

std::runtime_error emptyMatrixError(const std::string& callText) {
  return std::runtime_error("Empty matrix for function '" + callText + "'.");
}

// 0 (down the rows), 1 (along the columns), or -1 for anything but one element
// whose real part is exactly 0 or 1.
template <typename Rules, typename Derived>
int readDimension(const Eigen::MatrixBase<Derived>& m) {
  if (m.size() != 1) return -1;
  const double x = Rules::real(m(0, 0));
  const int d = truncToInt(std::floor(x));
  if (d != 0 && d != 1) return -1;
  if (static_cast<double>(d) != x) return -1;
  return d;
}

template <typename Matrix>
void store(Value<Matrix>& result, Matrix&& m) {
  result.local().swap(m);
  result.mapLocal();
}

// A matrix whose logarithm has no finite value, or on which the inverse
// scaling of the logarithm would never converge.
bool hasNoLogarithm(const Eigen::MatrixXcd& m) {
  if (m.size() == 0 || !m.allFinite()) return true;
  const Eigen::ComplexSchur<Eigen::MatrixXcd> schur(m, false);
  if (schur.info() != Eigen::Success) return true;
  return (schur.matrixT().diagonal().array() == std::complex<double>(0.0, 0.0)).any();
}

// expm and logm cost a few dozen matrix products (Pade terms, scaling and
// squaring, square roots): charged as that many n^3 multiply-adds.
long double matrixFunctionWork(Eigen::Index n) {
  constexpr long double kProductsPerFunction = 30.0L;
  const auto size = static_cast<long double>(n);
  return kProductsPerFunction * size * size * size;
}

}  // namespace

template <typename Matrix>
void Parser<Matrix>::evalFunction(const std::string& name, const std::vector<std::string>& args,
                                  Value<Matrix>& result) {
  if (args.size() == 1) {
    const Value<Matrix> arg = eval(args[0]);
    // Every one-argument result is at most as large as its argument.
    budget().chargeEntries(static_cast<long double>(arg.matrix().size()), call(name, args[0]));
    if (evalFunction_1(name, args[0], arg, result)) return;
    throw std::runtime_error("Invalid function '" + call(name, args[0]) + "'.");
  }
  if (args.size() == 2) {
    const Value<Matrix> first = eval(args[0]);
    const Value<Matrix> second = eval(args[1]);
    budget().chargeEntries(static_cast<long double>(std::max(first.matrix().size(), second.matrix().size())),
                           call(name, args[0] + "," + args[1]));
    if (evalFunction_2(name, args[0], args[1], first, second, result)) return;
    throw std::runtime_error("Invalid function '" + call(name, args[0] + "," + args[1]) + "'.");
  }
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) joined += (i ? "," : "") + args[i];
  throw std::runtime_error("Invalid function/arguments for '" + call(name, joined) + "'.");
}

template <typename Matrix>
bool Parser<Matrix>::evalFunction_1(const std::string& name, const std::string& argText, const Value<Matrix>& arg,
                                    Value<Matrix>& result) {
  using Rules = ScalarRules<Scalar>;
  const auto& a = arg.matrix();
  Matrix computed;
  if (Rules::elementwise(name, a, computed)) {
    store(result, std::move(computed));
  } else if (name == "trace") {
    result.setLocal(Rules::fromArith(wide<Rules>(a).diagonal().sum()));
  } else if (name == "norm") {
    result.setLocal(Rules::norm(a));
  } else if (evalFunction_1_lt(name, argText, arg, result)) {
  } else if (name == "mean") {
    if (a.size() == 0) throw emptyMatrixError(call(name, argText));
    result.setLocal(Rules::mean(Rules::fromArith(wide<Rules>(a).sum()), a.size()));
  } else if (name == "sum") {
    result.setLocal(Rules::fromArith(wide<Rules>(a).sum()));
  } else if (name == "prod") {
    result.setLocal(Rules::fromArith(wide<Rules>(a).prod()));
  } else if (name == "transpose") {
    store(result, Matrix(a.transpose()));
  } else if (name == "conjugate") {
    store(result, Matrix(a.conjugate()));
  } else if (name == "adjoint") {
    store(result, Matrix(a.adjoint()));
  } else if (name == "normalize") {
    store(result, Rules::normalize(a));
  } else if (evalFunction_expm(name, arg, result) || evalFunction_logm(name, arg, result)) {
  } else {
    return evalConstructor_1(name, argText, arg, result);
  }
  return true;
}

template <typename Matrix>
bool Parser<Matrix>::evalFunction_2(const std::string& name, const std::string& firstText,
                                    const std::string& secondText, const Value<Matrix>& first,
                                    const Value<Matrix>& second, Value<Matrix>& result) {
  using Rules = ScalarRules<Scalar>;
  const auto& a = first.matrix();
  const auto& b = second.matrix();
  const std::string callText = call(name, firstText + "," + secondText);
  const bool reduction = name == "mean" || name == "sum" || name == "prod";
  if (name == "size" || reduction) {
    const int d = readDimension<Rules>(b);
    if (d < 0) throw std::runtime_error("Invalid dimension argument for function '" + callText + "'.");
    if (name == "size") {
      result.setLocal(Rules::fromCount(d == 0 ? a.rows() : a.cols()));
    } else if (name == "sum") {
      store(result, Matrix(d == 0 ? Matrix(wide<Rules>(a).colwise().sum().template cast<Scalar>())
                                  : Matrix(wide<Rules>(a).rowwise().sum().template cast<Scalar>())));
    } else if (name == "prod") {
      store(result, Matrix(d == 0 ? Matrix(wide<Rules>(a).colwise().prod().template cast<Scalar>())
                                  : Matrix(wide<Rules>(a).rowwise().prod().template cast<Scalar>())));
    } else {
      const Eigen::Index length = d == 0 ? a.rows() : a.cols();
      const Eigen::Index lines = d == 0 ? a.cols() : a.rows();
      if (length == 0 && lines > 0) throw emptyMatrixError(callText);
      Matrix sums = d == 0 ? Matrix(wide<Rules>(a).colwise().sum().template cast<Scalar>())
                           : Matrix(wide<Rules>(a).rowwise().sum().template cast<Scalar>());
      store(result, Matrix(sums.unaryExpr([length](const Scalar& s) { return Rules::mean(s, length); })));
    }
    return true;
  }
  if (evalFunction_2_lt(name, first, second, result)) return true;
  if (name == "kron") {
    const long double entries = static_cast<long double>(a.size()) * static_cast<long double>(b.size());
    if (entries > kMaxMatrixEntries)
      throw std::runtime_error(matrixSizeError(std::to_string(entries)));
    budget().chargeEntries(entries, callText);
    using WideMatrix = Eigen::Matrix<typename Rules::Arith, Eigen::Dynamic, Eigen::Dynamic>;
    const WideMatrix product = Eigen::kroneckerProduct(WideMatrix(wide<Rules>(a)), WideMatrix(wide<Rules>(b)));
    store(result, Matrix(product.template cast<Scalar>()));
    return true;
  }
  return evalConstructor_2(name, firstText, secondText, first, second, result);
}

template <typename Matrix>
bool Parser<Matrix>::evalFunction_1_lt(const std::string& name, const std::string& argText, const Value<Matrix>& arg,
                                       Value<Matrix>& result) {
  if constexpr (!ScalarRules<Scalar>::hasOrdering) {
    (void)name, (void)argText, (void)arg, (void)result;
    return false;
  } else {
    if (name != "min" && name != "max" && name != "absmax") return false;
    const auto& a = arg.matrix();
    if (a.size() == 0) throw emptyMatrixError(call(name, argText));
    const Scalar smallest = a.minCoeff();
    const Scalar largest = a.maxCoeff();
    if (name == "min")
      result.setLocal(smallest);
    else if (name == "max")
      result.setLocal(largest);
    else
      result.setLocal(std::abs(static_cast<int64_t>(largest)) >= std::abs(static_cast<int64_t>(smallest)) ? largest
                                                                                                         : smallest);
    return true;
  }
}

template <typename Matrix>
bool Parser<Matrix>::evalFunction_2_lt(const std::string& name, const Value<Matrix>& first,
                                       const Value<Matrix>& second, Value<Matrix>& result) {
  using Rules = ScalarRules<Scalar>;
  if constexpr (!Rules::hasOrdering) {
    (void)name, (void)first, (void)second, (void)result;
    return false;
  } else {
    if (name != "min" && name != "max" && name != "absmax") return false;
    const auto& a = first.matrix();
    const int d = readDimension<Rules>(second.matrix());
    if (d < 0) throw std::runtime_error("Invalid dimension argument for function '" + name + "(...)'.");
    const Eigen::Index length = d == 0 ? a.rows() : a.cols();
    const Eigen::Index lines = d == 0 ? a.cols() : a.rows();
    if (length == 0 && lines > 0) throw emptyMatrixError(name + "(...)");
    Matrix maxima = d == 0 ? Matrix(a.colwise().maxCoeff()) : Matrix(a.rowwise().maxCoeff());
    const Matrix minima = d == 0 ? Matrix(a.colwise().minCoeff()) : Matrix(a.rowwise().minCoeff());
    if (name == "min") {
      result.setLocal(minima);
      return true;
    }
    if (name == "absmax") {
      for (Eigen::Index i = 0; i < maxima.size(); ++i)
        if (std::abs(static_cast<int64_t>(maxima(i))) < std::abs(static_cast<int64_t>(minima(i))))
          maxima(i) = minima(i);
    }
    store(result, std::move(maxima));
    return true;
  }
}

template <typename Matrix>
bool Parser<Matrix>::evalFunction_expm(const std::string& name, const Value<Matrix>& arg, Value<Matrix>& result) {
  if constexpr (!ScalarRules<Scalar>::hasMatrixFunctions) {
    (void)name, (void)arg, (void)result;
    return false;
  } else {
    if (name != "expm") return false;
    const auto& a = arg.matrix();
    if (a.rows() != a.cols()) throw std::runtime_error("Expected square matrix for function 'expm()'.");
    if (a.size() == 0) {  // the exponential of an empty matrix is empty
      store(result, Matrix(0, 0));
      return true;
    }
    budget().chargeWork(matrixFunctionWork(a.rows()), "expm()");
    const Matrix m = a;
    store(result, Matrix(m.exp()));
    return true;
  }
}

template <typename Matrix>
bool Parser<Matrix>::evalFunction_logm(const std::string& name, const Value<Matrix>& arg, Value<Matrix>& result) {
  if constexpr (!ScalarRules<Scalar>::hasMatrixFunctions) {
    (void)name, (void)arg, (void)result;
    return false;
  } else {
    if (name != "logm") return false;
    const auto& a = arg.matrix();
    if (a.rows() != a.cols()) throw std::runtime_error("Expected square matrix for function 'logm()'.");
    budget().chargeWork(matrixFunctionWork(a.rows()), "logm()");
    const Matrix m = a;
    if (hasNoLogarithm(m)) throw std::runtime_error("Expected non-singular finite matrix for function 'logm()'.");
    store(result, Matrix(m.log()));
    return true;
  }
}

}  // namespace EigenLab
