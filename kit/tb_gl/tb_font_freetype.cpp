#include "tb_font_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "tb_file.h"
#include "tb_utf8.h"

namespace tb {

// One FreeType library, shared by the renderer and every face it made.
class FreeTypeLibrary {
 public:
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library_) FT_Done_FreeType(library_);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_Library Get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

struct TBFontFaceFreeType::FaceHandle {
  explicit FaceHandle(FT_Face f) : face(f) {}
  ~FaceHandle() { FT_Done_Face(face); }
  FaceHandle(const FaceHandle&) = delete;
  FaceHandle& operator=(const FaceHandle&) = delete;
  FT_Face face;
};

namespace {

// The text up to its terminator, and at most `len` bytes when not negative.
std::string_view TextView(const char* utf8, int len) {
  if (!utf8) return {};
  return std::string_view(utf8, len >= 0 ? strnlen(utf8, size_t(len)) : std::strlen(utf8));
}

int CeilPixels(FT_Pos value) { return int((value + 63) >> 6); }

// Room for about 16 x 16 glyphs of the size on one page.
int PageSizeFor(int pixel_size) { return std::clamp(pixel_size * 16, 256, 2048); }

}  // namespace

std::unique_ptr<TBFontFaceFreeType> TBFontFaceFreeType::Create(std::shared_ptr<FreeTypeLibrary> library,
                                                               std::shared_ptr<const std::string> file_data, int size) {
  if (!library || !library->Get() || !file_data || file_data->empty() || size < 1) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library->Get(), reinterpret_cast<const FT_Byte*>(file_data->data()),
                         FT_Long(file_data->size()), 0, &face) != 0)
    return nullptr;
  auto handle = std::make_unique<FaceHandle>(face);
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) return nullptr;
  return std::unique_ptr<TBFontFaceFreeType>(
      new TBFontFaceFreeType(std::move(library), std::move(file_data), std::move(handle)));
}

TBFontFaceFreeType::TBFontFaceFreeType(std::shared_ptr<FreeTypeLibrary> library,
                                       std::shared_ptr<const std::string> file_data, std::unique_ptr<FaceHandle> face)
    : library_(std::move(library)),
      file_data_(std::move(file_data)),
      face_(std::move(face)),
      atlas_(PageSizeFor(int(face_->face->size->metrics.y_ppem))) {
  const FT_Size_Metrics& metrics = face_->face->size->metrics;
  ascent_ = CeilPixels(metrics.ascender);
  descent_ = CeilPixels(-metrics.descender);
}

// The atlas bitmaps go before the FreeType face and library (member order).
TBFontFaceFreeType::~TBFontFaceFreeType() = default;

const TBFontFaceFreeType::Glyph& TBFontFaceFreeType::GetGlyph(uint32_t code_point) {
  const auto found = glyphs_.find(code_point);
  if (found != glyphs_.end()) return found->second;
  Glyph glyph;
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code_point));
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    glyph.advance = int((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const FT_Bitmap& image = slot->bitmap;
    if (image.pixel_mode == FT_PIXEL_MODE_GRAY && image.width > 0 && image.rows > 0 && image.pitch > 0) {
      if (auto placed = atlas_.Add(int(image.width), int(image.rows), image.buffer, image.pitch)) {
        glyph.page = placed->page;
        glyph.rect = placed->rect;
      }
    }
  }
  return glyphs_.emplace(code_point, glyph).first->second;
}

void TBFontFaceFreeType::RenderAll(std::string_view text) {
  for (size_t pos = 0; pos < text.size(); pos = utf8::Next(text, pos)) GetGlyph(utf8::Decode(text, pos));
}

bool TBFontFaceFreeType::RenderGlyphs(const char* utf8, int len) {
  RenderAll(TextView(utf8, len));
  atlas_.Upload();
  return true;
}

int TBFontFaceFreeType::GetAdvance(uint32_t code_point) { return GetGlyph(code_point).advance; }

int TBFontFaceFreeType::GetStringWidth(const char* utf8, int len) {
  const std::string_view text = TextView(utf8, len);
  int width = 0;
  for (size_t pos = 0; pos < text.size(); pos = utf8::Next(text, pos))
    width += GetGlyph(utf8::Decode(text, pos)).advance;
  return width;
}

void TBFontFaceFreeType::DrawString(int x, int y, const TBColor& color, const char* utf8, int len) {
  const std::string_view text = TextView(utf8, len);
  // All new glyphs first, so the atlas is uploaded at most once per string;
  // glyphs met while measuring are uploaded here too.
  RenderAll(text);
  atlas_.Upload();
  if (!g_renderer) return;
  const int baseline = y + ascent_;
  int pen = x;
  for (size_t pos = 0; pos < text.size(); pos = utf8::Next(text, pos)) {
    const Glyph& glyph = GetGlyph(utf8::Decode(text, pos));
    if (glyph.page >= 0)
      if (TBBitmap* page = atlas_.GetBitmap(glyph.page))
        g_renderer->DrawBitmapColored(TBRect(pen + glyph.left, baseline - glyph.top, glyph.rect.w, glyph.rect.h),
                                      glyph.rect, color, page);
    pen += glyph.advance;
  }
}

TBFontRendererFreeType::TBFontRendererFreeType() : library_(std::make_shared<FreeTypeLibrary>()) {}

TBFontRendererFreeType::~TBFontRendererFreeType() = default;

std::unique_ptr<TBFontFace> TBFontRendererFreeType::Create(const char* filename, const TBFontDescription& desc) {
  if (!filename) return nullptr;
  auto& data = files_[filename];
  if (!data) {
    auto file = TBFile::Open(filename);
    std::string bytes;
    if (!file || !file->ReadAll(bytes) || bytes.empty()) {
      files_.erase(filename);
      return nullptr;
    }
    data = std::make_shared<const std::string>(std::move(bytes));
  }
  return TBFontFaceFreeType::Create(library_, data, desc.GetSize());
}

void register_freetype_font_renderer() {
  if (g_font_manager) g_font_manager->AddRenderer(std::make_unique<TBFontRendererFreeType>());
}

}  // namespace tb
