// Magnetization arrows: placed exactly as AArrow::createModel places an arrow, the
// red one for the real and the yellow one for the imaginary rank-1 parts.
#include <cmath>

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include "render/AArrow.h"
#include "render/DropMapRuRUBlochArrows.h"

namespace {

constexpr float kY1 = 0.48860252f;
constexpr float kArrow = kY1 * BlochArrows::kReach;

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

// A rank-1 droplet of real coefficients v is a lobe reaching kY1·|v| along v, a
// sphere of that diameter through the droplet's centre. The arrow's head must stand
// wholly outside it, or a z state's arrowhead hides in its own red lobe.
TEST(DropMapBlochArrowsTest, ArrowheadStandsOutsideTheLobe) {
  const glm::vec3 at(0.5f, -1.0f, 2.0f);
  for (const glm::vec3 v : {glm::vec3(0, 0, 2.7f), glm::vec3(1.3f, 0, 0), glm::vec3(-0.4f, 0.9f, -1.1f)}) {
    BlochArrows arrows({1}, at);
    arrows.setCoeff(3, v.x, 0.0);
    arrows.setCoeff(1, v.y, 0.0);
    arrows.setCoeff(2, v.z, 0.0);
    const glm::mat4 model = arrows.reArrow()->getModel();
    const float lobe = kY1 * glm::length(v);
    const glm::vec3 lobeCentre = at + glm::normalize(v) * (lobe / 2.0f);
    // The head: a cone from 0.75 of the arrow to its tip, of base radius 0.11.
    const glm::vec3 tip(model * glm::vec4(0, 0, 1, 1));
    const glm::vec3 baseCentre(model * glm::vec4(0, 0, 0.75f, 1));
    const glm::vec3 baseRim(model * glm::vec4(0.11f, 0, 0.75f, 1));
    SCOPED_TRACE(::testing::Message() << v.x << "," << v.y << "," << v.z);
    EXPECT_GT(glm::distance(tip, at), lobe);
    EXPECT_GE(glm::distance(baseCentre, lobeCentre), lobe / 2.0f - 1e-5f);
    EXPECT_GE(glm::distance(baseRim, lobeCentre), lobe / 2.0f - 1e-5f);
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
