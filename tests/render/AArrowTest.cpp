#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "GLTestContext.h"
#include "GlmExpect.h"
#include "render/AArrow.h"

namespace {

const glm::vec4 kRed(1, 0, 0, 1);

std::vector<ArrowVertex>& vertices(AArrow& arrow) { return arrow.buffers()[0]->as<ArrowVertices>().vertices(); }

glm::vec3 apply(glm::mat4 const& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// Signed volume by the divergence theorem: positive and equal to the solid's volume
// only when every triangle winds counter-clockwise seen from outside.
double signedVolume(std::vector<ArrowVertex> const& v) {
  double volume = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3)
    volume +=
        glm::dot(glm::dvec3(v[i].position), glm::cross(glm::dvec3(v[i + 1].position), glm::dvec3(v[i + 2].position)));
  return volume / 6.0;
}

double prismVolume(int facets, double radius, double length) {
  return facets / 2.0 * radius * radius * std::sin(2 * M_PI / facets) * length;
}

TEST(AArrowTest, AxisArrowGeometry) {
  AArrow arrow(15, glm::vec3(0), glm::vec3(2, 0, 0), 0.75f, 0.1f, 0.04f, kRed);
  auto& v = vertices(arrow);
  ASSERT_EQ(v.size(), 225u);
  EXPECT_EQ(arrow.buffers()[0]->stride(), 20);
  float zmin = 1e9f, zmax = -1e9f;
  for (auto const& p : v) {
    zmin = std::min(zmin, p.position.z);
    zmax = std::max(zmax, p.position.z);
  }
  EXPECT_FLOAT_EQ(zmin, 0.0f);
  EXPECT_FLOAT_EQ(zmax, 2.0f);
  // Shaft wall 90, shaft base disc 45, cone 45, head base disc 45.
  for (size_t i = 0; i < 90; ++i) EXPECT_EQ(v[i].arrAtt, glm::vec2(1600, 1));
  for (size_t i = 90; i < 135; ++i) EXPECT_EQ(v[i].arrAtt, glm::vec2(-1, 0));
  for (size_t i = 135; i < 180; ++i) {
    EXPECT_NEAR(v[i].arrAtt.x, 5.0f, 1e-5f);
    EXPECT_EQ(v[i].arrAtt.y, 1.0f);
  }
  for (size_t i = 180; i < 225; ++i) EXPECT_EQ(v[i].arrAtt, glm::vec2(-1, 0));
  EXPECT_FLOAT_EQ(v[90].position.z, 0.0f);
  EXPECT_FLOAT_EQ(v[135].position.z, 2.0f) << "the cone starts at its tip";
  EXPECT_FLOAT_EQ(v[136].position.z, 1.5f);
  expectVec(apply(arrow.getModel(), {0, 0, 2}), {2, 0, 0});
  EXPECT_EQ(arrow.getDefaultModel(), arrow.getModel());
  EXPECT_GT(signedVolume(v), 0.0);
  EXPECT_STREQ(arrow.type_name(), "AArrow");
}

TEST(AArrowTest, CappedCylinderBetweenTwoPoints) {
  AArrow cylinder(10);
  cylinder.addCylinder(glm::vec3(1, 2, 3), glm::vec3(1, 2, 5), 1.0f, glm::vec4(1.0f), true, true);
  auto& v = vertices(cylinder);
  ASSERT_EQ(v.size(), 120u);
  for (size_t i = 0; i < 60; ++i) EXPECT_EQ(v[i].arrAtt, glm::vec2(1600, 1));
  for (size_t i = 60; i < 90; ++i) {
    EXPECT_EQ(v[i].arrAtt, glm::vec2(-1, 0));
    EXPECT_FLOAT_EQ(v[i].position.z, 0.0f);
  }
  for (size_t i = 90; i < 120; ++i) EXPECT_FLOAT_EQ(v[i].position.z, 2.0f);
  const glm::mat4 translation = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(cylinder.getModel()[c][r], translation[c][r], 1e-6f);
  EXPECT_NEAR(signedVolume(v), prismVolume(10, 1.0, 2.0), 1e-4);

  AArrow open(7), closed(7);
  open.addCylinder(1.0f, 0.5f, false, false);
  closed.addCylinder(1.0f, 0.5f, true, true);
  EXPECT_EQ(vertices(open).size(), 42u);
  EXPECT_EQ(vertices(closed).size(), 84u);
  EXPECT_NEAR(signedVolume(vertices(closed)), prismVolume(7, 0.5, 1.0), 1e-5);
}

TEST(AArrowTest, CreateModelTurnsAndScalesTheLocalAxis) {
  AArrow arrow(8, glm::vec3(0), glm::vec3(0, 0, 1), 0.75f, 0.1f, 0.04f, kRed);
  const glm::vec3 base(1, 1, 1);
  arrow.createModel(base, glm::vec3(0, 0, -2));
  expectVec(apply(arrow.getModel(), {0, 0, 1}), base + glm::vec3(0, 0, -2));
  EXPECT_NEAR(glm::length(apply(arrow.getModel(), {1, 0, 0}) - base), 2.0f, 1e-5f);
  arrow.createModel(base, glm::vec3(0, 3, 0));
  expectVec(apply(arrow.getModel(), {0, 0, 1}), base + glm::vec3(0, 3, 0));
  arrow.createModel(base, glm::vec3(1, -2, 2));
  expectVec(apply(arrow.getModel(), {0, 0, 1}), base + glm::vec3(1, -2, 2));
  arrow.setSize(1.0f);
  EXPECT_EQ(arrow.getModel(), arrow.getDefaultModel()) << "back to the default placement";
}

TEST(AArrowTest, SetSizeThickensWithoutStretching) {
  AArrow cylinder(10);
  const glm::vec3 p(1, 0, 0), q(1, 4, 3);
  cylinder.addCylinder(p, q, 1.0f, glm::vec4(1.0f), true, true);
  cylinder.setSize(0.05f);
  const glm::mat4 m = cylinder.getModel();
  expectVec(apply(m, {0, 0, 5}), q, 1e-4f);
  expectVec(apply(m, {0, 0, 0}), p);
  EXPECT_NEAR(glm::length(apply(m, {1, 0, 0}) - p), 0.05f, 1e-6f);
  EXPECT_NEAR(glm::length(apply(m, {0, 1, 0}) - p), 0.05f, 1e-6f);
}

TEST(AArrowTest, ColourAlphaIsNotOpacity) {
  AArrow arrow(4);
  arrow.setColor(glm::vec4(1, 0, 0, 0.5f));
  EXPECT_FLOAT_EQ(arrow.getAlpha(), 0.5f);
  EXPECT_FALSE(arrow.isTransparent());
  arrow.setAlpha(0.5f);
  EXPECT_TRUE(arrow.isTransparent());
}

TEST(AArrowTest, ZeroOrNonFiniteVectorHidesTheArrowWithAFiniteModel) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(32, 32);
  AArrow arrow(16, glm::vec3(0), glm::vec3(1, 0, 0), 0.75f, 0.11f, 0.04f, kRed);
  arrow.initGL();
  ASSERT_TRUE(arrow.inited());
  for (glm::vec3 v : {glm::vec3(0.0f), glm::vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0)}) {
    arrow.createModel(glm::vec3(0.1f, 0.2f, 0.3f), v);
    EXPECT_TRUE(arrow.hidden());
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(arrow.getModel()[c][r]));
    target.clear();
    arrow.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
    target.read();
    EXPECT_EQ(target.litCount(), 0);
  }
  arrow.createModel(glm::vec3(-0.5f, 0, 0), glm::vec3(1, 0, 0));
  EXPECT_FALSE(arrow.hidden());
  arrow.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  target.read();
  EXPECT_GT(target.litCount(), 0);

  // Built with a zero vector: hidden from the start, and setSize cannot revive it.
  AArrow none(16, glm::vec3(0), glm::vec3(0), 0.75f, 0.11f, 0.04f, kRed);
  EXPECT_TRUE(none.hidden());
  none.setSize(2.0f);
  EXPECT_TRUE(none.hidden());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AArrowTest, NoFacetsDrawNothing) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(16, 16);
  AArrow flat(0, glm::vec3(0), glm::vec3(1, 0, 0), 0.75f, 0.1f, 0.04f, kRed);
  EXPECT_EQ(flat.vertexCount(), 0u);
  flat.initGL();
  flat.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  target.read();
  EXPECT_EQ(target.litCount(), 0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(AArrowTest, DrawsAClosedSolidInItsColourFromEverySide) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(64, 64);
  glEnable(GL_CULL_FACE);
  AArrow arrow(15, glm::vec3(-0.8f, 0, 0), glm::vec3(1.6f, 0, 0), 0.75f, 0.3f, 0.12f, kRed);
  arrow.initGL();
  ASSERT_EQ(arrow.params().size(), 3u);
  const glm::mat4 projection = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -5.0f, 5.0f);
  for (glm::vec3 axis : {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)}) {
    for (float angle : {0.0f, 1.3f, 3.0f, 4.4f}) {
      const glm::mat4 view = glm::rotate(glm::mat4(1.0f), angle, axis);
      target.clear();
      arrow.paintGL(projection * view, glm::mat3(view));
      target.read();
      // Culling removes back faces only: the solid is never see-through.
      int red = 0, other = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const auto p = target.at(x, y);
          if (!(p.r || p.g || p.b)) continue;
          (p.r > p.g && p.r > p.b) ? ++red : ++other;
        }
      EXPECT_GT(red, 0) << angle;
      EXPECT_EQ(other, 0) << "shading keeps the hue";
    }
  }
  // Side view: the head is wider than the shaft.
  target.clear();
  arrow.paintGL(projection, glm::mat3(1.0f));
  target.read();
  auto column = [&](int x) {
    int lit = 0;
    for (int y = 0; y < 64; ++y) lit += target.at(x, y).r > 0;
    return lit;
  };
  EXPECT_GT(column(50), column(20));
  glDisable(GL_CULL_FACE);
  arrow.cleanupGL();
  arrow.initGL();
  EXPECT_EQ(arrow.params().size(), 3u) << "a second set-up reuses its parameters";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
