#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Display.h"
#include "foundation/AppPaths.h"
#include "foundation/Preferences.h"
#include "platform/AppBackendSDL2.h"
#include "platform/GLContext.h"
#include "platform/PlatformServices.h"
#include "platform/PlatformTestSupport.h"
#include "render/GLHeaders.h"
#include "tb/tb_renderer.h"

namespace {

// One real window and context for the whole test: the fall-back, the DPI rule,
// extension tests and the ordered take-down.
TEST(BackendInit, WindowContextDpiAndTakeDown) {
  QV_REQUIRE_DISPLAY();
  set_app_pref_path("");  // nothing of this test is saved
  g_prefs.SetValue("MSAA", 8, false);
  g_prefs.DeletePref("DefaultDPI");
  g_prefs.SetValue("DPI", 144, false);
  g_prefs.SetValue("MainWindow", nlohmann::json::array({10, 20, 640, 480}), false);

  auto counts = std::make_shared<AppCounts>();
  auto* backend = new AppBackendSDL2();
  auto* app = new CountingApplication(1, 1, counts);
  ASSERT_TRUE(backend->Init(app, false));

  const int msaa = g_prefs.GetInt("MSAA", -5, false);
  EXPECT_TRUE(msaa == 1 || msaa == 8) << "kept when a multisampled window exists, else fallen back to 1";
  const int expected_dpi =
      static_cast<int>(static_cast<float>(GetPlatformDPI()) * AppBackendSDL2TestAccess::ScaleX(*backend));
  EXPECT_EQ(g_prefs.GetInt("DPI", -1, false), expected_dpi) << "no DefaultDPI: recomputed from the platform";
  EXPECT_EQ(g_prefs.GetInt("DefaultDPI", -1, false), expected_dpi);
  EXPECT_EQ(backend->GetWidth(), 640) << "the application was given the drawable size";
  EXPECT_EQ(backend->GetHeight(), 480);
  EXPECT_NE(tb::g_renderer, nullptr);

  SDL_EventFilter filter = nullptr;
  void* userdata = nullptr;
  EXPECT_EQ(SDL_GetEventFilter(&filter, &userdata), SDL_TRUE);
  EXPECT_EQ(userdata, backend);

  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  ASSERT_GT(count, 0);
  const std::string offered = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, 0));
  EXPECT_TRUE(isGLextSupported(offered.c_str()));
  EXPECT_FALSE(isGLextSupported(offered.substr(0, offered.size() - 1).c_str())) << "whole names only";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Scenes bring their own depth: a window depth or stencil buffer only slows the toolkit's fill.
  for (const GLenum buffer : {GL_DEPTH, GL_STENCIL}) {
    GLint kind = -1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &kind);
    EXPECT_EQ(kind, GL_NONE) << (buffer == GL_DEPTH ? "depth" : "stencil");
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  for (int i = 0; i < 10; ++i) backend->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  EXPECT_EQ(SDL_PushEvent(&background), 0) << "the life-cycle filter keeps it out of the queue";
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_FRAME), 1) << "ten requests, one frame";
  DrainEvents(*backend);
  EXPECT_EQ(counts->frames, 1);
  EXPECT_EQ(counts->saves, 1) << "the background save ran on this thread";

  delete backend;
  EXPECT_EQ(counts->saves, 2) << "the take-down lets the application save";
  EXPECT_EQ(tb::g_renderer, nullptr);
  EXPECT_EQ(SDL_GetEventFilter(&filter, &userdata), SDL_FALSE);
}

}  // namespace
