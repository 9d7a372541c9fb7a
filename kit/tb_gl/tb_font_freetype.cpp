#include "tb_font_freetype.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "tb_file.h"
#include "tb_utf8.h"

namespace tb {

namespace {

// The text up to its terminator, and at most `len` bytes when not negative.
std::string_view TextView(const char* utf8, int len) {
  if (!utf8) return {};
  return std::string_view(utf8, len >= 0 ? strnlen(utf8, size_t(len)) : std::strlen(utf8));
}

// Room for about 16 x 16 glyphs of the size on one page.
int PageSizeFor(int pixel_size) { return std::clamp(pixel_size * 16, 256, 2048); }

}  // namespace

std::unique_ptr<TBFontFaceFreeType> TBFontFaceFreeType::Create(std::shared_ptr<TBFreeTypeLibrary> library,
                                                               std::shared_ptr<const std::string> file_data, int size) {
  auto rasterizer =
      TBGlyphRasterizer::FromMemory(std::move(library), std::move(file_data), size, TBGlyphHinting::Light);
  if (!rasterizer) return nullptr;
  return std::unique_ptr<TBFontFaceFreeType>(new TBFontFaceFreeType(std::move(rasterizer)));
}

TBFontFaceFreeType::TBFontFaceFreeType(std::unique_ptr<TBGlyphRasterizer> rasterizer)
    : rasterizer_(std::move(rasterizer)),
      ascent_(rasterizer_->GetAscent()),
      descent_(rasterizer_->GetDescent()),
      atlas_(PageSizeFor(rasterizer_->GetPixelsPerEm())) {}

// The atlas bitmaps go before the FreeType face (member order).
TBFontFaceFreeType::~TBFontFaceFreeType() = default;

const TBFontFaceFreeType::Glyph& TBFontFaceFreeType::GetGlyph(uint32_t code_point) {
  const auto found = glyphs_.find(code_point);
  if (found != glyphs_.end()) return found->second;
  Glyph glyph;
  if (const std::optional<TBGlyphImage> image = rasterizer_->Render(code_point)) {
    glyph.advance = int((image->advance + 32) >> 6);
    glyph.left = image->left;
    glyph.top = image->top;
    if (image->grey && image->coverage && image->width > 0 && image->rows > 0 && image->pitch > 0) {
      if (auto placed = atlas_.Add(image->width, image->rows, image->coverage, image->pitch)) {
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

TBFontRendererFreeType::TBFontRendererFreeType() : library_(MakeFreeTypeLibrary()) {}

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
