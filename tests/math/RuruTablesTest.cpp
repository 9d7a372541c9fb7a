// Worked entries of the one-, two- and three-spin RURU tables of the identity,
// single-spin and pair groups, and the relabelling relations between groups.
#include "math/RuruTables.h"

#include <gtest/gtest.h>

#include "OperatorTestSupport.h"
#include "math/OperatorTables.h"

using namespace optest;

namespace {

using Getter = const MatrixXcd& (*)();

struct Worked {
  const char* name;
  Getter table;
  std::vector<Entry> entries;
};

void expectWorked(const std::vector<Worked>& tables) {
  for (const Worked& w : tables) {
    expectEntries(w.table(), w.entries, kExactly, w.name);
    EXPECT_FALSE(hasNegativeZero(w.table())) << w.name;
  }
}

}  // namespace

TEST(RuruTables, OneAndTwoSpinTablesMatchTheirWorkedEntries) {
  const double h = 0.5, a = 0.707106781, b = 0.353553391, c = 0.577350269, d = 0.288675135, e = 0.40824829;
  expectWorked({
      {"ruru1_0_0", ruru1_0_0, {{0, 0, h}, {1, 1, h}}},
      {"ruru1_1_1", ruru1_1_1, {{0, 1, -a * i}, {1, 0, a * i}}},
      {"ruru1_1_2", ruru1_1_2, {{0, 0, a}, {1, 1, -a}}},
      {"ruru1_1_3", ruru1_1_3, {{0, 1, a}, {1, 0, a}}},
      {"ruru2_0_0", ruru2_0_0, {{0, 0, h}, {1, 1, h}, {2, 2, h}, {3, 3, h}}},
      {"ruru2_1_1", ruru2_1_1, {{0, 2, -h * i}, {1, 3, -h * i}, {2, 0, h * i}, {3, 1, h * i}}},
      {"ruru2_1_2", ruru2_1_2, {{0, 0, h}, {1, 1, h}, {2, 2, -h}, {3, 3, -h}}},
      {"ruru2_1_3", ruru2_1_3, {{0, 2, h}, {1, 3, h}, {2, 0, h}, {3, 1, h}}},
      {"ruru2_2_1", ruru2_2_1, {{0, 1, -h * i}, {1, 0, h * i}, {2, 3, -h * i}, {3, 2, h * i}}},
      {"ruru2_2_2", ruru2_2_2, {{0, 0, h}, {1, 1, -h}, {2, 2, h}, {3, 3, -h}}},
      {"ruru2_2_3", ruru2_2_3, {{0, 1, h}, {1, 0, h}, {2, 3, h}, {3, 2, h}}},
      {"ruru2_4_0", ruru2_4_0, {{0, 0, d}, {1, 1, -d}, {1, 2, c}, {2, 1, c}, {2, 2, -d}, {3, 3, d}}},
      {"ruru2_4_1",
       ruru2_4_1,
       {{0, 1, b}, {0, 2, -b}, {1, 0, b}, {1, 3, b}, {2, 0, -b}, {2, 3, -b}, {3, 1, b}, {3, 2, -b}}},
      {"ruru2_4_2", ruru2_4_2, {{1, 2, a * i}, {2, 1, -a * i}}},
      {"ruru2_4_3",
       ruru2_4_3,
       {{0, 1, b * i},
        {0, 2, -b * i},
        {1, 0, -b * i},
        {1, 3, b * i},
        {2, 0, b * i},
        {2, 3, -b * i},
        {3, 1, -b * i},
        {3, 2, b * i}}},
      {"ruru2_4_4", ruru2_4_4, {{0, 3, -a * i}, {3, 0, a * i}}},
      {"ruru2_4_5",
       ruru2_4_5,
       {{0, 1, -b * i},
        {0, 2, -b * i},
        {1, 0, b * i},
        {1, 3, b * i},
        {2, 0, b * i},
        {2, 3, b * i},
        {3, 1, -b * i},
        {3, 2, -b * i}}},
      {"ruru2_4_6", ruru2_4_6, {{0, 0, e}, {1, 1, -e}, {1, 2, -e}, {2, 1, -e}, {2, 2, -e}, {3, 3, e}}},
      {"ruru2_4_7",
       ruru2_4_7,
       {{0, 1, b}, {0, 2, b}, {1, 0, b}, {1, 3, -b}, {2, 0, b}, {2, 3, -b}, {3, 1, -b}, {3, 2, -b}}},
      {"ruru2_4_8", ruru2_4_8, {{0, 3, a}, {3, 0, a}}},
  });
}

