// Glyph images packed into square pages by stb_rect_pack. The toolkit's fonts
// keep white RGBA pixels whose alpha is the glyph's coverage, so a tinted bitmap
// draw gives coloured text; other users may keep the coverage in all four bytes
// and store glyphs bottom row first. A full page is followed by a new one.
//
// Placement is in cells of `align` texels with at least `gap` empty texels
// around every glyph: with align a power of two, a glyph's pixels in every
// halved copy of a page (mipmaps down to `align`) do not depend on where it
// stands or what stands beside it. A batch packed into a fresh page lands where
// its contents alone decide, whatever was asked for before.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tb_geometry.h"
#include "tb_renderer.h"

namespace tb {

class TBGlyphAtlas {
 public:
  enum class Texels {
    WhiteCoverage,  // 0x00FFFFFF with the coverage in alpha (TBColor memory order)
    GreyCoverage,   // the coverage in all four bytes
  };
  struct Options {
    int gap = 1;
    int align = 1;
    Texels texels = Texels::WhiteCoverage;
    bool bottom_up = false;  // the glyph's last row in the page's first
  };
  explicit TBGlyphAtlas(int page_size) : TBGlyphAtlas(page_size, Options{}) {}
  TBGlyphAtlas(int page_size, Options options);
  ~TBGlyphAtlas();
  TBGlyphAtlas(const TBGlyphAtlas&) = delete;
  TBGlyphAtlas& operator=(const TBGlyphAtlas&) = delete;

  struct Slot {
    int page;
    TBRect rect;
  };
  // A w x h coverage image, rows `pitch` bytes apart (top row first).
  struct Image {
    int w = 0, h = 0;
    const uint8_t* coverage = nullptr;
    int pitch = 0;
  };
  // Copies one image in; nullopt when it cannot fit even an empty page.
  std::optional<Slot> Add(int w, int h, const uint8_t* coverage, int pitch);
  // Packs the images together on the last page, or on one new page when they do
  // not all fit there; an image that fits no page alone gets nullopt.
  std::vector<std::optional<Slot>> AddBatch(std::vector<Image> const& images);

  // Makes or refreshes the page bitmaps through g_renderer; without a
  // renderer the pages stay pending.
  void Upload();
  // The page's bitmap as of the last Upload (null before one).
  TBBitmap* GetBitmap(int page) const;
  // The page's texels, rows of GetPageSize() 32-bit texels.
  const uint32_t* GetPixels(int page) const;
  // Whether the page changed since ClearDirty (for users that upload themselves).
  bool IsDirty(int page) const;
  void ClearDirty(int page);

  int GetPageCount() const { return int(pages_.size()); }
  int GetPageSize() const { return page_size_; }
  // Page uploads done so far (glyphs must not be uploaded every frame).
  int GetUploadCount() const { return upload_count_; }
  // Texels a w x h image takes on a page, with its gap and alignment.
  int64_t FootprintOf(int w, int h) const;

 private:
  struct Page;
  Page& NewPage();
  bool Fits(int w, int h) const;
  void Copy(Page& page, TBRect const& rect, Image const& image);

  int page_size_;
  Options options_;
  std::vector<std::unique_ptr<Page>> pages_;
  int upload_count_ = 0;
};

}  // namespace tb
