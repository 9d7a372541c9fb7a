#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "DropTestScene.h"
#include "render/DropMeshLevels.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RingCase {
  float radius;
  int rank;
  int full;
  int rings;
};

TEST(DropDetailTest, RingCountFollowsTheSizeOnScreen) {
  const RingCase cases[] = {
      {kInfinity, 1, 50, 50}, {std::nanf(""), 2, 50, 50}, {0.0f, 3, 50, 50},   {-4.0f, 0, 50, 50},
      {1.0f, 0, 50, 8},       {1.0f, 1, 50, 10},          {1.0f, 2, 50, 12},   {1.0f, 3, 50, 16},
      {40.0f, 0, 50, 10},     {40.0f, 3, 50, 18},         {400.0f, 0, 50, 34}, {400.0f, 3, 50, 50},
      {5000.0f, 0, 50, 50},   {1.0f, 3, 12, 12},          {1.0f, 0, 60, 8},    {5000.0f, 3, 60, 60},
  };
  for (auto const& c : cases)
    EXPECT_EQ(detailRings(c.radius, c.rank, c.full), c.rings) << c.radius << " px, rank " << c.rank;
}

TEST(DropDetailTest, LargerDropletsNeverGetFewerRings) {
  for (int rank = 0; rank <= 3; ++rank) {
    int previous = 0;
    for (float radius = 0.5f; radius < 3000.0f; radius *= 1.1f) {
      const int rings = detailRings(radius, rank, 50);
      EXPECT_GE(rings, previous) << radius;
      EXPECT_GE(rings, detailFloor(rank));
      previous = rings;
    }
    EXPECT_EQ(previous, 50);
  }
}

TEST(DropDetailTest, ScreenRadiusOfOrthographicAndPerspectiveViews) {
  const glm::vec2 viewport(400.0f, 200.0f);
  // 2 units span the 200 rows: 100 px per unit (the wider axis has the same scale).
  const glm::mat4 ortho = glm::ortho(-2.0f, 2.0f, -1.0f, 1.0f, 0.1f, 20.0f) *
                          glm::lookAt(glm::vec3(5, 0, 0), glm::vec3(0), glm::vec3(0, 0, 1));
  EXPECT_NEAR(screenRadius(ortho, 0.5f, viewport), 50.0f, 1e-3f);

  const glm::mat4 lens = glm::perspectiveFov(glm::radians(90.0f), viewport.x, viewport.y, 0.1f, 100.0f);
  auto at = [&](float distance) { return lens * glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -distance)); };
  // Half the height is distance·tan 45°; the nearest point of the sphere is used.
  EXPECT_NEAR(screenRadius(at(10.0f), 1.0f, viewport), 100.0f / 9.0f, 1e-3f);
  EXPECT_GT(screenRadius(at(5.0f), 1.0f, viewport), 2.0f * screenRadius(at(10.0f), 1.0f, viewport));
  EXPECT_EQ(screenRadius(at(0.5f), 1.0f, viewport), kInfinity);
  EXPECT_EQ(screenRadius(at(-10.0f), 1.0f, viewport), kInfinity);
}

TEST(DropDetailTest, LargestHarmonicValuesBoundEveryRank) {
  const SphFactors factors = sphFactors();
  std::array<float, 4> largest{};
  for (int i = 0; i <= 180; ++i)
    for (int j = 0; j < 360; ++j) {
      const double theta = i * std::numbers::pi / 180.0, phi = j * std::numbers::pi / 180.0;
      float values[kSphHarmonics];
      evalSphHarmonics(static_cast<float>(std::sin(theta) * std::cos(phi)),
                       static_cast<float>(std::sin(theta) * std::sin(phi)), static_cast<float>(std::cos(theta)),
                       factors, values);
      for (int lm = 0; lm < kSphHarmonics; ++lm) {
        const size_t l = static_cast<size_t>(std::sqrt(lm));
        largest[l] = std::max(largest[l], std::abs(values[lm]));
      }
    }
  for (size_t l = 0; l < 4; ++l) EXPECT_NEAR(largest[l], kLargestHarmonic[l], 1e-4f) << "rank " << l;
}

TEST(DropDetailTest, MagnitudeBoundHoldsForAnyCoefficients) {
  std::array<int, kSphHarmonics> rank_of{};
  for (int lm = 0; lm < kSphHarmonics; ++lm) rank_of[static_cast<size_t>(lm)] = static_cast<int>(std::sqrt(lm));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coefficient(-1.0f, 1.0f);
  const SphFactors factors = sphFactors();
  for (int trial = 0; trial < 20; ++trial) {
    std::array<float, kSphHarmonics> re{}, im{};
    for (auto& c : re) c = coefficient(random);
    for (auto& c : im) c = coefficient(random);
    const float bound = magnitudeBound(re, im, rank_of);
    for (int k = 0; k < 2000; ++k) {
      glm::vec3 d(coefficient(random), coefficient(random), coefficient(random));
      if (glm::length(d) < 0.1f) continue;
      d = glm::normalize(d);
      float values[kSphHarmonics];
      evalSphHarmonics(d.x, d.y, d.z, factors, values);
      float fr = 0, fi = 0;
      for (size_t lm = 0; lm < kSphHarmonics; ++lm) {
        fr += re[lm] * values[lm];
        fi += im[lm] * values[lm];
      }
      ASSERT_LE(std::hypot(fr, fi), bound);
    }
  }
  // Unused entries add nothing; one axial term is bounded by its value at the pole.
  std::array<int, kSphHarmonics> only_first{};
  only_first.fill(-1);
  only_first[0] = 1;
  std::array<float, kSphHarmonics> re{}, im{};
  re[0] = 0.6f;
  im[0] = 0.8f;
  re[5] = 9.0f;
  EXPECT_NEAR(magnitudeBound(re, im, only_first), kLargestHarmonic[1], 1e-6f);
}

