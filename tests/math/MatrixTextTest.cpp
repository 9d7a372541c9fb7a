#include "math/MatrixText.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

using cd = std::complex<double>;

std::string text(const Eigen::MatrixXcd& m) {
  std::ostringstream out;
  out << m;
  return out.str();
}

}  // namespace

TEST(MatrixText, CellsAreRightAlignedOneWiderThanTheWidest) {
  Eigen::MatrixXcd m(2, 2);
  m << 1.0, cd(0, 1), 0.0, -1.0;
  EXPECT_EQ(text(m), "  (1,0)  (0,1)\n  (0,0) (-1,0)\n");
}

TEST(MatrixText, NegativeZeroPrintsAsZero) {
  Eigen::MatrixXcd m(1, 2);
  m << cd(-0.0, -0.0), cd(0.5, -0.5);
  EXPECT_EQ(text(m), "      (0,0) (0.5,-0.5)\n");
}

TEST(MatrixText, WidestCellSetsTheFieldForAll) {
  Eigen::MatrixXcd m(1, 2);
  m << cd(0.125, -2.5), cd(1, 0);  // "(0.125,-2.5)" is 12 characters
  EXPECT_EQ(text(m), " (0.125,-2.5)        (1,0)\n");
}

TEST(MatrixText, EmptyMatrixWritesNothing) { EXPECT_EQ(text(Eigen::MatrixXcd(0, 0)), ""); }

TEST(MatrixText, NotANumberIsFormattedUnchanged) {
  Eigen::MatrixXcd m(1, 1);
  m << cd(std::numeric_limits<double>::quiet_NaN(), 1.0);
  EXPECT_EQ(text(m), " (nan,1)\n");
}

namespace some_other_namespace {
// A namespace with a stream operator of its own hides those of enclosing
// namespaces from ordinary lookup; only argument-dependent lookup reaches further.
struct Tag {};
inline std::ostream& operator<<(std::ostream& out, Tag) { return out << "tag"; }

// A stream insertion inside another namespace's template, as log messages do.
template <typename T>
std::string streamed(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
}  // namespace some_other_namespace

TEST(MatrixText, IsFoundFromTemplatesInOtherNamespaces) {
  Eigen::MatrixXcd m(1, 1);
  m << cd(-0.0, 1.0);
  EXPECT_EQ(some_other_namespace::streamed(m), " (0,1)\n");
}
