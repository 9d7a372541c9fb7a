#include "tb_bitmap_gl.h"

#include "tb_renderer_gl.h"

namespace tb {

TBBitmapGL::TBBitmapGL(TBRendererGL* renderer, int width, int height, const uint32_t* data)
    : renderer_(renderer), width_(width), height_(height) {
  glGenTextures(1, &texture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // TBColor bytes lie in memory as B, G, R, A.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
}

TBBitmapGL::~TBBitmapGL() {
  if (renderer_) renderer_->Forget(this);
  glDeleteTextures(1, &texture_);
}

void TBBitmapGL::SetData(const uint32_t* data) {
  if (!data) return;
  if (renderer_) renderer_->FlushIfUsing(this);
  Upload(data);
}

void TBBitmapGL::Upload(const uint32_t* data) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, data);
}

}  // namespace tb
