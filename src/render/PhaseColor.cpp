#include "render/PhaseColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

namespace {

constexpr double kExponent = 0.7;
constexpr double kBlueWeightRe = 0.195;
constexpr double kBlueWeightIm = 0.981;
constexpr double kBlueRampGain = 1.41;
constexpr double kChannelScale = 255.0;

int channel(double brightness, double level) {
  const double value = brightness * level * kChannelScale;
  return std::clamp(static_cast<int>(value), 0, 255);
}

}  // namespace

tb::TBColor getVecColorCodea(double x, double y) {
  const double d = std::sqrt(x * x + y * y);
  // No direction to colour: the value is dark (zero) or meaningless (NaN, inf).
  if (!(d > 0.0) || !std::isfinite(d)) return tb::TBColor(0, 0, 0, 255);
  const double ux = x / d;
  const double uy = y / d;
  const double red = std::pow(std::clamp((ux + uy + 1.0) / 2.0, 0.0, 1.0), kExponent);
  const double green = std::pow(std::clamp((-ux + uy + 1.0) / 2.0, 0.0, 1.0), kExponent);
  const double s = kBlueWeightRe * ux + kBlueWeightIm * uy;
  const double ramp = std::min(kBlueRampGain * std::max(-s, 0.0), 1.0);
  const double blue = std::pow(std::max(-uy, 0.0) * ramp, kExponent);
  const double w = std::min(d, 1.0);
  return tb::TBColor(channel(w, red), channel(w, green), channel(w, blue), 255);
}

uint32_t getVecColor(double x, double y) {
  const tb::TBColor color = getVecColorCodea(x, y);
  static_assert(sizeof(color) == sizeof(uint32_t));
  uint32_t packed = 0;
  std::memcpy(&packed, &color, sizeof(packed));
  return packed;
}

uint32_t getPhaseColor(double phase, double magnitude) {
  return getVecColor(magnitude * std::cos(phase), magnitude * std::sin(phase));
}

glm::vec4 vec4_color(std::string text) {
  unsigned rgba[4] = {0, 0, 0, 0};
  const int fields = std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  if (fields != 3 && fields != 4) QVLOG(ERROR, "color str invalid: ", bounded_text::ShownName(text));
  if (fields == 3) rgba[3] = 255;
  return glm::vec4(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
}

std::string hex_color(glm::vec4 color) {
  if (color.r > 1.0f || color.g > 1.0f || color.b > 1.0f || color.a > 1.0f)
    QVLOG(WARN, "color vector has components > 1.0: ", glm::to_string(color));
  unsigned bytes[4];
  for (int i = 0; i < 4; ++i) {
    const float scaled = color[i] * 255.0f;
    // Low eight bits of the truncated product, for any size or sign, without overflow.
    double low = std::isfinite(scaled) ? std::fmod(std::trunc(static_cast<double>(scaled)), 256.0) : 0.0;
    if (low < 0.0) low += 256.0;
    bytes[i] = static_cast<unsigned>(low);
  }
  return fmt("#%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
}
