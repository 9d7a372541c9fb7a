#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/shell/tb2glm.h"

TEST(tb2glm, EveryByteSurvivesTheRoundTripThroughAVector) {
  for (int c = 0; c < 256; ++c) {
    const tb::TBColor original(c, 255 - c, c / 2, c);
    const glm::vec4 v = tb2glm(original);
    EXPECT_EQ(tb::TBColor(tb2glm(v)), original) << c;
  }
}

TEST(tb2glm, ComponentsAreTruncatedAndKeepTheirLowByte) {
  struct Case {
    float component;
    int byte;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case& c : {Case{0.5f, 127}, Case{1.5f, 126}, Case{-0.1f, 231}, Case{1.0f, 255}, Case{0.0f, 0},
                        Case{1000.0f, 24} /* 255000 */, Case{inf, 0}, Case{std::nanf(""), 0}}) {
    const tb::TBColor color = tb2glm(glm::vec4(c.component, 0, 0, 1));
    EXPECT_EQ(int(color.r), c.byte) << c.component;
    EXPECT_EQ(int(color.a), 255);
  }
}

TEST(tb2glm, ThreeComponentVectorsAreOpaque) {
  const glm::vec3 v = tb2glm(tb::TBColor(51, 102, 204, 7));
  EXPECT_FLOAT_EQ(v.b, 0.8f);
  EXPECT_EQ(tb::TBColor(tb2glm(glm::vec3(0.2f, 0.4f, 0.8f))), tb::TBColor(51, 102, 204, 255));
}
