// Worked entries of the three-spin tau groups and their behaviour when spins
// exchange their roles.
#include <gtest/gtest.h>

#include "OperatorTestSupport.h"
#include "math/RuruTables.h"

using namespace optest;

namespace {

using Getter = const MatrixXcd& (*)();

const Getter tau1[] = {ruru3_7_1,  ruru3_7_2,  ruru3_7_3,  ruru3_7_9,  ruru3_7_10,
                       ruru3_7_11, ruru3_7_12, ruru3_7_13, ruru3_7_14, ruru3_7_15};
const Getter tau2[] = {ruru3_8_1, ruru3_8_2, ruru3_8_3, ruru3_8_4, ruru3_8_5, ruru3_8_6, ruru3_8_7, ruru3_8_8};
const Getter tau3[] = {ruru3_9_1, ruru3_9_2, ruru3_9_3, ruru3_9_4, ruru3_9_5, ruru3_9_6, ruru3_9_7, ruru3_9_8};

double maxDifference(const MatrixXcd& a, const MatrixXcd& b) { return (a - b).cwiseAbs().maxCoeff(); }

}  // namespace

TEST(RuruTauTables, Tau1MatchesItsWorkedTables) {
  const double g = 0.288675135, p = 0.273861279, q = 0.182574186, r = 0.707106781;
  expectEntries(ruru3_7_10(),
                {{0, 3, -g * i},
                 {0, 5, -g * i},
                 {0, 6, -g * i},
                 {1, 7, g * i},
                 {2, 7, g * i},
                 {4, 7, g * i},
                 {3, 0, g * i},
                 {5, 0, g * i},
                 {6, 0, g * i},
                 {7, 1, -g * i},
                 {7, 2, -g * i},
                 {7, 4, -g * i}},
                kExactly, "tau1_32m");
  expectEntries(ruru3_7_2(), {{0, 0, p},  {3, 3, p},  {5, 5, p},  {6, 6, p},  {1, 1, -p}, {2, 2, -p}, {4, 4, -p},
                              {7, 7, -p}, {1, 2, q},  {1, 4, q},  {2, 1, q},  {2, 4, q},  {4, 1, q},  {4, 2, q},
                              {3, 5, -q}, {3, 6, -q}, {5, 3, -q}, {5, 6, -q}, {6, 3, -q}, {6, 5, -q}},
                kExactly, "tau1_10");
  expectEntries(ruru3_7_9(), {{0, 7, -r * i}, {7, 0, r * i}}, kExactly, "tau1_33m");
  expectEntries(ruru3_7_15(), {{0, 7, r}, {7, 0, r}}, kExactly, "tau1_33p");
}

TEST(RuruTauTables, Tau2MatchesItsWorkedTables) {
  const double e = 0.204124145, f = 0.40824829, b = 0.353553391;
  expectEntries(ruru3_8_2(),
                {{1, 2, e},
                 {1, 4, e},
                 {2, 1, e},
                 {2, 4, -f},
                 {3, 5, f},
                 {3, 6, -e},
                 {4, 1, e},
                 {4, 2, -f},
                 {5, 3, f},
                 {5, 6, -e},
                 {6, 3, -e},
                 {6, 5, -e}},
                kExactly, "tau2_10");
  expectEntries(ruru3_8_6(),
                {{1, 2, -b * i},
                 {1, 4, -b * i},
                 {2, 1, b * i},
                 {3, 6, b * i},
                 {4, 1, b * i},
                 {5, 6, b * i},
                 {6, 3, -b * i},
                 {6, 5, -b * i}},
                kExactly, "tau2_20");
}

