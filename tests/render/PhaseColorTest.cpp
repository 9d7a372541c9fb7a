#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GLTestContext.h"
#include "render/PhaseColor.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb channels(uint32_t packed) {
  EXPECT_EQ(packed >> 24, 255u) << "wheel colours are opaque";
  return Rgb{static_cast<int>((packed >> 16) & 0xff), static_cast<int>((packed >> 8) & 0xff),
             static_cast<int>(packed & 0xff)};
}

constexpr double kDeg = 3.14159265358979323846 / 180.0;

TEST(PhaseColorTest, VectorsGiveTheTabulatedColours) {
  struct Case {
    double x, y;
    Rgb expected;
  } cases[] = {
      {1, 0, {255, 0, 0}},   {0, 1, {255, 255, 0}}, {-1, 0, {0, 255, 0}},  {0, -1, {0, 0, 255}},     {0, 0, {0, 0, 0}},
      {0.5, 0, {127, 0, 0}}, {2, 0, {255, 0, 0}},   {3, 4, {255, 178, 0}}, {0.3, 0.4, {127, 89, 0}},
  };
  for (const Case& c : cases) {
    const Rgb got = channels(getVecColor(c.x, c.y));
    EXPECT_EQ(got.r, c.expected.r) << c.x << "," << c.y;
    EXPECT_EQ(got.g, c.expected.g) << c.x << "," << c.y;
    EXPECT_EQ(got.b, c.expected.b) << c.x << "," << c.y;
  }
}

TEST(PhaseColorTest, PhasesAtUnitMagnitude) {
  struct Case {
    double degrees;
    Rgb expected;
  } cases[] = {{45, {255, 156, 0}},  {135, {156, 255, 0}}, {225, {0, 156, 200}},
               {315, {156, 0, 168}}, {350, {237, 0, 0}},   {340, {217, 0, 40}}};
  for (const Case& c : cases) {
    const Rgb got = channels(getPhaseColor(c.degrees * kDeg, 1.0));
    EXPECT_EQ(got.r, c.expected.r) << c.degrees;
    EXPECT_EQ(got.g, c.expected.g) << c.degrees;
    EXPECT_EQ(got.b, c.expected.b) << c.degrees;
  }
}

TEST(PhaseColorTest, PhaseColourIsTheVectorColourOfItsPolarForm) {
  for (double phase = -7.0; phase < 7.0; phase += 0.37)
    for (double magnitude : {0.0, 0.25, 1.0, 3.0})
      EXPECT_EQ(getPhaseColor(phase, magnitude), getVecColor(magnitude * std::cos(phase), magnitude * std::sin(phase)));
  EXPECT_EQ(getPhaseColor(1.234, 0.0), 0xff000000u);
}

TEST(PhaseColorTest, PackedLayoutIsBlueGreenRedAlphaInMemory) {
  const tb::TBColor red = getVecColorCodea(1, 0);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&red);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 255);
  EXPECT_EQ(bytes[3], 255);
  EXPECT_EQ(getVecColor(1, 0), 0xffff0000u);
}

TEST(PhaseColorTest, ZeroAndNonFiniteValuesAreOpaqueBlackNotNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (auto [x, y] : {std::pair{0.0, 0.0}, {-0.0, 0.0}, {nan, 0.0}, {0.0, nan}, {inf, 0.0}, {-inf, inf}})
    EXPECT_EQ(getVecColor(x, y), 0xff000000u) << x << "," << y;
  // Squares that underflow make the magnitude zero: black, not a division by zero.
  EXPECT_EQ(getVecColor(1e-200, 0.0), 0xff000000u);
  EXPECT_EQ(getVecColor(0.0, -1e-300), 0xff000000u);
}

TEST(PhaseColorTest, ColourTextsConvertToComponents) {
  const glm::vec4 full = vec4_color("#33ccff99");
  EXPECT_FLOAT_EQ(full.r, 0.2f);
  EXPECT_FLOAT_EQ(full.g, 0.8f);
  EXPECT_FLOAT_EQ(full.b, 1.0f);
  EXPECT_FLOAT_EQ(full.a, 0.6f);
  const glm::vec4 opaque = vec4_color("#33ccff");
  EXPECT_FLOAT_EQ(opaque.r, 0.2f);
  EXPECT_FLOAT_EQ(opaque.a, 1.0f);

  gltest::LogCapture log;
  vec4_color("33ccff");
  const std::string text = log.Text();
  EXPECT_NE(text.find("color str invalid: 33ccff"), std::string::npos) << text;
}

TEST(PhaseColorTest, ComponentsConvertToColourTexts) {
  struct Case {
    glm::vec4 colour;
    const char* text;
  } cases[] = {{{1, 0.5, 0, 1}, "#ff7f00ff"},
               {{1, 1, 1, 1}, "#ffffffff"},
               {{0.2f, 0.4f, 0.6f, 0.8f}, "#336699cc"},
               {{0, 0, 0, 0}, "#00000000"}};
  for (const Case& c : cases) EXPECT_EQ(hex_color(c.colour), c.text);
}

TEST(PhaseColorTest, ComponentsAboveOneWarnAndWrapToTheLowByte) {
  for (int slot = 0; slot < 4; ++slot) {
    glm::vec4 colour(0.0f, 0.0f, 0.0f, 1.0f);
    colour[slot] = 1.5f;
    gltest::LogCapture log;
    const std::string text = hex_color(colour);
    const std::string logged = log.Text();
    EXPECT_NE(logged.find("color vector has components > 1.0: vec4("), std::string::npos) << slot;
    if (slot == 0) {
      EXPECT_EQ(text, "#7e0000ff");
    }
  }
  EXPECT_EQ(hex_color({1.5f, 0, 0, 1}), "#7e0000ff");
}

}  // namespace
