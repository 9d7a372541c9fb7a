#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "FieldFixtures.h"
#include "FieldImage.h"
#include "GLTestContext.h"
#include "foundation/Preferences.h"
#include "render/ATriangles.h"
#include "render/Field.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

using fieldtest::FieldImage;
using fieldtest::ScriptedActor;

// A toolkit GL renderer for the bitmaps, the usual camera (eye on +z at 20) and a
// single-sampled view unless a test asks for more.
class FieldPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    renderer = std::make_unique<tb::TBRendererGL>();
    savedRenderer = tb::g_renderer;
    tb::g_renderer = renderer.get();
    g_prefs.SetValue("MSAA", 1, false);
    field = std::make_unique<Field>();
    field->initializeGL(glm::vec3(0, 0, 20), glm::vec3(0));
    field->setModel(glm::mat4(1.0f));
  }
  void TearDown() override {
    if (!testsupport::HaveHiddenGLContext()) return;
    field.reset();
    actors.clear();
    tb::g_renderer = savedRenderer;
    renderer.reset();
    EXPECT_TRUE(testsupport::DrainGLErrors());
  }

  // A flat square facing the eye, centred at (x, y, 0).
  std::shared_ptr<ATriangles> addSquare(float x, float y, float half, glm::vec4 colour = glm::vec4(1.0f)) {
    auto square = std::make_shared<ATriangles>();
    const glm::vec3 n(0, 0, 1);
    square->addQuad(BasicVertex({x - half, y - half, 0}, colour, n, {0, 0}),
                    BasicVertex({x + half, y - half, 0}, colour, n, {1, 0}),
                    BasicVertex({x + half, y + half, 0}, colour, n, {1, 1}),
                    BasicVertex({x - half, y + half, 0}, colour, n, {0, 1}));
    field->addActor(square);
    actors.push_back(square);
    return square;
  }

  FieldImage paintAndRead() {
    field->paintGL();
    return FieldImage::read(*field);
  }

  float pixelsPerUnit() { return static_cast<float>(field->getHeight()) / field->getGLHeight(); }

  std::unique_ptr<tb::TBRendererGL> renderer;
  tb::TBRenderer* savedRenderer = nullptr;
  std::unique_ptr<Field> field;
  std::vector<std::shared_ptr<Actor>> actors;
};

TEST_F(FieldPaintTest, ResolvesTheSceneIntoTheTargetBitmap) {
  field->resizeGL(300, 200);
  ASSERT_NE(field->getTarget(), nullptr);
  EXPECT_EQ(field->getTarget()->Width(), 512);
  EXPECT_EQ(field->getTarget()->Height(), 256);
  field->set_bg(glm::vec4(0, 0, 0.5f, 1));
  addSquare(0, 0, 1);
  const FieldImage image = paintAndRead();
  EXPECT_FALSE(field->needs_paint());
  EXPECT_EQ(image.at(150, 100), (FieldImage::Pixel{255, 255, 255}));
  EXPECT_EQ(image.at(2, 2), (FieldImage::Pixel{0, 0, 128}));
  EXPECT_NEAR(image.centroid().x, 150.0f, 1.0f);
  EXPECT_NEAR(image.centroid().y, 100.0f, 1.0f);
  EXPECT_NEAR(image.extent().y, 2.0f * pixelsPerUnit(), 2.0f);
}

// Each camera operation on a square right of centre, and where a user expects
// the image to go.
struct CameraMove {
  const char* name;
  std::function<void(Field&)> move;
  // Expected centroid in scene units relative to the image centre, and scale.
  glm::vec2 centroid;
  float scale;
};

class FieldCameraMoveTest : public FieldPaintTest, public ::testing::WithParamInterface<CameraMove> {};

