#include "tb_glyph_atlas.h"

#include <algorithm>

namespace tb {
namespace {

// One empty pixel between glyphs keeps linear filtering from bleeding.
constexpr int kGap = 1;
// White with no coverage, so filtered edges stay white, never dark.
constexpr uint32_t kClear = 0x00FFFFFFu;

}  // namespace

TBGlyphAtlas::TBGlyphAtlas(int page_size) : page_size_(std::max(page_size, 16)) {}

TBGlyphAtlas::Page& TBGlyphAtlas::NewPage() {
  Page& page = pages_.emplace_back();
  page.pixels.assign(size_t(page_size_) * size_t(page_size_), kClear);
  return page;
}

std::optional<TBRect> TBGlyphAtlas::Place(Page& page, int page_size, int w, int h) {
  if (page.shelf_x + w + kGap > page_size) {
    page.shelf_y += page.shelf_h;
    page.shelf_x = 0;
    page.shelf_h = 0;
  }
  if (page.shelf_y + h + kGap > page_size || page.shelf_x + w + kGap > page_size) return std::nullopt;
  const TBRect rect(page.shelf_x + kGap, page.shelf_y + kGap, w, h);
  page.shelf_x += w + kGap;
  page.shelf_h = std::max(page.shelf_h, h + kGap);
  return rect;
}

std::optional<TBGlyphAtlas::Slot> TBGlyphAtlas::Add(int w, int h, const uint8_t* coverage, int pitch) {
  if (w <= 0 || h <= 0 || w + 2 * kGap > page_size_ || h + 2 * kGap > page_size_) return std::nullopt;
  if (pages_.empty()) NewPage();
  std::optional<TBRect> rect = Place(pages_.back(), page_size_, w, h);
  if (!rect) rect = Place(NewPage(), page_size_, w, h);
  if (!rect) return std::nullopt;
  Page& page = pages_.back();
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = coverage + ptrdiff_t(row) * pitch;
    uint32_t* dst = &page.pixels[size_t(rect->y + row) * size_t(page_size_) + size_t(rect->x)];
    for (int col = 0; col < w; ++col) dst[col] = (uint32_t(src[col]) << 24) | kClear;
  }
  page.dirty = true;
  return Slot{int(pages_.size()) - 1, *rect};
}

void TBGlyphAtlas::Upload() {
  if (!g_renderer) return;
  for (Page& page : pages_) {
    if (!page.dirty) continue;
    if (page.bitmap)
      page.bitmap->SetData(page.pixels.data());
    else
      page.bitmap.reset(g_renderer->CreateBitmap(page_size_, page_size_, page.pixels.data()));
    page.dirty = !page.bitmap;
    ++upload_count_;
  }
}

TBBitmap* TBGlyphAtlas::GetBitmap(int page) const {
  return page >= 0 && page < int(pages_.size()) ? pages_[size_t(page)].bitmap.get() : nullptr;
}

}  // namespace tb
