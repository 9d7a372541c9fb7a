// The drawing interface the widget tree paints through. The OpenGL renderer and
// the recording renderer of the tests both implement it.
#pragma once
#include <cstdint>

#include "tb_color.h"
#include "tb_geometry.h"

namespace tb {

// An image owned by the renderer that made it.
class TBBitmap {
 public:
  virtual ~TBBitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Replaces all pixels; `data` holds Width()*Height() pixels in TBColor byte order.
  virtual void SetData(const uint32_t* data) = 0;
};

class TBRenderer {
 public:
  virtual ~TBRenderer() = default;

  virtual void BeginPaint(int render_target_w, int render_target_h) = 0;
  virtual void EndPaint() = 0;

  // Moves the origin of later draws.
  virtual void Translate(int dx, int dy) = 0;
  // Opacity multiplied into later draws (0..1).
  virtual void SetOpacity(float opacity) = 0;
  virtual float GetOpacity() const = 0;
  // Clip rectangle in current (translated) coordinates; returns the previous clip.
  virtual TBRect SetClipRect(const TBRect& rect, bool add_to_current) = 0;
  virtual TBRect GetClipRect() const = 0;

  // dst top maps to src.y and dst bottom to src.y + src.h: a negative src.h
  // draws the bitmap flipped vertically.
  virtual void DrawBitmap(const TBRect& dst_rect, const TBRect& src_rect, TBBitmap* bitmap) = 0;
  // Colour multiplied with each texel (tinted images, glyphs).
  virtual void DrawBitmapColored(const TBRect& dst_rect, const TBRect& src_rect, const TBColor& color,
                                 TBBitmap* bitmap) = 0;
  virtual void DrawRectFill(const TBRect& dst_rect, const TBColor& color) = 0;
  // Outline one pixel wide.
  virtual void DrawRect(const TBRect& dst_rect, const TBColor& color);

  // A bitmap of exactly width x height; `data` may be null (contents undefined).
  virtual TBBitmap* CreateBitmap(int width, int height, const uint32_t* data) = 0;
};

// Set by tb_core_init; the backend nulls it when it deletes the renderer.
extern TBRenderer* g_renderer;

}  // namespace tb
