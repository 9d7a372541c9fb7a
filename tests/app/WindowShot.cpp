#include "app/WindowShot.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/HiddenGLContext.h"
#include "support/ReferenceImage.h"
#include "support/OffscreenTarget.h"
#include "app/AppTestSupport.h"
#include "app/shell/QuorvaneApp.h"
#include "app/windows/ToolWindows.h"
#include "foundation/Preferences.h"
#include "tb/tb_animation.h"
#include "tb/tb_button.h"
#include "tb/tb_scroll_container.h"
#include "support/GLToolkit.h"
#include "support/TempDir.h"

namespace apptest {
namespace {

void RunActions(QuorvaneApp& app) {
  for (int i = 0; i < 50 && !app.PendingActions().empty(); ++i) {
    app.Process();
    app.RenderFrame();
  }
  EXPECT_TRUE(app.PendingActions().empty());
}

void OpenShotWindow(QuorvaneApp& app, tb::TBWidget* main_frame, const WindowShot& shot) {
  // Any action keeps the application from starting with its own main window.
  const std::string first =
      shot.open ? R"({"action": "show"})" : R"({"action": "OpenWindow", "window": ")" + shot.window + "\"}";
  ASSERT_TRUE(app.AddAction(first));
  ASSERT_TRUE(app.Init(0, nullptr));
  RunActions(app);
  if (!shot.open) return;
  // As the action opens a window: without its fade-in, then a few frames.
  shot.open(main_frame);
  tb::TBAnimationManager::AbortAllAnimations();
  for (int i = 0; i < 3; ++i) {
    app.Process();
    app.RenderFrame();
  }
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
  testsupport::OffscreenTarget frame(shot.width, shot.height);
  RecordingBackend backend;
  QuorvaneApp app;
  tb::TBWidget* main_frame = shot.make_frame();
  app.GetRoot()->AddChild(main_frame);
  main_frame->SetRect(tb::TBRect(0, 0, shot.width, shot.height));
  app.OnBackendAttached(&backend, shot.width, shot.height);
  OpenShotWindow(app, main_frame, shot);
  tb::TBWidget* window = main_frame->GetParentRoot()->GetWidgetByID(shot.id);
  ASSERT_NE(window, nullptr) << shot.window;
  if (shot.arrange) shot.arrange(window);
  const testsupport::TempDir dir;
  const std::string png = dir / "window.png";
  ASSERT_TRUE(app.AddAction(R"({"action": "savepng", "filename": ")" + png + "\"}"));
  RunActions(app);
  testsupport::Tolerance tolerance;
  if (shot.ignored) tolerance.ignored = shot.ignored(window);
  EXPECT_PNG_MATCHES_REFERENCE(png, shot.png.substr(0, shot.png.size() - 4), tolerance);
  ExpectButtonsInside(window, shot.png);
  app.ShutDown();
}

// Opens the window once and saves what it stored, as a session at another density does.
void OpenAndCloseWindow(const WindowShot& shot) {
  testsupport::OffscreenTarget frame(shot.width, shot.height);
  RecordingBackend backend;
  QuorvaneApp app;
  tb::TBWidget* main_frame = shot.make_frame();
  app.GetRoot()->AddChild(main_frame);
  main_frame->SetRect(tb::TBRect(0, 0, shot.width, shot.height));
  app.OnBackendAttached(&backend, shot.width, shot.height);
  OpenShotWindow(app, main_frame, shot);
  app.ShutDown();
}

}  // namespace

bool ToolWindowFrame::OpenWindow(tb::TBID id, bool) { return MakeToolWindow(id, this); }

void ShootWindow(const WindowShot& shot) {
  QV_REQUIRE_GL();
  testsupport::GLToolkit toolkit(shot.dpi);
  ASSERT_TRUE(toolkit.ready());
  if (shot.first_dpi > 0) {
    g_prefs.SetValue("DPI", shot.first_dpi, false);
    OpenAndCloseWindow(shot);
    g_prefs.SetValue("DPI", shot.dpi, false);
  }
  DrawWindow(shot);
}

}  // namespace apptest
