#include <gtest/gtest.h>

#include <vector>

#include "foundation/Preferences.h"
#include "PlainApplication.h"
#include "platform/Application.h"
#include "tb/tb_animation.h"
#include "tb/tb_button.h"
#include "tb/tb_editfield.h"
#include "testing/tb_test_support.h"

namespace {

class InputLog : public AppBackend {
 public:
  void OnAppEvent(APP_EVENT event) override { events.push_back(event); }
  void StartTextInput(const tb::TBRect& rect) override { starts.push_back(rect); }
  void StopTextInput() override { ++stops; }
  std::vector<APP_EVENT> events;
  std::vector<tb::TBRect> starts;
  int stops = 0;
};

class AppRootWidgetTest : public ::testing::Test {
 protected:
  AppRootWidgetTest() {
    app.OnBackendAttached(&backend, 400, 300);
    g_prefs.SetValue("Show Pointer", false, false);
  }
  ~AppRootWidgetTest() override { g_prefs.SetValue("Show Pointer", false, false); }

  AppRootWidget* Root() { return app.GetRoot(); }
  tb::TBWidget* Overlay() { return Root()->GetLastChild(); }
  void ShowPointer() { g_prefs.SetValue("Show Pointer", true, false); }
  float OpacityOf(int id) { return Root()->GetCircleWidget(id)->GetOpacity(); }

  tbtest::ToolkitEnvironment env;
  InputLog backend;
  PlainApplication app;
};

}  // namespace

TEST_F(AppRootWidgetTest, TheQuitShortcutAsksTheBackendAndGoesOn) {
  tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
  quit.ref_id = tb::TBID("quit");
  EXPECT_FALSE(Root()->InvokeEvent(quit));
  EXPECT_EQ(backend.events.back(), AppBackend::EVENT_QUIT_REQUEST);
  app.OnBackendDetached();
  backend.events.clear();
  Root()->InvokeEvent(quit);
  EXPECT_TRUE(backend.events.empty());
}

TEST_F(AppRootWidgetTest, TheCircleOverlayStaysOnTopAndCoversTheRoot) {
  tb::TBWidget* overlay = Overlay();
  EXPECT_TRUE(overlay->GetIgnoreInput());
  EXPECT_EQ(overlay->GetRect(), tb::TBRect(0, 0, 400, 300));
  Root()->AddChild(new tb::TBWidget);
  Root()->AddChild(new tb::TBWidget);
  EXPECT_EQ(Overlay(), overlay);
  app.OnResized(200, 100);
  EXPECT_EQ(overlay->GetRect(), tb::TBRect(0, 0, 200, 100));
}

TEST_F(AppRootWidgetTest, TextInputFollowsTheFocusOfWritableFields) {
  auto* panel = new tb::TBWidget;
  panel->SetRect(tb::TBRect(100, 50, 200, 200));
  Root()->AddChild(panel);
  auto* field = new tb::TBEditField;
  field->SetRect(tb::TBRect(10, 20, 80, 24));
  panel->AddChild(field);
  auto* locked = new tb::TBEditField;
  locked->SetReadOnly(true);
  panel->AddChild(locked);
  auto* button = new tb::TBButton;
  panel->AddChild(button);

  Root()->OnWidgetFocusChanged(field, true);
  ASSERT_EQ(backend.starts.size(), 1u);
  EXPECT_EQ(backend.starts[0], tb::TBRect(110, 70, 80, 24));
  for (auto [widget, focused] : {std::pair<tb::TBWidget*, bool>{button, true}, {locked, true}, {field, false}}) {
    const int stops = backend.stops;
    Root()->OnWidgetFocusChanged(widget, focused);
    EXPECT_EQ(backend.stops, stops + 1);
  }
  EXPECT_EQ(backend.starts.size(), 1u);
}

