#include "render/HarmonicTextures.h"
#include "render/Angles.h"

#include <cmath>
#include <memory>

#include "foundation/debugx.h"
#include "render/ABitmap.h"
#include "render/DropTexture.h"

namespace {

struct PackedRange {
  float max = 0.0f;
  float min = 0.0f;
};

PackedRange& packedRange() {
  static PackedRange range;
  return range;
}

float fract(float v) { return v - std::floor(v); }

using angles::kPi;

}  // namespace

uint32_t f2rgba(float v) {
  PackedRange& range = packedRange();
  if (v > range.max) range.max = v;
  if (v < range.min) range.min = v;
  const float e[4] = {fract(v * 16777216.0f), fract(v * 65536.0f), fract(v * 256.0f), fract(v)};
  // Each digit minus the carry of the finer one below it; all exact in single precision.
  const float digits[4] = {e[0], e[1] - e[0] / 256.0f, e[2] - e[1] / 256.0f, e[3] - e[2] / 256.0f};
  uint32_t word = 0;
  for (int k = 0; k < 4; ++k) {
    const uint32_t byte = static_cast<uint32_t>(static_cast<int>(digits[k] * 256.0f)) & 0xffu;
    word |= byte << (8 * k);
  }
  return word;
}

float rgba2f(uint32_t w) {
  const float red = static_cast<float>(w & 0xffu) / 256.0f;
  const float green = static_cast<float>((w >> 8) & 0xffu) / 256.0f;
  const float blue = static_cast<float>((w >> 16) & 0xffu) / 256.0f;
  const float alpha = static_cast<float>((w >> 24) & 0xffu) / 256.0f;
  return red / 16777216.0f + green / 65536.0f + blue / 256.0f + alpha;
}

float packedMax() { return packedRange().max; }
float packedMin() { return packedRange().min; }

int roundup2(int n) {
  int64_t power = 1;
  while (power < n) power *= 2;
  return static_cast<int>(power);
}

std::array<std::vector<uint32_t>, kSphHarmonics> tabulateSphHarmonics(int rows, int cols, HarmonicMask const& wanted) {
  std::array<std::vector<uint32_t>, kSphHarmonics> buffers;
  const size_t texels = static_cast<size_t>(rows) * static_cast<size_t>(cols);
  for (size_t lm = 0; lm < buffers.size(); ++lm)
    if (wanted[lm]) buffers[lm].assign(texels, 0u);
  const SphFactors factors = sphFactors(kPackScale);
  for (int i = 0; i < rows; ++i) {
    const float theta = static_cast<float>((i + 2.0 / 3.0) * kPi / (rows + 1.0 / 3.0));
    const float st = std::sin(theta), ct = std::cos(theta);
    for (int j = 0; j < cols; ++j) {
      const float phi = static_cast<float>(2.0 * kPi * j / cols);
      float values[kSphHarmonics];
      evalSphHarmonics(st * std::cos(phi), st * std::sin(phi), ct, factors, values, 0.5);
      const size_t at = static_cast<size_t>(i) * static_cast<size_t>(cols) + static_cast<size_t>(j);
      for (size_t lm = 0; lm < buffers.size(); ++lm)
        if (wanted[lm]) buffers[lm][at] = f2rgba(values[lm]);
    }
  }
  const PackedRange& range = packedRange();
  if (range.max > 1.0f || range.min < 0.0f) {
    QVLOG(ERROR, "maxf=", range.max, "\n");
    QVLOG(ERROR, "minf=", range.min, "\n");
  }
  return buffers;
}

void DropTexture::buildSphTextures(int rows, int cols, int n, int (&terms)[16]) {
  // Harmonics without a texture would only feed the range record; they are skipped.
  HarmonicMask wanted{};
  for (int k = 0; k < n; ++k) wanted[static_cast<size_t>(terms[k])] = true;
  const auto buffers = tabulateSphHarmonics(rows, cols, wanted);
  for (int k = 0; k < n; ++k) {
    const size_t lm = static_cast<size_t>(terms[k]);
    const auto* pixels = reinterpret_cast<const unsigned char*>(buffers[lm].data());
    // The shader fetches whole texels and interpolates them unpacked: no filtering.
    auto texture =
        std::make_shared<ABitmap>(pixels, static_cast<unsigned>(cols), static_cast<unsigned>(rows), GL_NEAREST);
    if (const std::shared_ptr<ShaderParam> sampler = param(sphTermNames[lm])) sampler->set(texture, 0);
  }
}
