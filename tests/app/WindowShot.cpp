#include "app/WindowShot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/HiddenGLContext.h"
#include "support/ReferenceImage.h"
#include "support/OffscreenTarget.h"
#include "app/AppTestSupport.h"
#include "app/shell/QuorvaneApp.h"
#include "foundation/Preferences.h"
#include "foundation/TempDir.h"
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

void DrawWindow(const WindowShot& shot) {
  testsupport::OffscreenTarget frame(shot.width, shot.height);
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
  testsupport::Tolerance tolerance;
  if (shot.ignored) tolerance.ignored = shot.ignored(window);
  EXPECT_PNG_MATCHES_REFERENCE(shot.png, shot.png.substr(0, shot.png.size() - 4), tolerance);
  app.ShutDown();
}

}  // namespace

void ShootWindow(const WindowShot& shot) {
  QV_REQUIRE_GL();
  TempDir dir;
  UsePrivatePreferences(dir.path());
  g_prefs.SetValue("DPI", shot.dpi, false);
  tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
  tb::TBRendererGL renderer;
  ASSERT_TRUE(tb::tb_core_init(&renderer));
  DrawWindow(shot);
  tb::tb_core_shutdown();
  tb::g_renderer = nullptr;
  tb::TBSystem::SetRoot("");
}

}  // namespace apptest
