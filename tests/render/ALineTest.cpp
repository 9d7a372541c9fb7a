#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "GLTestContext.h"
#include "render/ALine.h"
#include "tb/tb_system.h"

namespace {

BasicVertex at(float x, float y, glm::vec4 colour = glm::vec4(1.0f)) {
  return BasicVertex({x, y, 0}, colour, {1, 1, 1}, {0, 0});
}

std::vector<uint16_t> indices(ALine& line) { return line.buffers()[1]->as<IndexBuffer16>().indices(); }

void expectThrowsTooFew(std::function<void()> action) {
  try {
    action();
    FAIL() << "expected a throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ALine needs at least two vertices");
  }
}

TEST(ALineTest, VerticesGetTheirOwnIndices) {
  ALine line({at(0, 0), at(1, 0)});
  EXPECT_EQ(line.buffers()[0]->bufferCount(), 2u);
  EXPECT_EQ(indices(line), (std::vector<uint16_t>{0, 1}));
  expectThrowsTooFew([&] { line.addVertices({at(2, 0)}); });
  EXPECT_EQ(line.buffers()[0]->bufferCount(), 2u);
  line.addVertex(at(2, 0));
  EXPECT_EQ(indices(line), (std::vector<uint16_t>{0, 1, 2}));
  expectThrowsTooFew([] { ALine({at(0, 0)}); });
  expectThrowsTooFew([] { ALine(std::vector<BasicVertex>{}); });
  EXPECT_STREQ(line.type_name(), "ALine");
  EXPECT_TRUE(line.is_instance<Actor>());
}

TEST(ALineTest, SegmentsPairConsecutiveVertices) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(64, 64);
  // Four vertices: two segments at rows y = -0.5 and y = +0.5, nothing joining them.
  ALine pairs({at(-0.5f, -0.5f), at(0.5f, -0.5f), at(-0.5f, 0.5f), at(0.5f, 0.5f)});
  pairs.initGL();
  ASSERT_TRUE(pairs.inited());
  pairs.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  target.read();
  const auto bounds = target.litBounds();
  EXPECT_NEAR(bounds[0], 16, 1);
  EXPECT_NEAR(bounds[2], 47, 1);
  EXPECT_NEAR(bounds[1], 16, 1);
  EXPECT_NEAR(bounds[3], 48, 1);
  for (int y = 20; y < 44; ++y) EXPECT_EQ(target.at(32, y).r, 0) << "no segment from vertex 1 to 2, row " << y;
  EXPECT_NEAR(target.litCount(), 2 * 32, 4);

  // Three vertices draw only the first segment, in the vertices' colour.
  target.clear();
  ALine odd({at(-0.5f, 0, {0, 1, 0, 1}), at(0.5f, 0, {0, 1, 0, 1}), at(0.9f, 0.9f)});
  odd.initGL();
  odd.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  target.read();
  EXPECT_NEAR(target.litCount(), 32, 2);
  const auto b = target.litBounds();
  const auto mid = target.at((b[0] + b[2]) / 2, b[1]);
  EXPECT_EQ(mid.g, 255);
  EXPECT_EQ(mid.r, 0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ALineTest, PaintSetsMvpTimesModelAndInitKeepsOneParameter) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(16, 16);
  ALine line({at(0, 0), at(1, 0)});
  line.setColor(glm::vec4(1, 0, 0, 1));  // a line keeps its vertex colours
  EXPECT_EQ(line.buffers()[0]->as<BasicVertices>().vertices()[0].color, glm::vec4(1.0f));
  const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, 0.2f, 0.3f));
  line.setModel(model);
  line.initGL();
  ASSERT_EQ(line.params().size(), 1u);
  EXPECT_STREQ(line.params()[0]->name(), "MVPMatrix");
  const glm::mat4 mvp = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  line.paintGL(mvp, glm::mat3(1.0f));
  EXPECT_EQ(std::static_pointer_cast<ShaderParamMat4>(line.params()[0])->value(0), mvp * model);
  line.cleanupGL();
  EXPECT_FALSE(line.inited());
  line.initGL();
  EXPECT_TRUE(line.inited());
  EXPECT_EQ(line.params().size(), 1u);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ALineTest, EmptyLineDrawsNothing) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(16, 16);
  ALine empty;
  empty.initGL();
  empty.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  EXPECT_FALSE(empty.inited());
  target.read();
  EXPECT_EQ(target.litCount(), 0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ALineTest, UnreadableShaderFailsOnceAndIsNotRetriedEachFrame) {
  QV_REQUIRE_GL();
  const std::string root = tb::TBSystem::GetRoot();
  tb::TBSystem::SetRoot("/nonexistent-quorvane-root/");
  ALine line({at(0, 0), at(1, 0)});
  gltest::LogCapture log;
  for (int frame = 0; frame < 3; ++frame) {
    line.initGL();
    line.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  }
  tb::TBSystem::SetRoot(root);
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, "unable to open '"), 1) << text;
  EXPECT_EQ(gltest::CountOf(text, "compileShader(ALine) failed") + gltest::CountOf(text, "GL_LINK_STATUS(ALine)"), 1)
      << text;
  EXPECT_FALSE(line.inited());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
