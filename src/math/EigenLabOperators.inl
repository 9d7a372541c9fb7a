#pragma once
// The operator passes: unary minus, powers, products and quotients, sums and
// differences. Each reduces the chunk list in place, one sweep from the left.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "math/EigenLab.h"
#include "math/EigenLabScalarRules.h"

namespace EigenLab {

namespace {

std::string dimensionError(const std::string& left, const std::string& op, const std::string& right) {
  return "Invalid operand dimensions for operation '" + left + op + right + "'.";
}

// Back to Scalar after arithmetic in the rules' Arith type.
template <typename Rules, typename Derived>
typename Rules::Matrix narrow(const Eigen::MatrixBase<Derived>& m) {
  return m.template cast<typename Rules::Scalar>();
}

}  // namespace

// The passes rebuild the list in one sweep instead of erasing in place, so
// that a long flat expression costs linear, not quadratic, time.
template <typename Matrix>
void Parser<Matrix>::evalNegations(ChunkList& chunks) {
  if (chunks.size() < 2) return;
  const auto isOperand = [](const Chunk& c) { return c.type == VALUE || c.type == VARIABLE; };
  ChunkList kept;
  kept.reserve(chunks.size());
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    Chunk& candidate = chunks[i];
    // A minus at the start or after an operator, followed by an operand, is unary.
    const bool unary = candidate.type == OPERATOR && candidate.text == "-" &&
                       (kept.empty() || !isOperand(kept.back())) && i + 1 < chunks.size() &&
                       isOperand(chunks[i + 1]);
    if (unary) {
      negate(candidate, chunks[i + 1]);
      kept.push_back(std::move(chunks[++i]));
    } else {
      kept.push_back(std::move(candidate));
    }
  }
  chunks.swap(kept);
}

template <typename Matrix>
void Parser<Matrix>::negate(Chunk& minus, Chunk& operand) {
  using Rules = ScalarRules<Scalar>;
  if (operand.type == VARIABLE && isVariable(operand.text))
    budget().chargeEntries(static_cast<long double>(variables.at(operand.text).matrix().size()), operand.text);
  else if (operand.type != VARIABLE)
    budget().chargeEntries(static_cast<long double>(operand.value.matrix().size()), operand.text);
  if (operand.type == VARIABLE) {
    if (!isVariable(operand.text))
      throw std::runtime_error("Attempted operation '" + minus.text + operand.text +
                               "' on uninitialized variable '" + operand.text + "'.");
    operand.value.setLocal(variables.at(operand.text).matrix().unaryExpr(&Rules::negateVariable));
    operand.type = VALUE;
  } else if (operand.value.isLocal()) {
    operand.value.local() = operand.value.local().unaryExpr(&Rules::negateValue);
    operand.value.mapLocal();
  } else {
    // A shared view is never written through: negate into an own copy.
    operand.value.setLocal(operand.value.matrix().unaryExpr(&Rules::negateValue));
  }
}

template <typename Matrix>
void Parser<Matrix>::bindOperand(Chunk& operand, const Chunk& left, const Chunk& op, const Chunk& right) {
  if (operand.type != VARIABLE) return;
  if (!isVariable(operand.text))
    throw std::runtime_error("Attempted operation '" + left.text + op.text + right.text +
                             "' on uninitialized variable '" + operand.text + "'.");
  operand.value.setShared(variables.at(operand.text));
}

template <typename Matrix>
template <typename Reduce>
void Parser<Matrix>::reduceBinary(ChunkList& chunks, std::initializer_list<const char*> operators,
                                  bool checkOperands, Reduce reduce) {
  if (chunks.size() < 3) return;
  const auto matches = [&operators](const Chunk& op) {
    if (op.type != OPERATOR) return false;
    for (const char* text : operators)
      if (op.text == text) return true;
    return false;
  };
  const auto isOperand = [](const Chunk& c) { return c.type == VALUE || c.type == VARIABLE; };
  // kept.back() is the left operand, chunks[next] the operator, chunks[next + 1]
  // the right operand; a result stays in the left operand, so chains group from the left.
  ChunkList kept;
  kept.reserve(chunks.size());
  kept.push_back(std::move(chunks[0]));
  std::size_t next = 1;
  while (next + 1 < chunks.size()) {
    Chunk& l = kept.back();
    const Chunk& op = chunks[next];
    Chunk& r = chunks[next + 1];
    if (!matches(op) || !isOperand(l) || !isOperand(r)) {
      if (matches(op) && checkOperands)
        throw std::runtime_error("Invalid operands '" + l.text + op.text + r.text + "'.");
      kept.push_back(std::move(chunks[next++]));
      continue;
    }
    bindOperand(l, l, op, r);
    bindOperand(r, l, op, r);
    budget().chargeEntries(static_cast<long double>(std::max(l.value.matrix().size(), r.value.matrix().size())),
                           [&] { return l.text + op.text + r.text; });
    Matrix result = reduce(l, op, r);
    l.value.setLocal(std::move(result));
    l.type = VALUE;
    next += 2;
  }
  for (; next < chunks.size(); ++next) kept.push_back(std::move(chunks[next]));
  chunks.swap(kept);
}

