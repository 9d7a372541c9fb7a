#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "DropTestScene.h"
#include "render/ABitmap.h"
#include "render/HarmonicTextures.h"
#include "tb/tb_id.h"

namespace {

using droptest::makeDrop;

DropCoefficients const& coefficientsOf(Drop const& drop) {
  if (auto v = drop.safe_cast<const DropVertex>()) return v->coefficients();
  if (auto s = drop.safe_cast<const DropShader>()) return s->coefficients();
  return drop.safe_cast<const DropTexture>()->coefficients();
}

class DropContractTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { QV_REQUIRE_GL(); }
  void TearDown() override { EXPECT_TRUE(testsupport::DrainGLErrors()); }
};

TEST_P(DropContractTest, HarmonicOutsideRangeThrowsTheRenderersMessage) {
  auto drop = makeDrop(GetParam(), {1, 3});
  drop->setCoeff(15, 0.5, 0.0);
  for (const int lm : {-1, 16}) {
    try {
      drop->setCoeff(lm, 1.0, 1.0);
      FAIL() << lm << " accepted";
    } catch (std::out_of_range const& e) {
      EXPECT_EQ(std::string(e.what()), std::string(droptest::rendererName(GetParam())) + "::setCoeff invalid harmonic");
    }
  }
  DropCoefficients const& c = coefficientsOf(*drop);
  int nonzero = 0;
  for (int i = 0; i < kSphHarmonics; ++i)
    nonzero += c.re[static_cast<size_t>(i)] != 0 || c.im[static_cast<size_t>(i)] != 0;
  EXPECT_EQ(nonzero, 1);
}

TEST_P(DropContractTest, StoresSinglePrecisionAndKeepsTheLastValue) {
  auto drop = makeDrop(GetParam(), {1, 3});
  drop->setCoeff(9, 7.0, 7.0);
  drop->setCoeff(9, 0.1, 1e-50);
  DropCoefficients const& c = coefficientsOf(*drop);
  // Vertex and shader renderers keep S33m at its term position 3; textures at lm 9.
  const size_t at = GetParam() == 3 ? 9 : 3;
  EXPECT_EQ(c.re[at], 0.1f);
  EXPECT_EQ(c.im[at], 0.0f);
  EXPECT_EQ(drop->getAlpha(), 1.0f);
  EXPECT_EQ(drop->getModel(), glm::mat4(1.0f));
}

TEST_P(DropContractTest, UnselectedHarmonicStoresNothingInTermRenderers) {
  auto drop = makeDrop(GetParam(), {1});
  drop->setCoeff(2, 0.5, -0.25);
  drop->setCoeff(0, 9.0, 9.0);
  DropCoefficients const& c = coefficientsOf(*drop);
  // Term renderers keep S10 at position 1 and S00 nowhere; textures keep both at lm.
  const std::vector<size_t> stored = GetParam() == 3 ? std::vector<size_t>{0, 2} : std::vector<size_t>{1};
  for (size_t i = 0; i < c.re.size(); ++i) {
    const bool expected = std::find(stored.begin(), stored.end(), i) != stored.end();
    EXPECT_EQ(c.re[i] != 0 || c.im[i] != 0, expected) << i;
  }
  const size_t s10 = GetParam() == 3 ? 2 : 1;
  EXPECT_EQ(c.re[s10], 0.5f);
  EXPECT_EQ(c.im[s10], -0.25f);
}

TEST_P(DropContractTest, RankAboveThreeIsRefusedByAnException) {
  EXPECT_THROW(makeDrop(GetParam(), {1, 4}), std::invalid_argument);
  EXPECT_THROW(makeDrop(GetParam(), {2, 2, 2, 2}), std::invalid_argument);
}

TEST_P(DropContractTest, EmptyRankListLogsAndNeverDraws) {
  gltest::LogLevel level(ERROR);
  gltest::LogCapture log;
  auto drop = makeDrop(GetParam(), {});
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, GetParam() == 1 ? ": No Input in usedRadi" : "No Input in activeSphHarTerms"), 1)
      << text;
  EXPECT_FALSE(drop->inited());
  EXPECT_TRUE(drop->buffers().empty());
  drop->setCoeff(0, 1.0, 0.0);
  gltest::OffscreenTarget target(32, 32);
  droptest::render(target, droptest::orthoScene({1, 0, 0}, 1.0f), {drop});
  EXPECT_EQ(target.litCount(), 0);
}

TEST_P(DropContractTest, TypeTags) {
  auto drop = makeDrop(GetParam(), {0});
  EXPECT_STREQ(drop->type_name(), droptest::rendererName(GetParam()));
  EXPECT_TRUE(drop->is_instance<Drop>());
  EXPECT_TRUE(drop->is_instance<Actor>());
  EXPECT_TRUE(drop->is_instance<Object>());
  EXPECT_EQ(drop->is_instance<DropVertex>(), GetParam() == 1);
  EXPECT_EQ(drop->is_instance<DropTexture>(), GetParam() == 3);
}

