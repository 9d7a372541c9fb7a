// Colours and the table of named colours.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace tb {

// Bytes in memory order B, G, R, A: read as a little-endian uint32 this is
// A<<24 | R<<16 | G<<8 | B, the layout of packed phase-wheel colours.
class TBColor {
 public:
  TBColor() = default;
  TBColor(int r, int g, int b, int a = 255)
      : b(static_cast<uint8_t>(b)),
        g(static_cast<uint8_t>(g)),
        r(static_cast<uint8_t>(r)),
        a(static_cast<uint8_t>(a)) {}

  static TBColor FromPacked(uint32_t argb);
  uint32_t Packed() const;

  void Set(const TBColor& c) { *this = c; }
  // "#rgb", "#rrggbb", "#rrggbbaa", or the name of a colour in g_color_manager.
  // Unparseable text leaves the colour unchanged and returns false.
  bool SetFromString(const char* str);
  bool SetFromString(const std::string& str) { return SetFromString(str.c_str()); }

  bool operator==(const TBColor& o) const { return Packed() == o.Packed(); }
  bool operator!=(const TBColor& o) const { return !(*this == o); }

  uint8_t b = 0, g = 0, r = 0, a = 255;
};
static_assert(sizeof(TBColor) == 4, "TBColor must pack into 32 bits");

// Colours by name. Skin and layout colour texts that do not start with "#" are
// looked up here.
class TBColorManager {
 public:
  using ColorMap = std::map<std::string, TBColor>;

  // Adds a new name; an existing name is kept and false returned.
  bool Define(const std::string& name, const TBColor& color);
  // Adds or replaces.
  void ReDefine(const std::string& name, const TBColor& color);
  bool Get(const std::string& name, TBColor& out) const;
  bool Has(const std::string& name) const { return colors_.count(name) != 0; }
  // A copy, ordered by name.
  ColorMap GetColorMap() const { return colors_; }
  void Clear() { colors_.clear(); }

 private:
  ColorMap colors_;
};

// Null until tb_core_init.
extern TBColorManager* g_color_manager;

}  // namespace tb
