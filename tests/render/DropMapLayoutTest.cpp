// Droplet counts, places, order ranges and labels of the four layouts under the
// seven separations.
#include <gtest/gtest.h>

#include "DropMapTestSupport.h"
#include "GlmExpect.h"
#include "render/DropMapRuRUBlochArrows.h"

namespace {

using dropmaptest::DropMapFixture;
using L = DropMapRuRU::Layout;
using S = DropMapRuRU::Separation;

class DropMapLayoutTest : public DropMapFixture {
 protected:
  void build(L layout, S separation) {
    g_prefs.SetValue("Current Separation", static_cast<int>(separation), false);
    map->setLayout(layout);
  }
};

TEST_F(DropMapLayoutTest, DropletCountsFollowLayoutAndSeparation) {
  struct Row {
    L layout;
    std::array<size_t, 7> all, magnetizationOnly;
  };
  const Row rows[] = {
      {L::LAYOUT_1SPIN, {1, 1, 2, 3, 1, 2, 3}, {1, 1, 2, 3, 1, 2, 3}},
      {L::LAYOUT_2SPIN, {3, 3, 7, 11, 5, 10, 15}, {2, 2, 4, 6, 2, 4, 6}},
      {L::LAYOUT_3CHAIN, {10, 10, 26, 42, 19, 41, 63}, {3, 3, 6, 9, 3, 6, 9}},
      {L::LAYOUT_3TRIANGLE, {10, 10, 26, 42, 19, 41, 63}, {3, 3, 6, 9, 3, 6, 9}},
  };
  g_prefs.SetValue("Magnetization Vectors", false, false);
  for (Row const& row : rows)
    for (int s = 0; s < 7; ++s) {
      SCOPED_TRACE(::testing::Message() << "layout " << row.layout << " separation " << s);
      g_prefs.SetValue("Magnetization Only", false, false);
      g_prefs.SetValue("Show Id Droplet", false, false);
      build(row.layout, static_cast<S>(s));
      EXPECT_EQ(map->drops().size(), row.all[static_cast<size_t>(s)]);
      EXPECT_EQ(map->layout(), row.layout);
      g_prefs.SetValue("Show Id Droplet", true, false);
      build(row.layout, static_cast<S>(s));
      EXPECT_EQ(map->drops().size(), row.all[static_cast<size_t>(s)] + 1);
      EXPECT_EQ(dropletsOf(0).size(), 1u);
      g_prefs.SetValue("Show Id Droplet", false, false);
      g_prefs.SetValue("Magnetization Only", true, false);
      build(row.layout, static_cast<S>(s));
      EXPECT_EQ(map->drops().size(), row.magnetizationOnly[static_cast<size_t>(s)]);
      for (size_t k = 0; k < map->specs().size(); ++k) EXPECT_EQ(map->specs()[k].index, k);
    }
}

TEST_F(DropMapLayoutTest, MagnetizationArrowsComeBeforeTheirTranslucentDroplet) {
  build(L::LAYOUT_2SPIN, S::SEP_STANDARD);
  // I1 arrows, I1 droplet, I2 arrows, I2 droplet, {1,2}.
  ASSERT_EQ(map->drops().size(), 5u);
  EXPECT_NE(dynamic_cast<BlochArrows*>(map->drops()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<dropmaptest::RecordingDrop*>(map->drops()[1].get()), nullptr);
  EXPECT_EQ(map->specs()[0].id, 1u);
  EXPECT_EQ(map->specs()[1].id, 1u);
  EXPECT_FLOAT_EQ(map->drops()[1]->getAlpha(), 0.8f);
  EXPECT_TRUE(map->drops()[1]->isTransparent());
  EXPECT_FLOAT_EQ(map->drops()[4]->getAlpha(), 1.0f);

  g_prefs.SetValue("Magnetization Droplets", false, false);
  build(L::LAYOUT_2SPIN, S::SEP_STANDARD);
  EXPECT_EQ(map->drops().size(), 3u);  // two arrow pairs and {1,2}
  EXPECT_EQ(dropletCount(), 1u);
}

TEST_F(DropMapLayoutTest, GroupsSitWhereTheLayoutPutsThem) {
  struct Row {
    L layout;
    S separation;
    unsigned id;
    std::vector<glm::vec3> positions;
  };
  const std::vector<Row> rows = {
      {L::LAYOUT_1SPIN, S::SEP_STANDARD, 1, {{0, -0.6659999f, 0}}},
      {L::LAYOUT_2SPIN, S::SEP_STANDARD, 1, {{-3.464f, -0.6659999f, 0}}},
      {L::LAYOUT_2SPIN, S::SEP_STANDARD, 4, {{0, -0.6659999f, 0}}},
      {L::LAYOUT_3CHAIN, S::SEP_STANDARD, 3, {{4.8f, -0.666f, -0.666f}}},
      {L::LAYOUT_3CHAIN, S::SEP_STANDARD, 9, {{1.5999999f, 1.334f, -0.666f}}},
      {L::LAYOUT_3TRIANGLE, S::SEP_STANDARD, 7, {{0, -0.6659999f, 0}}},
      {L::LAYOUT_3TRIANGLE, S::SEP_STANDARD, 10, {{0, -0.6659999f, 4.5f}}},
      {L::LAYOUT_3TRIANGLE, S::SEP_STANDARD_PLANE, 7, {{-1.1546667f, -1.3326665f, 0}}},
      {L::LAYOUT_3TRIANGLE, S::SEP_STANDARD_PLANE, 10, {{0, -0.6659999f, 0}}},
      {L::LAYOUT_3CHAIN, S::SEP_RANK, 5, {{0, -2.666f, -0.666f}, {0, -4.166f, -0.666f}, {0, -5.666f, -0.666f}}},
      {L::LAYOUT_3CHAIN, S::SEP_RANK, 7, {{-4.8f, 1.334f, -0.666f}, {-4.8f, 2.834f, -0.666f}}},
      {L::LAYOUT_3TRIANGLE, S::SEP_RANK, 5, {{-1.732f, 0.334f, 0}, {-2.598f, 0.834f, 0}, {-3.464f, 1.334f, 0}}},
      {L::LAYOUT_3CHAIN,
       S::SEP_ORDER,
       7,
       {{-4.8f, 1.334f, -5.166f},
        {-4.8f, 1.334f, -3.666f},
        {-4.8f, 1.334f, -2.166f},
        {-4.8f, 1.334f, -0.666f},
        {-4.8f, 1.334f, 0.834f},
        {-4.8f, 1.334f, 2.334f},
        {-4.8f, 1.334f, 3.834f}}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(::testing::Message() << "layout " << row.layout << " separation " << row.separation << " id "
                                      << row.id);
    build(row.layout, row.separation);
    const auto positions = positionsOf(row.id);
    ASSERT_EQ(positions.size(), row.positions.size());
    for (size_t k = 0; k < positions.size(); ++k) expectVec(positions[k], row.positions[k], 1e-4f);
  }
  build(L::LAYOUT_2SPIN, S::SEP_STANDARD);
  EXPECT_TRUE(positionsOf(3).empty());
  EXPECT_TRUE(positionsOf(5).empty());
}

TEST_F(DropMapLayoutTest, OrderRangeSpansTheStackedOrders) {
  struct Row {
    L layout;
    std::array<std::pair<int, int>, 7> ranges;
  };
  const Row rows[] = {
      {L::LAYOUT_1SPIN, {{{0, 0}, {0, 0}, {0, 1}, {-1, 1}, {0, 0}, {0, 1}, {-1, 1}}}},
      {L::LAYOUT_2SPIN, {{{0, 0}, {0, 0}, {0, 2}, {-2, 2}, {0, 0}, {0, 2}, {-2, 2}}}},
      {L::LAYOUT_3CHAIN, {{{0, 0}, {0, 0}, {0, 3}, {-3, 3}, {0, 0}, {0, 3}, {-3, 3}}}},
      {L::LAYOUT_3TRIANGLE, {{{0, 0}, {0, 0}, {0, 3}, {-3, 3}, {0, 0}, {0, 3}, {-3, 3}}}},
  };
  for (Row const& row : rows)
    for (int s = 0; s < 7; ++s) {
      build(row.layout, static_cast<S>(s));
      EXPECT_EQ(map->orderRange(), row.ranges[static_cast<size_t>(s)]) << "layout " << row.layout << " sep " << s;
    }
}

TEST_F(DropMapLayoutTest, SplitSpecificationsCarryRanksAndOrders) {
  build(L::LAYOUT_3TRIANGLE, S::SEP_ABS_ORDER);
  std::vector<std::list<int>> orders;
  for (auto const& spec : map->specs())
    if (spec.id == 7) {
      EXPECT_EQ(spec.ranks, (std::list<int>{1, 3}));
      orders.push_back(spec.orders);
    }
  EXPECT_EQ(orders, (std::vector<std::list<int>>{{0}, {-1, 1}, {-2, 2}, {-3, 3}}));
}

TEST(DropletSpecTest, OrdersDefaultToTheLargestRank) {
  EXPECT_EQ(DropMapRuRU::DropletSpec(5, {1, 3}, {}, "", {}).orders, (std::list<int>{-3, -2, -1, 0, 1, 2, 3}));
  EXPECT_EQ(DropMapRuRU::DropletSpec(0, {0}, {}, "", {}).orders, (std::list<int>{0}));
  EXPECT_EQ(DropMapRuRU::DropletSpec(4, {0, 1, 2}, {}, "", {}).orders, (std::list<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(DropMapRuRU::DropletSpec(4, {2}, {2, -2}, "", {}).orders, (std::list<int>{2, -2}));
  EXPECT_EQ(DropMapRuRU::DropletSpec(7, {1}, {}, "", {}).label(), "{7}");
  EXPECT_EQ(DropMapRuRU::DropletSpec(7, {1}, {}, "I1", {}).label(), "I1");
}

TEST(DropMapListsTest, ContainsAndPrinter) {
  EXPECT_FALSE(contains(std::list<int>{}, 0));
  EXPECT_TRUE(contains(std::list<int>{-1, 1}, 1));
  const auto printed = [](std::list<int> const& values) {
    std::ostringstream out;
    out << values;
    return out.str();
  };
  EXPECT_EQ(printed({}), "");
  EXPECT_EQ(printed({2}), "2");
  EXPECT_EQ(printed({-1, 0, 1}), "-1,0,1");
}

TEST(DropMapLabelSizeTest, GroupsAreFourSmallerAndNoSizeWrapsAround) {
  struct Row {
    unsigned labelSize, id, expected;
  };
  const Row rows[] = {{12, 1, 12},   {12, 5, 8},    {8, 4, 4},     {5, 10, 1},           {4, 5, 1},   {3, 7, 1},
                      {0, 0, 0},     {0, 10, 1},    {2, 3, 2},     {30, 10, 26},         {40, 2, 40}, {40, 9, 36},
                      {128, 1, 128}, {129, 1, 128}, {129, 6, 124}, {4294967295u, 8, 124}};
  for (Row const& row : rows)
    EXPECT_EQ(DropMapRuRU::labelFontSize(row.labelSize, row.id), row.expected) << row.labelSize << " " << row.id;
}

TEST(DropMapLabelTextTest, GroupTextThenRankThenOrders) {
  using Spec = DropMapRuRU::DropletSpec;
  const glm::vec3 o(0.0f);
  struct Row {
    Spec spec;
    S separation;
    std::string expected;
  };
  const Row rows[] = {
      {Spec(0, {0}, {}, "Id", o), S::SEP_RANK_ORDER, "Id"},
      {Spec(1, {1}, {}, "I1", o), S::SEP_STANDARD, "I1"},
      {Spec(1, {1}, {0}, "I1", o), S::SEP_ABS_ORDER, "I1 p=0"},
      {Spec(1, {1}, {-1, 1}, "I1", o), S::SEP_ABS_ORDER, " p=-1,1"},
      {Spec(2, {1}, {}, "H", o), S::SEP_RANK, "H j=1"},
      {Spec(3, {1}, {1}, "I3", o), S::SEP_RANK_ORDER, " j=1 p=1"},
      {Spec(4, {2}, {-1}, "{1,2}", o), S::SEP_RANK_ORDER, "{1,2} j=2 p=-1"},
      {Spec(5, {0}, {}, "{1,3}", o), S::SEP_RANK, "{1,3} j=0"},
      {Spec(7, {1, 3}, {-2, 2}, "", o), S::SEP_ABS_ORDER, "{7} p=-2,2"},
      {Spec(10, {0}, {},
            "\xCF\x84"
            "4",
            o),
       S::SEP_STANDARD_PLANE,
       "\xCF\x84"
       "4"},
  };
  for (Row const& row : rows) EXPECT_EQ(DropMapRuRU::labelText(row.spec, row.separation), row.expected);
}

TEST_F(DropMapLayoutTest, SpinLabelsComeFromTheGlobalSimulation) {
  nlohmann::json saved;
  g_sim.to_json(saved);
  nlohmann::json labelled = saved;
  labelled[LABELS_KEY] = {"H", "", "C"};
  g_sim.from_json(labelled);
  g_prefs.SetValue("Magnetization Vectors", false, false);
  build(L::LAYOUT_3TRIANGLE, S::SEP_STANDARD);
  g_sim.from_json(saved);
  ASSERT_EQ(map->specs().size(), 10u);
  EXPECT_EQ(map->specs()[0].label(), "H");
  EXPECT_EQ(map->specs()[1].label(), "I2");
  EXPECT_EQ(map->specs()[2].label(), "C");
  EXPECT_EQ(map->specs()[0].labelOffset, glm::vec3(1.0f, 0.5f, 0.0f));
  EXPECT_EQ(map->specs()[1].labelOffset, glm::vec3(-1.0f, 0.5f, 0.0f));
  EXPECT_EQ(map->specs()[2].labelOffset, glm::vec3(0.0f, -1.0f, 0.0f));
  build(L::LAYOUT_3TRIANGLE, S::SEP_RANK);
  EXPECT_EQ(map->specs()[0].labelOffset, glm::vec3(0.25f, 0.25f, 0.0f));
}

TEST_F(DropMapLayoutTest, LabelsAndLeaderLinesFollowThePreferences) {
  build(L::LAYOUT_3TRIANGLE, S::SEP_STANDARD);
  // Axes: three arrows and three letters; then the three spin labels.
  EXPECT_EQ(map->actors().size(), 6u + 3u);
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("Show Id Droplet", true, false);
  build(L::LAYOUT_3TRIANGLE, S::SEP_STANDARD);
  // Identity label alone, three spin labels, seven group labels each with a leader line.
  EXPECT_EQ(map->actors().size(), 6u + 1u + 3u + 2u * 7u);
  g_prefs.SetValue("Show Axes", false, false);
  g_prefs.SetValue("Show Droplet Labels", false, false);
  g_prefs.SetValue("Label Size", 2, false);
  build(L::LAYOUT_3TRIANGLE, S::SEP_STANDARD);
  EXPECT_EQ(map->actors().size(), 1u + 2u * 7u);
}

TEST_F(DropMapLayoutTest, AnUnknownLayoutLeavesTheMapEmpty) {
  build(L::LAYOUT_3TRIANGLE, S::SEP_STANDARD);
  build(L::LAYOUT_NONE, S::SEP_STANDARD);
  EXPECT_TRUE(map->drops().empty());
  EXPECT_TRUE(map->actors().empty());
  EXPECT_TRUE(map->couplings().empty());
  EXPECT_EQ(map->layout(), L::LAYOUT_NONE);
}

}  // namespace
