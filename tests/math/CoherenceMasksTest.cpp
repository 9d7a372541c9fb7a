#include "math/CoherenceMasks.h"

#include <gtest/gtest.h>

#include <bit>

#include "OperatorTestSupport.h"

using namespace optest;

namespace {

using Getter = const MatrixXcd& (*)();

struct Mask {
  const char* name;
  Getter table;
  int spins, order;  // order -1 stands for the pair +q/-q given by `pairOf`
  int pairOf;
  int ones;
};

// Every mask with its spin count, the single order it keeps (or the magnitude of
// the pair it keeps) and its number of ones.
const Mask masks[] = {
    {"QF1_0", QF1_0, 1, 0, 0, 2},       {"QF1_pm1", QF1_pm1, 1, -1, 1, 2}, {"QF1_p1", QF1_p1, 1, 1, 0, 1},
    {"QF1_m1", QF1_m1, 1, -1, 0, 1},    {"QF2_0", QF2_0, 2, 0, 0, 6},      {"QF2_pm1", QF2_pm1, 2, -1, 1, 8},
    {"QF2_pm2", QF2_pm2, 2, -1, 2, 2},  {"QF2_p1", QF2_p1, 2, 1, 0, 4},    {"QF2_m1", QF2_m1, 2, -1, 0, 4},
    {"QF2_p2", QF2_p2, 2, 2, 0, 1},     {"QF2_m2", QF2_m2, 2, -2, 0, 1},   {"QF3_0", QF3_0, 3, 0, 0, 20},
    {"QF3_pm1", QF3_pm1, 3, -1, 1, 30}, {"QF3_pm2", QF3_pm2, 3, -1, 2, 12}, {"QF3_pm3", QF3_pm3, 3, -1, 3, 2},
    {"QF3_p1", QF3_p1, 3, 1, 0, 15},    {"QF3_m1", QF3_m1, 3, -1, 0, 15},  {"QF3_p2", QF3_p2, 3, 2, 0, 6},
    {"QF3_m2", QF3_m2, 3, -2, 0, 6},    {"QF3_p3", QF3_p3, 3, 3, 0, 1},    {"QF3_m3", QF3_m3, 3, -3, 0, 1},
};

MatrixXcd rows(int size, std::initializer_list<double> values) {
  MatrixXcd m(size, size);
  auto v = values.begin();
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) m(r, c) = *v++;
  return m;
}

}  // namespace

TEST(CoherenceMasks, EveryMaskKeepsExactlyItsOrders) {
  for (const Mask& mask : masks) {
    SCOPED_TRACE(mask.name);
    const MatrixXcd& m = mask.table();
    const int size = 1 << mask.spins;
    ASSERT_EQ(m.rows(), size);
    ASSERT_EQ(m.cols(), size);
    EXPECT_FALSE(hasNegativeZero(m));
    EXPECT_EQ(nonZeroCount(m), mask.ones);
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c) {
        const int p = std::popcount(unsigned(c)) - std::popcount(unsigned(r));
        const bool kept = mask.pairOf ? std::abs(p) == mask.pairOf : p == mask.order;
        EXPECT_EQ(m(r, c), kept ? cd(1, 0) : cd(0, 0)) << "(" << r << "," << c << ")";
      }
  }
}

TEST(CoherenceMasks, WorkedMasks) {
  EXPECT_EQ(QF1_0(), rows(2, {1, 0, 0, 1}));
  EXPECT_EQ(QF1_pm1(), rows(2, {0, 1, 1, 0}));
  EXPECT_EQ(QF1_p1(), rows(2, {0, 1, 0, 0}));
  EXPECT_EQ(QF1_m1(), rows(2, {0, 0, 1, 0}));
  EXPECT_EQ(QF2_pm1(), rows(4, {0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0}));
  EXPECT_EQ(QF3_0(), rows(8, {1, 0, 0, 0, 0, 0, 0, 0,  //
                              0, 1, 1, 0, 1, 0, 0, 0,  //
                              0, 1, 1, 0, 1, 0, 0, 0,  //
                              0, 0, 0, 1, 0, 1, 1, 0,  //
                              0, 1, 1, 0, 1, 0, 0, 0,  //
                              0, 0, 0, 1, 0, 1, 1, 0,  //
                              0, 0, 0, 1, 0, 1, 1, 0,  //
                              0, 0, 0, 0, 0, 0, 0, 1}));
  expectEntries(QF3_p2(), {{0, 3, 1}, {0, 5, 1}, {0, 6, 1}, {1, 7, 1}, {2, 7, 1}, {4, 7, 1}}, 0.0, "QF3_p2");
  expectEntries(QF3_p1(),
                {{0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {1, 3, 1}, {1, 5, 1}, {1, 6, 1}, {2, 3, 1}, {2, 5, 1},
                 {2, 6, 1}, {3, 7, 1}, {4, 3, 1}, {4, 5, 1}, {4, 6, 1}, {5, 7, 1}, {6, 7, 1}},
                0.0, "QF3_p1");
}

TEST(CoherenceMasks, MasksOfOneSpinCountPartitionTheMatrix) {
  const MatrixXcd ones2 = MatrixXcd::Ones(2, 2), ones4 = MatrixXcd::Ones(4, 4), ones8 = MatrixXcd::Ones(8, 8);
  EXPECT_EQ(QF1_0() + QF1_pm1(), ones2);
  EXPECT_EQ(QF2_0() + QF2_pm1() + QF2_pm2(), ones4);
  EXPECT_EQ(QF3_0() + QF3_pm1() + QF3_pm2() + QF3_pm3(), ones8);
  EXPECT_EQ(QF3_pm2(), QF3_p2() + QF3_m2());
  EXPECT_EQ(QF3_m1(), QF3_p1().transpose());
  EXPECT_EQ(QF2_m2(), QF2_p2().transpose());
}

TEST(CoherenceMasks, FilteringKeepsTheRaisingAndLoweringParts) {
  EXPECT_EQ(Ix().cwiseProduct(QF1_p1()), 0.5 * Ip());
  EXPECT_EQ(Ix().cwiseProduct(QF1_m1()), 0.5 * Im());
  EXPECT_EQ(Ix().cwiseProduct(QF1_0()), MatrixXcd::Zero(2, 2));
  EXPECT_EQ(Iz().cwiseProduct(QF1_0()), Iz());
  const MatrixXcd rho = MatrixXcd::Random(8, 8);
  const MatrixXcd once = rho.cwiseProduct(QF3_p1());
  EXPECT_EQ(once.cwiseProduct(QF3_p1()), once);
  EXPECT_EQ(once.cwiseProduct(QF3_m1()), MatrixXcd::Zero(8, 8));
}

TEST(CoherenceMasks, EveryCallReturnsTheSameMask) {
  for (const Mask& mask : masks) EXPECT_EQ(&mask.table(), &mask.table()) << mask.name;
}