TEST_P(DropContractTest, CleanupLeavesTheDropletUndrawn) {
  auto drop = makeDrop(GetParam(), {0});
  drop->setCoeff(0, 1.0, 0.0);
  drop->cleanupGL();
  drop->initGL();
  EXPECT_FALSE(drop->inited());
  gltest::OffscreenTarget target(32, 32);
  droptest::render(target, droptest::orthoScene({1, 0, 0}, 1.0f), {drop});
  EXPECT_EQ(target.litCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, DropContractTest, ::testing::Values(1, 2, 3),
                         [](auto const& info) { return std::string(droptest::rendererName(info.param)); });

class DropSharingTest : public ::testing::Test {
 protected:
  void SetUp() override { QV_REQUIRE_GL(); }
  void TearDown() override { EXPECT_TRUE(testsupport::DrainGLErrors()); }
};

TEST_F(DropSharingTest, MeshKeysDependOnTheRankListOnly) {
  EXPECT_EQ(DropVertex::meshKey({1}), 20001u * 301u + 7u);
  EXPECT_EQ(DropVertex::meshKey({0}), 20001u * 301u);
  EXPECT_EQ(DropVertex::meshKey({1, 3}), (20001u * 301u + 7u) * 301u + 21u);
  EXPECT_EQ(DropShader::meshKey({}), 2000u);
  EXPECT_EQ(DropShader::meshKey({1}), 2000u * 31u + 17u);
  EXPECT_EQ(DropShader::meshKey({3, 1}), (2000u * 31u + 51u) * 31u + 17u);
}

TEST_F(DropSharingTest, EqualRankListsShareMeshAndProgram) {
  DropVertex a(50, {1, 3}), b(20, {1, 3}), c(50, {3, 1});
  EXPECT_EQ(a.buffers()[0], b.buffers()[0]);
  EXPECT_EQ(a.buffers()[1], b.buffers()[1]);
  EXPECT_EQ(a.program(), b.program());
  EXPECT_NE(a.buffers()[0], c.buffers()[0]);
  // The second droplet declared no attribute of its own: posA, posB, posC and ten terms.
  EXPECT_EQ(a.buffers()[0]->attribs().size(), 13u);
  std::shared_ptr<VertexBuffer> cached;
  ASSERT_TRUE(Actor::get_buffer_cache(DropVertex::meshKey({1, 3}) + tb::TBGetHash("DVv"), cached));
  EXPECT_EQ(cached, a.buffers()[0]);

  DropShader s1(50, {2}), s2(50, {2});
  EXPECT_EQ(s1.buffers()[0], s2.buffers()[0]);
  EXPECT_EQ(s1.program(), s2.program());

  DropTexture t1(50, {1}), t2(50, {1});
  EXPECT_NE(t1.buffers()[0], t2.buffers()[0]);
  EXPECT_EQ(t1.program(), t2.program());
  EXPECT_EQ(t1.buffers()[0]->bufferCount(), 3278u);
}

TEST_F(DropSharingTest, TextureRendererFindsItsSamplersByName) {
  DropTexture drop(50, {1});
  ASSERT_EQ(drop.params().size(), 9u);
  EXPECT_EQ(drop.param("MVPMatrix"), drop.params()[0]);
  EXPECT_EQ(drop.param("S10"), drop.params()[7]);
  EXPECT_EQ(drop.param("S20"), nullptr);
  auto const& sampler = static_cast<ShaderParamTex2D&>(*drop.params()[7]);
  ASSERT_TRUE(sampler.value(0));
  EXPECT_EQ(sampler.value(0)->width(), 512u);
  EXPECT_EQ(sampler.value(0)->height(), 256u);
}

TEST_F(DropSharingTest, EveryRendererSharesOnePhaseTexture) {
  DropVertex v(50, {0});
  DropShader s(50, {0});
  DropTexture t(50, {0});
  const auto texture = get_global_phase_texture();
  for (ParamList const* params : {&v.params(), &s.params(), &t.params()})
    EXPECT_EQ(static_cast<ShaderParamTex2D&>(*(*params)[kPhaseColorTex]).value(0), texture);
  EXPECT_EQ(get_global_phase_texture(), texture);
  EXPECT_EQ(texture->width(), 256u);
  EXPECT_EQ(texture->height(), 1u);
}

TEST(DropPhaseTextureTest, TexelsFollowThePhaseWheel) {
  const std::vector<uint8_t> texels = phaseTextureTexels();
  ASSERT_EQ(texels.size(), 1024u);
  struct Case {
    int texel;
    uint8_t rgba[4];
  };
  const Case cases[] = {{0, {0, 255, 0, 255}},   {64, {4, 0, 254, 255}},    {127, {253, 0, 0, 255}},
                        {128, {255, 7, 0, 255}}, {191, {255, 254, 0, 255}}, {255, {0, 254, 0, 255}}};
  for (auto const& c : cases)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(texels[static_cast<size_t>(4 * c.texel + k)], c.rgba[k]) << "texel " << c.texel << " byte " << k;
  for (size_t i = 3; i < texels.size(); i += 4) EXPECT_EQ(texels[i], 255);
}

TEST_F(DropSharingTest, ShutDownStepReleasesWhatTheDropletsCache) {
  std::weak_ptr<ABitmap> texture = get_global_phase_texture();
  { DropShader drop(50, {2}); }
  std::shared_ptr<VertexBuffer> mesh;
  ASSERT_TRUE(Actor::get_buffer_cache(DropShader::meshKey({2}) + tb::TBGetHash("DSv"), mesh));
  std::weak_ptr<VertexBuffer> weak_mesh = mesh;
  mesh.reset();
  {
    gltest::LogLevel quiet(ERROR);
    release_droplet_gl_resources();
  }
  EXPECT_TRUE(texture.expired());
  EXPECT_TRUE(weak_mesh.expired());
  // Droplets made afterwards build both again.
  DropShader again(50, {2});
  EXPECT_TRUE(again.inited());
}

}  // namespace
