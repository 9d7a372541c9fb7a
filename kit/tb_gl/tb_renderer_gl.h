// The toolkit renderer on an OpenGL 3.2 core context: textured quads batched
// by texture and clip rectangle, drawn with one small GLSL 150 program.
//
// GL state: BeginPaint binds everything it uses (program, vertex array and
// buffer, texture unit 0, blending, no depth test or culling, viewport) and
// every flush rebinds program, arrays and texture, so other code may draw 3-D
// scenes between paints and leave any state behind. EndPaint flushes and
// disables the scissor test. Pixel unpack alignment is left at 4.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "tb_bitmap_gl.h"
#include "tb_gl_headers.h"
#include "tb_gl_program.h"
#include "tb_renderer.h"

namespace tb {

class TBRendererGL : public TBRenderer {
 public:
  // Needs the context current; so does every later call.
  TBRendererGL();
  ~TBRendererGL() override;
  TBRendererGL(const TBRendererGL&) = delete;
  TBRendererGL& operator=(const TBRendererGL&) = delete;

  // False when the shader program could not be built (nothing is drawn then).
  bool IsValid() const { return program_.IsValid(); }

  void BeginPaint(int render_target_w, int render_target_h) override;
  void EndPaint() override;

  void Translate(int dx, int dy) override;
  void SetOpacity(float opacity) override;
  float GetOpacity() const override { return opacity_; }
  TBRect SetClipRect(const TBRect& rect, bool add_to_current) override;
  TBRect GetClipRect() const override;

  void DrawBitmap(const TBRect& dst_rect, const TBRect& src_rect, TBBitmap* bitmap) override;
  void DrawBitmapColored(const TBRect& dst_rect, const TBRect& src_rect, const TBColor& color,
                         TBBitmap* bitmap) override;
  void DrawRectFill(const TBRect& dst_rect, const TBColor& color) override;

  // One GL_TEXTURE_2D of exactly width x height (RGBA8, linear filtering);
  // null for a size of 0 or beyond the context's limit.
  TBBitmap* CreateBitmap(int width, int height, const uint32_t* data) override;

  // GL draw calls issued since construction (batching checks).
  uint64_t GetDrawCallCount() const { return draw_calls_; }

 private:
  friend class TBBitmapGL;
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };

  // How a batch's quads meet the target: an opaque bitmap at full opacity
  // replaces the colour beneath (the target's alpha is kept) and, drawn at
  // its own size, samples texels exactly, so nearest filtering gives the
  // linear result for less work.
  struct QuadStyle {
    bool opaque = false;
    bool nearest = false;
    bool operator==(const QuadStyle& other) const { return opaque == other.opaque && nearest == other.nearest; }
    bool operator!=(const QuadStyle& other) const { return !(*this == other); }
  };

  // Bitmaps call these on SetData and destruction.
  void FlushIfUsing(const TBBitmapGL* bitmap);
  void Forget(TBBitmapGL* bitmap);

  void AddQuad(const TBRect& dst, float u0, float v0, float u1, float v1, const TBColor& color, GLuint texture,
               QuadStyle style);
  void Flush();
  void DrawBatch();
  void SetFiltering(GLint filter);  // of the bound texture
  void BindState();

  TBGLProgram program_;
  GLint target_size_location_ = -1;
  GLuint vao_ = 0, vbo_ = 0, white_texture_ = 0;
  GLint max_texture_size_ = 0;

  bool painting_ = false;
  int target_w_ = 0, target_h_ = 0;
  int translate_x_ = 0, translate_y_ = 0;
  float opacity_ = 1.0f;
  TBRect clip_;  // in target coordinates

  std::vector<Vertex> batch_;
  GLuint batch_texture_ = 0;
  QuadStyle batch_style_;
  uint64_t draw_calls_ = 0;
  std::set<TBBitmapGL*> bitmaps_;
};

}  // namespace tb
