#include "platform/WindowLimits.h"

#include <SDL.h>

#include <algorithm>

#include "foundation/debugx.h"
#include "render/GLHeaders.h"

namespace {

bool IsPlacedBySystem(int coordinate) {
  return SDL_WINDOWPOS_ISUNDEFINED(coordinate) || SDL_WINDOWPOS_ISCENTERED(coordinate);
}

bool Overlaps(const WindowGeometry& a, const WindowGeometry& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Text(const WindowGeometry& g) {
  return "[" + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + std::to_string(g.w) + ", " +
         std::to_string(g.h) + "]";
}

}  // namespace

std::vector<WindowGeometry> DisplayAreas() {
  std::vector<WindowGeometry> areas;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
      areas.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
  }
  return areas;
}

DrawableSize LargestDisplay(const std::vector<WindowGeometry>& displays, DrawableSize fallback) {
  if (displays.empty()) return fallback;
  DrawableSize largest;
  for (const WindowGeometry& area : displays) {
    largest.width = std::max(largest.width, area.w);
    largest.height = std::max(largest.height, area.h);
  }
  return largest;
}

DrawableSize GLDrawableLimit() {
  GLint texture = 0;
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  while (glGetError() != GL_NO_ERROR) {}
  // A limit the driver did not report (0) does not count.
  const auto smaller = [](GLint a, GLint b) {
    const GLint known = a > 0 && b > 0 ? std::min(a, b) : std::max(a, b);
    return known > 0 ? int(known) : AppBackend::kDefaultMaxDrawable;
  };
  return {smaller(texture, viewport[0]), smaller(texture, viewport[1])};
}

WindowGeometry FitToDisplays(const WindowGeometry& wanted, const std::vector<WindowGeometry>& displays,
                             DrawableSize largest, const std::string& what) {
  WindowGeometry fitted = wanted;
  const int max_w = std::max(largest.width, kMinWindowWidth);
  const int max_h = std::max(largest.height, kMinWindowHeight);
  fitted.w = std::clamp(wanted.w, kMinWindowWidth, max_w);
  fitted.h = std::clamp(wanted.h, kMinWindowHeight, max_h);
  if (!displays.empty() && !IsPlacedBySystem(fitted.x) && !IsPlacedBySystem(fitted.y)) {
    const bool visible = std::any_of(displays.begin(), displays.end(),
                                     [&](const WindowGeometry& area) { return Overlaps(fitted, area); });
    if (!visible) {
      const WindowGeometry& first = displays.front();
      fitted.x = first.x;
      fitted.y = first.y;
    }
  }
  if (fitted.x != wanted.x || fitted.y != wanted.y || fitted.w != wanted.w || fitted.h != wanted.h)
    QVLOG(WARN, what, " ", Text(wanted), " does not fit the displays; using ", Text(fitted), "\n");
  return fitted;
}
