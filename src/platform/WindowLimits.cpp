#include "platform/WindowLimits.h"

#include <SDL.h>

#include <algorithm>

#include "foundation/Preferences.h"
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
  if (largest.width > 0) fitted.w = std::min(wanted.w, largest.width);
  if (largest.height > 0) fitted.h = std::min(wanted.h, largest.height);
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

WindowGeometry ChooseMainWindowGeometry(DrawableSize desktop, const std::vector<WindowGeometry>& displays) {
  WindowGeometry geometry{SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desktop.width, desktop.height};
  if (g_prefs.IsSet("MainWindow")) {
    const std::vector<int> fallback{geometry.x, geometry.y, geometry.w, geometry.h};
    // Any other element count is no geometry; only a value that cannot be read at
    // all is replaced by the full-desktop default (and reported by the store).
    const nlohmann::json raw = g_prefs.GetValue<nlohmann::json>("MainWindow", nlohmann::json(fallback), false);
    const bool four = !raw.is_array() || raw.size() == 4;
    const std::vector<int> stored =
        four ? g_prefs.GetValue<std::vector<int>>("MainWindow", fallback, false) : std::vector<int>{};
    if (stored.size() == 4 && stored[2] > 30 && stored[3] > 30) {
      // A stored size larger than every display (from a workspace or another machine)
      // would keep the window from being made at all.
      const WindowGeometry wanted{stored[0], stored[1], stored[2], stored[3]};
      const WindowGeometry fitted =
          FitToDisplays(wanted, displays, LargestDisplay(displays, desktop), "\"MainWindow\"");
      if (fitted.x != wanted.x || fitted.y != wanted.y || fitted.w != wanted.w || fitted.h != wanted.h)
        g_prefs.SetValue("MainWindow", nlohmann::json::array({fitted.x, fitted.y, fitted.w, fitted.h}), false);
      return fitted;
    }
  }
  geometry.w -= 5;
  geometry.h -= 5;
  return geometry;
}
