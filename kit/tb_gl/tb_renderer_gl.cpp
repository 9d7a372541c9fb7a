#include "tb_renderer_gl.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "tb_debug.h"

namespace tb {
namespace {

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kUvAttribute = 1;
constexpr GLuint kColorAttribute = 2;

// Pixel coordinates with y down, mapped onto the target.
constexpr const char* kVertexSource = R"(#version 150
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_target_size;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_target_size.x * 2.0 - 1.0,
                       1.0 - a_position.y / u_target_size.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentSource = R"(#version 150
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag_color;
void main() {
    frag_color = v_color * texture(u_texture, v_uv);
}
)";

}  // namespace

TBRendererGL::TBRendererGL()
    : program_(kVertexSource, kFragmentSource,
               {{kPositionAttribute, "a_position"}, {kUvAttribute, "a_uv"}, {kColorAttribute, "a_color"}}) {
  if (!program_.IsValid()) TBDebugOut("TBRendererGL: shader program failed: " + program_.GetError() + "\n");
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
  if (program_.IsValid()) {
    glUseProgram(program_.Get());
    glUniform1i(glGetUniformLocation(program_.Get(), "u_texture"), 0);
    target_size_location_ = glGetUniformLocation(program_.Get(), "u_target_size");
  }

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(kPositionAttribute);
  glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(kUvAttribute);
  glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(kColorAttribute);
  glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);

  // Fills are quads textured with one white texel.
  const uint8_t white[4] = {255, 255, 255, 255};
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &white_texture_);
  glBindTexture(GL_TEXTURE_2D, white_texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

TBRendererGL::~TBRendererGL() {
  for (TBBitmapGL* bitmap : bitmaps_) bitmap->renderer_ = nullptr;
  glDeleteTextures(1, &white_texture_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void TBRendererGL::BindState() {
  glUseProgram(program_.Get());
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glActiveTexture(GL_TEXTURE0);
}

void TBRendererGL::BeginPaint(int render_target_w, int render_target_h) {
  if (painting_) EndPaint();
  painting_ = true;
  target_w_ = std::max(render_target_w, 1);
  target_h_ = std::max(render_target_h, 1);
  translate_x_ = translate_y_ = 0;
  opacity_ = 1.0f;
  clip_ = TBRect(0, 0, target_w_, target_h_);
  batch_.clear();
  batch_texture_ = 0;
  batch_style_ = {};

  BindState();
  glUniform2f(target_size_location_, float(target_w_), float(target_h_));
  glEnable(GL_BLEND);
  // Alpha accumulates as coverage so read-back frames stay opaque under see-through draws.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, target_w_, target_h_);
  glEnable(GL_SCISSOR_TEST);
}

void TBRendererGL::EndPaint() {
  if (!painting_) return;
  Flush();
  glDisable(GL_SCISSOR_TEST);
  painting_ = false;
}

void TBRendererGL::Translate(int dx, int dy) {
  translate_x_ += dx;
  translate_y_ += dy;
}

void TBRendererGL::SetOpacity(float opacity) { opacity_ = std::clamp(opacity, 0.0f, 1.0f); }

TBRect TBRendererGL::SetClipRect(const TBRect& rect, bool add_to_current) {
  const TBRect previous = GetClipRect();
  TBRect target = rect.Offset(translate_x_, translate_y_);
  if (add_to_current) target = clip_.Clip(target);
  if (target != clip_) {
    Flush();
    clip_ = target;
  }
  return previous;
}

TBRect TBRendererGL::GetClipRect() const { return clip_.Offset(-translate_x_, -translate_y_); }

void TBRendererGL::DrawBitmap(const TBRect& dst_rect, const TBRect& src_rect, TBBitmap* bitmap) {
  DrawBitmapColored(dst_rect, src_rect, TBColor(255, 255, 255), bitmap);
}

void TBRendererGL::DrawBitmapColored(const TBRect& dst_rect, const TBRect& src_rect, const TBColor& color,
                                     TBBitmap* bitmap) {
  const auto* gl_bitmap = dynamic_cast<const TBBitmapGL*>(bitmap);
  if (!gl_bitmap || !gl_bitmap->GetTexture()) return;
  const float w = float(gl_bitmap->Width());
  const float h = float(gl_bitmap->Height());
  QuadStyle style;
  style.opaque = gl_bitmap->IsOpaque() && color.a == 255 && opacity_ >= 1.0f;
  style.nearest = style.opaque && dst_rect.w == std::abs(src_rect.w) && dst_rect.h == std::abs(src_rect.h);
  // Negative src heights or widths flip: the ends map, whatever their order.
  AddQuad(dst_rect, float(src_rect.x) / w, float(src_rect.y) / h, float(src_rect.x + src_rect.w) / w,
          float(src_rect.y + src_rect.h) / h, color, gl_bitmap->GetTexture(), style);
}

void TBRendererGL::DrawRectFill(const TBRect& dst_rect, const TBColor& color) {
  AddQuad(dst_rect, 0.5f, 0.5f, 0.5f, 0.5f, color, white_texture_, QuadStyle());
}

void TBRendererGL::AddQuad(const TBRect& dst, float u0, float v0, float u1, float v1, const TBColor& color,
                           GLuint texture, QuadStyle style) {
  if (!painting_ || dst.IsEmpty()) return;
  const TBRect placed = dst.Offset(translate_x_, translate_y_);
  if (!placed.Intersects(clip_)) return;
  if (texture != batch_texture_ || style != batch_style_) {
    Flush();
    batch_texture_ = texture;
    batch_style_ = style;
  }
  const uint8_t alpha = uint8_t(float(color.a) * opacity_ + 0.5f);
  const float x0 = float(placed.x), y0 = float(placed.y);
  const float x1 = float(placed.x + placed.w), y1 = float(placed.y + placed.h);
  const Vertex top_left{x0, y0, u0, v0, color.r, color.g, color.b, alpha};
  const Vertex top_right{x1, y0, u1, v0, color.r, color.g, color.b, alpha};
  const Vertex bottom_left{x0, y1, u0, v1, color.r, color.g, color.b, alpha};
  const Vertex bottom_right{x1, y1, u1, v1, color.r, color.g, color.b, alpha};
  batch_.insert(batch_.end(), {top_left, bottom_left, top_right, top_right, bottom_left, bottom_right});
}

void TBRendererGL::Flush() {
  if (batch_.empty()) return;
  if (program_.IsValid() && !clip_.IsEmpty()) {
    BindState();
    glBindTexture(GL_TEXTURE_2D, batch_texture_);
    glScissor(clip_.x, target_h_ - (clip_.y + clip_.h), clip_.w, clip_.h);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    DrawBatch();
  }
  batch_.clear();
}

void TBRendererGL::DrawBatch() {
  // A software renderer pays for every blended and every filtered pixel.
  if (batch_style_.opaque) {
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  }
  if (batch_style_.nearest) SetFiltering(GL_NEAREST);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
  ++draw_calls_;
  if (batch_style_.nearest) SetFiltering(GL_LINEAR);
  if (batch_style_.opaque) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
  }
}

void TBRendererGL::SetFiltering(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

TBBitmap* TBRendererGL::CreateBitmap(int width, int height, const uint32_t* data) {
  if (width <= 0 || height <= 0 || width > max_texture_size_ || height > max_texture_size_) return nullptr;
  auto* bitmap = new TBBitmapGL(this, width, height, data);
  if (!bitmap->GetTexture()) {
    delete bitmap;
    return nullptr;
  }
  bitmaps_.insert(bitmap);
  return bitmap;
}

void TBRendererGL::FlushIfUsing(const TBBitmapGL* bitmap) {
  if (!batch_.empty() && batch_texture_ == bitmap->GetTexture()) Flush();
}

void TBRendererGL::Forget(TBBitmapGL* bitmap) {
  FlushIfUsing(bitmap);
  if (batch_texture_ == bitmap->GetTexture()) batch_texture_ = 0;
  bitmaps_.erase(bitmap);
}

}  // namespace tb
