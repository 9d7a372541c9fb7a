#pragma once
// Helpers shared by the operator-table tests: sparse expected entries, spin
// relabelling by permuting index bits, and exact zero-sign checks.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace optest {

using cd = std::complex<double>;
using Eigen::MatrixXcd;

// The imaginary unit, as the tables write their entries.
inline constexpr cd i{0.0, 1.0};

// The tables store their nine-digit constants themselves: entries compare exactly.
constexpr double kExactly = 0.0;

struct Entry {
  int row, col;
  cd value;
};

// Every listed entry has its value, every other entry is zero.
inline void expectEntries(const MatrixXcd& m, const std::vector<Entry>& entries, double tol, const std::string& what) {
  MatrixXcd expected = MatrixXcd::Zero(m.rows(), m.cols());
  for (const Entry& e : entries) expected(e.row, e.col) = e.value;
  for (Eigen::Index r = 0; r < m.rows(); ++r)
    for (Eigen::Index c = 0; c < m.cols(); ++c)
      EXPECT_LE(std::abs(m(r, c) - expected(r, c)), tol)
          << what << " at (" << r << "," << c << "): got " << m(r, c) << " expected " << expected(r, c);
}

// A part that is zero with its sign bit set.
inline bool hasNegativeZero(const MatrixXcd& m) {
  for (Eigen::Index i = 0; i < m.size(); ++i) {
    const cd z = m.data()[i];
    if ((z.real() == 0.0 && std::signbit(z.real())) || (z.imag() == 0.0 && std::signbit(z.imag()))) return true;
  }
  return false;
}

// Exactly Hermitian, bit for bit.
inline bool isExactlyHermitian(const MatrixXcd& m) {
  for (Eigen::Index r = 0; r < m.rows(); ++r)
    for (Eigen::Index c = 0; c < m.cols(); ++c)
      if (m(c, r) != std::conj(m(r, c))) return false;
  return true;
}

// Relabels spins: bit b of each index (spin 1 most significant of `spins`) moves
// to the place given by newPlaceOfSpin[spin-1] (1-based spin numbers).
inline int relabelIndex(int index, int spins, const std::vector<int>& newPlaceOfSpin) {
  int out = 0;
  for (int spin = 1; spin <= spins; ++spin) {
    const int bit = (index >> (spins - spin)) & 1;
    out |= bit << (spins - newPlaceOfSpin[spin - 1]);
  }
  return out;
}

// P A P^dagger for the permutation that moves spin k to place newPlaceOfSpin[k-1].
inline MatrixXcd relabelSpins(const MatrixXcd& m, int spins, const std::vector<int>& newPlaceOfSpin) {
  MatrixXcd out = MatrixXcd::Zero(m.rows(), m.cols());
  for (Eigen::Index r = 0; r < m.rows(); ++r)
    for (Eigen::Index c = 0; c < m.cols(); ++c)
      out(relabelIndex(int(r), spins, newPlaceOfSpin), relabelIndex(int(c), spins, newPlaceOfSpin)) = m(r, c);
  return out;
}

// The overlap trace(A B^dagger), formed as the matrix product the definition names.
inline cd overlap(const MatrixXcd& a, const MatrixXcd& b) { return (a * b.adjoint()).trace(); }

inline int nonZeroCount(const MatrixXcd& m) {
  int count = 0;
  for (Eigen::Index i = 0; i < m.size(); ++i) count += m.data()[i] != cd(0.0, 0.0);
  return count;
}

}  // namespace optest

#include <unsupported/Eigen/KroneckerProduct>

#include "math/OperatorTables.h"

namespace optest {

// Ika in an n-spin space: the 2x2 factor at place `spin`, E2 elsewhere.
inline MatrixXcd spinOperator(int spins, int spin, const MatrixXcd& factor) {
  MatrixXcd product = MatrixXcd::Identity(1, 1);
  for (int place = 1; place <= spins; ++place)
    product = Eigen::kroneckerProduct(product, place == spin ? factor : E2()).eval();
  return product;
}

inline MatrixXcd commutator(const MatrixXcd& a, const MatrixXcd& b) { return a * b - b * a; }

}  // namespace optest
