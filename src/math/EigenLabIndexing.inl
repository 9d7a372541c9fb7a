#pragma once
// Sub-matrix selection: index lists, index texts and the index pass.
#include <cstdint>
#include <stdexcept>

#include "math/EigenLab.h"

namespace EigenLab {

namespace {

// Number of entries from first to last inclusive; a count that does not fit
// 32 bits can never name a valid block and becomes negative.
int32_t blockCount(int first, int last) {
  const int64_t count = static_cast<int64_t>(last) + 1 - first;
  if (count > INT32_MAX || count < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(count);
}

// Replaces the first "end" by the last index of the dimension.
std::string replaceEnd(std::string text, int length) {
  const auto position = text.find("end");
  if (position != std::string::npos) text.replace(position, 3, std::to_string(static_cast<int64_t>(length) - 1));
  return text;
}

}  // namespace

template <typename Matrix>
void Parser<Matrix>::evalIndexRange(const std::string& text, int* first, int* last, int length) {
  if (text.empty()) throw std::runtime_error("Empty index range.");
  // Index texts are integer expressions on a parser of their own that knows no
  // variables; what they build counts against this evaluation's budget.
  Parser<Eigen::MatrixXi> indexParser(budget(), nestingDepth);
  Value<Eigen::MatrixXi> index;

  const auto colon = text.find(':');
  if (colon == std::string::npos) {
    index = indexParser.eval(replaceEnd(text, length));
    if (index.matrix().size() != 1) throw std::runtime_error("Invalid index '" + text + "'.");
    *first = *last = index.matrix()(0, 0);
    return;
  }
  const std::string left = trim(text.substr(0, colon));
  const std::string right = trim(text.substr(colon + 1));
  if (left.empty() && right.empty()) {
    *first = 0;
    *last = length - 1;
    return;
  }
  if (left.empty() || right.empty()) throw std::runtime_error("Missing indices for '" + text + "'.");
  index = indexParser.eval(replaceEnd(left, length));
  if (index.matrix().size() != 1) throw std::runtime_error("Invalid indices '" + text + "'.");
  *first = index.matrix()(0, 0);
  index = indexParser.eval(replaceEnd(right, length));
  if (index.matrix().size() != 1) throw std::runtime_error("Invalid indices '" + text + "'.");
  *last = index.matrix()(0, 0);
}

template <typename Matrix>
void Parser<Matrix>::applyIndexList(Chunk& chunk, const std::string& inner) {
  if (chunk.type == VARIABLE) {
    if (!isVariable(chunk.text)) throw std::runtime_error("Unknown variable '" + chunk.text + "'.");
    chunk.value.setShared(variables.at(chunk.text));
  }
  const int rows = static_cast<int>(chunk.value.matrix().rows());
  const int cols = static_cast<int>(chunk.value.matrix().cols());
  const std::vector<std::string> arguments = splitArguments(inner, ',');
  int first = 0;
  int last = 0;
  if (arguments.size() == 1) {
    if (cols == 1) {
      evalIndexRange(arguments[0], &first, &last, rows);
      chunk.setBlock(first, 0, blockCount(first, last), 1);
    } else if (rows == 1) {
      evalIndexRange(arguments[0], &first, &last, cols);
      chunk.setBlock(0, first, 1, blockCount(first, last));
    } else {
      throw std::runtime_error("Missing row or column indices for '(" + chunk.text + "(" + inner + ")'.");
    }
  } else if (arguments.size() == 2) {
    evalIndexRange(arguments[0], &first, &last, rows);
    const int firstRow = first;
    const int32_t rowCount = blockCount(first, last);
    evalIndexRange(arguments[1], &first, &last, cols);
    chunk.setBlock(firstRow, first, rowCount, blockCount(first, last));
  } else {
    throw std::runtime_error("Invalid index expression '" + chunk.text + "(" + inner + ")'.");
  }
}

template <typename Matrix>
void Parser<Matrix>::evalIndices(ChunkList& chunks) {
  for (auto it = chunks.begin(); it != chunks.end(); ++it) {
    if (!it->hasBlock) continue;
    if (it->type == VALUE) {
      const auto& whole = it->value.matrix();
      if (!isBlockValid(whole.rows(), whole.cols(), *it))
        throw std::runtime_error("Invalid submatrix bounds '" + it->text + "'.");
      budget().chargeEntries(static_cast<long double>(it->rowCount) * it->colCount, it->text);
      // Through a copy: the block is read from the matrix it replaces.
      it->value.setLocal(whole.block(it->firstRow, it->firstCol, it->rowCount, it->colCount));
    } else if (it->type == VARIABLE) {
      const auto next = it + 1;
      if (next != chunks.end() && next->type == OPERATOR && next->text == "=") continue;  // left to assignment
      if (!isVariable(it->text))
        throw std::runtime_error("Attempted indexing into uninitialized variable '" + it->text + "'.");
      const auto& whole = variables.at(it->text).matrix();
      if (!isBlockValid(whole.rows(), whole.cols(), *it))
        throw std::runtime_error("Invalid submatrix bounds '" + it->text + "'.");
      budget().chargeEntries(static_cast<long double>(it->rowCount) * it->colCount, it->text);
      it->value.setLocal(whole.block(it->firstRow, it->firstCol, it->rowCount, it->colCount));
      it->type = VALUE;
    } else {
      continue;
    }
    it->clearBlock();
  }
}

template <typename Matrix>
bool Parser<Matrix>::isBlockValid(Eigen::Index rows, Eigen::Index cols, const Chunk& chunk) {
  // Sums in 64 bits, so that no start, however large, wraps into range.
  return rows >= static_cast<int64_t>(chunk.firstRow) + chunk.rowCount &&
         cols >= static_cast<int64_t>(chunk.firstCol) + chunk.colCount && chunk.firstRow >= 0 &&
         chunk.firstCol >= 0 && chunk.rowCount >= 0 && chunk.colCount >= 0;
}

}  // namespace EigenLab
