#pragma once
// One font file at one size, rasterised by the toolkit's glyph rasteriser on demand into a 512×512 RGBA
// glyph atlas that every label of the font samples. Fonts are cached by path and
// size for the whole run.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

class ABitmap;
namespace tb {
class TBGlyphRasterizer;
struct TBGlyphImage;
}  // namespace tb

template <class T>
struct rect_base {
  T x{}, y{}, w{}, h{};
};

class AFont {
 public:
  static constexpr float WID = 512.0f;
  static constexpr unsigned kAtlasSize = 512;
  // Labels are mostly drawn far smaller than they are rasterised: the atlas is
  // mipmapped down this many halvings, and glyphs keep as many texels apart as the
  // smallest level shrinks into one, so that no glyph bleeds into its neighbour.
  static constexpr int kMipLevels = 3;
  static constexpr unsigned kGlyphGap = 1u << kMipLevels;

  struct CharInfo {
    glm::vec2 size{0.0f};     // glyph width and height in atlas pixels
    glm::vec2 bearing{0.0f};  // x bearing; height of the glyph's bottom above the baseline
    float advance = 0.0f;     // pen advance in atlas pixels
    rect_base<float> rect;    // atlas rectangle in texture units
  };

  // The cached font for path at size (created on first request); the cache owns it.
  static AFont* getFont(std::string const& path, unsigned size);

  // Needs the GL context current (the atlas texture is created here).
  AFont(std::string const& path, int size);
  AFont(const AFont&) = delete;
  AFont& operator=(const AFont&) = delete;
  ~AFont();

  // Metrics and atlas place of a code point, packing the glyph on first request.
  CharInfo getCharInfo(unsigned code);
  // Uploads the atlas when glyphs were added since the last upload.
  void refresh();
  std::shared_ptr<ABitmap> getBitmap() const { return _texture; }

  bool hasFace() const { return _rasterizer != nullptr; }
  bool dirty() const { return _dirty; }
  size_t glyphCount() const { return _glyphs.size(); }
  // RGBA texel (column x, atlas row y); for inspection.
  const uint8_t* texel(unsigned x, unsigned y) const { return &_texels[(y * kAtlasSize + x) * 4]; }

 private:
  void packGlyph(const tb::TBGlyphImage& image, CharInfo& info);

  std::shared_ptr<ABitmap> _texture;
  std::vector<uint8_t> _texels;
  bool _dirty = false;
  uint32_t _shelf_row = 0;
  uint32_t _used_rows = 0;
  uint32_t _cursor_x = 0;
  std::map<uint32_t, CharInfo> _glyphs;
  std::unique_ptr<tb::TBGlyphRasterizer> _rasterizer;
};
