#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "GLTestContext.h"
#include "render/ABitmap.h"
#include "render/ATriangles.h"

namespace {

BasicVertex vertexAt(float x, float y, glm::vec4 colour = glm::vec4(1.0f), glm::vec2 st = glm::vec2(0.0f)) {
  return BasicVertex({x, y, 0}, colour, {0, 0, 1}, st);
}

std::vector<uint16_t> indices(ATriangles& mesh) { return mesh.buffers()[1]->as<IndexBuffer16>().indices(); }
std::vector<BasicVertex>& vertices(ATriangles& mesh) { return mesh.buffers()[0]->as<BasicVertices>().vertices(); }

// A unit square centred at the origin, counter-clockwise.
void addSquare(ATriangles& mesh, float half, glm::vec4 colour = glm::vec4(1.0f)) {
  mesh.addQuad(vertexAt(-half, -half, colour, {0, 0}), vertexAt(half, -half, colour, {1, 0}),
               vertexAt(half, half, colour, {1, 1}), vertexAt(-half, half, colour, {0, 1}));
}

TEST(ATrianglesTest, QuadsShareTwoVerticesAndTrianglesShareNothing) {
  ATriangles quad;
  addSquare(quad, 1);
  EXPECT_EQ(vertices(quad).size(), 4u);
  EXPECT_EQ(indices(quad), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
  ATriangles pair;
  pair.addTriangle(vertexAt(0, 0), vertexAt(1, 0), vertexAt(0, 1));
  pair.addTriangle(vertexAt(0, 0), vertexAt(1, 0), vertexAt(0, 1));
  EXPECT_EQ(vertices(pair).size(), 6u);
  EXPECT_EQ(indices(pair), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(pair.params().size(), 2u);
  EXPECT_STREQ(pair.params()[0]->name(), "MVPMatrix");
  EXPECT_STREQ(pair.params()[1]->name(), "normalMatrix");
}

TEST(ATrianglesTest, SetColorRecoloursStoredVerticesOnly) {
  ATriangles empty;
  empty.setColor(glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(empty.buffers().empty());
  ATriangles mesh;
  mesh.addTriangle(vertexAt(0, 0, {0, 1, 0, 1}), vertexAt(1, 0, {0, 0, 1, 1}), vertexAt(0, 1));
  mesh.setColor(glm::vec4(1, 0, 0, 1));
  for (auto const& v : vertices(mesh)) EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
}

TEST(ATrianglesTest, SetBitmapAddsOrReplacesTheTextureParameter) {
  ATriangles mesh;
  mesh.setBitmap(nullptr);
  ASSERT_EQ(mesh.params().size(), 3u);
  auto first = mesh.params()[2];
  EXPECT_STREQ(first->name(), "tex");
  EXPECT_EQ(first->type(), static_cast<GLenum>(GL_SAMPLER_2D));
  mesh.setBitmap(nullptr);
  EXPECT_EQ(mesh.params().size(), 3u);
  EXPECT_NE(mesh.params()[2], first);

  ATrianglesStatic label(glm::vec3(1, 2, 3));
  ASSERT_EQ(label.params().size(), 2u);
  EXPECT_FALSE(label.params()[1]);
  EXPECT_EQ(label.getModel(), glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)));
  label.setBitmap(nullptr);
  EXPECT_EQ(label.params().size(), 3u);
  EXPECT_STREQ(label.type_name(), "ATrianglesStatic");
  EXPECT_TRUE(label.is_instance<ATriangles>());
}

TEST(ATrianglesTest, DrawsLitVertexColoursAndKeepsThemAfterSetUp) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(32, 32);
  ATriangles mesh;
  addSquare(mesh, 0.5f, glm::vec4(0, 0, 1, 1));
  mesh.initGL();
  ASSERT_TRUE(mesh.inited());
  mesh.setColor(glm::vec4(1, 0, 0, 1));  // too late: uploaded already
  mesh.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  target.read();
  const auto centre = target.at(16, 16);
  EXPECT_EQ(centre.b, 255) << "normal toward the eye: full light";
  EXPECT_EQ(centre.r, 0);
  EXPECT_EQ(target.at(2, 2).b, 0);
  EXPECT_NEAR(target.litCount(), 16 * 16, 34);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATrianglesTest, TextureMultipliesTheVertexColourAndSurvivesClear) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(32, 32);
  const unsigned char yellow[4] = {255, 255, 0, 255};
  auto bitmap = std::make_shared<ABitmap>(yellow, 1, 1);
  ATriangles mesh;
  addSquare(mesh, 0.5f);
  mesh.setBitmap(bitmap);
  mesh.initGL();
  mesh.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  target.read();
  auto centre = target.at(16, 16);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 255);
  EXPECT_EQ(centre.b, 0);

  // Rebuilt geometry, same texture.
  mesh.clear();
  EXPECT_FALSE(mesh.inited());
  EXPECT_EQ(mesh.params().size(), 3u);
  addSquare(mesh, 0.25f, glm::vec4(1, 0, 1, 1));
  mesh.initGL();
  target.clear();
  mesh.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  target.read();
  centre = target.at(16, 16);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.b, 0);
  EXPECT_NEAR(target.litCount(), 8 * 8, 20);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATrianglesTest, StaticMeshFacesTheScreenAtItsAnchor) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(8, 8);
  ATrianglesStatic label(glm::vec3(1, 2, 3));
  addSquare(label, 0.1f);
  label.initGL();
  ASSERT_TRUE(label.inited());
  for (float angle : {0.0f, 0.7f, 2.0f, -2.5f}) {
    const glm::mat4 view =
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -5)), angle, glm::normalize(glm::vec3(1, 2, 0.5f)));
    label.paintGL(view, glm::mat3(view));
    const glm::mat4 drawn = std::static_pointer_cast<ShaderParamMat4>(label.params()[0])->value(0);
    const glm::vec4 anchorEye = view * glm::vec4(1, 2, 3, 1);
    const glm::vec4 right = drawn * glm::vec4(1, 0, 0, 1);
    const glm::vec4 up = drawn * glm::vec4(0, 1, 0, 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(right[i], anchorEye[i] + (i == 0 ? 1.0f : 0.0f), 1e-4f) << angle;
      EXPECT_NEAR(up[i], anchorEye[i] + (i == 1 ? 1.0f : 0.0f), 1e-4f) << angle;
    }
  }
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATrianglesTest, EmptyMeshDrawsNothingAndOverfullMeshDropsTheExcess) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(8, 8);
  ATriangles empty;
  empty.initGL();
  empty.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  EXPECT_FALSE(empty.inited());
  target.read();
  EXPECT_EQ(target.litCount(), 0);

  ATriangles full;
  for (int i = 0; i < 16384; ++i) addSquare(full, 0.0f);
  EXPECT_EQ(full.vertexCount(), 65536u);
  gltest::LogCapture log;
  addSquare(full, 0.0f);
  full.addTriangle(vertexAt(0, 0), vertexAt(0, 0), vertexAt(0, 0));
  EXPECT_EQ(gltest::CountOf(log.Text(), "vertices, geometry dropped"), 1);
  EXPECT_EQ(full.vertexCount(), 65536u);
  EXPECT_EQ(full.indexCount(), 6u * 16384u);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
