#include <gtest/gtest.h>

#include "app/windows/WidgetAnimationGeneric.h"
#include "testing/tb_test_support.h"

namespace {

class Counter : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    if (ev.type == tb::EVENT_TYPE_CUSTOM) counts.push_back(ev.count);
    return true;
  }
  std::vector<int> counts;
};

class WidgetAnimationGenericTest : public ::testing::Test {
 protected:
  void Start(bool die_at_end) {
    tb::TBAnimationManager::StartAnimation(
        new WidgetAnimationGeneric(widget, tb::EVENT_TYPE_CUSTOM, tb::TBID(), die_at_end), tb::ANIMATION_CURVE_LINEAR,
        100, tb::ANIMATION_TIME_IMMEDIATELY);
  }
  void Frame(double at) {
    env.now = at;
    tb::TBAnimationManager::Update();
  }
  tbtest::ToolkitEnvironment env;
  tb::TBWidget root;
  Counter* widget = [this] {
    auto* counter = new Counter;
    root.AddChild(counter);
    return counter;
  }();
  tb::TBWidgetSafePointer watch{widget};
};

}  // namespace

TEST_F(WidgetAnimationGenericTest, OneEventPerFrameCountedFromZero) {
  Start(false);
  Frame(1020);
  Frame(1040);
  Frame(1060);
  EXPECT_EQ(widget->counts, (std::vector<int>{0, 1, 2}));
  Frame(1200);  // the last frame ends it
  const size_t sent = widget->counts.size();
  Frame(1300);
  EXPECT_EQ(widget->counts.size(), sent);
  EXPECT_NE(watch.Get(), nullptr);
}

TEST_F(WidgetAnimationGenericTest, ANormalEndWithDieAtEndDeletesTheWidget) {
  Start(true);
  Frame(1050);
  Frame(1200);
  EXPECT_EQ(watch.Get(), nullptr);
  EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(WidgetAnimationGenericTest, AnAbortedAnimationNeverDeletes) {
  Start(true);
  Frame(1050);
  tb::TBAnimationManager::AbortAllAnimations();
  EXPECT_NE(watch.Get(), nullptr);
  EXPECT_EQ(widget->counts.size(), 1u);
}
