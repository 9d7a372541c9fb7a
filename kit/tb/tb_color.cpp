#include "tb_color.h"

#include <cctype>
#include <cstring>

namespace tb {

TBColorManager* g_color_manager = nullptr;

TBColor TBColor::FromPacked(uint32_t argb) {
  return TBColor((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff, (argb >> 24) & 0xff);
}

uint32_t TBColor::Packed() const {
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool TBColor::SetFromString(const char* str) {
  if (!str) return false;
  if (*str != '#') {
    TBColor named;
    if (g_color_manager && g_color_manager->Get(str, named)) {
      *this = named;
      return true;
    }
    return false;
  }
  const char* hex = str + 1;
  const size_t len = std::strlen(hex);
  int digits[8];
  for (size_t i = 0; i < len && i < 8; ++i)
    if ((digits[i] = HexDigit(hex[i])) < 0) return false;
  if (len == 3) {
    *this = TBColor(digits[0] * 17, digits[1] * 17, digits[2] * 17);
  } else if (len == 6 || len == 8) {
    auto byte = [&](int i) { return digits[2 * i] * 16 + digits[2 * i + 1]; };
    *this = TBColor(byte(0), byte(1), byte(2), len == 8 ? byte(3) : 255);
  } else {
    return false;
  }
  return true;
}

bool TBColorManager::Define(const std::string& name, const TBColor& color) {
  return colors_.emplace(name, color).second;
}

void TBColorManager::ReDefine(const std::string& name, const TBColor& color) { colors_[name] = color; }

bool TBColorManager::Get(const std::string& name, TBColor& out) const {
  const auto it = colors_.find(name);
  if (it == colors_.end()) return false;
  out = it->second;
  return true;
}

}  // namespace tb
