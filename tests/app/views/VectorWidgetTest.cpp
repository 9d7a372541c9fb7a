// Vector bars: magnitude as height, phase as colour, one rectangle per pixel
// column at most, all standing on the baseline.
#include "app/views/VectorWidget.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/PhaseColor.h"
#include "testing/tb_test_support.h"

namespace {

using cd = std::complex<double>;

class VectorWidgetTest : public ::testing::Test {
 protected:
  VectorWidgetTest() { widget.SetRect(tb::TBRect(0, 0, 100, 50)); }

  // The fills after the baseline.
  std::vector<tbtest::DrawCall> Bars(const Eigen::VectorXcd& v) {
    widget.SetVector(v);
    env.RunFrame(widget, 100, 50);
    std::vector<tbtest::DrawCall> fills;
    for (const auto& call : env.renderer.calls)
      if (call.what == "fill") fills.push_back(call);
    EXPECT_FALSE(fills.empty());
    if (!fills.empty()) {
      EXPECT_EQ(fills.front().rect, tb::TBRect(0, 48, 100, 2));
      fills.erase(fills.begin());
    }
    return fills;
  }

  tbtest::ToolkitEnvironment env;
  VectorWidget widget;
};

tb::TBColor Phase(double phase) { return tb::TBColor::FromPacked(getPhaseColor(phase, 1.0)); }

TEST_F(VectorWidgetTest, AnEmptyVectorPaintsOnlyTheBaseline) { EXPECT_TRUE(Bars(Eigen::VectorXcd()).empty()); }

TEST_F(VectorWidgetTest, UnitSamplesFillTheHeightInTheirPhaseColour) {
  Eigen::VectorXcd v(4);
  v << 1, cd(0, 1), -1, cd(0, -0.5);
  const auto bars = Bars(v);
  ASSERT_EQ(bars.size(), 4u);
  const double phases[] = {0, M_PI / 2, M_PI, -M_PI / 2};
  const int heights[] = {50, 50, 50, 25};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bars[i].rect, tb::TBRect(int(i) * 25, 48 - heights[i], 25, heights[i])) << i;
    EXPECT_EQ(bars[i].color, Phase(phases[i])) << i;
  }
}

TEST_F(VectorWidgetTest, SamplesOfOnePixelColumnMergeIntoTheirMean) {
  // 300 samples over 100 pixels: three per column.
  Eigen::VectorXcd v(300);
  for (int i = 0; i < 300; ++i) v(i) = i % 3 == 0 ? cd(0.9, 0) : cd(0, 0.3);
  const auto bars = Bars(v);
  ASSERT_EQ(bars.size(), 100u);
  const tb::TBColor red = Phase(0), yellow = Phase(M_PI / 2);
  const tb::TBColor mean((red.r + 2 * yellow.r) / 3, (red.g + 2 * yellow.g) / 3, (red.b + 2 * yellow.b) / 3, 255);
  const int height = int(std::ceil((0.9 + 0.3 + 0.3) / 3 * 50));
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].rect, tb::TBRect(int(i), 48 - height, 1, height)) << i;
    EXPECT_EQ(bars[i].color, mean) << i;
  }
}

TEST_F(VectorWidgetTest, ZeroMagnitudesPaintNothing) {
  Eigen::VectorXcd v = Eigen::VectorXcd::Zero(10);
  v(3) = cd(0.02, 0);
  const auto bars = Bars(v);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].rect, tb::TBRect(30, 47, 10, 1));
}

}  // namespace
