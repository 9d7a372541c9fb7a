#include "render/AFont.h"

#include <algorithm>
#include <optional>

#include "foundation/debugx.h"
#include "render/ABitmap.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_glyph_atlas.h"
#include "tb_gl/tb_glyph_rasterizer.h"

namespace {

// Labels are rasterised at 288 dpi: four atlas pixels per point of the size.
constexpr int kPixelsPerPoint = 288 / 72;
constexpr unsigned kSmallestAtlas = 256;
constexpr unsigned kLargestAtlas = 4096;
// A code point no font maps: it renders the face's replacement glyph.
constexpr uint32_t kUnmapped = 0x10FFFF;

std::map<std::string, std::shared_ptr<AFont>> fonts;

}  // namespace

// A glyph as rasterised, its coverage copied out of FreeType's buffer.
struct AFont::Rendered {
  bool found = false;  // the face maps the code point
  bool grey = false;
  int width = 0, rows = 0;
  std::vector<uint8_t> coverage;
  long metricsWidth = 0, metricsHeight = 0, bearingX = 0, bearingY = 0, advance = 0;
};

std::u32string const& AFont::presetCharacters() {
  static const std::u32string characters = [] {
    std::u32string set;
    for (char32_t c = 0x20; c <= 0x7E; ++c) set += c;      // printable ASCII
    set += U"\u00B1\u00B9\u00B2\u00B3\u00B0";              // ± ¹ ² ³ °
    for (char32_t c = 0x03B1; c <= 0x03C9; ++c) set += c;  // Greek small letters, τ among them
    return set;
  }();
  return characters;
}

AFont* AFont::getFont(std::string const& path, unsigned size) {
  const std::string key = path + ":" + std::to_string(size);
  auto it = fonts.find(key);
  if (it == fonts.end()) it = fonts.emplace(key, std::make_shared<AFont>(path, static_cast<int>(size))).first;
  return it->second.get();
}

void AFont::clearCache() { fonts.clear(); }

AFont::AFont(std::string const& path, int size) {
  const int em = std::max(1, size) * kPixelsPerPoint;
  const int rasterEm = std::min(em, kMaxRasterEm);
  _rasterScale = static_cast<float>(em) / static_cast<float>(rasterEm);
  int error = 0;
  _rasterizer =
      tb::TBGlyphRasterizer::FromFile(tb::MakeFreeTypeLibrary(), path, rasterEm, tb::TBGlyphHinting::Normal, &error);
  if (!_rasterizer) {
    QVLOG(ERROR, "AFont FT_New_Face ERR: ", error, "\n");
  } else {
    QVLOG(INFO, "loaded AFont ", path, ":", size, " num_glyphs: ", _rasterizer->GetGlyphCount(),
          " units_per_EM: ", _rasterizer->GetUnitsPerEm(), " num_fixed_sizes: ", _rasterizer->GetFixedSizeCount(),
          " dpi: ", tb::TBSystem::GetDPI(), "\n");
  }
  packPreset();
  const std::vector<uint8_t> empty(size_t(_atlasSize) * _atlasSize * 4, 0);
  _texture = std::make_shared<ABitmap>(empty.data(), _atlasSize, _atlasSize);
  _dirty = !_glyphs.empty();
  refresh();
}

AFont::~AFont() = default;

const uint8_t* AFont::texel(unsigned x, unsigned y) const {
  return reinterpret_cast<const uint8_t*>(&_atlas->GetPixels(0)[size_t(y) * _atlasSize + x]);
}

AFont::Rendered AFont::render(unsigned code) {
  Rendered glyph;
  const std::optional<tb::TBGlyphImage> image = _rasterizer ? _rasterizer->Render(code) : std::nullopt;
  if (!image) return glyph;
  glyph.found = image->in_font;
  glyph.grey = image->grey;
  if (image->grey && image->coverage && image->width > 0 && image->rows > 0) {
    glyph.width = image->width;
    glyph.rows = image->rows;
    glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.rows));
    for (int row = 0; row < glyph.rows; ++row)
      std::copy_n(image->coverage + ptrdiff_t(row) * image->pitch, glyph.width,
                  glyph.coverage.begin() + ptrdiff_t(row) * glyph.width);
  }
  glyph.metricsWidth = image->metrics_width;
  glyph.metricsHeight = image->metrics_height;
  glyph.bearingX = image->bearing_x;
  glyph.bearingY = image->bearing_y;
  glyph.advance = image->metrics_advance;
  return glyph;
}

