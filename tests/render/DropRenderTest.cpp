#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>

#include "DropTestScene.h"
#include "render/ABitmap.h"

namespace {

using droptest::makeDrop;
using droptest::orthoScene;
using droptest::render;

struct RankPicture {
  std::list<int> ranks;
  std::vector<std::pair<int, std::complex<double>>> coefficients;
};

// One droplet per rank, with coefficients that show several phases.
const RankPicture kPictures[] = {
    {{0}, {{0, {1.5, 0.0}}}},
    {{1}, {{2, {1.0, 0.0}}, {3, {0.0, 0.6}}}},
    {{2}, {{6, {1.0, 0.0}}, {8, {0.0, 0.8}}}},
    {{3}, {{12, {1.0, 0.0}}, {15, {0.0, -0.7}}, {9, {-0.5, 0.0}}}},
};

class DropRenderTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { QV_REQUIRE_GL(); }
  void TearDown() override { EXPECT_TRUE(testsupport::DrainGLErrors()); }
};

TEST_P(DropRenderTest, WritesOnePicturePerRank) {
  const int type = GetParam();
  gltest::OffscreenTarget target(320, 320);
  for (auto const& picture : kPictures) {
    auto drop = makeDrop(type, picture.ranks);
    for (auto const& [lm, c] : picture.coefficients) drop->setCoeff(lm, c.real(), c.imag());
    render(target, orthoScene({3.0f, 1.6f, 1.2f}, 0.75f), {drop});
    EXPECT_GT(target.litCount(), 2000);
    droptest::savePng(target,
                      std::string(droptest::rendererName(type)) + "_rank" + std::to_string(picture.ranks.front()));
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, DropRenderTest, ::testing::Values(1, 2, 3),
                         [](auto const& info) { return std::string(droptest::rendererName(info.param)); });

}  // namespace

namespace {

class DropPropertyTest : public DropRenderTest {};

// Side view from +x: the image's right is +y and its top is +z; 256 px span 1.5 units.
constexpr int kSize = 256;
constexpr float kHalf = 0.75f;
float pixelsPerUnit() { return kSize / (2 * kHalf); }

// The pixels of one droplet drawn into its own target, bottom row first.
std::vector<gltest::OffscreenTarget::Pixel> snapshot(SceneMatrices const& scene, std::shared_ptr<Drop> const& drop,
                                                     int size) {
  gltest::OffscreenTarget target(size, size);
  render(target, scene, {drop});
  std::vector<gltest::OffscreenTarget::Pixel> pixels;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels.push_back(target.at(x, y));
  return pixels;
}

TEST_P(DropPropertyTest, RankOneAxialTermIsRedAboveAndGreenBelow) {
  auto drop = makeDrop(GetParam(), {1});
  drop->setCoeff(LMtoIndex(1, 0), 1.0, 0.0);
  gltest::OffscreenTarget target(kSize, kSize);
  render(target, orthoScene({1, 0, 0}, kHalf), {drop});
  // Lobe centres at z = ±K1/2.
  const int offset = static_cast<int>(0.4886f / 2 * pixelsPerUnit());
  // The highlight adds white; the hue is what remains above the smallest channel.
  auto hue = [](gltest::OffscreenTarget::Pixel p) {
    const int low = std::min({p.r, p.g, p.b});
    return std::array<int, 3>{p.r - low, p.g - low, p.b - low};
  };
  const auto upper = hue(target.at(kSize / 2, kSize / 2 + offset));
  const auto lower = hue(target.at(kSize / 2, kSize / 2 - offset));
  EXPECT_GT(upper[0], 120);
  EXPECT_LT(std::max(upper[1], upper[2]), upper[0] / 8);
  EXPECT_GT(lower[1], 120);
  EXPECT_LT(std::max(lower[0], lower[2]), lower[1] / 8);
}

TEST_P(DropPropertyTest, SilhouetteExtentFollowsTheMagnitude) {
  struct Case {
    std::list<int> ranks;
    int lm;
    std::complex<double> c;
    float width, height;  // in world units
  };
  const float K00 = 0.282094777f, K1 = 0.488602519f;
  const Case cases[] = {
      {{0}, 0, {1.0, 0.0}, 2 * K00, 2 * K00},
      {{0}, 0, {2.0, 0.0}, 4 * K00, 4 * K00},
      {{0}, 0, {0.0, -2.0}, 4 * K00, 4 * K00},
      {{1}, 2, {1.0, 0.0}, K1, 2 * K1},
      {{1},
       2,
       {-0.5, 0.5},
       std::abs(std::complex<float>(-0.5f, 0.5f)) * K1,
       2 * std::abs(std::complex<float>(-0.5f, 0.5f)) * K1},
  };
  gltest::OffscreenTarget target(kSize, kSize);
  for (auto const& c : cases) {
    auto drop = makeDrop(GetParam(), c.ranks);
    drop->setCoeff(c.lm, c.c.real(), c.c.imag());
    render(target, orthoScene({1, 0, 0}, kHalf), {drop});
    const std::vector<int> box = target.litBounds();
    ASSERT_GE(box[0], 0);
    EXPECT_NEAR(box[2] - box[0] + 1, c.width * pixelsPerUnit(), 3.0) << c.lm << " " << c.c;
    EXPECT_NEAR(box[3] - box[1] + 1, c.height * pixelsPerUnit(), 3.0) << c.lm << " " << c.c;
  }
}

TEST_P(DropPropertyTest, ModelMatrixPlacesTheDroplet) {
  auto drop = makeDrop(GetParam(), {0});
  drop->setCoeff(0, 1.0, 0.0);
  drop->setModel(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.3f, 0.0f)));
  gltest::OffscreenTarget target(kSize, kSize);
  const SceneMatrices scene = orthoScene({1, 0, 0}, kHalf);
  render(target, scene, {drop});
  const std::vector<int> box = target.litBounds();
  EXPECT_NEAR((box[0] + box[2]) / 2.0, kSize / 2 + 0.3 * pixelsPerUnit(), 2.0);
  // The shader gets mvp × model; the normal matrix passes unchanged.
  auto const& params = drop->is_instance<DropVertex>()   ? drop->safe_cast<DropVertex>()->params()
                       : drop->is_instance<DropShader>() ? drop->safe_cast<DropShader>()->params()
                                                         : drop->safe_cast<DropTexture>()->params();
  EXPECT_EQ(static_cast<ShaderParamMat4&>(*params[kMVPMatrix]).value(0), scene.mvp() * drop->getModel());
  EXPECT_EQ(static_cast<ShaderParamMat3&>(*params[kNMatrix]).value(0), scene.normal());
}

