#include "render/AFont.h"

#include <algorithm>

#include "foundation/debugx.h"
#include "render/ABitmap.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_glyph_rasterizer.h"

namespace {

// Labels are rasterised at 288 dpi: four atlas pixels per point of the size.
constexpr int kPixelsPerPoint = 288 / 72;

std::map<std::string, std::shared_ptr<AFont>> fonts;

}  // namespace

AFont* AFont::getFont(std::string const& path, unsigned size) {
  const std::string key = path + ":" + std::to_string(size);
  auto it = fonts.find(key);
  if (it == fonts.end()) it = fonts.emplace(key, std::make_shared<AFont>(path, static_cast<int>(size))).first;
  return it->second.get();
}

AFont::AFont(std::string const& path, int size) : _texels(kAtlasSize * kAtlasSize * 4, 0) {
  _texture = std::make_shared<ABitmap>(_texels.data(), kAtlasSize, kAtlasSize);
  int error = 0;
  _rasterizer = tb::TBGlyphRasterizer::FromFile(tb::MakeFreeTypeLibrary(), path, size * kPixelsPerPoint,
                                                tb::TBGlyphHinting::Normal, &error);
  if (!_rasterizer) {
    QVLOG(ERROR, "AFont: cannot load the font ", path, " (FreeType error ", error, ")\n");
    return;
  }
  QVLOG(INFO, "loaded AFont ", path, ":", size, " dpi: ", tb::TBSystem::GetDPI(), "\n");
}

AFont::~AFont() = default;

AFont::CharInfo AFont::getCharInfo(unsigned code) {
  const auto found = _glyphs.find(code);
  if (found != _glyphs.end()) return found->second;
  // A font without a face answers like one that lacks every character.
  const std::optional<tb::TBGlyphImage> image = _rasterizer ? _rasterizer->Render(code) : std::nullopt;
  if (!image || !image->in_font) {
    QVLOG(ERROR, "AFont: no glyph for character ", code, "\n");
    return CharInfo{};
  }
  CharInfo info;
  if (!image->grey)
    QVLOG(ERROR, "AFont: no grey image for character ", code, "\n");
  else
    packGlyph(*image, info);
  _glyphs.emplace(code, info);
  return info;
}

void AFont::packGlyph(const tb::TBGlyphImage& image, CharInfo& info) {
  const auto width = static_cast<uint32_t>(image.width);
  const auto rows = static_cast<uint32_t>(image.rows);
  if (_cursor_x + width > kAtlasSize) {
    _cursor_x = 0;
    _shelf_row = _used_rows + kGlyphGap;
  }
  // A glyph wider than the atlas could never fit a shelf.
  if (_shelf_row + rows >= kAtlasSize || width > kAtlasSize) {
    QVLOG(ERROR, "ran out of space in glyph bitmap\n");
    return;
  }
  _used_rows = std::max(_used_rows, _shelf_row + rows);
  // Stored upside down: the glyph's bottom lands on the smaller texture coordinate.
  for (uint32_t i = 0; i < rows; ++i) {
    const uint32_t atlas_row = _shelf_row + rows - 1 - i;
    const uint8_t* source = image.coverage + static_cast<ptrdiff_t>(i) * image.pitch;
    for (uint32_t j = 0; j < width; ++j) {
      uint8_t* texel = &_texels[(atlas_row * kAtlasSize + _cursor_x + j) * 4];
      texel[0] = texel[1] = texel[2] = texel[3] = source[j];
    }
  }
  info.size = glm::vec2(image.metrics_width / 64.0f, image.metrics_height / 64.0f);
  info.bearing = glm::vec2(image.bearing_x / 64.0f, image.bearing_y / 64.0f - image.metrics_height / 64.0f);
  info.advance = image.metrics_advance / 64.0f;
  info.rect = rect_base<float>{_cursor_x / WID, _shelf_row / WID, width / WID, rows / WID};
  _cursor_x += width + kGlyphGap;
  _dirty = true;
}

void AFont::refresh() {
  if (!_dirty) return;
  _texture->setData(_texels.data(), kAtlasSize, kAtlasSize, GL_LINEAR, GL_CLAMP_TO_EDGE);
  _texture->generateMipmaps(kMipLevels);
  _dirty = false;
}
