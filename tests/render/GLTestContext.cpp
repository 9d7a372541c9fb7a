#include "GLTestContext.h"

namespace gltest {

OffscreenTarget::OffscreenTarget(int width, int height) : _target(width, height) {
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

int OffscreenTarget::litCount() const {
  int count = 0;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      const Pixel p = at(x, y);
      if (p.r || p.g || p.b) ++count;
    }
  return count;
}

std::vector<int> OffscreenTarget::litBounds() const {
  std::vector<int> b{-1, -1, -1, -1};
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      const Pixel p = at(x, y);
      if (!(p.r || p.g || p.b)) continue;
      if (b[0] < 0 || x < b[0]) b[0] = x;
      if (b[1] < 0 || y < b[1]) b[1] = y;
      if (x > b[2]) b[2] = x;
      if (y > b[3]) b[3] = y;
    }
  return b;
}

}  // namespace gltest
