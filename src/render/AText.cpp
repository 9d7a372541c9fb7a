#include "render/AText.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "render/ABitmap.h"
#include "render/AFont.h"
#include "render/GLHeaders.h"
#include "render/ResourcePath.h"
#include "tb/tb_utf8.h"

AText::AText(std::string const& text, glm::vec3 const& position, AFont* font, bool center)
    : ATrianglesStatic(position) {
  // Asked of the cache each time: a pointer kept here would outlive a cleared cache.
  if (!font) font = AFont::getFont(resource_path("x/resources/font/Roboto.ttf"), 14);
  const float s = 1.0f / kAtlasPixelsPerUnit;
  const glm::vec4 white(1.0f);
  const glm::vec3 normal(1.0f);
  float pen_x = 0.0f;
  float height = 0.0f;
  _atlasTexels = font->atlasSize();
  for (size_t pos = 0; pos < text.size(); pos = tb::utf8::Next(text, pos)) {
    if (tb::utf8::IsMalformed(text, pos)) {
      QVLOG(ERROR, "malformed text: ", bounded_text::ShownName(text), "\n");
      break;
    }
    const uint32_t code = tb::utf8::Decode(text, pos);
    if (code == 0) break;
    const AFont::CharInfo info = font->getCharInfo(code);
    followAtlas(font->atlasSize());
    if (info.advance == 0.0f) {
      QVLOG(WARN, "unable to find char ", code, "\n");
      continue;
    }
    const rect_base<float>& r = info.rect;
    if (r.w != 0.0f) {
      const float x0 = pen_x + info.bearing.x * s;
      const float y0 = info.bearing.y * s;
      const float w = info.size.x * s;
      const float h = info.size.y * s;
      addQuad(BasicVertex({x0, y0, 0.0f}, white, normal, {r.x, r.y}),
              BasicVertex({x0 + w, y0, 0.0f}, white, normal, {r.x + r.w, r.y}),
              BasicVertex({x0 + w, y0 + h, 0.0f}, white, normal, {r.x + r.w, r.y + r.h}),
              BasicVertex({x0, y0 + h, 0.0f}, white, normal, {r.x, r.y + r.h}));
      height = std::max(height, h);
    }
    pen_x += info.advance * s;
  }
  _width = pen_x;
  _height = height;
  if (center) shiftOnScreen({-pen_x / 2.0f, -height / 2.0f});
  font->refresh();
  _atlas = font->getBitmap();
  setBitmap(_atlas);
}

AText::~AText() = default;

void AText::followAtlas(unsigned texels) {
  if (texels == _atlasTexels || texels == 0) return;
  const float shrink = static_cast<float>(_atlasTexels) / static_cast<float>(texels);
  _atlasTexels = texels;
  if (_buffers.empty()) return;
  VertexBuffer& vertices = *_buffers[0];
  for (auto& v : vertices.as<BasicVertices>().vertices()) v.texCoord *= shrink;
  // A set-up uploads only buffers without a name: one on the GPU needs its copy replaced.
  if (vertices.bufferId() != 0) vertices.upload();
}

void AText::shiftOnScreen(glm::vec2 by) {
  if (_buffers.empty()) return;
  for (auto& v : _buffers[0]->as<BasicVertices>().vertices()) v.position += glm::vec3(by, 0.0f);
}

void AText::paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) {
  // A later label may have grown the shared atlas since this one was laid out.
  if (_atlas) followAtlas(_atlas->width());
  ATrianglesStatic::paintGL(mvp, normal);
}
