#pragma once
// The visible part of a scene view's target bitmap, read back from its texture,
// with the measures the camera tests compare: lit pixels, centroid and extent.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "render/Field.h"
#include "render/GLHeaders.h"
#include "support/Image.h"
#include "tb_gl/tb_bitmap_gl.h"

namespace fieldtest {

class FieldImage {
 public:
  struct Pixel {
    uint8_t r, g, b;
    bool operator==(Pixel const&) const = default;
  };

  // Rows bottom first, as GL stores them; lit means differing from the corner pixel.
  static FieldImage read(Field const& field) {
    FieldImage image;
    const auto* bitmap = dynamic_cast<const tb::TBBitmapGL*>(field.getTarget());
    if (!bitmap) return image;
    std::vector<uint8_t> all(static_cast<size_t>(bitmap->Width()) * bitmap->Height() * 4);
    glBindTexture(GL_TEXTURE_2D, bitmap->GetTexture());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    image._width = field.getWidth();
    image._height = field.getHeight();
    for (int y = 0; y < image._height; ++y)
      for (int x = 0; x < image._width; ++x) {
        const uint8_t* p = &all[(static_cast<size_t>(y) * bitmap->Width() + x) * 4];
        image._pixels.push_back(Pixel{p[0], p[1], p[2]});
      }
    return image;
  }

  Pixel at(int x, int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }
  bool lit(int x, int y) const { return !(at(x, y) == at(0, 0)); }

  int litCount() const {
    int count = 0;
    for (int y = 0; y < _height; ++y)
      for (int x = 0; x < _width; ++x) count += lit(x, y);
    return count;
  }
  // Mean position of the lit pixels (pixel centres).
  glm::vec2 centroid() const {
    glm::vec2 sum(0.0f);
    int count = 0;
    for (int y = 0; y < _height; ++y)
      for (int x = 0; x < _width; ++x)
        if (lit(x, y)) {
          sum += glm::vec2(x + 0.5f, y + 0.5f);
          ++count;
        }
    return count ? sum / static_cast<float>(count) : glm::vec2(-1.0f);
  }
  // Width and height of the box around the lit pixels.
  glm::vec2 extent() const {
    glm::ivec2 low(_width, _height), high(-1, -1);
    for (int y = 0; y < _height; ++y)
      for (int x = 0; x < _width; ++x)
        if (lit(x, y)) {
          low = glm::min(low, glm::ivec2(x, y));
          high = glm::max(high, glm::ivec2(x, y));
        }
    return high.x < 0 ? glm::vec2(0.0f) : glm::vec2(high - low + 1);
  }
  int width() const { return _width; }
  int height() const { return _height; }
  std::vector<Pixel> const& pixels() const { return _pixels; }
  // Rows top first, opaque, as a PNG holds them.
  testsupport::Image picture() const {
    testsupport::Image image{_width, _height, std::vector<uint8_t>(_pixels.size() * 4)};
    for (int y = 0; y < _height; ++y)
      for (int x = 0; x < _width; ++x) {
        const Pixel p = at(x, _height - 1 - y);
        uint8_t* out = image.At(x, y);
        out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = 255;
      }
    return image;
  }

 private:
  int _width = 0, _height = 0;
  std::vector<Pixel> _pixels;
};

}  // namespace fieldtest
