#include "tb_glyph_atlas.h"

#include <algorithm>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_rect_pack.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tb {
namespace {

// White with no coverage, so filtered edges stay white, never dark.
constexpr uint32_t kClear = 0x00FFFFFFu;

int CellsFor(int texels, int align) { return (texels + align - 1) / align; }

}  // namespace

struct TBGlyphAtlas::Page {
  std::vector<uint32_t> pixels;
  std::unique_ptr<TBBitmap> bitmap;
  bool dirty = true;       // for Upload
  bool user_dirty = true;  // for users that upload themselves
  stbrp_context packer{};
  std::vector<stbrp_node> nodes;
  std::vector<std::vector<stbrp_rect>> batches;  // what was packed, in order
};

TBGlyphAtlas::TBGlyphAtlas(int page_size, Options options) : options_(options) {
  options_.align = std::max(options_.align, 1);
  options_.gap = std::max(options_.gap, 0);
  page_size_ = std::max(page_size, 16) / options_.align * options_.align;
}

TBGlyphAtlas::~TBGlyphAtlas() = default;

TBGlyphAtlas::Page& TBGlyphAtlas::NewPage() {
  auto page = std::make_unique<Page>();
  const uint32_t empty = options_.texels == Texels::WhiteCoverage ? kClear : 0u;
  page->pixels.assign(size_t(page_size_) * size_t(page_size_), empty);
  const int cells = page_size_ / options_.align;
  page->nodes.resize(size_t(cells));
  stbrp_init_target(&page->packer, cells, cells, page->nodes.data(), cells);
  pages_.push_back(std::move(page));
  return *pages_.back();
}

int64_t TBGlyphAtlas::FootprintOf(int w, int h) const {
  const int64_t a = options_.align;
  return int64_t(CellsFor(w + options_.gap, options_.align)) * a * int64_t(CellsFor(h + options_.gap, options_.align)) *
         a;
}

// The image with a gap on every side of it must fit an empty page.
bool TBGlyphAtlas::Fits(int w, int h) const {
  return w > 0 && h > 0 && CellsFor(w + options_.gap, options_.align) * options_.align + options_.gap <= page_size_ &&
         CellsFor(h + options_.gap, options_.align) * options_.align + options_.gap <= page_size_;
}

void TBGlyphAtlas::Copy(Page& page, TBRect const& rect, Image const& image) {
  for (int row = 0; row < image.h; ++row) {
    const uint8_t* src = image.coverage + ptrdiff_t(row) * image.pitch;
    const int target_row = rect.y + (options_.bottom_up ? image.h - 1 - row : row);
    uint32_t* dst = &page.pixels[size_t(target_row) * size_t(page_size_) + size_t(rect.x)];
    for (int col = 0; col < image.w; ++col) {
      const uint32_t c = src[col];
      dst[col] = options_.texels == Texels::WhiteCoverage ? (c << 24) | kClear : c * 0x01010101u;
    }
  }
  page.dirty = page.user_dirty = true;
}

std::vector<std::optional<TBGlyphAtlas::Slot>> TBGlyphAtlas::AddBatch(std::vector<Image> const& images) {
  std::vector<std::optional<Slot>> slots(images.size());
  std::vector<stbrp_rect> rects;
  for (size_t i = 0; i < images.size(); ++i)
    if (Fits(images[i].w, images[i].h)) {
      stbrp_rect r{};
      r.id = int(i);
      // The gap is kept right and above; the page's own edge gives the first one.
      r.w = CellsFor(images[i].w + options_.gap, options_.align);
      r.h = CellsFor(images[i].h + options_.gap, options_.align);
      rects.push_back(r);
    }
  if (rects.empty()) return slots;
  // A failed pack keeps the space of the rects it did place: the skyline is then
  // rebuilt from the page's earlier batches, which land where they did before.
  auto pack_on = [&](Page& page) {
    std::vector<stbrp_rect> trial = rects;
    if (stbrp_pack_rects(&page.packer, trial.data(), int(trial.size())) == 1) {
      rects = std::move(trial);
      page.batches.push_back(rects);
      return true;
    }
    const int cells = page_size_ / options_.align;
    stbrp_init_target(&page.packer, cells, cells, page.nodes.data(), cells);
    for (std::vector<stbrp_rect> batch : page.batches) stbrp_pack_rects(&page.packer, batch.data(), int(batch.size()));
    return false;
  };
  Page* page = pages_.empty() ? &NewPage() : pages_.back().get();
  if (!pack_on(*page)) {
    page = &NewPage();
    if (!pack_on(*page)) {
      // Too many for one page: one at a time, further pages as they fill.
      for (stbrp_rect const& r : rects) {
        Image const& image = images[size_t(r.id)];
        slots[size_t(r.id)] = Add(image.w, image.h, image.coverage, image.pitch);
      }
      return slots;
    }
  }
  const int page_index = int(pages_.size()) - 1;
  for (stbrp_rect const& r : rects) {
    Image const& image = images[size_t(r.id)];
    const TBRect rect(r.x * options_.align + options_.gap, r.y * options_.align + options_.gap, image.w, image.h);
    Copy(*page, rect, image);
    slots[size_t(r.id)] = Slot{page_index, rect};
  }
  return slots;
}

std::optional<TBGlyphAtlas::Slot> TBGlyphAtlas::Add(int w, int h, const uint8_t* coverage, int pitch) {
  if (!Fits(w, h)) return std::nullopt;
  return AddBatch({Image{w, h, coverage, pitch}}).front();
}

void TBGlyphAtlas::Upload() {
  if (!g_renderer) return;
  for (auto& page : pages_) {
    if (!page->dirty) continue;
    if (page->bitmap)
      page->bitmap->SetData(page->pixels.data());
    else
      page->bitmap.reset(g_renderer->CreateBitmap(page_size_, page_size_, page->pixels.data()));
    page->dirty = !page->bitmap;
    ++upload_count_;
  }
}

TBBitmap* TBGlyphAtlas::GetBitmap(int page) const {
  return page >= 0 && page < int(pages_.size()) ? pages_[size_t(page)]->bitmap.get() : nullptr;
}

const uint32_t* TBGlyphAtlas::GetPixels(int page) const {
  return page >= 0 && page < int(pages_.size()) ? pages_[size_t(page)]->pixels.data() : nullptr;
}

bool TBGlyphAtlas::IsDirty(int page) const {
  return page >= 0 && page < int(pages_.size()) && pages_[size_t(page)]->user_dirty;
}

void TBGlyphAtlas::ClearDirty(int page) {
  if (page >= 0 && page < int(pages_.size())) pages_[size_t(page)]->user_dirty = false;
}

}  // namespace tb
