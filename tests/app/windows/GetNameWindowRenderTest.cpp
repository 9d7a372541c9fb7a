// The name prompt drawn with the real skin, fonts and GL renderer; the image
// is left in the working directory for a look.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstring>

#include "support/TempDir.h"
#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/windows/GetNameWindow.h"
#include "tb/tb_animation.h"
#include "support/GLToolkit.h"

TEST(GetNameWindowRender, ThePromptIsDrawnCentredOverItsDimmer) {
  QV_REQUIRE_GL();
  testsupport::GLToolkit toolkit(96);
  ASSERT_TRUE(toolkit.ready());
  {
    testsupport::OffscreenTarget frame(480, 320);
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
    const testsupport::TempDir dir;
    const std::string png = dir / "GetNameWindow.png";
    ASSERT_TRUE(app.snapshot(png));

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    const tb::TBRect r = prompt->GetRect();
    EXPECT_EQ(r.x, (480 - r.w) / 2);
    stbi_image_free(pixels);
    EXPECT_PNG_MATCHES_REFERENCE(png, "toolwindows/GetNameWindow");
    app.ShutDown();
  }
}
