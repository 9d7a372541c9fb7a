#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DropTestScene.h"
#include "FieldImage.h"
#include "render/DropShaderBatch.h"
#include "render/Field.h"
#include "foundation/Preferences.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

// Shader droplets of every rank list the DROPS view uses, in a grid seen in
// perspective; a few are see-through, which keeps them out of the batch.
struct Grid {
  SceneMatrices scene;
  std::vector<std::shared_ptr<DropShader>> drops;
  std::vector<std::shared_ptr<Actor>> actors;
};

Grid shaderGrid(int width, int height, float distance, float spacing = 1.1f) {
  const std::vector<std::list<int>> kinds{{0}, {1}, {2}, {3}, {0, 1, 2}, {1, 2}, {1, 2, 3}, {1, 3}};
  Grid grid;
  grid.scene.view = glm::lookAt(glm::vec3(0.0f, -12.0f, 4.0f) * distance, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  grid.scene.projection = glm::perspectiveFov(glm::radians(50.0f), float(width), float(height), 0.1f, 100.0f);
  const int columns = 8, count = 32;
  for (int i = 0; i < count; ++i) {
    std::list<int> const& ranks = kinds[static_cast<size_t>(i) % kinds.size()];
    auto drop = std::make_shared<DropShader>(50, ranks);
    for (const int l : ranks)
      for (int m = -l; m <= l; ++m) {
        const int lm = l * l + l + m;
        const double angle = 0.7 * i + lm, size = 1.1 + 0.3 * std::sin(0.5 * i + lm);
        drop->setCoeff(lm, size * std::cos(angle), size * std::sin(angle));
      }
    // Columns step back in depth so that droplets overlap on screen.
    const float x = (i % columns - (columns - 1) / 2.0f) * spacing;
    const float y = static_cast<float>(i % 3) * 0.8f;
    const float z = (i / columns - 1.5f) * spacing * 1.2f;
    drop->setModel(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)));
    if (i % 7 == 3) drop->setAlpha(0.5f);
    grid.drops.push_back(drop);
    grid.actors.push_back(drop);
  }
  // The draw order of a view: opaque nearest first, then see-through farthest first.
  const glm::mat4 modelView = grid.scene.view * grid.scene.model;
  std::sort(grid.actors.begin(), grid.actors.end(), [&modelView](auto const& a, auto const& b) {
    return ActorComp(modelView)(std::weak_ptr<Actor>(a), std::weak_ptr<Actor>(b));
  });
  return grid;
}

void setInstanced(Grid& grid, bool on) {
  for (auto const& drop : grid.drops) drop->setInstanced(on);
}

std::vector<gltest::OffscreenTarget::Pixel> pixelsOf(gltest::OffscreenTarget const& target) {
  std::vector<gltest::OffscreenTarget::Pixel> pixels;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) pixels.push_back(target.at(x, y));
  return pixels;
}

// Pixels of a whose colour no pixel within one pixel of the same place in b has
// (beyond rounding): where droplets cut through each other the seam may move by
// less than a pixel between differently compiled programs, nothing more.
template <typename Pixels>
int differingPixels(Pixels const& a, Pixels const& b, int width, int height) {
  auto at = [&](Pixels const& image, int x, int y) {
    return image[static_cast<size_t>(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))];
  };
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto p = at(a, x, y);
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const auto q = at(b, x + dx, y + dy);
          matched = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) <= 2;
        }
      differing += !matched;
    }
  return differing;
}

class DropBatchTest : public ::testing::Test {
 protected:
  void SetUp() override { QV_REQUIRE_GL(); }
  void TearDown() override { EXPECT_TRUE(testsupport::DrainGLErrors()); }
};

