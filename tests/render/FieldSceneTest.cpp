#include <complex>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "DropTestScene.h"
#include "FieldImage.h"
#include "GLTestContext.h"
#include "foundation/Preferences.h"
#include "render/ATriangles.h"
#include "render/Drop.h"
#include "render/Field.h"
#include "support/ReferenceImage.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

using fieldtest::FieldImage;

struct Placed {
  std::list<int> ranks;
  glm::vec3 position;
  std::vector<std::pair<int, std::complex<double>>> coefficients;
};

// Three droplets over a grey floor, z up and seen slightly from above, drawn by
// each of the three droplet renderers and compared with its reference.
class FieldSceneTest : public ::testing::TestWithParam<int> {};

TEST_P(FieldSceneTest, DropletsOnAFloorLookRight) {
  QV_REQUIRE_GL();
  const int type = GetParam();
  tb::TBRendererGL renderer;
  tb::TBRenderer* const saved = tb::g_renderer;
  tb::g_renderer = &renderer;
  g_prefs.SetValue("MSAA", 4, false);
  {
    Field field;
    field.set_bg(glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    field.initializeGL(glm::vec3(0, 0, 20), glm::vec3(0));
    field.setModel(glm::mat4(1.0f));
    field.resizeGL(480, 320);

    const std::vector<Placed> placed{
        {{0}, {-3.2f, 0, 0}, {{0, {1.5, 0.0}}}},
        {{1}, {0, 0, 0}, {{2, {1.5, 0.0}}}},  // phase 0 above, phase pi below
        {{2}, {3.2f, 0, 0}, {{6, {1.2, 0.0}}, {8, {0.0, 1.0}}}},
    };
    std::vector<std::shared_ptr<Actor>> held;
    for (auto const& p : placed) {
      std::shared_ptr<Drop> drop = droptest::makeDrop(type, p.ranks);
      for (auto const& [lm, c] : p.coefficients) drop->setCoeff(lm, c.real(), c.imag());
      drop->setModel(glm::scale(glm::translate(glm::mat4(1.0f), p.position), glm::vec3(3.0f)));
      field.addActor(drop);
      held.push_back(drop);
    }
    auto floor = std::make_shared<ATriangles>();
    const glm::vec4 grey(0.45f, 0.45f, 0.5f, 1.0f);
    const glm::vec3 up(0, 0, 1);
    floor->addQuad(BasicVertex({-6, -3, -2.4f}, grey, up, {0, 0}), BasicVertex({6, -3, -2.4f}, grey, up, {1, 0}),
                   BasicVertex({6, 3, -2.4f}, grey, up, {1, 1}), BasicVertex({-6, 3, -2.4f}, grey, up, {0, 1}));
    field.addActor(floor);
    held.push_back(floor);
    // z up on screen, then tipped towards the viewer so the floor shows.
    field.rotAxAngle(glm::vec3(1, 0, 0), -glm::half_pi<float>());
    field.rotAxAngle(glm::vec3(1, 0, 0), 0.35f);

    field.paintGL();
    const FieldImage image = FieldImage::read(field);
    EXPECT_MATCHES_REFERENCE(image.picture(), std::string("drops/field_scene_") + droptest::rendererName(type));
    EXPECT_GT(image.litCount(), 480 * 320 / 10);
    // The rank-1 droplet: red (phase 0) in its upper lobe, green (phase pi) in its lower one.
    const glm::vec2 c(240, 160);
    const float unit = 320 / field.getGLHeight();
    const FieldImage::Pixel upper = image.at(static_cast<int>(c.x), static_cast<int>(c.y + 1.0f * unit));
    const FieldImage::Pixel lower = image.at(static_cast<int>(c.x), static_cast<int>(c.y - 1.0f * unit));
    EXPECT_GT(upper.r, upper.g + 40) << int(upper.r) << "," << int(upper.g) << "," << int(upper.b);
    EXPECT_GT(lower.g, lower.r + 40) << int(lower.r) << "," << int(lower.g) << "," << int(lower.b);
    field.releaseGL();
  }
  tb::g_renderer = saved;
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

INSTANTIATE_TEST_SUITE_P(Renderers, FieldSceneTest, ::testing::Values(1, 2, 3),
                         [](auto const& info) { return std::string(droptest::rendererName(info.param)); });

}  // namespace
