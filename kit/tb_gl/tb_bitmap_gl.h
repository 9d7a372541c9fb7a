// A toolkit bitmap backed by exactly one GL_TEXTURE_2D of its own size.
#pragma once
#include "tb_gl_headers.h"
#include "tb_renderer.h"

namespace tb {

class TBRendererGL;

class TBBitmapGL : public TBBitmap {
 public:
  // Made by TBRendererGL::CreateBitmap, with the context current.
  TBBitmapGL(TBRendererGL* renderer, int width, int height, const uint32_t* data);
  // Draws still batched with this texture are flushed before it goes.
  ~TBBitmapGL() override;
  TBBitmapGL(const TBBitmapGL&) = delete;
  TBBitmapGL& operator=(const TBBitmapGL&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetData(const uint32_t* data) override;

  // Usable as a framebuffer colour attachment.
  GLuint GetTexture() const { return texture_; }

  // An opaque bitmap's alpha is not coverage (a rendered 3-D scene keeps what
  // its blending left there): it is drawn over what lies beneath, unblended.
  void SetOpaque(bool opaque) { opaque_ = opaque; }
  bool IsOpaque() const { return opaque_; }

 private:
  friend class TBRendererGL;
  void Upload(const uint32_t* data);

  TBRendererGL* renderer_;  // nulled when the renderer goes first
  int width_, height_;
  GLuint texture_ = 0;
  bool opaque_ = false;
};

}  // namespace tb
