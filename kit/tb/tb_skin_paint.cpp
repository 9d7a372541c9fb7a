// Choosing the look for a widget state and painting it: colour fill,
// nine-slice or aligned bitmap, then overlays.
#include <algorithm>
#include <bit>

#include "tb_renderer.h"
#include "tb_skin.h"
#include "tb_widget_types.h"

namespace tb {

namespace {

// Disabled beats pressed beats selected beats hovered beats focused.
int StrongestBitRank(uint32_t mask) {
  if (mask & WIDGET_STATE_DISABLED) return 5;
  if (mask & WIDGET_STATE_PRESSED) return 4;
  if (mask & WIDGET_STATE_SELECTED) return 3;
  if (mask & WIDGET_STATE_HOVERED) return 2;
  if (mask & WIDGET_STATE_FOCUSED) return 1;
  return 0;
}

bool IsStronger(uint32_t candidate, uint32_t best) {
  const int candidate_rank = StrongestBitRank(candidate), best_rank = StrongestBitRank(best);
  if (candidate_rank != best_rank) return candidate_rank > best_rank;
  return std::popcount(candidate) > std::popcount(best);
}

// Overlays may name each other; stop runaway chains.
constexpr int kMaxOverlayDepth = 4;

TBColor WithOpacity(TBColor color, float opacity) {
  color.a = static_cast<uint8_t>(std::clamp(color.a * opacity, 0.0f, 255.0f));
  return color;
}

void DrawPart(const TBRect& dst, const TBRect& src, const TBColor& color, TBBitmap* bitmap) {
  if (dst.IsEmpty() || src.IsEmpty()) return;
  if (color == TBColor(255, 255, 255))
    g_renderer->DrawBitmap(dst, src, bitmap);
  else
    g_renderer->DrawBitmapColored(dst, src, color, bitmap);
}

// Splits a destination length into border, middle, border: a length below
// two borders shrinks both borders proportionally.
void SplitAxis(int length, int border, int& first, int& last) {
  if (2 * border <= length) {
    first = last = border;
  } else {
    first = std::max(length, 0) / 2;
    last = std::max(length, 0) - first;
  }
}

void DrawNineSlice(const TBRect& dst, int image_w, int image_h, int src_cut, int dst_cut, const TBColor& color,
                   TBBitmap* bitmap) {
  src_cut = std::min({src_cut, image_w / 2, image_h / 2});
  if (src_cut <= 0 || dst_cut <= 0) {
    DrawPart(dst, TBRect(0, 0, image_w, image_h), color, bitmap);
    return;
  }
  int left, right, top, bottom;
  SplitAxis(dst.w, dst_cut, left, right);
  SplitAxis(dst.h, dst_cut, top, bottom);
  const int dst_x[4] = {dst.x, dst.x + left, dst.x + dst.w - right, dst.x + dst.w};
  const int dst_y[4] = {dst.y, dst.y + top, dst.y + dst.h - bottom, dst.y + dst.h};
  const int src_x[4] = {0, src_cut, image_w - src_cut, image_w};
  const int src_y[4] = {0, src_cut, image_h - src_cut, image_h};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      DrawPart(TBRect(dst_x[col], dst_y[row], dst_x[col + 1] - dst_x[col], dst_y[row + 1] - dst_y[row]),
               TBRect(src_x[col], src_y[row], src_x[col + 1] - src_x[col], src_y[row + 1] - src_y[row]), color, bitmap);
}

// The image at its own size (dp), scaled down to fit, aligned in `rect`.
TBRect PlaceImage(const TBRect& rect, int image_w, int image_h, int scale, TBSkinAlign align,
                  const TBDimensionConverter& dim) {
  int w = dim.DpToPx((image_w + scale - 1) / scale);
  int h = dim.DpToPx((image_h + scale - 1) / scale);
  if (w > rect.w || h > rect.h) {
    const double fit = std::min(double(rect.w) / w, double(rect.h) / h);
    w = std::max(1, int(w * fit));
    h = std::max(1, int(h * fit));
  }
  const int x = align == TBSkinAlign::LEFT    ? rect.x
                : align == TBSkinAlign::RIGHT ? rect.x + rect.w - w
                                              : rect.x + (rect.w - w) / 2;
  return TBRect(x, rect.y + (rect.h - h) / 2, w, h);
}

// The part of `rect` a look paints: a centred band when it sets a width or height.
TBRect CentredBand(const TBRect& rect, int band_width, int band_height) {
  TBRect band = rect;
  if (band_width >= 0 && band_width < rect.w) {
    band.x += (rect.w - band_width) / 2;
    band.w = band_width;
  }
  if (band_height >= 0 && band_height < rect.h) {
    band.y += (rect.h - band_height) / 2;
    band.h = band_height;
  }
  return band;
}

}  // namespace

const TBSkinLook& TBSkinElement::GetLook(uint32_t state) const {
  const TBSkinLook* result = &look;
  uint32_t best_mask = 0;
  for (const auto& [mask, state_look] : state_looks) {
    if ((state & mask) == mask && IsStronger(mask, best_mask)) {
      result = &state_look;
      best_mask = mask;
    }
  }
  return *result;
}

bool TBSkinElement::HasState(uint32_t state) const {
  for (const auto& entry : state_looks)
    if ((state & entry.first) == entry.first) return true;
  return false;
}

void TBSkin::PaintRectFill(const TBRect& rect, const TBColor& color) {
  if (g_renderer && !rect.IsEmpty()) g_renderer->DrawRectFill(rect, color);
}

TBSkinElement* TBSkin::PaintSkin(const TBRect& rect, const TBID& id, uint32_t state) {
  return PaintSkin(rect, GetSkinElement(id), state);
}

TBSkinElement* TBSkin::PaintSkin(const TBRect& rect, TBSkinElement* element, uint32_t state) {
  if (!element) return nullptr;
  PaintElement(rect, *element, state, 0);
  return element;
}

void TBSkin::PaintElement(const TBRect& rect, const TBSkinElement& element, uint32_t state, int depth) {
  PaintLook(rect, element.GetLook(state));
  if (depth >= kMaxOverlayDepth) return;
  for (const TBSkinOverlay& overlay : element.overlays) {
    if ((state & overlay.required_state) != overlay.required_state) continue;
    if (const TBSkinElement* part = GetSkinElement(overlay.element_id))
      PaintElement(rect.Shrink(part->padding_left, part->padding_top, part->padding_right, part->padding_bottom), *part,
                   state, depth + 1);
  }
}

void TBSkin::PaintLook(const TBRect& rect, const TBSkinLook& look) {
  if (!g_renderer) return;
  const TBRect painted = CentredBand(rect, look.paint_width, look.paint_height).Expand(look.expand);
  if (look.has_background_color) PaintRectFill(painted, WithOpacity(look.background_color, look.opacity));
  PaintBitmap(painted, look);
}

void TBSkin::PaintBitmap(const TBRect& rect, const TBSkinLook& look) {
  const TBImage& image = look.image;
  if (image.IsEmpty() || rect.IsEmpty()) return;
  TBBitmap* bitmap = image.GetRep()->GetBitmap();
  if (!bitmap) return;
  const TBColor color = WithOpacity(look.has_bitmap_color ? look.bitmap_color : TBColor(255, 255, 255), look.opacity);
  if (look.fit == TBSkinImageFit::IMAGE) {
    const TBRect dst = PlaceImage(rect, image.Width(), image.Height(), image.GetScale(), look.align, dim_conv_);
    DrawPart(dst, TBRect(0, 0, image.Width(), image.Height()), color, bitmap);
    return;
  }
  DrawNineSlice(rect, image.Width(), image.Height(), look.cut * image.GetScale(), dim_conv_.DpToPx(look.cut), color,
                bitmap);
}

}  // namespace tb
