#pragma once
// The parser object, the evaluation driver and the assignment pass.
#include <stdexcept>

#include "math/EigenLab.h"
#include "math/EigenLabScalarRules.h"

namespace EigenLab {

namespace {

// Each bracket level, literal entry, argument and index text is one nested
// evaluation; far beyond anything a user types, and far below the stack.
constexpr int kMaxNestingDepth = 200;

class NestingGuard {
 public:
  NestingGuard(int& depth, const std::string& text) : depth(depth) {
    if (depth >= kMaxNestingDepth)
      throw std::runtime_error("Expression nested too deeply '" + text + "'.");
    ++depth;
  }
  ~NestingGuard() { --depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& depth;
};

}  // namespace

template <typename Matrix>
Parser<Matrix>::Parser()
    : operatorChars("+-*/^()[]="),
      elementWiseOperators(".+.-.*./.^"),
      functionNames(ScalarRules<Scalar>::functionNames()) {}

template <typename Matrix>
Parser<Matrix>::Parser(const Parser& other) : Parser() {
  *this = other;
}

template <typename Matrix>
Parser<Matrix>::Parser(EvaluationBudget& spent, int depth) : Parser() {
  budgetInUse = &spent;
  nestingDepth = depth;
}

template <typename Matrix>
Parser<Matrix>& Parser<Matrix>::operator=(const Parser& other) {
  if (this == &other) return *this;
  variables = other.variables;
  operatorChars = other.operatorChars;
  elementWiseOperators = other.elementWiseOperators;
  functionNames = other.functionNames;
  cachingEnabled = other.cachingEnabled;
  cachedChunkings = other.cachedChunkings;
  return *this;
}

template <typename Matrix>
Parser<Matrix>::~Parser() {
  clearCachedExpressions();
}

template <typename Matrix>
Value<Matrix>& Parser<Matrix>::var(const std::string& name) {
  return variables[name];
}

template <typename Matrix>
bool Parser<Matrix>::isVariable(const std::string& name) const {
  return variables.count(name) != 0;
}

template <typename Matrix>
Value<Matrix> Parser<Matrix>::eval(const std::string& text) {
  if (nestingDepth == 0) {
    EvaluationBudget::checkLength(text);
    budget().reset();
  }
  NestingGuard guard(nestingDepth, text);
  ChunkList chunks;
  splitEquationIntoChunks(trim(text), chunks);
  evalIndices(chunks);
  evalNegations(chunks);
  evalPowers(chunks);
  evalMultiplication(chunks);
  evalAddition(chunks);
  evalAssignment(chunks);

  // A lone operator or function name has no value of its own.
  if (chunks.size() != 1 || chunks.front().type == OPERATOR || chunks.front().type == FUNCTION)
    throw std::runtime_error("Failed to reduce expression '" + text + "' to a single value.");
  Chunk& result = chunks.front();
  if (result.type == VARIABLE) {
    if (!isVariable(result.text)) throw std::runtime_error("Unknown variable '" + result.text + "'.");
    return variables.at(result.text);
  }
  return std::move(chunks.front().value);
}

template <typename Matrix>
void Parser<Matrix>::evalAssignment(ChunkList& chunks) {
  if (chunks.size() < 3) return;
  // Scanned from the end, so that a = b = 2 assigns b first.
  std::ptrdiff_t right = static_cast<std::ptrdiff_t>(chunks.size()) - 1;
  std::ptrdiff_t op = right - 1;
  while (op > 0) {
    const std::ptrdiff_t left = op - 1;
    if (chunks[op].type == OPERATOR && chunks[op].text == "=") {
      assign(chunks[left], chunks[op], chunks[right]);
      chunks.erase(chunks.begin() + op, chunks.begin() + op + 2);
      right = op;
      op = left;
    } else {
      right = op;
      op = left;
    }
  }
}

template <typename Matrix>
void Parser<Matrix>::assign(Chunk& left, const Chunk& op, Chunk& right) {
  const auto isOperand = [](const Chunk& c) { return c.type == VALUE || c.type == VARIABLE; };
  if (!isOperand(left) || !isOperand(right))
    throw std::runtime_error("Attempted invalid assignment '" + left.text + op.text + right.text + "'.");
  if (right.type == VARIABLE) {
    if (!isVariable(right.text))
      throw std::runtime_error("Attempted operation '" + left.text + op.text + right.text +
                               "' on uninitialized variable '" + right.text + "'.");
    right.value.setShared(variables.at(right.text));
  }
  if (left.type == VALUE)
    throw std::runtime_error("Attempted assignment to non-lvalue '" + left.text + "' from '" + right.text + "'.");

  if (!isVariable(left.text)) {
    var(left.text).setLocal(right.value);
    return;
  }
  Value<Matrix>& target = variables.at(left.text);
  // Constant tables are shared by every parser copy; they must never change.
  if (target.isReadOnly())
    throw std::runtime_error("Attempted assignment to read-only variable '" + left.text + "'.");
  left.value.setShared(target);
  const auto& source = right.value.matrix();

  if (!left.hasBlock) {
    if (source.rows() == target.matrix().rows() && source.cols() == target.matrix().cols())
      target.writableMatrix() = Matrix(source);  // writes through a shared view
    else
      target.setLocal(right.value);
    return;
  }

  if (left.rowCount != source.rows() || left.colCount != source.cols())
    throw std::runtime_error("Attempted assigment of sub-matrix '" + left.text + "' from wrong sized source '" +
                             right.text + "'.");
  if (!isBlockValid(target.matrix().rows(), target.matrix().cols(), left))
    throw std::runtime_error("Invalid submatrix bounds '" + left.text + "'.");
  const Matrix assigned = source;
  target.writableMatrix().block(left.firstRow, left.firstCol, left.rowCount, left.colCount) = assigned;
  left.value.setLocal(assigned);
  left.type = VALUE;
  left.clearBlock();
}

}  // namespace EigenLab
