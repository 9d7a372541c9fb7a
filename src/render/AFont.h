#pragma once
// One font file at one size, rasterised by the toolkit's glyph rasteriser into a
// glyph atlas page (packed by the toolkit's atlas) that every label of the font
// samples. A fixed character set is packed when the font is made, so where a
// glyph stands and what its texels hold never depend on which labels were drawn
// before. Fonts are cached by path and size for the whole run.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

class ABitmap;
namespace tb {
class TBGlyphAtlas;
class TBGlyphRasterizer;
}  // namespace tb

template <class T>
struct rect_base {
  T x{}, y{}, w{}, h{};
};

class AFont {
 public:
  // Labels are mostly drawn far smaller than they are rasterised: the atlas is
  // mipmapped down this many halvings, and glyphs stand on a grid of that many
  // texels with as many apart, so that no glyph bleeds into its neighbour and a
  // glyph's smaller copies do not depend on its place.
  static constexpr int kMipLevels = 3;
  static constexpr unsigned kGlyphGap = 1u << kMipLevels;
  // Four atlas pixels per point of the size make an em; beyond this many pixels
  // per em the glyphs are rasterised smaller and their metrics scaled up, so the
  // largest labels at the largest interface scale keep the same size in the scene
  // without an atlas of gigabytes.
  static constexpr int kMaxRasterEm = 128;

  struct CharInfo {
    glm::vec2 size{0.0f};     // glyph width and height in atlas pixels (four per point)
    glm::vec2 bearing{0.0f};  // x bearing; height of the glyph's bottom above the baseline
    float advance = 0.0f;     // pen advance in atlas pixels
    rect_base<float> rect;    // atlas rectangle in texture units
  };

  // The cached font for path at size (created on first request); the cache owns it.
  static AFont* getFont(std::string const& path, unsigned size);
  // The characters every font packs when it is made.
  static std::u32string const& presetCharacters();
  // Forgets every cached font (their atlases go with them), so that the next
  // requests pack glyphs afresh; needs the GL context current when any was made.
  static void clearCache();

  // Needs the GL context current (the atlas texture is created here).
  AFont(std::string const& path, int size);
  AFont(const AFont&) = delete;
  AFont& operator=(const AFont&) = delete;
  ~AFont();

  // Metrics and atlas place of a code point. A character the font lacks gets the
  // font's replacement glyph and one WARN.
  CharInfo getCharInfo(unsigned code);
  // Uploads the atlas when glyphs were added since the last upload.
  void refresh();
  std::shared_ptr<ABitmap> getBitmap() const { return _texture; }

  bool hasFace() const { return _rasterizer != nullptr; }
  bool dirty() const { return _dirty; }
  size_t glyphCount() const { return _glyphs.size(); }
  unsigned atlasSize() const { return _atlasSize; }
  // RGBA texel (column x, atlas row y); for inspection.
  const uint8_t* texel(unsigned x, unsigned y) const;

 private:
  struct Rendered;
  Rendered render(unsigned code);
  CharInfo place(Rendered const& glyph, int page, rect_base<int> const& texels) const;
  void packPreset();
  CharInfo packOne(Rendered const& glyph);

  std::shared_ptr<ABitmap> _texture;
  std::unique_ptr<tb::TBGlyphAtlas> _atlas;
  unsigned _atlasSize = 256;
  float _rasterScale = 1.0f;  // atlas pixels of the metrics per rasterised pixel
  bool _dirty = false;
  std::map<uint32_t, CharInfo> _glyphs;
  CharInfo _replacement;
  std::unique_ptr<tb::TBGlyphRasterizer> _rasterizer;
};