TEST_P(DropPropertyTest, AgreesWithTheVertexRenderer) {
  const std::list<int> ranks{0, 1, 2};
  const std::pair<int, std::complex<double>> coefficients[] = {{0, {0.3, 0.1}},  {2, {0.8, 0.0}},  {3, {0.0, 0.5}},
                                                               {5, {-0.4, 0.2}}, {6, {0.6, -0.3}}, {8, {0.0, 0.4}}};
  auto paint = [&](int type) {
    auto drop = makeDrop(type, ranks);
    for (auto const& [lm, c] : coefficients) drop->setCoeff(lm, c.real(), c.imag());
    return snapshot(orthoScene({2.0f, 1.0f, 0.8f}, kHalf), drop, kSize);
  };
  const auto reference = paint(1);
  const auto target = paint(GetParam());
  int lit = 0, differing = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const auto a = reference[static_cast<size_t>(y * kSize + x)], b = target[static_cast<size_t>(y * kSize + x)];
      const bool lit_a = a.r || a.g || a.b, lit_b = b.r || b.g || b.b;
      lit += lit_a;
      const int diff = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      if (lit_a != lit_b || diff > 48) ++differing;
    }
  ASSERT_GT(lit, 5000);
  // Tight: packed harmonics that lost their low bytes to texture filtering
  // wrinkled the texture-evaluated surface in 1.8 % of its pixels.
  EXPECT_LT(differing, lit / 500) << droptest::rendererName(GetParam()) << ": " << differing << " of " << lit;
}

TEST_P(DropPropertyTest, UnsetCoefficientsDrawNothing) {
  auto drop = makeDrop(GetParam(), {0, 1});
  gltest::OffscreenTarget target(64, 64);
  render(target, orthoScene({1, 0, 0}, kHalf), {drop});
  EXPECT_EQ(target.litCount(), 0);
}

TEST_P(DropPropertyTest, UnselectedHarmonicChangesNoDrawing) {
  auto drop = makeDrop(GetParam(), {1});
  drop->setCoeff(2, 1.0, 0.0);
  const auto before = snapshot(orthoScene({1, 1, 1}, kHalf), drop, 96);
  drop->setCoeff(0, 5.0, 0.0);
  drop->setCoeff(6, 0.0, 3.0);
  const auto after = snapshot(orthoScene({1, 1, 1}, kHalf), drop, 96);
  for (size_t i = 0; i < before.size(); ++i) {
    const auto a = before[i], b = after[i];
    ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, DropPropertyTest, ::testing::Values(1, 2, 3),
                         [](auto const& info) { return std::string(droptest::rendererName(info.param)); });

}  // namespace