// The droplets of a three-spin operator with every separation shown, in a grid seen
// in perspective, as the DROPS view lays them out.
struct GridScene {
  SceneMatrices scene;
  std::vector<std::shared_ptr<Drop>> drops;
};

GridScene threeSpinGrid(int type, int width, int height, int step, float distance) {
  std::vector<int> ranks{0};
  for (const std::vector<int>& group :
       std::vector<std::vector<int>>{{1}, {1}, {1}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {1}, {1, 2}, {1, 2, 3}, {1, 3}})
    for (const int l : group)
      for (int m = -l; m <= l; ++m) ranks.push_back(l);
  GridScene grid;
  grid.scene.view = glm::lookAt(glm::vec3(0.0f, -12.0f, 4.0f) * distance, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  grid.scene.projection = glm::perspectiveFov(glm::radians(50.0f), float(width), float(height), 0.1f, 100.0f);
  const int columns = 13;
  const int rows = static_cast<int>((ranks.size() + columns - 1) / columns);
  for (size_t i = 0; i < ranks.size(); ++i) {
    auto drop = droptest::makeDrop(type, {ranks[i]});
    const int l = ranks[i];
    const int m = static_cast<int>(i % static_cast<size_t>(2 * l + 1)) - l;
    const int lm = l * l + l + m;
    const double angle = 0.3 * step + lm, size = 1.2 + 0.3 * std::sin(0.3 * step + static_cast<double>(i));
    drop->setCoeff(lm, size * std::cos(angle), size * std::sin(angle));
    const float x = (static_cast<int>(i) % columns - (columns - 1) / 2.0f) * 1.2f;
    const float z = (static_cast<int>(i) / columns - (rows - 1) / 2.0f) * 1.2f;
    drop->setModel(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, z)));
    grid.drops.push_back(drop);
  }
  return grid;
}

class DropDetailRenderTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { QV_REQUIRE_GL(); }
  void TearDown() override { EXPECT_TRUE(testsupport::DrainGLErrors()); }
};

// Coarse meshes where the droplets are small, yet the picture of the full meshes:
// the grid as the DROPS view shows it, and from far away, where the floors rule.
TEST_P(DropDetailRenderTest, CoarseMeshesKeepThePicture) {
  struct View {
    const char* name;
    float distance;
    int mostRings;
    int leastLit;
    int litPerDifference;  // small droplets have more edge for their area
  };
  const View views[] = {{"near", 1.0f, 34, 100000, 500}, {"far", 2.5f, 18, 15000, 100}};
  const int type = GetParam();
  constexpr int kWidth = 1280, kHeight = 800;
  gltest::OffscreenTarget target(kWidth, kHeight);
  for (View const& view : views) {
    SCOPED_TRACE(view.name);
    GridScene grid = threeSpinGrid(type, kWidth, kHeight, 2, view.distance);
    const std::string name = std::string(droptest::rendererName(type)) + "_grid_" + view.name;
    droptest::render(target, grid.scene, grid.drops);
    droptest::savePng(target, name + "_adaptive");
    std::vector<gltest::OffscreenTarget::Pixel> adaptive;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) adaptive.push_back(target.at(x, y));
    int most = 0;
    for (auto const& drop : grid.drops) {
      EXPECT_GE(drop->drawnRings(), detailFloor(drop->ranks().front()));
      most = std::max(most, drop->drawnRings());
      drop->setAdaptiveDetail(false);
    }
    EXPECT_LE(most, view.mostRings);
    droptest::render(target, grid.scene, grid.drops);
    for (auto const& drop : grid.drops) EXPECT_EQ(drop->drawnRings(), 50);
    droptest::savePng(target, name + "_full");

    // A pixel differs when nothing within one pixel of it in the full picture
    // matches: silhouettes may move by less than a pixel, shapes and colours not.
    auto matches = [&](gltest::OffscreenTarget::Pixel const& a, int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const auto b = target.at(std::clamp(x + dx, 0, kWidth - 1), std::clamp(y + dy, 0, kHeight - 1));
          const bool same_coverage = (a.r || a.g || a.b) == (b.r || b.g || b.b);
          if (same_coverage && std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= 48)
            return true;
        }
      return false;
    };
    int lit = 0, differing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const auto a = adaptive[static_cast<size_t>(y * kWidth + x)];
        lit += a.r || a.g || a.b;
        differing += !matches(a, x, y);
      }
    ASSERT_GT(lit, view.leastLit);
    // Normals from the packed textures are rough, and their highlights move with the mesh.
    const int tolerated = lit / (type == 3 ? view.litPerDifference / 5 : view.litPerDifference);
    EXPECT_LT(differing, tolerated) << differing << " of " << lit;
  }
}

TEST_P(DropDetailRenderTest, DropletFillingTheViewKeepsItsFullMesh) {
  auto drop = droptest::makeDrop(GetParam(), {3});
  drop->setCoeff(12, 1.5, 0.0);
  gltest::OffscreenTarget target(800, 800);
  droptest::render(target, droptest::orthoScene({2.0f, 1.0f, 0.8f}, 0.8f), {drop});
  EXPECT_EQ(drop->drawnRings(), 50);
  // The same droplet a hundred times smaller on screen.
  drop->setCoeff(12, 0.015, 0.0);
  droptest::render(target, droptest::orthoScene({2.0f, 1.0f, 0.8f}, 0.8f), {drop});
  EXPECT_EQ(drop->drawnRings(), detailFloor(3));
  EXPECT_GT(target.litCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, DropDetailRenderTest, ::testing::Values(1, 2, 3),
                         [](auto const& info) { return std::string(droptest::rendererName(info.param)); });

}  // namespace
