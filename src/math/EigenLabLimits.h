#pragma once
// The largest matrix the expression parser builds, and the message that refuses
// a larger one.
#include <string>

namespace EigenLab {

// Largest entry count of a range, literal range or constructed matrix (128 MiB
// of complex doubles), so that a typing slip cannot exhaust memory.
inline constexpr long double kMaxMatrixEntries = 8388608.0L;

inline constexpr const char* kMatrixSizeRefusal = "Invalid matrix size requested '";
inline constexpr const char* kMatrixSizeAdvice = " set EIGENLAB_MAXMATRIX to allow larger matrices.";

// For a requested entry count shown as `requested`.
inline std::string matrixSizeError(const std::string& requested) {
  return kMatrixSizeRefusal + requested + "'," + kMatrixSizeAdvice;
}

// For a square matrix of `side` rows, shown as side^2.
inline std::string squareMatrixSizeError(long double side) {
  return kMatrixSizeRefusal + std::to_string(side) + "^2'" + kMatrixSizeAdvice;
}

}  // namespace EigenLab
