#include "tb_glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <sstream>
#include <utility>

namespace tb {

class TBFreeTypeLibrary {
 public:
  TBFreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~TBFreeTypeLibrary() {
    if (library_) FT_Done_FreeType(library_);
  }
  TBFreeTypeLibrary(const TBFreeTypeLibrary&) = delete;
  TBFreeTypeLibrary& operator=(const TBFreeTypeLibrary&) = delete;
  FT_Library Get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

std::shared_ptr<TBFreeTypeLibrary> MakeFreeTypeLibrary() { return std::make_shared<TBFreeTypeLibrary>(); }

// Members in release order: the face before the bytes it reads and the library that made it.
struct TBGlyphRasterizer::Face {
  std::shared_ptr<TBFreeTypeLibrary> library;
  std::shared_ptr<const std::string> file_data;
  FT_Face face = nullptr;
  FT_Int32 load_flags = FT_LOAD_RENDER;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

constexpr int kNoLibrary = -1;

int CeilPixels(FT_Pos value) { return int((value + 63) >> 6); }

FT_Int32 LoadFlags(TBGlyphHinting hinting) {
  return FT_LOAD_RENDER | (hinting == TBGlyphHinting::Light ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_NORMAL);
}

}  // namespace

std::unique_ptr<TBGlyphRasterizer> TBGlyphRasterizer::FromMemory(std::shared_ptr<TBFreeTypeLibrary> library,
                                                                 std::shared_ptr<const std::string> file_data,
                                                                 int pixel_size, TBGlyphHinting hinting, int* error) {
  int failure = kNoLibrary;
  auto face = std::make_unique<Face>();
  if (library && library->Get() && file_data && !file_data->empty() && pixel_size >= 1) {
    failure = FT_New_Memory_Face(library->Get(), reinterpret_cast<const FT_Byte*>(file_data->data()),
                                 FT_Long(file_data->size()), 0, &face->face);
    if (failure == 0) failure = FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(pixel_size));
  }
  if (error) *error = failure;
  if (failure != 0) return nullptr;
  face->library = std::move(library);
  face->file_data = std::move(file_data);
  face->load_flags = LoadFlags(hinting);
  return std::unique_ptr<TBGlyphRasterizer>(new TBGlyphRasterizer(std::move(face)));
}

std::unique_ptr<TBGlyphRasterizer> TBGlyphRasterizer::FromFile(std::shared_ptr<TBFreeTypeLibrary> library,
                                                               const std::string& path, int pixel_size,
                                                               TBGlyphHinting hinting, int* error) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  if (!(file && bytes << file.rdbuf())) {
    if (error) *error = FT_Err_Cannot_Open_Resource;
    return nullptr;
  }
  return FromMemory(std::move(library), std::make_shared<const std::string>(std::move(bytes).str()), pixel_size,
                    hinting, error);
}

TBGlyphRasterizer::TBGlyphRasterizer(std::unique_ptr<Face> face) : face_(std::move(face)) {}

TBGlyphRasterizer::~TBGlyphRasterizer() = default;

std::optional<TBGlyphImage> TBGlyphRasterizer::Render(uint32_t code_point) {
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code_point));
  if (FT_Load_Glyph(face, index, face_->load_flags) != 0) return std::nullopt;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  TBGlyphImage image;
  image.in_font = index != 0;
  image.grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  if (image.grey) {
    image.coverage = bitmap.buffer;
    image.width = int(bitmap.width);
    image.rows = int(bitmap.rows);
    image.pitch = bitmap.pitch;
  }
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  image.advance = slot->advance.x;
  const FT_Glyph_Metrics& metrics = slot->metrics;
  image.metrics_width = metrics.width;
  image.metrics_height = metrics.height;
  image.bearing_x = metrics.horiBearingX;
  image.bearing_y = metrics.horiBearingY;
  image.metrics_advance = metrics.horiAdvance;
  return image;
}

int TBGlyphRasterizer::GetAscent() const { return CeilPixels(face_->face->size->metrics.ascender); }

int TBGlyphRasterizer::GetDescent() const { return CeilPixels(-face_->face->size->metrics.descender); }

int TBGlyphRasterizer::GetPixelsPerEm() const { return int(face_->face->size->metrics.y_ppem); }

long TBGlyphRasterizer::GetGlyphCount() const { return long(face_->face->num_glyphs); }

int TBGlyphRasterizer::GetUnitsPerEm() const { return int(face_->face->units_per_EM); }

int TBGlyphRasterizer::GetFixedSizeCount() const { return int(face_->face->num_fixed_sizes); }

}  // namespace tb
