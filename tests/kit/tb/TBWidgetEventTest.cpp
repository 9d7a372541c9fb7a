#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_message.h"
#include "tb_widget.h"

using namespace tb;

namespace {

struct Seen {
  std::string who;
  EVENT_TYPE type;
  TBWidget* target;
  int x, y, count;
  uint32_t ref_id;
};

// Logs every event it sees; `handler` decides whether it is handled.
class EventProbe : public TBWidget {
 public:
  EventProbe(std::vector<Seen>* log, std::string name) : log(log), name(std::move(name)) {}
  bool OnEvent(const TBWidgetEvent& ev) override {
    log->push_back({name, ev.type, ev.target, ev.target_x, ev.target_y, ev.count, uint32_t(ev.ref_id)});
    return handler ? handler(ev) : false;
  }
  TBWidget* GetEventDestination() override { return destination ? destination : TBWidget::GetEventDestination(); }
  std::vector<Seen>* log;
  std::string name;
  std::function<bool(const TBWidgetEvent&)> handler;
  TBWidget* destination = nullptr;
};

struct ListenerLog : TBWidgetListener {
  ListenerLog(std::vector<Seen>* log) : log(log) { AddGlobalListener(this); }
  bool OnWidgetInvokeEvent(TBWidget* widget, const TBWidgetEvent& ev) override {
    log->push_back({"listener", ev.type, widget, ev.target_x, ev.target_y, ev.count, uint32_t(ev.ref_id)});
    return consume;
  }
  std::vector<Seen>* log;
  bool consume = false;
};

std::vector<std::string> Names(const std::vector<Seen>& log) {
  std::vector<std::string> names;
  for (const auto& s : log) names.push_back(s.who);
  return names;
}

// root (400x300) > window (50,40 200x100) > button (10,10 30x20)
struct Tree {
  explicit Tree(std::vector<Seen>* log)
      : root(log, "root"), window(new EventProbe(log, "window")), button(new EventProbe(log, "button")) {
    root.SetRect(TBRect(0, 0, 400, 300));
    root.AddChild(window);
    window->AddChild(button);
    window->SetRect(TBRect(50, 40, 200, 100));
    button->SetRect(TBRect(10, 10, 30, 20));
  }
  ~Tree() { TBWidget::ReleaseCapture(); }
  EventProbe root;
  EventProbe* window;
  EventProbe* button;
};

}  // namespace

TEST(TBWidgetEvents, DispatchOrderAndDestinations) {
  std::vector<Seen> log;
  Tree tree(&log);
  ListenerLog listener(&log);

  TBWidgetEvent ev(EVENT_TYPE_CUSTOM);
  EXPECT_FALSE(tree.button->InvokeEvent(ev));
  EXPECT_EQ(Names(log), (std::vector<std::string>{"listener", "button", "window", "root"}));
  for (const auto& s : log) EXPECT_EQ(s.target, tree.button);  // the target stays while bubbling

  // Handled stops bubbling; a consuming listener stops everything.
  log.clear();
  tree.window->handler = [](const TBWidgetEvent&) { return true; };
  EXPECT_TRUE(tree.button->InvokeEvent(ev));
  EXPECT_EQ(Names(log), (std::vector<std::string>{"listener", "button", "window"}));
  log.clear();
  listener.consume = true;
  EXPECT_TRUE(tree.button->InvokeEvent(ev));
  EXPECT_EQ(Names(log), (std::vector<std::string>{"listener"}));
  listener.consume = false;
  tree.window->handler = nullptr;

  // A destination other than the parent (a window's target), and one outside any tree.
  EventProbe target(&log, "target");
  EventProbe parentless(&log, "parentless");
  tree.window->destination = &target;
  log.clear();
  tree.button->InvokeEvent(ev);
  EXPECT_EQ(Names(log), (std::vector<std::string>{"listener", "button", "window", "target"}));
  log.clear();
  parentless.InvokeEvent(ev);
  EXPECT_EQ(Names(log), (std::vector<std::string>{"listener", "parentless"}));
  TBWidgetListener::RemoveGlobalListener(&listener);
}

TEST(TBWidgetEvents, HandlersMayDeleteWidgetsOnThePath) {
  std::vector<Seen> log;
  Tree tree(&log);
  TBWidgetSafePointer window(tree.window);
  // The button deletes its own window while handling; dispatch stops safely.
  tree.button->handler = [&](const TBWidgetEvent&) {
    tree.window->Die();
    return false;
  };
  TBWidgetEvent ev(EVENT_TYPE_CLICK);
  EXPECT_FALSE(tree.root.GetFirstChild()->GetFirstChild()->InvokeEvent(ev));
  EXPECT_EQ(window.Get(), nullptr);
  EXPECT_EQ(Names(log), (std::vector<std::string>{"button"}));
}

