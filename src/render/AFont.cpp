#include "render/AFont.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "render/ABitmap.h"
#include "render/GLHeaders.h"
#include "tb/tb_system.h"

namespace {

// Glyphs are rasterised at 288 dpi: an em measures four atlas pixels a point.
constexpr FT_UInt kRasterDpi = 288;

std::map<std::string, std::shared_ptr<AFont>> fonts;

}  // namespace

void AFont::LibraryDeleter::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }

void AFont::FaceDeleter::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

AFont* AFont::getFont(std::string const& path, unsigned size) {
  const std::string key = path + ":" + std::to_string(size);
  auto it = fonts.find(key);
  if (it == fonts.end()) it = fonts.emplace(key, std::make_shared<AFont>(path, static_cast<int>(size))).first;
  return it->second.get();
}

void AFont::clearCache() { fonts.clear(); }

AFont::AFont(std::string const& path, int size) {
  _texels.assign(size_t(_atlasSize) * _atlasSize * 4, 0);
  _texture = std::make_shared<ABitmap>(_texels.data(), _atlasSize, _atlasSize);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  _library.reset(library);
  FT_Face face = nullptr;
  if (const FT_Error error = FT_New_Face(library, path.c_str(), 0, &face); error != 0) {
    QVLOG(ERROR, "AFont FT_New_Face ERR: ", error, "\n");
    return;
  }
  _face.reset(face);
  FT_Size sizeObject = nullptr;
  const FT_F26Dot6 charSize = FT_F26Dot6(size) * 64;
  FT_Error error = FT_New_Size(face, &sizeObject);
  if (error == 0) error = FT_Activate_Size(sizeObject);
  if (error == 0) error = FT_Set_Char_Size(face, charSize, charSize, kRasterDpi, 0);
  if (error != 0) QVLOG(ERROR, "AFont FT_Set_Char_Size ERR: ", error, "\n");
  QVLOG(INFO, "loaded AFont ", bounded_text::ShownName(path), ":", size, " num_glyphs: ", face->num_glyphs,
        " units_per_EM: ", face->units_per_EM, " num_fixed_sizes: ", face->num_fixed_sizes,
        " dpi: ", tb::TBSystem::GetDPI(), "\n");
}

AFont::~AFont() = default;

AFont::CharInfo AFont::getCharInfo(unsigned code) {
  const auto known = _glyphs.find(code);
  if (known != _glyphs.end()) return known->second;
  FT_Face face = _face.get();
  const FT_UInt index = face ? FT_Get_Char_Index(face, code) : 0;
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
    // Not remembered: a later request tries again.
    QVLOG(ERROR, "FT_Load_Glyph ", code, "\n");
    return {};
  }
  CharInfo info;
  FT_GlyphSlot glyph = face->glyph;
  FT_Bitmap const& bitmap = glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    QVLOG(ERROR, "pixel_mode\n");
  } else if (!makeRoom(bitmap.width, bitmap.rows)) {
    QVLOG(ERROR, "ran out of space in glyph bitmap\n");
  } else {
    _usedRows = std::max(_usedRows, _shelfRow + bitmap.rows);
    // Bottom row first, so the glyph's foot has the smaller texture coordinate.
    for (unsigned i = 0; i < bitmap.rows; ++i) {
      const unsigned char* source = bitmap.buffer + ptrdiff_t(i) * bitmap.pitch;
      uint8_t* row = &_texels[(size_t(_shelfRow + bitmap.rows - 1 - i) * _atlasSize + _cursorX) * 4];
      for (unsigned j = 0; j < bitmap.width; ++j) std::fill_n(row + size_t(j) * 4, 4, source[j]);
    }
    FT_Glyph_Metrics const& m = glyph->metrics;
    const float atlas = static_cast<float>(_atlasSize);
    info.size = glm::vec2(float(m.width) / 64.0f, float(m.height) / 64.0f);
    info.bearing = glm::vec2(float(m.horiBearingX) / 64.0f, float(m.horiBearingY) / 64.0f - float(m.height) / 64.0f);
    info.advance = float(m.horiAdvance) / 64.0f;
    info.rect = {float(_cursorX) / atlas, float(_shelfRow) / atlas, float(bitmap.width) / atlas,
                 float(bitmap.rows) / atlas};
    // An empty column after every glyph, and an empty row between shelves, keep
    // linear sampling of one glyph from reaching its neighbours.
    _cursorX += bitmap.width + 1;
    _dirty = true;
  }
  _glyphs.emplace(code, info);
  return info;
}

bool AFont::makeRoom(unsigned width, unsigned rows) {
  for (;;) {
    if (_cursorX + width > _atlasSize) {
      _cursorX = 0;
      _shelfRow = _usedRows + 1;
    }
    // The last row stays empty; so does the last column, where the glyph needs it.
    if (_shelfRow + rows < _atlasSize && _cursorX + width <= _atlasSize) return true;
    if (!grow()) return false;
  }
}

// Doubles the atlas, keeping every glyph at its texels; the texture rectangles
// handed out so far halve, and labels made with them follow the texture's width.
bool AFont::grow() {
  if (_atlasSize >= kLargestAtlas) return false;
  const unsigned larger = _atlasSize * 2;
  std::vector<uint8_t> texels(size_t(larger) * larger * 4, 0);
  for (unsigned y = 0; y < _atlasSize; ++y)
    std::copy_n(&_texels[size_t(y) * _atlasSize * 4], size_t(_atlasSize) * 4, &texels[size_t(y) * larger * 4]);
  _texels.swap(texels);
  _atlasSize = larger;
  for (auto& [code, info] : _glyphs) info.rect = {info.rect.x / 2, info.rect.y / 2, info.rect.w / 2, info.rect.h / 2};
  _dirty = true;
  return true;
}

void AFont::refresh() {
  if (!_dirty || !_texture) return;
  // Beyond the atlas's edges it reads as empty texels, as between glyphs, so a
  // glyph samples alike wherever it was packed.
  _texture->setData(_texels.data(), _atlasSize, _atlasSize, GL_LINEAR, GL_CLAMP_TO_BORDER);
  _dirty = false;
}
