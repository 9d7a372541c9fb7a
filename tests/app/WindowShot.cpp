#include "app/WindowShot.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "app/AppGLContext.h"
#include "app/AppTestSupport.h"
#include "app/shell/QuorvaneApp.h"
#include "foundation/Preferences.h"
#include "foundation/TempDir.h"
#include "tb/tb_button.h"
#include "tb/tb_scroll_container.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"

namespace apptest {
namespace {

void RunActions(QuorvaneApp& app) {
  for (int i = 0; i < 50 && !app.PendingActions().empty(); ++i) {
    app.Process();
    app.RenderFrame();
  }
  EXPECT_TRUE(app.PendingActions().empty());
}

// Buttons outside a scrolled list must lie whole inside the window.
void ExpectButtonsInside(tb::TBWidget* window, const std::string& png) {
  const tb::TBRect inside = window->GetRect();
  for (tb::TBWidget* w = window->GetFirstChild(); w; w = w->GetNextDeep(window)) {
    if (!w->IsOfType<tb::TBButton>() || w->GetText().IsEmpty() || !w->GetVisibilityCombined()) continue;
    bool scrolled = false;
    for (tb::TBWidget* up = w->GetParent(); up && up != window; up = up->GetParent())
      scrolled |= up->IsOfType<tb::TBScrollContainer>();
    if (scrolled) continue;
    int x = 0, y = 0;
    w->ConvertToRoot(x, y);
    const tb::TBRect r(x, y, w->GetRect().w, w->GetRect().h);
    EXPECT_TRUE(r.x >= inside.x && r.y >= inside.y && r.x + r.w <= inside.x + inside.w &&
                r.y + r.h <= inside.y + inside.h)
        << png << ": \"" << w->GetText().CStr() << "\" at " << r.x << "," << r.y << " " << r.w << "x" << r.h
        << " outside the window " << inside.x << "," << inside.y << " " << inside.w << "x" << inside.h;
  }
}

void DrawWindow(const WindowShot& shot) {
  OffscreenFrame frame(shot.width, shot.height);
  RecordingBackend backend;
  QuorvaneApp app;
  tb::TBWidget* main_frame = shot.make_frame();
  app.GetRoot()->AddChild(main_frame);
  main_frame->SetRect(tb::TBRect(0, 0, shot.width, shot.height));
  app.OnBackendAttached(&backend, shot.width, shot.height);
  ASSERT_TRUE(app.AddAction(R"({"action": "OpenWindow", "window": ")" + shot.window + "\"}"));
  ASSERT_TRUE(app.Init(0, nullptr));
  RunActions(app);
  tb::TBWidget* window = main_frame->GetParentRoot()->GetWidgetByID(shot.id);
  ASSERT_NE(window, nullptr) << shot.window;
  if (shot.arrange) shot.arrange(window);
  const std::filesystem::path folder = std::filesystem::path(shot.png).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  ASSERT_TRUE(app.AddAction(R"({"action": "savepng", "filename": ")" + shot.png + "\"}"));
  RunActions(app);
  if (shot.check) shot.check(shot.png, window->GetRect());
  ExpectButtonsInside(window, shot.png);
  app.ShutDown();
}

// Opens the window once and saves what it stored, as a session at another density does.
void OpenAndCloseWindow(const WindowShot& shot) {
  OffscreenFrame frame(shot.width, shot.height);
  RecordingBackend backend;
  QuorvaneApp app;
  tb::TBWidget* main_frame = shot.make_frame();
  app.GetRoot()->AddChild(main_frame);
  main_frame->SetRect(tb::TBRect(0, 0, shot.width, shot.height));
  app.OnBackendAttached(&backend, shot.width, shot.height);
  ASSERT_TRUE(app.AddAction(R"({"action": "OpenWindow", "window": ")" + shot.window + "\"}"));
  ASSERT_TRUE(app.Init(0, nullptr));
  RunActions(app);
  app.ShutDown();
}

struct Pixels {
  explicit Pixels(const std::string& png) : data(stbi_load(png.c_str(), &w, &h, &n, 4)) {}
  ~Pixels() { stbi_image_free(data); }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  const unsigned char* At(int x, int y) const { return data + (size_t(y) * size_t(w) + size_t(x)) * 4; }
  int w = 0, h = 0, n = 0;
  unsigned char* data;
};

}  // namespace

void ShootWindow(const WindowShot& shot) {
  if (!HaveGLContext()) GTEST_SKIP() << "no GL context";
  TempDir dir;
  UsePrivatePreferences(dir.path());
  g_prefs.SetValue("DPI", shot.dpi, false);
  tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
  tb::TBRendererGL renderer;
  ASSERT_TRUE(tb::tb_core_init(&renderer));
  if (shot.first_dpi > 0) {
    g_prefs.SetValue("DPI", shot.first_dpi, false);
    OpenAndCloseWindow(shot);
    g_prefs.SetValue("DPI", shot.dpi, false);
  }
  DrawWindow(shot);
  tb::tb_core_shutdown();
  tb::g_renderer = nullptr;
  tb::TBSystem::SetRoot("");
}

int PixelsDifferingFromCorner(const std::string& png, const tb::TBRect& r) {
  const Pixels pixels(png);
  if (!pixels.data) return 0;
  const unsigned char* first = pixels.At(std::clamp(r.x + 2, 0, pixels.w - 1), std::clamp(r.y + 2, 0, pixels.h - 1));
  int differing = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, pixels.h); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, pixels.w); ++x)
      differing += std::memcmp(pixels.At(x, y), first, 3) != 0;
  return differing;
}

size_t ColoursInside(const std::string& png, const tb::TBRect& r) {
  const Pixels pixels(png);
  if (!pixels.data) return 0;
  std::set<uint32_t> colours;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, pixels.h); y += 2)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, pixels.w); x += 2) {
      const unsigned char* p = pixels.At(x, y);
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  return colours.size();
}

}  // namespace apptest
