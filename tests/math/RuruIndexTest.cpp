#include "math/RuruIndex.h"

#include <gtest/gtest.h>

#include <set>

#include "math/RuruTables.h"

namespace {

using Getter = const Eigen::MatrixXcd& (*)();

// Expected slots of one group: getters by K, null where the group has no K.
void expectGroup(const RuruIndex& index, int group, std::vector<Getter> byK) {
  ASSERT_EQ(index[group].size(), byK.size()) << "group " << group;
  for (size_t K = 0; K < byK.size(); ++K)
    EXPECT_EQ(index[group][K], byK[K] ? &byK[K]() : nullptr) << "group " << group << " K " << K;
}

size_t filledSlots(const RuruIndex& index) {
  std::set<const Eigen::MatrixXcd*> seen;
  size_t count = 0;
  for (const auto& group : index)
    for (const auto* slot : group)
      if (slot) {
        ++count;
        seen.insert(slot);
      }
  EXPECT_EQ(seen.size(), count) << "a table occurs twice";
  return count;
}

}  // namespace

TEST(RuruIndex, OneSpin) {
  const RuruIndex& index = RURU<2>();
  ASSERT_EQ(index.size(), 2u);
  expectGroup(index, 0, {ruru1_0_0});
  expectGroup(index, 1, {nullptr, ruru1_1_1, ruru1_1_2, ruru1_1_3});
  EXPECT_EQ(filledSlots(index), 4u);
}

TEST(RuruIndex, TwoSpinsKeepThePairAtGroupFour) {
  const RuruIndex& index = RURU<4>();
  ASSERT_EQ(index.size(), 5u);
  expectGroup(index, 0, {ruru2_0_0});
  expectGroup(index, 1, {nullptr, ruru2_1_1, ruru2_1_2, ruru2_1_3});
  expectGroup(index, 2, {nullptr, ruru2_2_1, ruru2_2_2, ruru2_2_3});
  EXPECT_TRUE(index[3].empty());
  expectGroup(index, 4,
              {ruru2_4_0, ruru2_4_1, ruru2_4_2, ruru2_4_3, ruru2_4_4, ruru2_4_5, ruru2_4_6, ruru2_4_7, ruru2_4_8});
  EXPECT_EQ(filledSlots(index), 16u);
}

TEST(RuruIndex, ThreeSpins) {
  const RuruIndex& index = RURU<8>();
  ASSERT_EQ(index.size(), 11u);
  expectGroup(index, 0, {ruru3_0_0});
  expectGroup(index, 1, {nullptr, ruru3_1_1, ruru3_1_2, ruru3_1_3});
  expectGroup(index, 2, {nullptr, ruru3_2_1, ruru3_2_2, ruru3_2_3});
  expectGroup(index, 3, {nullptr, ruru3_3_1, ruru3_3_2, ruru3_3_3});
  expectGroup(index, 4,
              {ruru3_4_0, ruru3_4_1, ruru3_4_2, ruru3_4_3, ruru3_4_4, ruru3_4_5, ruru3_4_6, ruru3_4_7, ruru3_4_8});
  expectGroup(index, 5,
              {ruru3_5_0, ruru3_5_1, ruru3_5_2, ruru3_5_3, ruru3_5_4, ruru3_5_5, ruru3_5_6, ruru3_5_7, ruru3_5_8});
  expectGroup(index, 6,
              {ruru3_6_0, ruru3_6_1, ruru3_6_2, ruru3_6_3, ruru3_6_4, ruru3_6_5, ruru3_6_6, ruru3_6_7, ruru3_6_8});
  expectGroup(index, 7,
              {nullptr, ruru3_7_1, ruru3_7_2, ruru3_7_3, nullptr, nullptr, nullptr, nullptr, nullptr, ruru3_7_9,
               ruru3_7_10, ruru3_7_11, ruru3_7_12, ruru3_7_13, ruru3_7_14, ruru3_7_15});
  expectGroup(index, 8,
              {nullptr, ruru3_8_1, ruru3_8_2, ruru3_8_3, ruru3_8_4, ruru3_8_5, ruru3_8_6, ruru3_8_7, ruru3_8_8});
  expectGroup(index, 9,
              {nullptr, ruru3_9_1, ruru3_9_2, ruru3_9_3, ruru3_9_4, ruru3_9_5, ruru3_9_6, ruru3_9_7, ruru3_9_8});
  expectGroup(index, 10, {ruru3_10_0});
  EXPECT_EQ(filledSlots(index), 64u);
}

TEST(RuruIndex, EveryCallReturnsTheSameIndex) {
  EXPECT_EQ(&RURU<2>(), &RURU<2>());
  EXPECT_EQ(&RURU<4>(), &RURU<4>());
  EXPECT_EQ(&RURU<8>(), &RURU<8>());
}

TEST(RuruIndex, LMtoIndexCountsRanksThenOrders) {
  EXPECT_EQ(LMtoIndex(0, 0), 0);
  EXPECT_EQ(LMtoIndex(1, -1), 1);
  EXPECT_EQ(LMtoIndex(2, -2), 4);
  EXPECT_EQ(LMtoIndex(2, 2), 8);
  EXPECT_EQ(LMtoIndex(3, -3), 9);
  EXPECT_EQ(LMtoIndex(3, 3), 15);
}
