#include "math/Expectation.h"

#include <gtest/gtest.h>

#include "math/OperatorTables.h"
#include "math/RuruTables.h"

using cd = std::complex<double>;

namespace {

Eigen::MatrixXcd matrix2(cd a, cd b, cd c, cd d) {
  Eigen::MatrixXcd m(2, 2);
  m << a, b, c, d;
  return m;
}

struct Overlap {
  const char* name;
  Eigen::MatrixXcd a, b;
  cd expected;  // trace(a * b^dagger), worked out by hand
};

}  // namespace

TEST(Expectation, KnownOverlaps) {
  const cd i(0, 1);
  const Overlap overlaps[] = {
      {"Ix along Ix", Ix(), Ix(), 0.5},
      {"Iz along Iz", Iz(), Iz(), 0.5},
      {"Ix along Iy", Ix(), Iy(), 0.0},
      {"Iy along Iz", Iy(), Iz(), 0.0},
      {"I+ along Ix", Ip(), Ix(), 0.5},
      {"I+ along Iy", Ip(), Iy(), 0.5 * i},
      {"Iy along I+", Iy(), Ip(), -0.5 * i},
      {"I+ along I-", Ip(), Im(), 0.0},
      {"I+ along I+", Ip(), Ip(), 1.0},
      {"entries against ones", matrix2(1, 2.0 * i, 3, 4), matrix2(1, 1, 1, 1), cd(8, 2)},
      {"entries against one imaginary entry", matrix2(1, 2.0 * i, 3, 4), matrix2(0, i, 0, 0), 2.0},
      {"identity of two spins with itself", E4(), E4(), 4.0},
  };
  for (const Overlap& o : overlaps) {
    SCOPED_TRACE(o.name);
    const cd got = expectation(o.a, o.b);
    EXPECT_NEAR(got.real(), o.expected.real(), 1e-15);
    EXPECT_NEAR(got.imag(), o.expected.imag(), 1e-15);
  }
}

TEST(Expectation, SelfOverlapIsTheSquaredNormAndReal) {
  const Eigen::MatrixXcd A = Eigen::MatrixXcd::Random(8, 8);
  const cd self = expectation(A, A);
  EXPECT_NEAR(self.real(), A.squaredNorm(), 1e-12);
  EXPECT_EQ(self.imag(), 0.0);
}

TEST(Expectation, ScaledBasisElementScalesTheOverlap) {
  // Coefficient of Ix along the one-spin RURU x element: 1/sqrt(2), as the table stores it.
  EXPECT_EQ(expectation(Ix(), ruru1_1_3()).real(), 0.707106781);
  EXPECT_EQ(expectation(Ix(), 4.0 * ruru1_1_3()).real(), 4.0 * 0.707106781);
  EXPECT_EQ(expectation(Iy(), ruru1_1_1()).real(), 0.707106781);
}

TEST(Expectation, DifferentSizesAreRefused) { EXPECT_THROW(expectation(Ix(), E4()), std::invalid_argument); }
