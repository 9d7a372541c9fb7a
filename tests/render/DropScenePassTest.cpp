#include <gtest/gtest.h>

#include <stdexcept>

#include "DropTestScene.h"

namespace {

class ThrowingActor : public Actor {
 public:
  void initGL() override {}
  void paintGL(glm::mat4 const&, glm::mat3 const&) override { throw std::runtime_error("broken actor"); }
  void cleanupGL() override {}
};

class DropScenePassTest : public ::testing::Test {
 protected:
  void SetUp() override { QV_REQUIRE_GL(); }
  void TearDown() override { EXPECT_TRUE(testsupport::DrainGLErrors()); }
};

TEST_F(DropScenePassTest, DepthTestAndCullingEndWithThePassEvenWhenAnActorThrows) {
  gltest::OffscreenTarget target(32, 32);
  glDisable(GL_DEPTH_TEST);
  auto drop = droptest::makeDrop(1, {0});
  drop->setCoeff(0, 1.0, 0.0);
  std::vector<std::shared_ptr<Actor>> actors{drop, std::make_shared<ThrowingActor>()};
  EXPECT_THROW(paintActors(droptest::orthoScene({1, 0, 0}, 1.0f), actors), std::runtime_error);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  target.read();
  EXPECT_GT(target.litCount(), 30);
}

TEST_F(DropScenePassTest, BackFacesAreCulledSoTheInsideNeverShows) {
  // Seen from inside (camera at the centre of a large sphere) nothing is drawn.
  auto drop = droptest::makeDrop(2, {0});
  drop->setCoeff(0, 20.0, 0.0);
  gltest::OffscreenTarget target(32, 32);
  SceneMatrices scene;
  scene.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
  droptest::render(target, scene, {drop});
  EXPECT_EQ(target.litCount(), 0);
}

}  // namespace