TEST_P(FieldCameraMoveTest, MovesTheImageAsAUserExpects) {
  field->resizeGL(256, 256);
  addSquare(3, 0, 0.5f);
  const FieldImage before = paintAndRead();
  const float unit = pixelsPerUnit();
  ASSERT_NEAR(before.centroid().x, 128 + 3 * unit, 1.0f);

  GetParam().move(*field);
  ASSERT_TRUE(field->needs_paint());
  const FieldImage after = paintAndRead();
  const glm::vec2 expected = glm::vec2(128.0f) + GetParam().centroid * unit * GetParam().scale;
  EXPECT_NEAR(after.centroid().x, expected.x, 1.5f);
  EXPECT_NEAR(after.centroid().y, expected.y, 1.5f);
  EXPECT_NEAR(after.extent().x, before.extent().x * GetParam().scale, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FieldCameraMoveTest,
    ::testing::Values(CameraMove{"Nothing", [](Field& f) { f.zoom(0.0f); }, {3, 0}, 1.0f},
                      CameraMove{"TurnAboutTheViewAxisIsCounterClockwise",
                                 [](Field& f) {
                                   f.rotAxAngle({0, 0, 1}, glm::half_pi<float>());
                                 },
                                 {0, 3},
                                 1.0f},
                      CameraMove{"PanRight",
                                 [](Field& f) {
                                   f.moveBy({1, 0, 0});
                                 },
                                 {4, 0},
                                 1.0f},
                      CameraMove{"PanUp",
                                 [](Field& f) {
                                   f.moveBy({0, 1, 0});
                                 },
                                 {3, 1},
                                 1.0f},
                      CameraMove{"ZoomInEnlarges", [](Field& f) { f.zoom(5.0f); }, {3, 0}, 20.0f / 15.0f},
                      CameraMove{"ZoomOutShrinks", [](Field& f) { f.zoom(-5.0f); }, {3, 0}, 20.0f / 25.0f}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(FieldPaintTest, BackFacesAreCulled) {
  field->resizeGL(128, 128);
  addSquare(0, 0, 2);
  EXPECT_GT(paintAndRead().litCount(), 100);
  field->rotAxAngle({0, 1, 0}, glm::pi<float>());
  EXPECT_EQ(paintAndRead().litCount(), 0);
}

TEST_F(FieldPaintTest, ToolkitDrawsTheImageUpright) {
  field->resizeGL(200, 100);
  addSquare(0, 2, 0.5f);  // above the centre
  const FieldImage scene = paintAndRead();
  ASSERT_GT(scene.centroid().y, 60.0f);

  gltest::OffscreenTarget window(200, 100);
  renderer->BeginPaint(200, 100);
  field->drawTarget(tb::TBRect(0, 0, 200, 100));
  renderer->EndPaint();
  window.read();
  const std::vector<int> bounds = window.litBounds();
  ASSERT_GE(bounds[0], 0);
  EXPECT_NEAR((bounds[1] + bounds[3]) / 2.0f, scene.centroid().y, 1.5f);
  EXPECT_NEAR((bounds[0] + bounds[2]) / 2.0f, scene.centroid().x, 1.5f);
}

TEST_F(FieldPaintTest, ActorsGetTheViewsMatricesAndInitOnce) {
  field->resizeGL(64, 64);
  auto actor = std::make_shared<ScriptedActor>();
  field->addActor(actor);
  field->paintGL();
  field->zoom(0.0f);
  field->paintGL();
  EXPECT_EQ(actor->inits, 1);
  EXPECT_EQ(actor->paints, 2);
  EXPECT_EQ(actor->lastMvp, field->getProjection() * field->getView());
  EXPECT_EQ(actor->lastNormal, glm::mat3(1.0f));
}

TEST_F(FieldPaintTest, GoneActorsLeaveAtTheNextPaint) {
  field->resizeGL(64, 64);
  auto kept = std::make_shared<ScriptedActor>();
  auto gone = std::make_shared<ScriptedActor>();
  field->addActor(kept);
  field->addActor(gone);
  field->paintGL();
  gone.reset();
  field->paintGL();  // nothing pending: the list is walked without a re-sort
  EXPECT_EQ(field->getActors().size(), 1u);
  EXPECT_EQ(kept->paints, 2);
}

class FieldThrowingActorTest : public FieldPaintTest, public ::testing::WithParamInterface<ScriptedActor::Throw> {};

TEST_P(FieldThrowingActorTest, IsSkippedAndTheCallersStateComesBack) {
  field->resizeGL(64, 64);
  auto first = std::make_shared<ScriptedActor>();
  auto broken = std::make_shared<ScriptedActor>(GetParam());
  auto last = std::make_shared<ScriptedActor>();
  for (auto const& actor : {first, broken, last}) field->addActor(actor);

  gltest::OffscreenTarget caller(32, 32);
  GLint callerFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &callerFramebuffer);
  glViewport(3, 4, 20, 30);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  gltest::LogCapture capture;
  field->paintGL();
  field->zoom(0.0f);
  field->paintGL();
  const std::string log = capture.Text();

  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(framebuffer, callerFramebuffer);
  EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)), (std::vector<GLint>{3, 4, 20, 30}));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(first->paints, 2);
  EXPECT_EQ(last->paints, 2);
  EXPECT_EQ(broken->inits + broken->paints, GetParam() == ScriptedActor::Throw::InInit ? 1 : 2);
  EXPECT_EQ(gltest::CountOf(log, "Field: skipping ScriptedActor"), 1) << log;
  EXPECT_FALSE(field->needs_paint());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

