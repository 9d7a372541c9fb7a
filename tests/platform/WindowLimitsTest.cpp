#include "platform/WindowLimits.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "foundation/Preferences.h"
#include "foundation/debugx.h"

namespace {

bool Same(const WindowGeometry& a, const WindowGeometry& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(WindowLimits, GeometryIsFittedToTheDisplays) {
  const std::vector<WindowGeometry> two_displays{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
  const DrawableSize largest = LargestDisplay(two_displays, {1, 1});
  ASSERT_EQ(largest.width, 1920);
  ASSERT_EQ(largest.height, 1080);
  struct Case {
    WindowGeometry wanted;
    WindowGeometry fitted;
  };
  const Case cases[] = {
      {{10, 20, 800, 600}, {10, 20, 800, 600}},
      {{1500, 100, 1900, 1000}, {1500, 100, 1900, 1000}},  // on the second display
      {{0, 0, 100000, 100000}, {0, 0, 1920, 1080}},
      {{0, 0, 31, 31}, {0, 0, 31, 31}},  // small is the user's choice
      {{-90000, 90000, 640, 480}, {0, 0, 640, 480}},
      {{3200, 0, 640, 480}, {0, 0, 640, 480}},  // just right of both
      {{SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_CENTERED, 640, 480},
       {SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_CENTERED, 640, 480}},
  };
  const DebugLevel saved = g_debug_level;
  g_debug_level = MSG;  // the warnings are not this test's subject
  for (const Case& c : cases) {
    const WindowGeometry fitted = FitToDisplays(c.wanted, two_displays, largest, "test");
    EXPECT_TRUE(Same(fitted, c.fitted)) << c.wanted.x << "," << c.wanted.y << " " << c.wanted.w << "x" << c.wanted.h
                                        << " -> " << fitted.x << "," << fitted.y << " " << fitted.w << "x" << fitted.h;
  }
  g_debug_level = saved;
}

TEST(WindowLimits, WithoutDisplaysOnlyTheSizeIsBounded) {
  const DrawableSize largest = LargestDisplay({}, {4096, 4096});
  EXPECT_EQ(largest.width, 4096);
  testing::internal::CaptureStdout();
  const WindowGeometry fitted = FitToDisplays({-50, -50, 32767, 100}, {}, largest, "\"MainWindow\"");
  std::fflush(stdout);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Same(fitted, {-50, -50, 4096, 100}));
  EXPECT_NE(log.find("\"MainWindow\" [-50, -50, 32767, 100] does not fit the displays; using [-50, -50, 4096, 100]"),
            std::string::npos)
      << log;
}

// A stored geometry is used when it has four values with a width and height above
// 30; anything else gives the desktop less 5 at a position the system picks.
TEST(WindowLimits, MainWindowGeometryFromThePreference) {
  const DrawableSize desktop{1440, 900};
  const std::vector<WindowGeometry> displays{{0, 0, 1440, 900}};
  constexpr int U = SDL_WINDOWPOS_UNDEFINED;
  ASSERT_EQ(U, 536805376);
  struct Case {
    nlohmann::json stored;  // null: no preference
    WindowGeometry chosen;
  };
  const Case cases[] = {
      {nullptr, {U, U, 1435, 895}},
      {{100, 80, 31, 31}, {100, 80, 31, 31}},
      {{100, 80, 30, 600}, {U, U, 1435, 895}},
      {{100, 80, 800}, {U, U, 1435, 895}},
      {{100, 80, 800, 600, 7}, {U, U, 1435, 895}},
      {{100, 80, 5000, 600}, {100, 80, 1440, 600}},  // larger than every display: fitted
  };
  const DebugLevel saved = g_debug_level;
  g_debug_level = MSG;
  for (const Case& c : cases) {
    g_prefs.DeletePref("MainWindow");
    if (!c.stored.is_null()) g_prefs.SetValue("MainWindow", c.stored, false);
    const WindowGeometry chosen = ChooseMainWindowGeometry(desktop, displays);
    EXPECT_TRUE(Same(chosen, c.chosen)) << c.stored << " -> " << chosen.x << "," << chosen.y << " " << chosen.w << "x"
                                        << chosen.h;
  }
  g_prefs.DeletePref("MainWindow");
  g_debug_level = saved;
}

}  // namespace