template <typename Matrix>
void Parser<Matrix>::evalPowers(ChunkList& chunks) {
  using Rules = ScalarRules<Scalar>;
  reduceBinary(chunks, {"^", ".^"}, false, [](const Chunk& l, const Chunk& op, const Chunk& r) -> Matrix {
    const auto& base = l.value.matrix();
    const auto& exponent = r.value.matrix();
    Rules::checkExponents(exponent, r.text);
    if (exponent.size() == 1) {
      const Scalar e = exponent(0, 0);
      return base.unaryExpr([e](const Scalar& x) { return Rules::powScalarExponent(x, e); });
    }
    if (base.size() == 1) {
      const Scalar b = base(0, 0);
      return exponent.unaryExpr([b](const Scalar& x) { return Rules::powElementwise(b, x); });
    }
    if (op.text == ".^" && base.rows() == exponent.rows() && base.cols() == exponent.cols())
      return base.binaryExpr(exponent, [](const Scalar& x, const Scalar& y) { return Rules::powElementwise(x, y); });
    throw std::runtime_error(dimensionError(l.text, op.text, r.text));
  });
}

template <typename Matrix>
void Parser<Matrix>::evalMultiplication(ChunkList& chunks) {
  using Rules = ScalarRules<Scalar>;
  reduceBinary(chunks, {"*", "/", ".*", "./"}, true, [this](const Chunk& l, const Chunk& op, const Chunk& r) -> Matrix {
    const auto& a = l.value.matrix();
    const auto& b = r.value.matrix();
    const bool quotient = op.text == "/" || op.text == "./";
    const std::string operation = l.text + op.text + r.text;
    const auto divide = [&operation](const Scalar& x, const Scalar& y) {
      Rules::checkQuotient(x, y, operation);
      return Rules::divide(x, y);
    };
    if (b.size() == 1) {
      const Scalar t = b(0, 0);
      if (!quotient) return narrow<Rules>(wide<Rules>(a) * Rules::arith(t));
      Rules::checkDivisors(b);
      return a.unaryExpr([&divide, t](const Scalar& x) { return divide(x, t); });
    }
    if (a.size() == 1) {
      const Scalar s = a(0, 0);
      if (!quotient) return narrow<Rules>(wide<Rules>(b) * Rules::arith(s));
      Rules::checkDivisors(b);
      return b.unaryExpr([&divide, s](const Scalar& y) { return divide(s, y); });
    }
    const bool sameShape = a.rows() == b.rows() && a.cols() == b.cols();
    if (op.text == ".*" && sameShape) return narrow<Rules>(wide<Rules>(a).cwiseProduct(wide<Rules>(b)));
    if (op.text == "./" && sameShape) {
      Rules::checkDivisors(b);
      return a.binaryExpr(b, divide);
    }
    if (op.text == "*" && a.cols() == b.rows()) {
      const auto product = [&] { return l.text + op.text + r.text; };
      budget().chargeEntries(static_cast<long double>(a.rows()) * static_cast<long double>(b.cols()), product);
      budget().chargeWork(static_cast<long double>(a.rows()) * static_cast<long double>(a.cols()) *
                              static_cast<long double>(b.cols()),
                          product);
      return narrow<Rules>(wide<Rules>(a) * wide<Rules>(b));
    }
    throw std::runtime_error(dimensionError(l.text, op.text, r.text));
  });
}

template <typename Matrix>
void Parser<Matrix>::evalAddition(ChunkList& chunks) {
  using Rules = ScalarRules<Scalar>;
  reduceBinary(chunks, {"+", "-", ".+", ".-"}, true, [](const Chunk& l, const Chunk& op, const Chunk& r) -> Matrix {
    const auto& a = l.value.matrix();
    const auto& b = r.value.matrix();
    const bool dotted = op.text[0] == '.';
    const bool difference = op.text == "-" || op.text == ".-";
    if (dotted && b.size() == 1) {
      const auto t = Rules::arith(b(0, 0));
      if (difference) return narrow<Rules>((wide<Rules>(a).array() - t).matrix());
      return narrow<Rules>((wide<Rules>(a).array() + t).matrix());
    }
    if (dotted && a.size() == 1) {
      const auto s = Rules::arith(a(0, 0));
      if (difference) return narrow<Rules>((s - wide<Rules>(b).array()).matrix());
      return narrow<Rules>((s + wide<Rules>(b).array()).matrix());
    }
    if (a.rows() == b.rows() && a.cols() == b.cols()) {
      if (difference) return narrow<Rules>(wide<Rules>(a) - wide<Rules>(b));
      return narrow<Rules>(wide<Rules>(a) + wide<Rules>(b));
    }
    throw std::runtime_error(dimensionError(l.text, op.text, r.text));
  });
}

}  // namespace EigenLab