INSTANTIATE_TEST_SUITE_P(Throws, FieldThrowingActorTest,
                         ::testing::Values(ScriptedActor::Throw::InInit, ScriptedActor::Throw::InPaint));

TEST_F(FieldPaintTest, AnActorWhoseSetUpFailedIsNeverDrawn) {
  field->resizeGL(64, 64);
  auto broken = std::make_shared<ScriptedActor>(ScriptedActor::Throw::FailSetUp);
  field->addActor(broken);
  gltest::LogCapture capture;
  field->paintGL();
  field->zoom(0.0f);
  field->paintGL();
  const std::string log = capture.Text();
  EXPECT_EQ(broken->inits, 1);
  EXPECT_EQ(broken->paints, 0);
  EXPECT_EQ(gltest::CountOf(log, "Field: skipping ScriptedActor: set-up failed"), 1) << log;
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// "MSAA" asks for samples; the hardware cap may refuse them (llvmpipe may offer
// none), and the image is the same either way.
class FieldMsaaTest : public FieldPaintTest, public ::testing::WithParamInterface<int> {};

TEST_P(FieldMsaaTest, MultisamplesOnlyWhenAllowedAndDrawsTheSameImage) {
  GLint cap = 0;
  glGetIntegerv(GL_MAX_INTEGER_SAMPLES, &cap);
  RecordProperty("max_integer_samples", cap);
  field->resizeGL(128, 128);
  addSquare(0, 0, 2);
  const FieldImage single = paintAndRead();

  g_prefs.SetValue("MSAA", GetParam(), false);
  field->resizeGL(128, 128);
  const bool multisampled = std::min(GetParam(), static_cast<int>(cap)) > 1;
  EXPECT_EQ(field->multisampleBuffer().fbo != 0, multisampled);
  EXPECT_EQ(field->multisampleBuffer().mstex != 0, multisampled);
  EXPECT_EQ(field->resolveBuffer().mstex, 0u);
  const FieldImage image = paintAndRead();
  EXPECT_NEAR(image.centroid().x, single.centroid().x, 0.5f);
  EXPECT_NEAR(image.centroid().y, single.centroid().y, 0.5f);
  EXPECT_NEAR(image.litCount(), single.litCount(), single.litCount() / 20);

  // Dropping back to one sample leaves no stale multisampled buffer behind.
  g_prefs.SetValue("MSAA", 1, false);
  field->resizeGL(128, 128);
  EXPECT_EQ(field->multisampleBuffer().fbo, 0u);
  EXPECT_EQ(paintAndRead().litCount(), single.litCount());
}

INSTANTIATE_TEST_SUITE_P(Samples, FieldMsaaTest, ::testing::Values(0, 1, 2, 4, 16));

TEST_F(FieldPaintTest, WithoutABitmapTheViewDrawsNothing) {
  field->resizeGL(64, 64);
  ASSERT_NE(field->resolveBuffer().fbo, 0u);
  tb::g_renderer = nullptr;
  gltest::LogCapture capture;
  field->resizeGL(80, 80);
  const std::string log = capture.Text();
  tb::g_renderer = renderer.get();
  EXPECT_EQ(gltest::CountOf(log, "Unable to create the scene bitmap, size=128x128"), 1) << log;
  EXPECT_EQ(field->getTarget(), nullptr);
  EXPECT_EQ(field->resolveBuffer().fbo, 0u);
  EXPECT_EQ(field->multisampleBuffer().fbo, 0u);
  field->zoom(0.0f);
  field->paintGL();
  EXPECT_TRUE(field->needs_paint());
  field->drawTarget(tb::TBRect(0, 0, 80, 80));
  // The next good size brings the view back.
  field->resizeGL(80, 80);
  addSquare(0, 0, 1);
  EXPECT_GT(paintAndRead().litCount(), 0);
}

TEST_F(FieldPaintTest, RejectedSizesChangeNothing) {
  field->resizeGL(300, 200);
  field->paintGL();
  const tb::TBBitmap* target = field->getTarget();
  const glm::mat4 projection = field->getProjection();
  for (auto [w, h] : {std::pair{0, 100}, {100, 0}, {-5, 10}, {16385, 10}, {10, 16385}}) {
    field->resizeGL(w, h);
    EXPECT_EQ(field->getTarget(), target) << w << "x" << h;
    EXPECT_EQ(field->getWidth(), 300);
    EXPECT_EQ(field->getHeight(), 200);
    EXPECT_EQ(field->getProjection(), projection);
    EXPECT_FALSE(field->needs_paint());
  }
}

TEST_F(FieldPaintTest, TallViewsKeepTheHorizontalFieldOfView) {
  struct Case {
    int w, h;
    float degrees;
  };
  for (Case c : {Case{300, 200, 30.0f}, Case{100, 100, 30.0f}, Case{200, 300, 43.79f}, Case{100, 200, 56.37f}}) {
    field->resizeGL(c.w, c.h);
    EXPECT_NEAR(glm::degrees(field->getFov()), c.degrees, 0.01f) << c.w << "x" << c.h;
    const glm::mat4& p = field->getProjection();
    EXPECT_NEAR(p[1][1] / p[0][0], static_cast<float>(c.w) / c.h, 1e-5f);
  }
  field->resizeGL(200, 300);
  EXPECT_FLOAT_EQ(field->getFov(), 0.7643274f);
  field->resizeGL(300, 200);
  EXPECT_FLOAT_EQ(field->getGLWidth(), 1.5f * field->getGLHeight());
}

TEST_F(FieldPaintTest, ReleaseLeavesNoGLObjectBehind) {
  g_prefs.SetValue("MSAA", 4, false);
  field->resizeGL(64, 64);
  field->releaseGL();
  EXPECT_EQ(field->getTarget(), nullptr);
  EXPECT_EQ(field->resolveBuffer().fbo, 0u);
  EXPECT_EQ(field->resolveBuffer().rbo, 0u);
  EXPECT_EQ(field->multisampleBuffer().fbo, 0u);
  EXPECT_EQ(field->multisampleBuffer().mstex, 0u);
  field->paintGL();
  EXPECT_TRUE(field->needs_paint());
}

}  // namespace