TEST(RuruTauTables, Tau3AndTau4MatchTheirWorkedTables) {
  const double a = 0.288675135, b = 0.353553391, e = 0.204124145, f = 0.40824829;
  expectEntries(ruru3_10_0(),
                {{1, 2, a * i},
                 {1, 4, -a * i},
                 {2, 1, -a * i},
                 {2, 4, a * i},
                 {3, 5, -a * i},
                 {3, 6, a * i},
                 {4, 1, a * i},
                 {4, 2, -a * i},
                 {5, 3, a * i},
                 {5, 6, -a * i},
                 {6, 3, -a * i},
                 {6, 5, a * i}},
                kExactly, "tau4");
  expectEntries(ruru3_9_2(),
                {{1, 2, b}, {1, 4, -b}, {2, 1, b}, {3, 6, b}, {4, 1, -b}, {5, 6, -b}, {6, 3, b}, {6, 5, -b}}, kExactly,
                "tau3_10");
  expectEntries(ruru3_9_6(),
                {{1, 2, e * i},
                 {1, 4, -e * i},
                 {2, 1, -e * i},
                 {2, 4, -f * i},
                 {3, 5, f * i},
                 {3, 6, e * i},
                 {4, 1, e * i},
                 {4, 2, f * i},
                 {5, 3, -f * i},
                 {5, 6, -e * i},
                 {6, 3, -e * i},
                 {6, 5, e * i}},
                kExactly, "tau3_20");
}

TEST(RuruTauTables, NonZeroCountsAreThoseListed) {
  const int tau1Counts[] = {30, 20, 30, 2, 12, 30, 20, 30, 12, 2};
  const int tau2Counts[] = {30, 12, 30, 12, 30, 8, 30, 12};
  const int tau3Counts[] = {20, 8, 20, 8, 20, 12, 20, 8};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(nonZeroCount(tau1[k]()), tau1Counts[k]) << "tau1 #" << k;
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(nonZeroCount(tau2[k]()), tau2Counts[k]) << "tau2 K" << k + 1;
    EXPECT_EQ(nonZeroCount(tau3[k]()), tau3Counts[k]) << "tau3 K" << k + 1;
  }
  EXPECT_EQ(nonZeroCount(ruru3_10_0()), 12);
}

TEST(RuruTauTables, SpinExchangesActAsTheGroupsDefine) {
  const std::vector<int> swap12{2, 1, 3}, swap13{3, 2, 1}, swap23{1, 3, 2}, cyclic{2, 3, 1}, cyclic2{3, 1, 2};
  for (Getter t : tau1)
    for (const auto& perm : {swap12, swap13, swap23}) EXPECT_EQ(relabelSpins(t(), 3, perm), t());
  for (int k = 0; k < 8; ++k) {
    const MatrixXcd& t2 = tau2[k]();
    const MatrixXcd& t3 = tau3[k]();
    EXPECT_EQ(relabelSpins(t2, 3, swap12), t2) << "K" << k + 1;
    EXPECT_GT(maxDifference(relabelSpins(t2, 3, swap13), t2), 0.1) << "K" << k + 1;
    EXPECT_GT(maxDifference(relabelSpins(t2, 3, swap23), t2), 0.1) << "K" << k + 1;
    EXPECT_EQ(relabelSpins(t3, 3, swap12), -t3) << "K" << k + 1;
    // Exchanges with spin 3 rotate tau3 into tau2 by 120 degrees, to the nine digits
    // of the stored constants.
    EXPECT_LT(maxDifference(relabelSpins(t3, 3, swap13), 0.5 * t3 - std::sqrt(0.75) * t2), 1e-9) << "K" << k + 1;
    EXPECT_LT(maxDifference(relabelSpins(t3, 3, swap23), 0.5 * t3 + std::sqrt(0.75) * t2), 1e-9) << "K" << k + 1;
  }
  const MatrixXcd& t4 = ruru3_10_0();
  for (const auto& perm : {swap12, swap13, swap23}) EXPECT_EQ(relabelSpins(t4, 3, perm), -t4);
  for (const auto& perm : {cyclic, cyclic2}) EXPECT_EQ(relabelSpins(t4, 3, perm), t4);
}
