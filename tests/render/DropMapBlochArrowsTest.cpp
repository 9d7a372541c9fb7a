// Magnetization arrows: placed exactly as AArrow::createModel places an arrow, the
// red one for the real and the yellow one for the imaginary rank-1 parts.
#include <cmath>

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include "render/AArrow.h"
#include "render/DropMapRuRUBlochArrows.h"

namespace {

constexpr float kY1 = 0.48860252f;
constexpr float kArrow = kY1;

void expectSameModel(glm::mat4 const& a, glm::mat4 const& b) {
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(a[k / 4][k % 4], b[k / 4][k % 4], 2e-6f) << k;
}

TEST(DropMapBlochArrowsTest, ArrowsMatchCreateModelForEveryDirection) {
  const glm::vec3 at(1.0f, -2.0f, 0.5f);
  // (x, y, z) as lm 3, 1, 2; real and imaginary parts.
  const glm::vec3 vectors[] = {
      {1, 0, 0}, {0, 1, 0},       {0, 0, 1}, {0, 0, -2}, {-1, 0, 0}, {0.3f, -0.4f, 0.5f}, {-0.2f, -0.7f, -0.1f},
      {0, 0, 0}, {2.5f, 0, 1e-4f}};
  BlochArrows arrows({1}, at);
  for (glm::vec3 const& v : vectors) {
    arrows.setCoeff(3, v.x, -v.z);
    arrows.setCoeff(1, v.y, v.x);
    arrows.setCoeff(2, v.z, v.y);
    AArrow reference(16), imaginary(16);
    reference.createModel(at, v * kArrow);
    imaginary.createModel(at, glm::vec3(-v.z, v.x, v.y) * kArrow);
    SCOPED_TRACE(::testing::Message() << v.x << "," << v.y << "," << v.z);
    expectSameModel(arrows.reArrow()->getModel(), reference.getModel());
    expectSameModel(arrows.imArrow()->getModel(), imaginary.getModel());
    EXPECT_EQ(arrows.reArrow()->hidden(), reference.hidden());
    EXPECT_EQ(arrows.imArrow()->hidden(), imaginary.hidden());
  }
}

// A rank-1 droplet of real coefficients v is a lobe reaching kY1·|v| along v: the
// red arrow's tip lies exactly at the lobe's end.
TEST(DropMapBlochArrowsTest, ArrowTipLiesAtTheLobesEnd) {
  const glm::vec3 at(0.5f, -1.0f, 2.0f);
  for (const glm::vec3 v : {glm::vec3(0, 0, 2.7f), glm::vec3(1.3f, 0, 0), glm::vec3(-0.4f, 0.9f, -1.1f)}) {
    BlochArrows arrows({1}, at);
    arrows.setCoeff(3, v.x, 0.0);
    arrows.setCoeff(1, v.y, 0.0);
    arrows.setCoeff(2, v.z, 0.0);
    const glm::vec3 tip(arrows.reArrow()->getModel() * glm::vec4(0, 0, 1, 1));
    const glm::vec3 lobeEnd = at + v * 0.48860252f;
    SCOPED_TRACE(::testing::Message() << v.x << "," << v.y << "," << v.z);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(tip[c], lobeEnd[c], 2e-6f) << c;
  }
}

TEST(DropMapBlochArrowsTest, RanksOtherThanOneAreRefusedAsTheDropletsRefuseThem) {
  BlochArrows arrows({1}, glm::vec3(0.0f));
  EXPECT_THROW(arrows.setCoeff(16, 1.0, 0.0), std::out_of_range);
  EXPECT_THROW(arrows.setCoeff(-1, 1.0, 0.0), std::out_of_range);
  // Unit arrows along +x until the first coefficient.
  const glm::vec4 tip = arrows.reArrow()->getModel() * glm::vec4(0, 0, 1, 0);
  EXPECT_NEAR(tip.x, 1.0f, 1e-6f);
}

}  // namespace
