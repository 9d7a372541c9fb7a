#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_widget.h"

using namespace tb;

namespace {

// Records the type, position and key of every event it receives.
class EventRecorder : public TBWidget {
 public:
  bool OnEvent(const TBWidgetEvent& ev) override {
    events.push_back({ev.type, ev.target_x, ev.target_y, ev.key, ev.count});
    return true;
  }
  struct Seen {
    EVENT_TYPE type;
    int x, y, key, count;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> events;
};

}  // namespace

TEST(TBTestSupport, ClickHitsTheWidgetCentreThroughTheRoot) {
  TBWidget root;
  root.SetRect(TBRect(0, 0, 300, 200));
  auto* panel = new TBWidget();
  auto* target = new EventRecorder();
  root.AddChild(panel);
  panel->AddChild(target);
  panel->SetRect(TBRect(100, 50, 150, 100));
  target->SetRect(TBRect(10, 20, 40, 30));

  int x = 0, y = 0;
  tbtest::CenterInRoot(*target, x, y);
  EXPECT_EQ(x, 130);
  EXPECT_EQ(y, 85);
  tbtest::ClickWidget(*target, 2);
  using S = EventRecorder::Seen;
  EXPECT_EQ(target->events, (std::vector<S>{{EVENT_TYPE_POINTER_MOVE, 20, 15, 0, 1},
                                            {EVENT_TYPE_POINTER_DOWN, 20, 15, 0, 2},
                                            {EVENT_TYPE_POINTER_UP, 20, 15, 0, 2},
                                            {EVENT_TYPE_CLICK, 20, 15, 0, 2}}));
  EXPECT_EQ(TBWidget::captured_widget, nullptr);
  TBWidget::hovered_widget = nullptr;
}

TEST(TBTestSupport, TypedTextArrivesAsCodePointKeys) {
  TBWidget root;
  auto* field = new EventRecorder();
  root.AddChild(field);
  field->SetIsFocusable(true);
  ASSERT_TRUE(field->SetFocus());
  tbtest::TypeText(root, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a é € 😀
  std::vector<int> downs;
  for (const auto& e : field->events)
    if (e.type == EVENT_TYPE_KEY_DOWN) downs.push_back(e.key);
  EXPECT_EQ(downs, (std::vector<int>{'a', 0xE9, 0x20AC, 0x1F600}));
  EXPECT_EQ(field->events.size(), 8u);  // each key goes down and up
  TBWidget::focused_widget = nullptr;
}

TEST(TBTestSupport, RunFrameLaysOutThenPaintsIntoFreshRecords) {
  tbtest::ToolkitEnvironment env;
  struct Laid : TBWidget {
    void OnLayout() override { ++layouts; }
    int layouts = 0;
  } root;
  env.renderer.calls.push_back({});
  root.InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  env.RunFrame(root, 100, 80);
  EXPECT_EQ(root.layouts, 1);
  EXPECT_TRUE(env.renderer.calls.empty());
  EXPECT_EQ(env.renderer.GetClipRect(), TBRect(0, 0, 100, 80));
}