TEST(RuruTables, ThreeSpinIdentityIsHalfTheIdentityExactly) {
  EXPECT_EQ(ruru3_0_0(), 0.5 * E8());
  EXPECT_EQ(ruru3_0_0().trace(), cd(4.0, 0.0));
  EXPECT_DOUBLE_EQ(ruru3_0_0().norm(), std::sqrt(2.0));
  EXPECT_FALSE(hasNegativeZero(ruru3_0_0()));
}

TEST(RuruTables, ThreeSpinSingleSpinTablesFollowTheirBitRule) {
  const double v = 0.353553391;
  struct Spin {
    int bit;
    Getter y, z, x;
  } spins[] = {
      {4, ruru3_1_1, ruru3_1_2, ruru3_1_3}, {2, ruru3_2_1, ruru3_2_2, ruru3_2_3}, {1, ruru3_3_1, ruru3_3_2, ruru3_3_3}};
  for (const Spin& s : spins) {
    std::vector<Entry> x, y, z;
    for (int r = 0; r < 8; ++r) {
      const bool alpha = (r & s.bit) == 0;
      x.push_back({r, r ^ s.bit, v});
      y.push_back({r, r ^ s.bit, alpha ? -v * i : v * i});
      z.push_back({r, r, alpha ? v : -v});
    }
    expectWorked({{"x", s.x, x}, {"y", s.y, y}, {"z", s.z, z}});
  }
  // The worked list of N(I2y), entry by entry.
  expectWorked({{"ruru3_2_1",
                 ruru3_2_1,
                 {{0, 2, -v * i},
                  {1, 3, -v * i},
                  {2, 0, v * i},
                  {3, 1, v * i},
                  {4, 6, -v * i},
                  {5, 7, -v * i},
                  {6, 4, v * i},
                  {7, 5, v * i}}}});
}

TEST(RuruTables, ThreeSpinPairTablesMatchTheirWorkedEntries) {
  const double p = 0.204124145, q = 0.408248290, s = 0.288675135, h = 0.5;
  expectWorked({
      {"ruru3_4_0",
       ruru3_4_0,
       {{0, 0, p},
        {1, 1, p},
        {2, 2, -p},
        {2, 4, q},
        {3, 3, -p},
        {3, 5, q},
        {4, 2, q},
        {4, 4, -p},
        {5, 3, q},
        {5, 5, -p},
        {6, 6, p},
        {7, 7, p}}},
      {"ruru3_4_6",
       ruru3_4_6,
       {{0, 0, s},
        {1, 1, s},
        {2, 2, -s},
        {2, 4, -s},
        {3, 3, -s},
        {3, 5, -s},
        {4, 2, -s},
        {4, 4, -s},
        {5, 3, -s},
        {5, 5, -s},
        {6, 6, s},
        {7, 7, s}}},
      {"ruru3_4_2", ruru3_4_2, {{2, 4, h * i}, {3, 5, h * i}, {4, 2, -h * i}, {5, 3, -h * i}}},
      {"ruru3_6_4", ruru3_6_4, {{0, 3, -h * i}, {3, 0, h * i}, {4, 7, -h * i}, {7, 4, h * i}}},
  });
  EXPECT_EQ(ruru3_5_2()(1, 4), h * i);
  EXPECT_EQ(ruru3_6_2()(1, 2), h * i);
}

