#include <gtest/gtest.h>

#include <vector>

#include "PlainApplication.h"
#include "platform/Application.h"
#include "tb/tb_animation.h"
#include "testing/tb_test_support.h"

namespace {

class RequestLog : public AppBackend {
 public:
  void OnAppEvent(APP_EVENT event) override { events.push_back(event); }
  void StartTextInput(const tb::TBRect&) override {}
  void StopTextInput() override {}
  std::vector<APP_EVENT> events;
};

// Paints a fill so the frame is visible in the recording renderer.
class Swatch : public tb::TBWidget {
 public:
  void OnPaint(const tb::PaintProps&) override { tb::g_renderer->DrawRectFill(GetPaddingRect(), tb::TBColor(1, 2, 3)); }
  void OnProcess() override { ++processed; }
  int processed = 0;
};

class ApplicationTest : public ::testing::Test {
 protected:
  tbtest::ToolkitEnvironment env;
  RequestLog backend;
  PlainApplication app;
};

}  // namespace

TEST_F(ApplicationTest, HasNoSizeAndNoBackendUntilAttached) {
  EXPECT_EQ(app.GetWidth(), 0);
  EXPECT_EQ(app.GetHeight(), 0);
  EXPECT_EQ(app.GetBackend(), nullptr);
  EXPECT_STREQ(app.GetTitle(), "");
  app.OnBackendAttached(&backend, 640, 480);
  EXPECT_EQ(app.GetBackend(), &backend);
  EXPECT_EQ(app.GetRoot()->GetRect(), tb::TBRect(0, 0, 640, 480));
  app.OnResized(320, 200);
  EXPECT_EQ(app.GetWidth(), 320);
  EXPECT_EQ(app.GetHeight(), 200);
  app.OnBackendDetached();
  EXPECT_EQ(app.GetBackend(), nullptr);
}

TEST_F(ApplicationTest, InvalidationsBecomePaintRequestsOnlyWhenAttached) {
  app.GetRoot()->Invalidate();
  EXPECT_TRUE(backend.events.empty());
  app.OnBackendAttached(&backend, 100, 100);
  backend.events.clear();
  auto* child = new tb::TBWidget;
  app.GetRoot()->AddChild(child);
  backend.events.clear();
  child->Invalidate();
  EXPECT_EQ(backend.events, std::vector<AppBackend::APP_EVENT>{AppBackend::EVENT_PAINT_REQUEST});
}

TEST_F(ApplicationTest, ProcessRunsTheTreeAndRenderFramePaintsIt) {
  app.OnBackendAttached(&backend, 100, 80);
  auto* swatch = new Swatch;
  swatch->SetRect(tb::TBRect(10, 10, 20, 20));
  app.GetRoot()->AddChild(swatch);
  app.Process();
  EXPECT_EQ(swatch->processed, 1);
  app.RenderFrame();
  ASSERT_FALSE(env.renderer.calls.empty());
  EXPECT_EQ(env.renderer.calls.back().rect, tb::TBRect(10, 10, 20, 20));
}

TEST_F(ApplicationTest, RunningAnimationsAskForTheNextFrame) {
  ASSERT_TRUE(app.Init(0, nullptr));
  app.OnBackendAttached(&backend, 100, 80);
  auto* fading = new tb::TBWidget;
  app.GetRoot()->AddChild(fading);
  tb::TBAnimationManager::StartAnimation(new tb::TBWidgetAnimationOpacity(fading, 1, 0, false),
                                         tb::ANIMATION_CURVE_LINEAR, 100);
  backend.events.clear();
  app.RenderFrame();
  EXPECT_FALSE(backend.events.empty());
  tb::TBAnimationManager::AbortAllAnimations();
  backend.events.clear();
  app.RenderFrame();
  EXPECT_TRUE(backend.events.empty());
  app.ShutDown();
}