AFont::CharInfo AFont::place(Rendered const& glyph, int page, rect_base<int> const& texels) const {
  const float k = _rasterScale / 64.0f;
  const float units = static_cast<float>(_atlasSize);
  CharInfo info;
  info.size = glm::vec2(static_cast<float>(glyph.metricsWidth) * k, static_cast<float>(glyph.metricsHeight) * k);
  info.bearing =
      glm::vec2(static_cast<float>(glyph.bearingX) * k, static_cast<float>(glyph.bearingY - glyph.metricsHeight) * k);
  info.advance = static_cast<float>(glyph.advance) * k;
  if (page == 0)
    info.rect = {static_cast<float>(texels.x) / units, static_cast<float>(texels.y) / units,
                 static_cast<float>(texels.w) / units, static_cast<float>(texels.h) / units};
  return info;
}

// The preset characters and the replacement glyph, packed together on one page
// large enough to leave as much again for characters asked for later.
void AFont::packPreset() {
  std::u32string const& preset = presetCharacters();
  std::vector<uint32_t> codes(preset.begin(), preset.end());
  codes.push_back(kUnmapped);
  std::vector<Rendered> rendered;
  for (const uint32_t code : codes) rendered.push_back(render(code));
  for (_atlasSize = kSmallestAtlas;; _atlasSize *= 2) {
    tb::TBGlyphAtlas::Options options;
    options.gap = static_cast<int>(kGlyphGap);
    options.align = static_cast<int>(kGlyphGap);
    options.texels = tb::TBGlyphAtlas::Texels::GreyCoverage;
    options.bottom_up = true;
    _atlas = std::make_unique<tb::TBGlyphAtlas>(static_cast<int>(_atlasSize), options);
    int64_t area = 0;
    std::vector<tb::TBGlyphAtlas::Image> images;
    for (Rendered const& glyph : rendered) {
      images.push_back({glyph.width, glyph.rows, glyph.coverage.data(), glyph.width});
      if (glyph.width > 0) area += _atlas->FootprintOf(glyph.width, glyph.rows);
    }
    if (2 * area > int64_t(_atlasSize) * _atlasSize && _atlasSize < kLargestAtlas) continue;
    const auto slots = _atlas->AddBatch(images);
    const bool onePage =
        std::all_of(slots.begin(), slots.end(), [](auto const& slot) { return !slot || slot->page == 0; });
    if (!onePage && _atlasSize < kLargestAtlas) continue;
    _glyphs.clear();
    for (size_t i = 0; i < codes.size(); ++i) {
      Rendered const& glyph = rendered[i];
      if (!glyph.found && codes[i] != kUnmapped) continue;  // a preset character this font lacks
      const auto& slot = slots[i];
      const CharInfo info = slot ? place(glyph, slot->page, {slot->rect.x, slot->rect.y, slot->rect.w, slot->rect.h})
                                 : place(glyph, 0, {});
      if (codes[i] == kUnmapped)
        _replacement = info;
      else
        _glyphs.emplace(codes[i], info);
    }
    return;
  }
}

AFont::CharInfo AFont::packOne(Rendered const& glyph) {
  if (glyph.width <= 0) return place(glyph, 0, {});
  const auto slot = _atlas->Add(glyph.width, glyph.rows, glyph.coverage.data(), glyph.width);
  if (!slot || slot->page != 0) {
    QVLOG(WARN, "ran out of space in glyph bitmap\n");
    return _replacement;
  }
  _dirty = true;
  return place(glyph, 0, {slot->rect.x, slot->rect.y, slot->rect.w, slot->rect.h});
}

AFont::CharInfo AFont::getCharInfo(unsigned code) {
  const auto found = _glyphs.find(code);
  if (found != _glyphs.end()) return found->second;
  CharInfo info;
  const Rendered glyph = render(code);
  if (!glyph.found) {
    QVLOG(WARN, "FT_Load_Glyph ", code, "\n");
    info = _replacement;
  } else if (!glyph.grey) {
    QVLOG(ERROR, "pixel_mode\n");
  } else {
    info = packOne(glyph);
  }
  _glyphs.emplace(code, info);
  return info;
}

void AFont::refresh() {
  if (!_dirty || !_texture) return;
  _texture->setData(reinterpret_cast<const unsigned char*>(_atlas->GetPixels(0)), _atlasSize, _atlasSize, GL_LINEAR,
                    GL_CLAMP_TO_EDGE);
  _texture->generateMipmaps(kMipLevels);
  _atlas->ClearDirty(0);
  _dirty = false;
}