TEST(RuruTables, PairTablesHaveTheirNonZeroCountsAndSpectatorBlocks) {
  const int counts[9] = {12, 16, 4, 16, 4, 16, 12, 16, 4};
  struct Group {
    int spectatorBit;
    Getter K[9];
  } groups[] = {
      {1, {ruru3_4_0, ruru3_4_1, ruru3_4_2, ruru3_4_3, ruru3_4_4, ruru3_4_5, ruru3_4_6, ruru3_4_7, ruru3_4_8}},
      {2, {ruru3_5_0, ruru3_5_1, ruru3_5_2, ruru3_5_3, ruru3_5_4, ruru3_5_5, ruru3_5_6, ruru3_5_7, ruru3_5_8}},
      {4, {ruru3_6_0, ruru3_6_1, ruru3_6_2, ruru3_6_3, ruru3_6_4, ruru3_6_5, ruru3_6_6, ruru3_6_7, ruru3_6_8}},
  };
  for (const Group& g : groups)
    for (int K = 0; K < 9; ++K) {
      const MatrixXcd& m = g.K[K]();
      EXPECT_EQ(nonZeroCount(m), counts[K]) << "K" << K;
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
          if ((r & g.spectatorBit) != (c & g.spectatorBit)) {
            EXPECT_EQ(m(r, c), cd(0, 0));
          }
          // The same pair operator for the spectator in alpha and in beta.
          EXPECT_EQ(m(r, c), m(r ^ g.spectatorBit, c ^ g.spectatorBit));
        }
    }
}

TEST(RuruTables, RelabellingSpinsMapsGroupsOntoEachOther) {
  const Getter g1[] = {ruru3_1_1, ruru3_1_2, ruru3_1_3};
  const Getter g2[] = {ruru3_2_1, ruru3_2_2, ruru3_2_3};
  const Getter g3[] = {ruru3_3_1, ruru3_3_2, ruru3_3_3};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(relabelSpins(g1[k](), 3, {2, 1, 3}), g2[k]()) << "K" << k + 1;
    EXPECT_EQ(relabelSpins(g1[k](), 3, {3, 2, 1}), g3[k]()) << "K" << k + 1;
  }
  const Getter g4[] = {ruru3_4_0, ruru3_4_1, ruru3_4_2, ruru3_4_3, ruru3_4_4,
                       ruru3_4_5, ruru3_4_6, ruru3_4_7, ruru3_4_8};
  const Getter g5[] = {ruru3_5_0, ruru3_5_1, ruru3_5_2, ruru3_5_3, ruru3_5_4,
                       ruru3_5_5, ruru3_5_6, ruru3_5_7, ruru3_5_8};
  const Getter g6[] = {ruru3_6_0, ruru3_6_1, ruru3_6_2, ruru3_6_3, ruru3_6_4,
                       ruru3_6_5, ruru3_6_6, ruru3_6_7, ruru3_6_8};
  for (int K = 0; K < 9; ++K) {
    // Spins 2 and 3 exchanged; then spin 1 to place 2, 2 to 3, 3 to 1.
    EXPECT_EQ(relabelSpins(g4[K](), 3, {1, 3, 2}), g5[K]()) << "K" << K;
    EXPECT_EQ(relabelSpins(g4[K](), 3, {2, 3, 1}), g6[K]()) << "K" << K;
    // Reversing the spins of a pair negates the cross product and keeps the rest.
    const double sign = (K >= 1 && K <= 3) ? -1.0 : 1.0;
    EXPECT_EQ(relabelSpins(g4[K](), 3, {2, 1, 3}), sign * g4[K]()) << "K" << K;
    EXPECT_EQ(relabelSpins(g5[K](), 3, {3, 2, 1}), sign * g5[K]()) << "K" << K;
    EXPECT_EQ(relabelSpins(g6[K](), 3, {1, 3, 2}), sign * g6[K]()) << "K" << K;
  }
}

TEST(RuruTables, EveryCallReturnsTheSameTable) {
  for (Getter g : {ruru1_1_1, ruru2_4_6, ruru3_0_0, ruru3_5_8, ruru3_7_15, ruru3_10_0}) {
    const MatrixXcd& first = g();
    const auto* data = first.data();
    EXPECT_EQ(&g(), &first);
    EXPECT_EQ(g().data(), data);
  }
}
