#pragma once
// Matrix literals ([1,2;3,4]) and numeric ranges (0:0.5:2).
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "math/EigenLab.h"
#include "math/EigenLabLimits.h"
#include "math/EigenLabScalarRules.h"

namespace EigenLab {

namespace {

std::string sixDecimals(double count) { return std::to_string(count); }

std::string wholeNumber(double count) {
  if (!std::isfinite(count)) return std::to_string(count);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", count);
  return buffer;
}

// The row first, first + step, ... with count elements, each from its index.
template <typename Matrix>
Matrix rangeRow(double first, double step, double count) {
  using Rules = ScalarRules<typename Matrix::Scalar>;
  const auto n = static_cast<Eigen::Index>(count);
  Matrix row(1, n);
  for (Eigen::Index i = 0; i < n; ++i) row(0, i) = Rules::fromReal(first + static_cast<double>(i) * step);
  return row;
}

// The real value of a range bound, which must be a single element.
template <typename Matrix>
double boundValue(const Value<Matrix>& bound, const std::string& invalid) {
  if (bound.matrix().size() != 1) throw std::runtime_error(invalid);
  return ScalarRules<typename Matrix::Scalar>::real(bound.matrix()(0, 0));
}

}  // namespace

template <typename Matrix>
void Parser<Matrix>::evalNumericRange(const std::string& text, Value<Matrix>& result) {
  using Rules = ScalarRules<Scalar>;
  const std::string invalid = "Invalid numeric range '" + text + "'.";
  const auto colon = text.find(':');
  if (colon == std::string::npos) throw std::runtime_error(invalid);
  const auto secondColon = text.find(':', colon + 1);

  if (secondColon == std::string::npos) {
    const Value<Matrix> start = eval(text.substr(0, colon));
    const Value<Matrix> end = eval(text.substr(colon + 1));
    const double a = boundValue(start, invalid);
    const double b = boundValue(end, invalid);
    if (a > b) throw std::runtime_error("Invalid numeric range '" + text + "'. Must not reverse.");
    const double count = std::floor(b - a) + 1.0;
    if (std::isnan(count)) throw std::runtime_error(invalid);  // a bound that is not a number
    if (count > kMaxMatrixEntries) throw std::runtime_error(matrixSizeError(sixDecimals(count)));
    budget().chargeEntries(count, text);
    result.setLocal(rangeRow<Matrix>(a, 1.0, count));
    return;
  }

  const Value<Matrix> start = eval(text.substr(0, colon));
  const Value<Matrix> step = eval(text.substr(colon + 1, secondColon - colon - 1));
  const Value<Matrix> end = eval(text.substr(secondColon + 1));
  const double a = boundValue(start, invalid);
  const double s = boundValue(step, invalid);
  const double b = boundValue(end, invalid);
  if (a == b) {
    result.setLocal(Rules::fromReal(a));
    return;
  }
  const bool rising = b > a && s > 0;
  const bool falling = a > b && s < 0;
  if (!rising && !falling) throw std::runtime_error(invalid);
  const double count = std::floor((b - a) / s) + 1.0;
  if (count > kMaxMatrixEntries)
    throw std::runtime_error(matrixSizeError(rising ? wholeNumber(count) : sixDecimals(count)));
  budget().chargeEntries(count, text);
  result.setLocal(rangeRow<Matrix>(a, s, count));
}

template <typename Matrix>
void Parser<Matrix>::evalRangeEntry(const std::string& literal, const std::string& entry, Value<Matrix>& result) {
  using Rules = ScalarRules<Scalar>;
  const std::string invalid = "Invalid matrix definition '[" + literal + "]'. Invalid range '" + entry + "'.";
  const auto colon = entry.find(':');
  const std::string startText = entry.substr(0, colon);
  const std::string rest = entry.substr(colon + 1);
  const auto secondColon = rest.find(':');
  const bool stepped = secondColon != std::string::npos;
  if (stepped && rest.find(':', secondColon + 1) != std::string::npos) throw std::runtime_error(invalid);

  const Value<Matrix> start = eval(startText);
  Value<Matrix> step(Scalar(1));
  if (stepped) step = eval(rest.substr(0, secondColon));
  const Value<Matrix> end = eval(stepped ? rest.substr(secondColon + 1) : rest);
  const double a = boundValue(start, invalid);
  const double s = boundValue(step, invalid);
  const double b = boundValue(end, invalid);
  if (a == b) {
    result.setLocal(Rules::fromReal(a));
    return;
  }
  if (!stepped ? !(b >= a) : !((b > a && s > 0) || (b < a && s < 0))) throw std::runtime_error(invalid);
  const double count = std::floor((b - a) / s) + 1.0;
  if (count > kMaxMatrixEntries) throw std::runtime_error(matrixSizeError(sixDecimals(count)));
  budget().chargeEntries(count, entry);
  result.setLocal(rangeRow<Matrix>(a, s, count));
}

template <typename Matrix>
void Parser<Matrix>::evalMatrixExpression(const std::string& text, Value<Matrix>& result) {
  const std::string definition = "Invalid matrix definition '[" + text + "]'. ";
  std::vector<std::vector<Scalar>> grid;
  std::size_t rowOffset = 0;
  Eigen::Index blockHeight = 0;
  std::string previousRow;
  Value<Matrix> entryValue;
  // Columns of the rows whose entries all have no rows: the width of an empty result.
  std::size_t emptyWidth = 0;
  bool anyEmptyRow = false;

  for (std::string row : splitArguments(text, ';')) {
    if (!row.empty() && row.front() == '[' && row.back() == ']') row = row.substr(1, row.size() - 2);
    std::size_t columnOffset = 0;
    std::string previousEntry;
    bool firstEntry = true;
    for (const std::string& entry : splitArguments(row, ',')) {
      if (entry.find(':') != std::string::npos)
        evalRangeEntry(text, entry, entryValue);
      else
        entryValue = eval(entry);
      const auto& block = entryValue.matrix();
      if (!firstEntry && block.rows() != blockHeight)
        throw std::runtime_error(definition + "Successive column entries '" + previousEntry + "' and '" + entry +
                                 "' do not have the same number of rows.");
      const auto blockRows = static_cast<std::size_t>(block.rows());
      const auto blockCols = static_cast<std::size_t>(block.cols());
      budget().chargeEntries(static_cast<long double>(block.size()), entry);
      if (grid.size() < rowOffset + blockRows) grid.resize(rowOffset + blockRows);
      for (std::size_t r = 0; r < blockRows; ++r) {
        std::vector<Scalar>& gridRow = grid[rowOffset + r];
        gridRow.resize(columnOffset + blockCols);
        for (std::size_t c = 0; c < blockCols; ++c)
          gridRow[columnOffset + c] = block(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c));
      }
      columnOffset += blockCols;
      blockHeight = block.rows();
      previousEntry = entry;
      firstEntry = false;
    }
    if (rowOffset > 0 && columnOffset != grid[rowOffset - 1].size())
      throw std::runtime_error(definition + "Successive row entries '" + previousRow + "' and '" + row +
                               "' do not have the same number of columns.");
    if (blockHeight == 0) {
      if (anyEmptyRow && columnOffset != emptyWidth)
        throw std::runtime_error(definition + "Successive row entries '" + previousRow + "' and '" + row +
                                 "' do not have the same number of columns.");
      emptyWidth = columnOffset;
      anyEmptyRow = true;
    }
    rowOffset += static_cast<std::size_t>(blockHeight);
    previousRow = row;
  }

  if (grid.empty()) {
    result.setLocal(Matrix(0, static_cast<Eigen::Index>(emptyWidth)));
    return;
  }
  Matrix assembled = Matrix::Zero(static_cast<Eigen::Index>(grid.size()), static_cast<Eigen::Index>(grid[0].size()));
  for (std::size_t r = 0; r < grid.size(); ++r)
    for (std::size_t c = 0; c < grid[r].size() && c < grid[0].size(); ++c)
      assembled(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)) = grid[r][c];
  result.setLocal(std::move(assembled));
}

}  // namespace EigenLab
