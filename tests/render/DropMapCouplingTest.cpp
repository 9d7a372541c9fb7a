// Coupling actors: one per pair and stacked order, sized by |J| and coloured by
// order and sign; and the map's reaction to preferences.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "DropMapTestSupport.h"
#include "render/AArrow.h"
#include "render/ASpline.h"

namespace {

using dropmaptest::DropMapFixture;
using L = DropMapRuRU::Layout;

class DropMapCouplingTest : public DropMapFixture {
 protected:
  void build(L layout, int separation) {
    g_prefs.SetValue("Current Separation", separation, false);
    map->setLayout(layout);
  }
  AArrow& cylinder(size_t k) const { return dynamic_cast<AArrow&>(*map->couplings().at(k)); }
  static float radius(AArrow& a) { return glm::length(glm::vec3(a.getModel()[0])); }
};

const glm::vec4 kHighlight = glm::vec4(252, 236, 7, 255) / 255.0f;

TEST_F(DropMapCouplingTest, SizeGrowsWithMagnitudeAndSaturates) {
  build(L::LAYOUT_2SPIN, 0);
  ASSERT_EQ(map->couplings().size(), 1u);
  struct Row {
    double J;
    float size;
  };
  const Row rows[] = {{0, 0},           {1, 0.0149503f},  {-0.8, 0.0119745f}, {0.8, 0.0119745f},
                      {10, 0.1178097f}, {20, 0.1660723f}, {1e9, 0.2356194f}};
  for (Row const& row : rows) {
    map->setJCoupling(1, 0, row.J);
    EXPECT_NEAR(radius(cylinder(0)), row.size, 2e-6) << row.J;
    EXPECT_EQ(cylinder(0).color(), row.J > 0 ? field->fg() : kHighlight) << row.J;
    const glm::mat4 m = cylinder(0).getModel();
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(m[k / 4][k % 4]));
  }
}

TEST_F(DropMapCouplingTest, OneBlockPerStackedOrderColouredByOrder) {
  build(L::LAYOUT_2SPIN, DropMapRuRU::SEP_ORDER);
  ASSERT_EQ(map->orderRange(), std::make_pair(-2, 2));
  ASSERT_EQ(map->couplings().size(), 5u);
  map->setJCoupling(0, 1, 7.0);
  const glm::vec4 colours[] = {{0, 0.85f, 1, 1}, {0, 0.53f, 1, 1}, field->fg(), {1, 0.15f, 0, 1}, {1, 0.41f, 0, 1}};
  for (size_t t = 0; t < 5; ++t) {
    EXPECT_EQ(cylinder(t).color(), colours[t]) << t;
    // Spin 1 of the two-spin layout sits at z = 0; each block moves by its order step.
    EXPECT_NEAR(cylinder(t).getModel()[3].z, (static_cast<float>(t) - 2.0f) * 1.5f, 1e-6) << t;
  }
}

TEST_F(DropMapCouplingTest, ChainJoinsTheOuterSpinsWithATube) {
  build(L::LAYOUT_3CHAIN, 0);
  ASSERT_EQ(map->couplings().size(), 3u);
  auto* tube = dynamic_cast<ASpline*>(map->couplings()[1].get());
  ASSERT_NE(tube, nullptr);
  map->setJCoupling(2, 0, 10.0);
  EXPECT_NEAR(tube->radius(), 0.1178097, 1e-6);
  build(L::LAYOUT_3TRIANGLE, 0);
  EXPECT_NE(dynamic_cast<AArrow*>(map->couplings()[1].get()), nullptr);
}

TEST_F(DropMapCouplingTest, PairsTheLayoutLacksAreIgnored) {
  build(L::LAYOUT_2SPIN, 0);
  map->setJCoupling(0, 1, 10.0);
  const glm::mat4 before = cylinder(0).getModel();
  map->setJCoupling(0, 2, 20.0);
  map->setJCoupling(1, 2, 20.0);
  map->setJCoupling(1, 1, 20.0);
  EXPECT_EQ(cylinder(0).getModel(), before);
  build(L::LAYOUT_1SPIN, 0);
  EXPECT_TRUE(map->couplings().empty());
  map->setJCoupling(0, 1, 10.0);
  g_prefs.SetValue("Hide Couplings", true, false);
  build(L::LAYOUT_3TRIANGLE, 0);
  EXPECT_TRUE(map->couplings().empty());
}

TEST_F(DropMapCouplingTest, ParamsChangedAppliesTheSimulationCouplings) {
  sim.setJCoupling(0, 1, 10.0);
  sim.setJCoupling(0, 2, 0.0);
  sim.setJCoupling(1, 2, -20.0);
  const Eigen::MatrixXcd op = Eigen::MatrixXcd::Zero(8, 8);
  map->updateDisplay(sim, &op, false);
  ASSERT_EQ(map->layout(), L::LAYOUT_3TRIANGLE);
  EXPECT_NEAR(radius(cylinder(0)), 0.1178097f, 2e-6);
  EXPECT_NEAR(radius(cylinder(1)), 0.0f, 1e-9);
  EXPECT_EQ(cylinder(1).color(), kHighlight);
  EXPECT_NEAR(radius(cylinder(2)), 0.1660723f, 2e-6);
  EXPECT_EQ(cylinder(2).color(), kHighlight);
}

