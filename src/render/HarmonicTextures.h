#pragma once
// Harmonics tabulated over (θ, φ) into 8-bit RGBA textures for the texture-evaluated
// renderer. A value in [0, 1) is kept in one texel as a 32-bit fixed-point fraction
// (red the least significant byte, alpha the most); harmonics are scaled and offset
// into that range first.
#include <array>
#include <cstdint>
#include <vector>

#include "render/SphericalHarmonics.h"

// v → floor(fract(v)·2^32), bytes red, green, blue, alpha in memory (little-endian
// word). Records v in the process-wide range record first.
uint32_t f2rgba(float v);
// The inverse on the processor: w / 2^32 in single precision.
float rgba2f(uint32_t w);

// The range record of every packed value (both start at 0 and are never reset).
float packedMax();
float packedMin();

// Y is stored as kPackScale·Y + 0.5; 0.747 bounds every |Y_lm| of rank 3 or less.
inline constexpr float kPackScale = 0.66934407f;

using HarmonicMask = std::array<bool, kSphHarmonics>;
inline constexpr HarmonicMask kAllHarmonics = {true, true, true, true, true, true, true, true,
                                               true, true, true, true, true, true, true, true};

// Row-major buffers of rows × cols packed values, one per wanted harmonic index (the
// others stay empty): row i at θ = (i + 2/3)·π/(rows + 1/3), column j at φ = 2π·j/cols.
std::array<std::vector<uint32_t>, kSphHarmonics> tabulateSphHarmonics(int rows, int cols,
                                                                      HarmonicMask const& wanted = kAllHarmonics);

// Smallest power of two not below n; 1 for n <= 1.
int roundup2(int n);