TEST(TBWidgetEvents, PointerDownCaptureFocusMoveUpAndClick) {
  std::vector<Seen> log;
  Tree tree(&log);
  tree.window->SetIsFocusable(true);
  TBWidget* captured_during_down = nullptr;
  tree.button->handler = [&](const TBWidgetEvent& ev) {
    if (ev.type == EVENT_TYPE_POINTER_DOWN) captured_during_down = TBWidget::captured_widget;
    return true;
  };

  tree.root.InvokePointerDown(65, 55, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(captured_during_down, tree.button);      // capture set before the event
  EXPECT_EQ(TBWidget::focused_widget, tree.window);  // first focusable ancestor
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].x, 5);
  EXPECT_EQ(log[0].y, 5);

  // Moves go to the captured widget with ref POINTER_DOWN, even outside it.
  log.clear();
  tree.root.InvokePointerMove(300, 250, TB_MODIFIER_NONE, false);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].who, "button");
  EXPECT_EQ(log[0].ref_id, uint32_t(TBIDC("POINTER_DOWN")));
  EXPECT_EQ(TBWidget::hovered_widget, &tree.root);

  // Released outside: POINTER_UP but no CLICK.
  log.clear();
  tree.root.InvokePointerUp(300, 250, 1, TB_MODIFIER_NONE, false);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type, EVENT_TYPE_POINTER_UP);
  EXPECT_EQ(TBWidget::captured_widget, nullptr);

  // A double click inside: POINTER_UP then CLICK with count 2, then no capture.
  log.clear();
  tree.root.InvokePointerDown(65, 55, 2, TB_MODIFIER_NONE, false);
  tree.root.InvokePointerUp(66, 56, 2, TB_MODIFIER_NONE, false);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].type, EVENT_TYPE_POINTER_UP);
  EXPECT_EQ(log[2].type, EVENT_TYPE_CLICK);
  EXPECT_EQ(log[2].count, 2);
  EXPECT_EQ(TBWidget::captured_widget, nullptr);

  // Without capture, moves go to the hovered widget with no ref.
  log.clear();
  tree.root.InvokePointerMove(65, 55, TB_MODIFIER_NONE, false);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].ref_id, 0u);
  EXPECT_EQ(TBWidget::hovered_widget, tree.button);
  EXPECT_TRUE(tree.button->GetAutoState() & WIDGET_STATE_HOVERED);
}

TEST(TBWidgetEvents, HitTestingSkipsIgnoredHiddenDisabledAndDying) {
  std::vector<Seen> log;
  Tree tree(&log);
  auto* overlay = new EventProbe(&log, "overlay");
  tree.root.AddChild(overlay);
  overlay->SetRect(TBRect(0, 0, 400, 300));
  overlay->SetIgnoreInput(true);
  EXPECT_EQ(tree.root.GetWidgetAt(65, 55), tree.button);
  tree.button->SetVisibility(WIDGET_VISIBILITY_INVISIBLE);
  EXPECT_EQ(tree.root.GetWidgetAt(65, 55), tree.window);
  tree.button->SetVisibility(WIDGET_VISIBILITY_VISIBLE);
  tree.button->SetState(WIDGET_STATE_DISABLED, true);
  EXPECT_EQ(tree.root.GetWidgetAt(65, 55), tree.window);
  EXPECT_EQ(tree.root.GetWidgetAt(500, 55), nullptr);
  overlay->SetIgnoreInput(false);
  EXPECT_EQ(tree.root.GetWidgetAt(65, 55), overlay);
}

TEST(TBWidgetEvents, LongClickReplacesClick) {
  tbtest::ToolkitEnvironment env;
  std::vector<Seen> log;
  Tree tree(&log);
  tree.window->SetWantLongClick(true);  // an ancestor asking is enough
  tree.button->handler = [](const TBWidgetEvent&) { return true; };

  tree.root.InvokePointerDown(65, 55, 1, TB_MODIFIER_NONE, false);
  env.now += 100;
  TBMessageHandler::ProcessMessages();
  EXPECT_EQ(log.size(), 1u);  // too early
  env.now += TBSystem::GetLongClickDelayMS();
  TBMessageHandler::ProcessMessages();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].type, EVENT_TYPE_LONG_CLICK);
  tree.root.InvokePointerUp(65, 55, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(log.back().type, EVENT_TYPE_POINTER_UP);  // no CLICK

  // A stopped timer (a drag) gives the normal click.
  log.clear();
  tree.root.InvokePointerDown(65, 55, 1, TB_MODIFIER_NONE, false);
  TBWidget::StopLongClickTimer();
  env.now += 10000;
  TBMessageHandler::ProcessMessages();
  tree.root.InvokePointerUp(65, 55, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(Names(log), (std::vector<std::string>{"button", "button", "button"}));
  EXPECT_EQ(log.back().type, EVENT_TYPE_CLICK);

  // A capture that ends without a release (its widget dies) leaves no timer behind.
  tree.root.InvokePointerDown(65, 55, 1, TB_MODIFIER_NONE, false);
  EXPECT_NE(TBMessageHandler::GetNextMessageFireTime(), TB_NOT_SOON);
  tree.window->RemoveChild(tree.button);
  delete tree.button;
  EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), TB_NOT_SOON);
}

