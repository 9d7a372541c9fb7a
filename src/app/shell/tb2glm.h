// The colour bridge between the toolkit's byte colours and the 0..1 float
// colours of the preferences and the GL code. Components are kept on the
// 0..255 scale and never clamped.
#pragma once
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "tb/tb_color.h"

struct tb2glm {
  explicit tb2glm(const glm::vec4& c) : r(c.r * 255.f), g(c.g * 255.f), b(c.b * 255.f), a(c.a * 255.f) {}
  explicit tb2glm(const glm::vec3& c) : r(c.r * 255.f), g(c.g * 255.f), b(c.b * 255.f), a(255.f) {}
  explicit tb2glm(const tb::TBColor& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}

  // Truncated toward zero; the toolkit colour keeps the low 8 bits.
  operator tb::TBColor() const { return tb::TBColor(LowByte(r), LowByte(g), LowByte(b), LowByte(a)); }
  operator glm::vec4() const { return glm::vec4(r / 255.f, g / 255.f, b / 255.f, a / 255.f); }
  operator glm::vec3() const { return glm::vec3(r / 255.f, g / 255.f, b / 255.f); }

  float r, g, b, a;

 private:
  // Defined for every float: the remainder keeps the low bits of huge values,
  // and a value that is no number counts as 0.
  static int LowByte(float v) {
    if (!std::isfinite(v)) return 0;
    const double remainder = std::fmod(std::trunc(double(v)), 256.0);
    return int(int64_t(remainder) & 0xFF);
  }
};
