#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "GLTestContext.h"
#include "GlmExpect.h"
#include "render/ASpline.h"

namespace {

const std::vector<glm::vec3> kArc{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};

TEST(ASplineTest, NaturalSplineCoefficients) {
  const Spline<float, glm::vec3> s({0.0f, 1.0f, 2.0f}, kArc);
  ASSERT_EQ(s.elements().size(), 2u);
  const auto& e0 = s.elements()[0];
  const auto& e1 = s.elements()[1];
  EXPECT_EQ(e0.x, 0.0f);
  EXPECT_EQ(e1.x, 1.0f);
  // x: (0, 0, 1, 0, 0) and (1, 1, 1, 0, 0); y: (0, 0, 1.5, 0, -0.5) and (1, 1, 0, -1.5, 0.5).
  expectVec(e0.a, {0, 0, 0});
  expectVec(e0.b, {1, 1.5f, 0});
  expectVec(e0.c, {0, 0, 0});
  expectVec(e0.d, {0, -0.5f, 0});
  expectVec(e1.a, {1, 1, 0});
  expectVec(e1.b, {1, 0, 0});
  expectVec(e1.c, {0, -1.5f, 0});
  expectVec(e1.d, {0, 0.5f, 0});
}

TEST(ASplineTest, CurveValuesInsideAndBeyondTheKnots) {
  struct Case {
    float t;
    glm::vec3 value;
  } cases[] = {{0.5f, {0.5f, 0.6875f, 0}}, {1.0f, {1, 1, 0}}, {1.5f, {1.5f, 0.6875f, 0}}, {-1.0f, {-1, -1, 0}},
               {3.0f, {3, -1, 0}},         {0.0f, {0, 0, 0}}, {2.0f, {2, 0, 0}}};
  for (const Case& c : cases) expectVec(spline(kArc, c.t), c.value);
}

TEST(ASplineTest, RefusedSplinesLogAndGiveZero) {
  gltest::LogCapture log;
  const Spline<float, glm::vec3> two({0.0f, 1.0f}, {{1, 1, 1}, {2, 2, 2}});
  const Spline<float, glm::vec3> mismatch({0.0f, 1.0f, 2.0f}, {{1, 1, 1}, {2, 2, 2}});
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, "Must have at least three points for interpolation"), 1) << text;
  EXPECT_EQ(gltest::CountOf(text, "X and Y must be the same size"), 1) << text;
  for (float t : {-1.0f, 0.0f, 0.5f, 7.0f}) {
    EXPECT_EQ(two(t), glm::vec3(0.0f));
    EXPECT_EQ(mismatch(t), glm::vec3(0.0f));
  }
}

