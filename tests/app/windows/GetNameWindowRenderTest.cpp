// The name prompt drawn with the real skin, fonts and GL renderer; the image
// is left in the working directory for a look.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstring>

#include "app/AppGLContext.h"
#include "app/AppTestSupport.h"
#include "app/windows/GetNameWindow.h"
#include "tb/tb_animation.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"

TEST(GetNameWindowRender, ThePromptIsDrawnCentredOverItsDimmer) {
  REQUIRE_APP_GL();
  TempDir dir;
  apptest::UsePrivatePreferences(dir.path());
  g_prefs.SetValue("DPI", 96, false);
  tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
  tb::TBRendererGL renderer;
  ASSERT_TRUE(tb::tb_core_init(&renderer));
  {
    apptest::OffscreenFrame frame(480, 320);
    apptest::RecordingBackend backend;
    QuorvaneApp app;
    app.OnBackendAttached(&backend, 480, 320);
    ASSERT_TRUE(app.Init(0, nullptr));
    auto* owner = new tb::TBWidget;
    owner->SetRect(tb::TBRect(0, 0, 480, 320));
    app.GetRoot()->AddChild(owner);
    GetNameWindow* prompt = nullptr;
    {
      tb::TBAnimationBlocker no_fade_in;
      prompt = new GetNameWindow(owner, "New Workspace Name");
    }
    prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText("Lab 3");
    for (int i = 0; i < 3; ++i) {
      app.GetRoot()->InvokeProcessStates(true);
      app.GetRoot()->InvokeProcess();
      app.RenderFrame();
    }
    ASSERT_TRUE(app.snapshot("GetNameWindow.png"));

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load("GetNameWindow.png", &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    const tb::TBRect r = prompt->GetRect();
    EXPECT_EQ(r.x, (480 - r.w) / 2);
    // Something is drawn inside the prompt: not every pixel of it has one colour.
    const unsigned char* first = pixels + (size_t(r.y + 1) * 480 + size_t(r.x + 1)) * 4;
    int differing = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        differing += std::memcmp(pixels + (size_t(y) * 480 + size_t(x)) * 4, first, 3) != 0;
    EXPECT_GT(differing, r.w * r.h / 50);
    stbi_image_free(pixels);
    app.ShutDown();
  }
  tb::tb_core_shutdown();
  tb::g_renderer = nullptr;
  tb::TBSystem::SetRoot("");
}
