#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_animation.h"
#include "tb_widget.h"

using namespace tb;

namespace {

class Recorded : public TBAnimationObject {
 public:
  explicit Recorded(std::vector<std::string>* log) : log(log) {}
  ~Recorded() override { log->push_back("deleted"); }
  void OnAnimationStart() override { log->push_back("start"); }
  void OnAnimationUpdate(float p) override { log->push_back("update " + std::to_string(int(p * 100 + 0.5f))); }
  void OnAnimationStop(bool aborted) override { log->push_back(aborted ? "stop aborted" : "stop"); }
  std::vector<std::string>* log;
};

// Sends one event to its widget per frame, like the program's generic widget animation.
class Ticker : public TBWidgetAnimationObject {
 public:
  Ticker(TBWidget* w, std::vector<std::string>* log) : TBWidgetAnimationObject(w), log(log) {}
  void OnAnimationStart() override {}
  void OnAnimationUpdate(float) override { log->push_back(m_widget ? "tick" : "tick without widget"); }
  void OnAnimationStop(bool aborted) override {
    log->push_back(std::string(aborted ? "aborted" : "stopped") + (m_widget ? " with widget" : " without widget"));
  }
  std::vector<std::string>* log;
};

class FadingWindow : public TBWidget {
 public:
  bool GetFadeOnShowAndDie() const override { return true; }
};

}  // namespace

TEST(TBAnimation, TimedFromFirstFrameAndDeletedAfterStop) {
  tbtest::ToolkitEnvironment env;
  std::vector<std::string> log;
  TBAnimationManager::StartAnimation(new Recorded(&log), ANIMATION_CURVE_LINEAR, 100, ANIMATION_TIME_FIRST_FRAME);
  EXPECT_TRUE(TBAnimationManager::HasAnimationsRunning());
  env.now += 500;  // the time before the first frame does not count
  TBAnimationManager::Update();
  env.now += 50;
  TBAnimationManager::Update();
  env.now += 60;
  TBAnimationManager::Update();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update 0", "update 50", "update 100", "stop", "deleted"}));
  EXPECT_FALSE(TBAnimationManager::HasAnimationsRunning());
}

TEST(TBAnimation, AbortAllAndBlocker) {
  tbtest::ToolkitEnvironment env;
  std::vector<std::string> log;
  TBAnimationManager::StartAnimation(new Recorded(&log), ANIMATION_CURVE_LINEAR, 100);
  TBAnimationManager::AbortAllAnimations();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop aborted", "deleted"}));

  log.clear();
  {
    TBAnimationBlocker outer;
    { TBAnimationBlocker inner; }
    EXPECT_TRUE(TBAnimationManager::IsAnimationsBlocked());
    TBAnimationManager::StartAnimation(new Recorded(&log), ANIMATION_CURVE_LINEAR, 500000);
    EXPECT_FALSE(TBAnimationManager::HasAnimationsRunning());
  }
  EXPECT_FALSE(TBAnimationManager::IsAnimationsBlocked());
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update 100", "stop", "deleted"}));
}

TEST(TBAnimation, WidgetDeletionAbortsItsAnimations) {
  tbtest::ToolkitEnvironment env;
  std::vector<std::string> log;
  auto* widget = new TBWidget();
  TBAnimationManager::StartAnimation(new Ticker(widget, &log), ANIMATION_CURVE_LINEAR, 500000);
  TBAnimationManager::Update();
  TBAnimationManager::Update();
  delete widget;
  TBAnimationManager::Update();
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "aborted without widget"}));
  EXPECT_FALSE(TBAnimationManager::HasAnimationsRunning());
}

TEST(TBAnimation, OpacityFadeAndDie) {
  tbtest::ToolkitEnvironment env;
  TBWidget root;
  auto* circle = new TBWidget();
  root.AddChild(circle);
  TBAnimationManager::StartAnimation(new TBWidgetAnimationOpacity(circle, 1.0f, 0.0f, false), ANIMATION_CURVE_LINEAR,
                                     700);
  TBAnimationManager::Update();
  env.now += 350;
  TBAnimationManager::Update();
  EXPECT_NEAR(circle->GetOpacity(), 0.5f, 1e-6);
  env.now += 350;
  TBAnimationManager::Update();
  EXPECT_EQ(circle->GetOpacity(), 0.0f);
  EXPECT_EQ(root.GetFirstChild(), circle);  // not dying

  TBWidgetSafePointer doomed(circle);
  TBAnimationManager::StartAnimation(new TBWidgetAnimationOpacity(circle, 1.0f, 0.0f, true));
  TBAnimationManager::AbortAllAnimations();  // a dying fade never leaves the widget behind
  EXPECT_EQ(doomed.Get(), nullptr);
  EXPECT_EQ(root.GetFirstChild(), nullptr);
}

TEST(TBAnimation, WindowsFadeInAndOutWhileDying) {
  tbtest::ToolkitEnvironment env;
  TBWidgetsAnimationManager::Init();
  TBWidget root;
  auto* window = new FadingWindow();
  root.AddChild(window);
  EXPECT_EQ(window->GetOpacity(), 0.0f);
  env.now += 10;
  TBAnimationManager::Update();
  env.now += 1000;
  TBAnimationManager::Update();
  EXPECT_EQ(window->GetOpacity(), 1.0f);

  TBWidgetSafePointer safe(window);
  window->Die();
  EXPECT_TRUE(window->GetIsDying());
  EXPECT_EQ(safe.Get(), window);  // still fading
  TBAnimationManager::Update();
  env.now += 1000;
  TBAnimationManager::Update();
  EXPECT_EQ(safe.Get(), nullptr);

  // Under a blocker a window appears at full opacity and dies at once.
  {
    TBAnimationBlocker blocker;
    auto* quick = new FadingWindow();
    root.AddChild(quick);
    EXPECT_EQ(quick->GetOpacity(), 1.0f);
    TBWidgetSafePointer safe_quick(quick);
    quick->Die();
    EXPECT_EQ(safe_quick.Get(), nullptr);
  }
  // A plain widget never fades.
  auto* plain = new TBWidget();
  root.AddChild(plain);
  TBWidgetSafePointer safe_plain(plain);
  plain->Die();
  EXPECT_EQ(safe_plain.Get(), nullptr);
  TBWidgetsAnimationManager::Shutdown();
}
