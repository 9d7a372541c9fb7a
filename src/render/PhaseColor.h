#pragma once
// The phase colour wheel: hue from the phase of a complex value, brightness from its
// magnitude capped at 1. Phase 0 is red, 90° yellow, 180° green, 270° blue. Colours
// are packed as the toolkit's TBColor (bytes blue, green, red, alpha in memory).
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "tb/tb_color.h"

// The colour of the complex value x + iy; zero and non-finite values give opaque black.
tb::TBColor getVecColorCodea(double x, double y);

// getVecColorCodea as a 32-bit number (alpha in the high byte on little-endian hosts).
uint32_t getVecColor(double x, double y);

// The colour of magnitude · e^(i·phase); phase in radians.
uint32_t getPhaseColor(double phase, double magnitude);

// "#rrggbb[aa]" to four components in 0..1; logs an error for other text.
glm::vec4 vec4_color(std::string text);

// Four components in 0..1 to "#rrggbbaa" (low eight bits of component × 255).
std::string hex_color(glm::vec4 color);
