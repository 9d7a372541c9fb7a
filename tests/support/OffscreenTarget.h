// An off-screen RGBA8 colour and 24-bit depth target in the current GL
// context, bound while it lives, read back with rows top to bottom.
#pragma once
#include <cstdint>
#include <vector>

#include "support/Image.h"

namespace testsupport {

struct Pixel {
  uint8_t r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

class OffscreenTarget {
 public:
  // Bound, with the viewport set and cleared to black.
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  void Bind() const;
  void Clear(float r = 0, float g = 0, float b = 0, float a = 1);
  // Reads the framebuffer; At() and Picture() then answer from that copy.
  void Read();
  // Pixel (x, y) counted from the top-left.
  Pixel At(int x, int y) const;
  const Image& Picture() const { return picture_; }
  const std::vector<uint8_t>& TopDownPixels() const { return picture_.rgba; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  Image picture_;
};

}  // namespace testsupport
