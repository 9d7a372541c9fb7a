#include "render/AFont.h"

#include <algorithm>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include "foundation/debugx.h"
#include "render/ABitmap.h"
#include "tb/tb_system.h"

namespace {

FT_Library g_freetype = nullptr;

std::map<std::string, std::shared_ptr<AFont>> fonts;

void FT_Cleanup() {
  fonts.clear();
  if (g_freetype) FT_Done_FreeType(g_freetype);
  g_freetype = nullptr;
}

}  // namespace

AFont* AFont::getFont(std::string const& path, unsigned size) {
  const std::string key = path + ":" + std::to_string(size);
  auto it = fonts.find(key);
  if (it == fonts.end()) it = fonts.emplace(key, std::make_shared<AFont>(path, static_cast<int>(size))).first;
  return it->second.get();
}

AFont::AFont(std::string const& path, int size) : _texels(kAtlasSize * kAtlasSize * 4, 0) {
  _texture = std::make_shared<ABitmap>(_texels.data(), kAtlasSize, kAtlasSize);
  if (!g_freetype) {
    FT_Init_FreeType(&g_freetype);
    std::atexit(FT_Cleanup);
  }
  FT_Face face = nullptr;
  if (FT_Error error = FT_New_Face(g_freetype, path.c_str(), 0, &face)) {
    QVLOG(ERROR, "AFont FT_New_Face ERR: ", error, "\n");
    return;
  }
  _face = face;
  FT_Size size_object = nullptr;
  FT_Error error = FT_New_Size(face, &size_object);
  if (!error) {
    _size = size_object;
    error = FT_Activate_Size(size_object);
  }
  if (!error) error = FT_Set_Char_Size(face, size * 64, size * 64, 288, 0);
  if (error) QVLOG(ERROR, "AFont FT_Set_Char_Size ERR: ", error, "\n");
  QVLOG(INFO, "loaded AFont ", path, ":", size, " num_glyphs: ", face->num_glyphs,
        " units_per_EM: ", face->units_per_EM, " num_fixed_sizes: ", face->num_fixed_sizes,
        " dpi: ", tb::TBSystem::GetDPI(), "\n");
}

AFont::~AFont() {
  // Releasing the face releases its size objects too.
  if (_face) FT_Done_Face(_face);
  _face = nullptr;
  _size = nullptr;
}

AFont::CharInfo AFont::getCharInfo(unsigned code) {
  const auto found = _glyphs.find(code);
  if (found != _glyphs.end()) return found->second;
  // A font without a face answers like one that lacks every character.
  const FT_UInt index = _face ? FT_Get_Char_Index(_face, code) : 0;
  if (index == 0 || FT_Load_Glyph(_face, index, FT_LOAD_RENDER)) {
    QVLOG(ERROR, "FT_Load_Glyph ", code, "\n");
    return CharInfo{};
  }
  CharInfo info;
  if (_face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    QVLOG(ERROR, "pixel_mode\n");
  else
    packGlyph(info);
  _glyphs.emplace(code, info);
  return info;
}

void AFont::packGlyph(CharInfo& info) {
  const FT_GlyphSlot slot = _face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const uint32_t width = bitmap.width;
  const uint32_t rows = bitmap.rows;
  if (_cursor_x + width > kAtlasSize) {
    _cursor_x = 0;
    _shelf_row = _used_rows + 1;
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
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(i) * bitmap.pitch;
    for (uint32_t j = 0; j < width; ++j) {
      uint8_t* texel = &_texels[(atlas_row * kAtlasSize + _cursor_x + j) * 4];
      texel[0] = texel[1] = texel[2] = texel[3] = source[j];
    }
  }
  const FT_Glyph_Metrics& m = slot->metrics;
  info.size = glm::vec2(m.width / 64.0f, m.height / 64.0f);
  info.bearing = glm::vec2(m.horiBearingX / 64.0f, m.horiBearingY / 64.0f - m.height / 64.0f);
  info.advance = m.horiAdvance / 64.0f;
  info.rect = rect_base<float>{_cursor_x / WID, _shelf_row / WID, width / WID, rows / WID};
  _cursor_x += width + 1;
  _dirty = true;
}

void AFont::refresh() {
  if (!_dirty) return;
  _texture->setData(_texels.data(), kAtlasSize, kAtlasSize, GL_LINEAR, 0);
  _dirty = false;
}