// Batched or one by one, the pass draws the same picture with the same meshes.
TEST_F(DropBatchTest, InstancedPassKeepsThePicture) {
  constexpr int kWidth = 960, kHeight = 600;
  gltest::OffscreenTarget target(kWidth, kHeight);
  for (const float distance : {0.6f, 1.0f, 2.5f}) {
    SCOPED_TRACE(distance);
    Grid grid = shaderGrid(kWidth, kHeight, distance);
    setInstanced(grid, false);
    target.clear();
    paintActors(grid.scene, grid.actors);
    target.read();
    const auto alone = pixelsOf(target);
    std::vector<int> rings;
    for (auto const& drop : grid.drops) rings.push_back(drop->drawnRings());

    setInstanced(grid, true);
    target.clear();
    paintActors(grid.scene, grid.actors);
    glDisable(GL_BLEND);
    target.read();
    if (distance == 1.0f) droptest::savePng(target, "DropShader_batched_grid");
    ASSERT_GT(target.litCount(), kWidth * kHeight / 100);
    EXPECT_LT(differingPixels(pixelsOf(target), alone, kWidth, kHeight), 5);
    for (size_t i = 0; i < grid.drops.size(); ++i) EXPECT_EQ(grid.drops[i]->drawnRings(), rings[i]) << i;
  }
}

// What the batch takes and what it leaves to the actor's own paintGL.
TEST_F(DropBatchTest, TakesOnlyOpaqueInstancedShaderDroplets) {
  struct Case {
    const char* name;
    int type;
    float alpha;
    bool instanced;
    bool coefficients;
    bool taken;
  };
  const Case cases[] = {
      {"opaque shader droplet", 2, 1.0f, true, true, true}, {"see-through", 2, 0.5f, true, true, false},
      {"instancing off", 2, 1.0f, false, true, false},      {"all coefficients zero", 2, 1.0f, true, false, false},
      {"vertex renderer", 1, 1.0f, true, true, false},      {"texture renderer", 3, 1.0f, true, true, false},
  };
  const SceneMatrices scene = droptest::orthoScene({1.0f, 0.5f, 0.3f}, 1.0f);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto drop = droptest::makeDrop(c.type, {1, 2});
    if (c.coefficients) drop->setCoeff(6, 0.8, 0.2);
    drop->setAlpha(c.alpha);
    if (auto* shader = dynamic_cast<DropShader*>(drop.get())) shader->setInstanced(c.instanced);
    DropShaderBatch batch;
    EXPECT_EQ(batch.add(*drop, scene.mvp(), scene.normal()), c.taken);
    RasterPacer pacer;
    batch.flush(scene.normal(), pacer);
  }
}

// The scene view batches too: its image is the one the droplets draw one by one.
TEST_F(DropBatchTest, SceneViewDrawsBatchedDropletsAsSingleOnes) {
  tb::TBRendererGL renderer;
  tb::TBRenderer* const saved = tb::g_renderer;
  tb::g_renderer = &renderer;
  g_prefs.SetValue("MSAA", 1, false);
  // The view's single-sampled depth buffer has 16 bits: where droplets cut through
  // each other, depths tie along the seam and the draw order decides, so these
  // droplets stand apart as the DROPS view places them.
  Grid grid = shaderGrid(400, 300, 1.0f, 2.4f);
  std::vector<fieldtest::FieldImage> images;
  for (const bool instanced : {false, true}) {
    Field field;
    field.initializeGL(glm::vec3(0.0f, -12.0f, 4.0f), glm::vec3(0.0f));
    field.setModel(glm::mat4(1.0f));
    field.resizeGL(400, 300);
    for (auto const& actor : grid.actors) field.addActor(actor);
    setInstanced(grid, instanced);
    field.paintGL();
    images.push_back(fieldtest::FieldImage::read(field));
    field.releaseGL();
  }
  tb::g_renderer = saved;
  EXPECT_GT(images[1].litCount(), 400 * 300 / 20);
  EXPECT_LT(differingPixels(images[1].pixels(), images[0].pixels(), 400, 300), 5);
}

}  // namespace
