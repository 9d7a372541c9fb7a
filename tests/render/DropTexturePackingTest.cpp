#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "GLTestContext.h"
#include "render/DropTexture.h"
#include "render/HarmonicTextures.h"

namespace {

std::array<uint8_t, 4> bytes(uint32_t w) {
  return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
          static_cast<uint8_t>(w >> 24)};
}

TEST(DropTexturePackingTest, PacksTheFractionIntoFourBytes) {
  struct Case {
    float v;
    std::array<uint8_t, 4> rgba;
  };
  const Case cases[] = {{0.5f, {0, 0, 0, 128}},
                        {0.25f, {0, 0, 0, 64}},
                        {0.0f, {0, 0, 0, 0}},
                        {0.1f, {160, 153, 153, 25}},
                        {0.688818455f, {0, 104, 86, 176}}};
  for (auto const& c : cases) EXPECT_EQ(bytes(f2rgba(c.v)), c.rgba) << c.v;
  EXPECT_EQ(rgba2f(0x80000000u), 0.5f);
}

TEST(DropTexturePackingTest, RoundTripsEveryValueFromOneTwoHundredFiftySixth) {
  for (float v = 1.0f / 256; v < 1.0f; v = std::nextafter(v * 1.013f, 2.0f)) EXPECT_EQ(rgba2f(f2rgba(v)), v) << v;
  const float tiny = 1e-9f;
  EXPECT_EQ(rgba2f(f2rgba(tiny)), std::floor(tiny * 4294967296.0) / 4294967296.0);
  // A texel of alpha 128 decodes from normalised channels to exactly one half.
  EXPECT_EQ((255.0f / 256.0f) * (128.0f / 255.0f), 0.5f);
}

TEST(DropTexturePackingTest, TabulatedHarmonicsStayInsideTheUnitInterval) {
  const auto buffers = tabulateSphHarmonics(256, 512);
  for (const uint32_t w : buffers[0]) ASSERT_EQ(bytes(w), (std::array<uint8_t, 4>{0, 104, 86, 176}));
  float high = 0, low = 1;
  for (auto const& buffer : buffers)
    for (const uint32_t w : buffer) {
      high = std::max(high, rgba2f(w));
      low = std::min(low, rgba2f(w));
    }
  EXPECT_FLOAT_EQ(high, 0.999466658f);
  EXPECT_FLOAT_EQ(low, 0.000533325889f);
  EXPECT_LE(packedMax(), 1.0f);
  EXPECT_GE(packedMin(), 0.0f);
  // Row 0, column 0 of S10 holds K1·cos θ0 as scale·Y + 0.5.
  const float theta0 = 0.00817059167f;
  EXPECT_NEAR((rgba2f(buffers[2][0]) - 0.5) / kPackScale, 0.488602519 * std::cos(theta0), 1e-6);
}

TEST(DropTexturePackingTest, RoundUpToPowersOfTwo) {
  const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1}, {200, 256}, {256, 256}, {396, 512}};
  for (auto const& c : cases) EXPECT_EQ(roundup2(c[0]), c[1]) << c[0];
}

// Packs values outside [0, 1), then builds; exits 0 when both behave as expected.
void packOutsideTheIntervalAndBuild() {
  g_debug_level = WARN;
  bool ok = bytes(f2rgba(1.0f)) == std::array<uint8_t, 4>{0, 0, 0, 0} && packedMax() == 1.0f;
  ok = ok && bytes(f2rgba(1.25f)) == std::array<uint8_t, 4>{0, 0, 0, 64};
  ok = ok && bytes(f2rgba(-0.25f)) == std::array<uint8_t, 4>{0, 0, 0, 192} && packedMin() == -0.25f;
  gltest::LogCapture log;
  tabulateSphHarmonics(1, 1);
  const std::string text = log.Text();
  ok = ok && text.find("maxf=1.25") != std::string::npos && text.find("minf=-0.25") != std::string::npos;
  std::exit(ok ? 0 : 1);
}

// The range record lasts for the process, so this runs in a child of its own.
TEST(DropTexturePackingDeathTest, ValuesOutsideTheIntervalAreReportedByLaterBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(packOutsideTheIntervalAndBuild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