TEST(ASplineTest, FacetCountFollowsTheRadius) {
  struct Case {
    double radius;
    int facets, expected;
  } cases[] = {{0.1f, -1, 12}, {0.05, -1, 12}, {0.15, -1, 18}, {0.2, -1, 25}, {0.2, 7, 7}, {5.0, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(ASpline::facetsFor(c.radius, c.facets), c.expected) << c.radius;
}

TEST(ASplineTest, ChainTubeHasBandsAndTwoCaps) {
  ASpline tube(kArc);
  EXPECT_EQ(tube.vertexCount(), 1992u);
  EXPECT_EQ(tube.indexCount(), 2952u);
  EXPECT_FALSE(tube.inited());
  EXPECT_STREQ(tube.type_name(), "ASpline");
  const auto& v = tube.buffers()[0]->as<BasicVertices>().vertices();
  // The start cap's centre is red and faces back along the tangent at t = 0.
  EXPECT_EQ(v[0].color, glm::vec4(1, 0, 0, 1));
  expectVec(v[0].normal, -glm::normalize(glm::vec3(1, 1.5f, 0)), 2e-2f);
  EXPECT_EQ(v[1].color, glm::vec4(1.0f));
  expectVec(v[0].position, {0, 0, 0});
  // The end cap's centre sits on the last point.
  expectVec(v[v.size() - 3].position, kArc.back(), 1e-4f);
}

TEST(ASplineTest, RingsInAPlaneHaveExactlyTheRadius) {
  const double radius = 0.25;
  ASpline tube(kArc, 4, radius, 8);
  const auto& v = tube.buffers()[0]->as<BasicVertices>().vertices();
  const size_t capVertices = 3 * 8;
  const size_t bands = 2 * 4;
  for (size_t k = 0; k < bands; ++k) {
    const glm::vec3 start = spline(kArc, static_cast<float>(k) / 4.0f);
    const glm::vec3 end = spline(kArc, static_cast<float>(k + 1) / 4.0f);
    for (size_t i = 0; i < 8; ++i) {
      const size_t q = capVertices + (k * 8 + i) * 4;
      EXPECT_NEAR(glm::distance(v[q].position, start), radius, 1e-5);
      EXPECT_NEAR(glm::distance(v[q + 1].position, start), radius, 1e-5);
      EXPECT_NEAR(glm::distance(v[q + 2].position, end), radius, 1e-5);
      EXPECT_NEAR(glm::distance(v[q + 3].position, end), radius, 1e-5);
      EXPECT_NEAR(glm::length(v[q].normal), 1.0f, 1e-5f);
    }
  }
}

TEST(ASplineTest, ClosedOrThinTubesHaveNoCaps) {
  const std::vector<glm::vec3> loop{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0.0005f, 0}};
  ASpline closed(loop, 2, 0.1f, 6);
  EXPECT_EQ(closed.vertexCount(), 4u * 6u * 3u * 2u);
  ASpline thin(kArc, 2, 0.001, 6);
  EXPECT_EQ(thin.vertexCount(), 4u * 6u * 2u * 2u);
  ASpline empty(std::vector<glm::vec3>{});
  EXPECT_EQ(empty.vertexCount(), 0u);
  gltest::LogCapture log;
  ASpline two({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(two.vertexCount(), 0u);
}

TEST(ASplineTest, SetSizeRebuildsOnlyForANewRadius) {
  QV_REQUIRE_GL();
  ASpline tube(kArc);
  tube.initGL();
  ASSERT_TRUE(tube.inited());
  tube.setColor(glm::vec4(0, 0, 1, 1));
  tube.setSize(0.1f);
  EXPECT_TRUE(tube.inited()) << "same radius: nothing rebuilt";
  tube.setModel(glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)));
  tube.setSize(0.2f);
  EXPECT_FALSE(tube.inited());
  EXPECT_DOUBLE_EQ(tube.radius(), static_cast<double>(0.2f));
  EXPECT_EQ(tube.vertexCount(), static_cast<uint32_t>(4 * 25 * 40 + 2 * 3 * 25));
  EXPECT_EQ(tube.getModel(), glm::mat4(1.0f));
  const auto& v = tube.buffers()[0]->as<BasicVertices>().vertices();
  EXPECT_EQ(v[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(v[1].color, glm::vec4(1.0f));
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ASplineTest, TubeDrawsAlongItsCurve) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(64, 64);
  glEnable(GL_CULL_FACE);
  ASpline tube(kArc);
  tube.setColor(glm::vec4(0, 1, 0, 1));
  tube.initGL();
  const glm::mat4 mvp =
      glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(0.8f, 0.8f, 0.1f)), glm::vec3(-1, -0.5f, 0));
  tube.paintGL(mvp, glm::mat3(1.0f));
  glDisable(GL_CULL_FACE);
  target.read();
  const auto b = target.litBounds();
  EXPECT_NEAR(b[0], 6, 3);
  EXPECT_NEAR(b[2], 57, 3);
  // The arc's top at (1, 1) maps to y = 0.4 in clip space, 44.8 in pixels.
  EXPECT_NEAR(b[3], 46, 3);
  const auto top = target.at(32, 43);
  EXPECT_GT(top.g, 100);
  EXPECT_EQ(top.r, 0);
  EXPECT_EQ(target.at(32, 20).g, 0) << "nothing below the arc's middle";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