TEST_F(AppRootWidgetTest, PointerEventsMakeNoCirclesWhileTheyAreOff) {
  Root()->InvokePointerMove(50, 50, tb::TB_MODIFIER_NONE, false);
  Root()->InvokePointerDown(50, 50, 1, tb::TB_MODIFIER_NONE, false);
  Root()->InvokePointerUp(50, 50, 1, tb::TB_MODIFIER_NONE, false);
  EXPECT_TRUE(Root()->GetCircles().empty());
}

TEST_F(AppRootWidgetTest, ThePointerCircleJumpsToThePointerAndFades) {
  ShowPointer();
  Root()->InvokePointerMove(50, 60, tb::TB_MODIFIER_NONE, false);
  tb::TBWidget* circle = Root()->GetCircleWidget(AppRootWidget::kPointerCircleId);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->GetRect(), tb::TBRect(26, 36, 48, 48));
  EXPECT_FLOAT_EQ(circle->GetOpacity(), 1);
  EXPECT_EQ(circle->GetSkinBg(), tb::TBID("FingerCircle"));
  EXPECT_TRUE(tb::TBAnimationManager::HasAnimationsRunning());
  env.now += 350;
  tb::TBAnimationManager::Update();  // the fade is timed from its first frame
  env.now += 350;
  tb::TBAnimationManager::Update();
  EXPECT_NEAR(circle->GetOpacity(), 0.5, 0.01);
  env.now += 400;
  tb::TBAnimationManager::Update();
  EXPECT_FLOAT_EQ(circle->GetOpacity(), 0);

  Root()->InvokePointerDown(50, 60, 1, tb::TB_MODIFIER_NONE, false);
  EXPECT_FLOAT_EQ(circle->GetOpacity(), 1);
  EXPECT_TRUE(circle->GetState(tb::WIDGET_STATE_PRESSED));  // the root captured the pointer
  Root()->InvokePointerUp(50, 60, 1, tb::TB_MODIFIER_NONE, false);
  EXPECT_TRUE(Root()->GetCircles().empty());
}

TEST_F(AppRootWidgetTest, TwoFingersShowTheirCirclesAndHideThePointer) {
  ShowPointer();
  Root()->InvokePointerMove(50, 60, tb::TB_MODIFIER_NONE, false);
  Root()->InvokeFingerDown(100, 100, 0, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(OpacityOf(0), 0);  // a single finger shows no circle
  EXPECT_TRUE(tb::TBAnimationManager::HasAnimationsRunning());
  Root()->InvokeFingerDown(200, 100, 0, 0, 0, 0, 1);
  EXPECT_FLOAT_EQ(OpacityOf(0), 1);
  EXPECT_FLOAT_EQ(OpacityOf(1), 1);
  EXPECT_FLOAT_EQ(OpacityOf(AppRootWidget::kPointerCircleId), 0);
  Root()->InvokeFingerUp(200, 100, 0, 0, 0, 0, 1);
  EXPECT_EQ(Root()->GetCircleWidget(1), nullptr);
  EXPECT_FLOAT_EQ(OpacityOf(0), 0);

  const size_t before = Root()->GetCircles().size();
  Root()->InvokeWheel(10, 10, 0, 1, tb::TB_MODIFIER_NONE);
  Root()->InvokeMultiGesture(0.1f, 0.1f, 10, 10, 0.5f, 0.5f, 2);
  EXPECT_EQ(Root()->GetCircles().size(), before);
}

TEST_F(AppRootWidgetTest, TurningThePointerOffRemovesEachCircleOnItsNextMove) {
  ShowPointer();
  Root()->InvokePointerMove(50, 60, tb::TB_MODIFIER_NONE, false);
  g_prefs.SetValue("Show Pointer", false, false);
  EXPECT_NE(Root()->GetCircleWidget(AppRootWidget::kPointerCircleId), nullptr);
  Root()->InvokePointerMove(55, 60, tb::TB_MODIFIER_NONE, false);
  EXPECT_EQ(Root()->GetCircleWidget(AppRootWidget::kPointerCircleId), nullptr);
}