TEST_F(DropMapCouplingTest, CurrentLayoutChoosesChainOrTriangleAndFallsBack) {
  const Eigen::MatrixXcd op = Eigen::MatrixXcd::Zero(8, 8);
  struct Row {
    int stored;
    L built;
    bool warns;
  };
  const Row rows[] = {{3, L::LAYOUT_3CHAIN, false},
                      {4, L::LAYOUT_3TRIANGLE, false},
                      {1, L::LAYOUT_3TRIANGLE, false},
                      {9, L::LAYOUT_3TRIANGLE, true},
                      {-2, L::LAYOUT_3TRIANGLE, true}};
  for (Row const& row : rows) {
    g_prefs.SetValue("Current Layout", row.stored, false);
    map->prefChanged("Show Axes");
    gltest::LogCapture capture;
    map->updateDisplay(sim, &op, false);
    const std::string log = capture.Text();
    EXPECT_EQ(map->layout(), row.built) << row.stored;
    EXPECT_EQ(log.find("Current Layout") != std::string::npos, row.warns) << log;
  }
  EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), 4);
}

// The layout and separation are stored as unsigned numbers: a value of another
// kind is replaced by the default in that form, and the log names both kinds.
TEST_F(DropMapCouplingTest, EnumerationsOfAnotherKindAreRepairedAsUnsignedNumbers) {
  const struct {
    const char* name;
    std::function<uint32_t()> read;
    uint32_t repaired;
  } cases[] = {{"Current Layout", [] { return uint32_t(DropMapRuRU::currentLayout()); }, 4},
               {"Current Separation", [] { return uint32_t(DropMapRuRU::currentSeparation()); }, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_prefs.SetValue(c.name, true, false);
    gltest::LogCapture capture;
    EXPECT_EQ(c.read(), c.repaired);
    EXPECT_TRUE(capture.HasMessage(std::string("SetValue '") + c.name + "' type changed: 4 -> 6")) << capture.Text();
    EXPECT_EQ(g_prefs.GetPref(c.name).at("value"), nlohmann::json(c.repaired));
    EXPECT_TRUE(g_prefs.GetPref(c.name).at("value").is_number_unsigned());
  }
}

TEST_F(DropMapCouplingTest, SeparationOutOfRangeFallsBackToStandard) {
  g_prefs.SetValue("Magnetization Vectors", false, false);
  g_prefs.SetValue("Current Separation", 42, false);
  gltest::LogCapture capture;
  map->setLayout(L::LAYOUT_3TRIANGLE);
  EXPECT_NE(capture.Text().find("Current Separation"), std::string::npos);
  EXPECT_EQ(map->drops().size(), 10u);
  EXPECT_EQ(g_prefs.GetInt("Current Separation", -1, false), 0);
}

TEST_F(DropMapCouplingTest, DropsPreferencesInvalidateTheLayout) {
  gltest::LogLevel info(INFO);
  g_prefs.SetGroup("Label Size", "DROPS");
  map->setLayout(L::LAYOUT_2SPIN);
  {
    gltest::LogCapture capture;
    map->prefChanged("Show Axes");
    map->prefChanged("Label Size");
    const std::string log = capture.Text();
    EXPECT_EQ(gltest::CountOf(log, "DropMapRuRU invalidating (Show Axes)"), 1) << log;
    EXPECT_EQ(gltest::CountOf(log, "DropMapRuRU invalid (Label Size)"), 1) << log;
  }
  EXPECT_EQ(map->layout(), L::LAYOUT_NONE);
  map->setLayout(L::LAYOUT_2SPIN);
  gltest::LogCapture capture;
  map->prefChanged("Some Unrelated Preference");
  EXPECT_EQ(capture.Text().find("DropMapRuRU"), std::string::npos);
  EXPECT_EQ(map->layout(), L::LAYOUT_2SPIN);
}

TEST_F(DropMapCouplingTest, ACylinderBetweenCoincidingPointsDrawsNothingAndStaysFinite) {
  AArrow actor(10);
  const glm::vec3 p(1.0f, 2.0f, 3.0f);
  actor.addCylinder(p, p, 1.0f, glm::vec4(1.0f), true, true);
  actor.setSize(0.2f);
  EXPECT_TRUE(actor.hidden());
  const glm::mat4 m = actor.getModel();
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(m[k / 4][k % 4]));
  EXPECT_TRUE(std::isfinite(actor.getEyeDistance(glm::mat4(1.0f))));
}

TEST_F(DropMapCouplingTest, ReleasingTheMapEmptiesTheView) {
  map->setLayout(L::LAYOUT_3CHAIN);
  field->resort_actors();
  EXPECT_FALSE(field->getActors().empty());
  map.reset();
  field->resort_actors();
  EXPECT_TRUE(field->getActors().empty());
}

}  // namespace
