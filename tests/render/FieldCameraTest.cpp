#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "FieldFixtures.h"
#include "GLTestContext.h"
#include "GlmExpect.h"
#include "render/Field.h"

namespace {

using fieldtest::PlacedActor;

// The usual camera: eye on +z at 20, looking at the origin; no flags pending.
struct CameraField : ::testing::Test {
  CameraField() {
    field.initializeGL(glm::vec3(0, 0, 20), glm::vec3(0));
    field.setModel(glm::mat4(1.0f));
  }
  Field field;
};

std::vector<int> order(Field const& field) {
  std::vector<int> ids;
  for (auto const& entry : field.getActors())
    if (auto actor = entry.lock()) ids.push_back(std::static_pointer_cast<PlacedActor>(actor)->id());
  return ids;
}

TEST(FieldTest, NewViewHasNoCameraAndNeedsNoPaint) {
  Field field;
  EXPECT_FALSE(field.needs_paint());
  expectVec(field.getEye(), glm::vec3(0));
  expectVec(field.getLookat(), glm::vec3(0));
  EXPECT_EQ(field.getModel(), glm::mat4(0.0f));
  EXPECT_EQ(field.getView(), glm::mat4(1.0f));
  EXPECT_FLOAT_EQ(field.getFov(), 0.5235988f);
}

TEST_F(CameraField, EyeOnZLooksDownTheAxisWithYUp) {
  expectVec(field.getEye(), glm::vec3(0, 0, -20));
  EXPECT_EQ(glm::mat3(field.getView()), glm::mat3(1.0f));
  EXPECT_EQ(field.getModel(), glm::mat4(1.0f));
  EXPECT_NEAR(field.getGLHeight(), 40.0f * std::tan(glm::radians(15.0f)), 1e-4f);
}

TEST_F(CameraField, ZoomStopsShortOfTheLookatPoint) {
  field.zoom(0.5f);
  expectVec(field.getEye(), glm::vec3(0, 0, -19.5f));
  for (int i = 0; i < 100; ++i) field.zoom(0.5f);
  expectVec(field.getEye(), glm::vec3(0, 0, -3.0f));
  field.zoom(-0.5f);
  expectVec(field.getEye(), glm::vec3(0, 0, -3.5f));
}

TEST_F(CameraField, PanMovesLookatAndViewTogether) {
  field.moveBy(glm::vec3(1, 0, 0));
  expectVec(field.getLookat(), glm::vec3(1, 0, 0));
  expectVec(field.getEye(), glm::vec3(1, 0, -20));
  EXPECT_NEAR(field.getGLHeight(), 40.0f * std::tan(glm::radians(15.0f)), 1e-4f);
}

TEST_F(CameraField, RotationIsAboutTheWorldAxisWhateverTheSceneAlreadyHolds) {
  Field untouched;
  untouched.rotAxAngle(glm::vec3(0, 1, 0), 0.0f);
  EXPECT_FALSE(untouched.needs_paint());
  untouched.rotAxAngle(glm::vec3(0, 1, 0), 1.0f);
  EXPECT_TRUE(untouched.needs_paint());
  field.rotAxAngle(glm::vec3(0, 1, 0), glm::half_pi<float>());
  const glm::vec4 x = field.getModel() * glm::vec4(1, 0, 0, 0);
  expectVec(glm::vec3(x), glm::vec3(0, 0, -1));
  // A world-z turn after the y turn: x went to -z, which a z turn leaves alone.
  field.rotAxAngle(glm::vec3(0, 0, 1), glm::half_pi<float>());
  expectVec(glm::vec3(field.getModel() * glm::vec4(1, 0, 0, 0)), glm::vec3(0, 0, -1));
  expectVec(glm::vec3(field.getModel() * glm::vec4(0, 1, 0, 0)), glm::vec3(-1, 0, 0));
}

TEST_F(CameraField, FlagsFollowEachOperation) {
  EXPECT_TRUE(field.needs_paint());  // setModel sorted at once and asks for a paint
  Field fresh;
  fresh.set_bg(glm::vec4(0.1f));
  EXPECT_TRUE(fresh.needs_paint());
  EXPECT_EQ(fresh.bg(), glm::vec4(0.1f));
  fresh.set_fg(glm::vec4(0.5f));
  EXPECT_EQ(fresh.fg(), glm::vec4(0.5f));
  Field zoomed;
  zoomed.zoom(0.0f);
  EXPECT_TRUE(zoomed.needs_paint());
}

TEST_F(CameraField, ResortPutsOpaqueNearestFirstThenTransparentFarthestFirst) {
  std::vector<std::shared_ptr<PlacedActor>> held{
      std::make_shared<PlacedActor>(5.0f, false, 5), std::make_shared<PlacedActor>(4.0f, true, 40),
      std::make_shared<PlacedActor>(3.0f, false, 3), std::make_shared<PlacedActor>(6.0f, true, 60),
      std::make_shared<PlacedActor>(3.0f, false, 33)};
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(field.addActor(held[i]), static_cast<int>(i));
  field.resort_actors();
  EXPECT_EQ(order(field), (std::vector<int>{3, 33, 5, 60, 40}));
  EXPECT_TRUE(field.needs_paint());
}

TEST_F(CameraField, GoneActorsLeaveTheListBeforeSorting) {
  std::vector<std::shared_ptr<PlacedActor>> held;
  for (int i = 0; i < 40; ++i) {
    held.push_back(std::make_shared<PlacedActor>(static_cast<float>((i * 7) % 11), i % 3 == 0, i));
    field.addActor(held.back());
  }
  for (int i = 0; i < 40; i += 2) held[static_cast<size_t>(i)].reset();
  field.resort_actors();
  const std::vector<int> ids = order(field);
  ASSERT_EQ(field.getActors().size(), 20u);
  ASSERT_EQ(ids.size(), 20u);
  // Opaque before transparent, each group in its own distance order.
  for (size_t i = 1; i < ids.size(); ++i) {
    const auto& a = *held[static_cast<size_t>(ids[i - 1])];
    const auto& b = *held[static_cast<size_t>(ids[i])];
    if (a.isTransparent() != b.isTransparent()) {
      EXPECT_FALSE(a.isTransparent());
    } else if (a.isTransparent()) {
      EXPECT_GE(a.getEyeDistance(glm::mat4(1)), b.getEyeDistance(glm::mat4(1)));
    } else {
      EXPECT_LE(a.getEyeDistance(glm::mat4(1)), b.getEyeDistance(glm::mat4(1)));
    }
  }
}

TEST_F(CameraField, DumpSkipsGoneActors) {
  auto kept = std::make_shared<PlacedActor>(1.0f, false, 1);
  auto gone = std::make_shared<PlacedActor>(2.0f, false, 2);
  field.addActor(kept);
  field.addActor(gone);
  gone.reset();
  gltest::LogLevel level(INFO);
  gltest::LogCapture capture;
  field.dump();
  const std::string text = capture.Text();
  EXPECT_EQ(gltest::CountOf(text, "Field::dump():"), 1);
  EXPECT_EQ(gltest::CountOf(text, "lookat:vec3("), 1) << text;
  EXPECT_EQ(gltest::CountOf(text, "A:PlacedActor"), 1) << text;
  EXPECT_EQ(field.getActors().size(), 2u);
}

TEST(FieldTest, CleanupEmptiesTheListAndAsksForAPaint) {
  Field field;
  auto actor = std::make_shared<PlacedActor>(1.0f, false, 1);
  field.addActor(actor);
  field.cleanup();
  EXPECT_TRUE(field.getActors().empty());
  EXPECT_TRUE(field.needs_paint());
  EXPECT_EQ(field.getTarget(), nullptr);
}

}  // namespace
