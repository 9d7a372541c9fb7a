// Glyph images packed into pages of white RGBA pixels whose alpha is the
// glyph's coverage, so a tinted bitmap draw gives coloured text. Pages are
// filled shelf by shelf; a full page is followed by a new one.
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
  explicit TBGlyphAtlas(int page_size);

  struct Slot {
    int page;
    TBRect rect;
  };
  // Copies a w x h coverage image (rows `pitch` bytes apart); nullopt when it
  // cannot fit even an empty page.
  std::optional<Slot> Add(int w, int h, const uint8_t* coverage, int pitch);

  // Makes or refreshes the page bitmaps through g_renderer; without a
  // renderer the pages stay pending.
  void Upload();
  // The page's bitmap as of the last Upload (null before one).
  TBBitmap* GetBitmap(int page) const;

  int GetPageCount() const { return int(pages_.size()); }
  int GetPageSize() const { return page_size_; }
  // Page uploads done so far (glyphs must not be uploaded every frame).
  int GetUploadCount() const { return upload_count_; }

 private:
  struct Page {
    std::vector<uint32_t> pixels;
    std::unique_ptr<TBBitmap> bitmap;
    bool dirty = true;
    int shelf_x = 0, shelf_y = 0, shelf_h = 0;
  };
  Page& NewPage();
  static std::optional<TBRect> Place(Page& page, int page_size, int w, int h);

  int page_size_;
  std::vector<Page> pages_;
  int upload_count_ = 0;
};

}  // namespace tb
