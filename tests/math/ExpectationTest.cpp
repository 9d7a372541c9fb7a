#include "math/Expectation.h"

#include <gtest/gtest.h>

#include "math/OperatorTables.h"
#include "math/RuruTables.h"

using cd = std::complex<double>;

TEST(Expectation, IsTheTraceOfAWithBDagger) {
  const Eigen::MatrixXcd A = Eigen::MatrixXcd::Random(4, 4);
  const Eigen::MatrixXcd B = Eigen::MatrixXcd::Random(4, 4);
  const cd expected = (A * B.adjoint()).trace();
  EXPECT_LT(std::abs(expectation(A, B) - expected), 1e-14);
  EXPECT_LT(std::abs(expectation(B, A) - std::conj(expected)), 1e-14);
}

TEST(Expectation, SelfOverlapIsTheSquaredNormAndReal) {
  const Eigen::MatrixXcd A = Eigen::MatrixXcd::Random(8, 8);
  const cd self = expectation(A, A);
  EXPECT_NEAR(self.real(), A.squaredNorm(), 1e-12);
  EXPECT_EQ(self.imag(), 0.0);
}

TEST(Expectation, ScaledBasisElementScalesTheOverlap) {
  // Coefficient of Ix along the one-spin RURU x element: 1/sqrt(2).
  EXPECT_NEAR(expectation(Ix(), ruru1_1_3()).real(), std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(expectation(Ix(), 4.0 * ruru1_1_3()).real(), 4.0 * std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(expectation(Iy(), ruru1_1_1()).real(), std::sqrt(0.5), 1e-15);
}

TEST(Expectation, DifferentSizesAreRefused) {
  EXPECT_THROW(expectation(Ix(), E4()), std::invalid_argument);
}