TEST(TBWidgetEvents, KeysWheelFingersAndGestures) {
  std::vector<Seen> log;
  Tree tree(&log);
  std::vector<TBWidgetEvent> events;
  tree.button->handler = [&](const TBWidgetEvent& ev) {
    events.push_back(ev);
    return false;
  };

  // Keys go to the root without focus, to the focused widget with it, and bubble.
  tree.root.InvokeKey('a', TB_KEY_UNDEFINED, TB_MODIFIER_NONE, true);
  EXPECT_EQ(Names(log), (std::vector<std::string>{"root"}));
  tree.button->SetIsFocusable(true);
  tree.button->SetFocus();
  log.clear();
  tree.root.InvokeKey('O', TB_KEY_UNDEFINED, TB_CTRL, true);
  EXPECT_EQ(Names(log), (std::vector<std::string>{"button", "window", "root"}));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EVENT_TYPE_KEY_DOWN);  // never turned into a shortcut
  EXPECT_EQ(events[0].key, 'O');
  EXPECT_EQ(events[0].modifierkeys, TB_CTRL);

  events.clear();
  tree.root.InvokeWheel(65, 55, 0, -3, TB_SHIFT);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EVENT_TYPE_WHEEL);
  EXPECT_EQ(events[0].delta_y, -3);

  // A finger stays with the widget of its FINGER_DOWN; the index is in key.
  events.clear();
  tree.root.InvokeFingerDown(65, 55, 0.1f, 0.2f, 0, 0, 3);
  tree.root.InvokeFingerMotion(300, 250, 0.7f, 0.8f, 0.6f, 0.6f, 3);
  tree.root.InvokeFingerUp(300, 250, 0.7f, 0.8f, 0, 0, 3);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, EVENT_TYPE_FINGER_DOWN);
  EXPECT_EQ(events[1].type, EVENT_TYPE_FINGER_MOVE);
  EXPECT_EQ(events[2].type, EVENT_TYPE_FINGER_UP);
  EXPECT_EQ(events[1].key, 3);
  EXPECT_FLOAT_EQ(events[1].finger_dx, 0.6f);
  EXPECT_EQ(events[1].target_x, 300 - 60);

  events.clear();
  tree.root.InvokeMultiGesture(0.5f, -0.1f, 65, 55, 0.25f, 0.75f, 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EVENT_TYPE_MULTI_GESTURE);
  EXPECT_FLOAT_EQ(events[0].rotation, 0.5f);
  EXPECT_FLOAT_EQ(events[0].center_y, 0.75f);
  EXPECT_EQ(events[0].num_fingers, 2);
  tree.button->SetIsFocusable(false);
  TBWidget::focused_widget = nullptr;
}

TEST(TBWidgetEvents, NumberingIsFixed) {
  EXPECT_EQ(EVENT_TYPE_WHEEL, 5);
  EXPECT_EQ(EVENT_TYPE_MULTI_GESTURE, 6);
  EXPECT_EQ(EVENT_TYPE_FINGER_MOVE, 9);
  EXPECT_EQ(EVENT_TYPE_CHANGED, 10);
  EXPECT_EQ(EVENT_TYPE_CUSTOM, 16);
  EXPECT_EQ(TB_KEY_ESC, 14);
  EXPECT_EQ(TB_KEY_F12, 26);
  EXPECT_EQ(TB_SUPER, 8);
  EXPECT_EQ(WIDGET_STATE_PRESSED, 4u);
  EXPECT_EQ(WIDGET_STATE_SELECTED, 8u);
  TBWidgetEventFileDrop drop;
  drop.files.push_back("/tmp/a.json");
  EXPECT_TRUE(drop.IsOfType<TBWidgetEvent>());
  EXPECT_EQ(drop.type, EVENT_TYPE_FILE_DROP);
  EXPECT_STREQ(drop.GetClassName(), "TBWidgetEventFileDrop");
}
