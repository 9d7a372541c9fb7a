#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppTestSupport.h"
#include "app/windows/Window.h"
#include "tb/tb_button.h"
#include "tb/tb_widgets_reader.h"

using apptest::LogCapture;

namespace {

// A window whose content is given as layout text.
class TestWindow : public Window {
 public:
  TestWindow(tb::TBWidget* target, int settings, const char* id, const char* layout) : Window(target, settings) {
    if (id) SetID(tb::TBID(id));
    tb::TBNode node;
    LoadResourceData(layout, node);
    FinalizeSetup(node);
  }
};

// Records the reference ids of the clicks sent by a window and the keys and
// shortcuts that reach it.
class WindowOwner : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    if (ev.type == tb::EVENT_TYPE_CLICK && ev.target && ev.target->IsOfType<Window>())
      clicks.push_back(uint32_t(ev.ref_id));
    if (ev.type == tb::EVENT_TYPE_CLICK && ev.target && ev.target->IsOfType<tb::TBButton>())
      button_clicks.push_back(uint32_t(ev.target->GetID()));
    if (ev.type == tb::EVENT_TYPE_KEY_DOWN) keys.push_back(ev.special_key ? -int(ev.special_key) : ev.key);
    if (ev.type == tb::EVENT_TYPE_SHORTCUT) shortcuts.push_back(uint32_t(ev.ref_id));
    return false;
  }
  std::vector<uint32_t> clicks;
  std::vector<uint32_t> button_clicks;
  std::vector<int> keys;  // key values; special keys negated
  std::vector<uint32_t> shortcuts;
};

constexpr const char* kSized = "WindowInfo\n\tsize: 200 150\nTBButton: id:go, text:Go\n";
constexpr int kModal = Window::kToolWindowSettings | Window::kModalFlag;

class WindowTest : public apptest::AppTest {
 protected:
  WindowTest() {
    Attach(800, 600);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 800, 600));
  }
  tb::TBWidget* Root() { return app.GetRoot(); }
  WindowOwner* owner = new WindowOwner;
};

}  // namespace

TEST_F(WindowTest, NonModalWindowsLiveInTheirTargetRightAligned) {
  auto* window = new TestWindow(owner, Window::kToolWindowSettings, "Probe", kSized);
  EXPECT_EQ(window->GetParent(), owner);
  EXPECT_EQ(window->GetRect(), tb::TBRect(600, 150, 200, 150));  // top at a third of the free height
  EXPECT_EQ(int(window->GetSettings()), 15);
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>(window->GeometryKey().c_str(), {}, false),
            (std::vector<int>{600, 150, 200, 150}));
}

TEST_F(WindowTest, ModalWindowsSitOverADimmerOnTheRootCentred) {
  auto* window = new TestWindow(owner, kModal, "Probe", kSized);
  EXPECT_EQ(window->GetParent(), Root());
  ASSERT_NE(window->GetPrev(), nullptr);
  EXPECT_TRUE(window->GetPrev()->IsOfType<tb::TBDimmer>());
  EXPECT_EQ(int(window->GetSettings()), 15);
  EXPECT_EQ(window->GetRect(), tb::TBRect(300, 225, 200, 150));

  tb::TBWidgetSafePointer dimmer(window->GetPrev());
  window->Die();
  EXPECT_EQ(dimmer.Get(), nullptr);
}

TEST_F(WindowTest, StoredGeometryIsUsedAndModalWindowsKeepOnlyTheSize) {
  const std::string key = "w" + std::to_string(uint32_t(tb::TBID("Probe"))) + ".size";
  g_prefs.SetValue(key.c_str(), nlohmann::json{10, 20, 300, 400}, false);
  auto* plain = new TestWindow(owner, Window::kToolWindowSettings, "Probe", kSized);
  EXPECT_EQ(plain->GetRect(), tb::TBRect(10, 20, 300, 400));
  plain->Die();
  auto* modal = new TestWindow(owner, kModal, "Probe", kSized);
  EXPECT_EQ(modal->GetRect(), tb::TBRect(250, 100, 300, 400));
}

TEST_F(WindowTest, MisshapenGeometryIsReportedAndRewritten) {
  const std::string key = "w" + std::to_string(uint32_t(tb::TBID("Probe"))) + ".size";
  struct Case {
    nlohmann::json stored;
    std::string log;
  };
  // The store itself refuses a list shorter than the default.
  for (const Case& c : {Case{{1, 2, 3, 4, 5}, "WARN:Misshapen window size entry:" + key},
                        Case{{300, 400}, "WARN:Prefs::GetValue for '" + key}}) {
    g_prefs.SetValue(key.c_str(), c.stored, false);
    LogCapture log;
    auto* window = new TestWindow(owner, Window::kToolWindowSettings, "Probe", kSized);
    EXPECT_TRUE(log.Logged(c.log)) << log.Text();
    EXPECT_EQ(window->GetRect(), tb::TBRect(600, 150, 200, 150));
    EXPECT_EQ(g_prefs.GetValue<std::vector<int>>(key.c_str(), {}, false), (std::vector<int>{600, 150, 200, 150}));
    delete window;
  }
}

TEST_F(WindowTest, WindowsWithoutIdRememberNothing) {
  auto* window = new TestWindow(owner, Window::kToolWindowSettings, nullptr, kSized);
  window->SetRect(tb::TBRect(5, 5, 100, 100));
  EXPECT_FALSE(g_prefs.IsSet(window->GeometryKey().c_str()));
}

TEST_F(WindowTest, OpacityIsTakenOnlyFromAFloatingPointValue) {
  auto* whole = new TestWindow(owner, Window::kToolWindowSettings, "A", "WindowInfo\n\topacity: 1\n");
  auto* half = new TestWindow(owner, Window::kToolWindowSettings, "B", "WindowInfo\n\topacity: 0.5\n");
  whole->SetOpacity(0.25f);
  EXPECT_FLOAT_EQ(whole->GetOpacity(), 0.25f);
  EXPECT_FLOAT_EQ(half->GetOpacity(), 0.5f);
}

TEST_F(WindowTest, SetRectKeepsTheWindowReachable) {
  auto* window = new TestWindow(owner, Window::kToolWindowSettings, "Probe", kSized);
  struct Case {
    tb::TBRect requested, placed;
  };
  for (const Case& c :
       {Case{{-1000, 10, 300, 200}, {-250, 10, 300, 200}}, Case{{10, -5, 300, 200}, {10, 0, 300, 200}},
        Case{{10, 590, 300, 200}, {10, 550, 300, 200}}, Case{{790, 10, 300, 200}, {750, 10, 300, 200}}}) {
    window->SetRect(c.requested);
    EXPECT_EQ(window->GetRect(), c.placed);
  }
  window->SetRect(tb::TBRect(10, 10, 300, 20));
  EXPECT_EQ(window->GetRect().h, 50);
  window->SetRect(tb::TBRect(10, 10, 300, 20));  // clamped before: the preferred height comes back
  EXPECT_EQ(window->GetRect().h, std::max(50, std::min(600, window->GetPreferredSize().pref_h)));
}

TEST_F(WindowTest, ClampingInATinyParentFollowsTheBoundsRule) {
  owner->SetRect(tb::TBRect(0, 0, 80, 30));
  auto* window = new TestWindow(owner, Window::kToolWindowSettings, nullptr, kSized);
  window->SetRect(tb::TBRect(35, 10, 10, 50));
  EXPECT_EQ(window->GetRect().x, 30);
  window->SetRect(tb::TBRect(0, -100, 10, 50));
  EXPECT_EQ(window->GetRect().x, 40);
  EXPECT_EQ(window->GetRect().y, 0);
  window->SetRect(tb::TBRect(0, 5, 10, 50));
  EXPECT_EQ(window->GetRect().y, -20);
}

TEST_F(WindowTest, EscAndTheCloseShortcutCloseTheWindow) {
  tb::TBWidgetSafePointer by_key(new TestWindow(owner, kModal, "A", kSized));
  tb::TBWidgetEvent esc(tb::EVENT_TYPE_KEY_DOWN);
  esc.special_key = tb::TB_KEY_ESC;
  EXPECT_TRUE(by_key.Get()->InvokeEvent(esc));
  EXPECT_TRUE(by_key.Get() == nullptr || by_key.Get()->GetIsDying());
  EXPECT_EQ(Root()->GetWidgetByIDAndType<tb::TBDimmer>(tb::TBID()), nullptr);

  tb::TBWidgetSafePointer by_shortcut(new TestWindow(owner, Window::kToolWindowSettings, "B", kSized));
  tb::TBWidgetEvent close(tb::EVENT_TYPE_SHORTCUT);
  close.ref_id = tb::TBID("close");
  EXPECT_TRUE(by_shortcut.Get()->InvokeEvent(close));
  EXPECT_TRUE(by_shortcut.Get() == nullptr || by_shortcut.Get()->GetIsDying());
  EXPECT_TRUE(owner->clicks.empty());
}

TEST_F(WindowTest, ModalButtonClicksReachTheTargetAsReferenceIds) {
  auto* window = new TestWindow(owner, kModal, "A", kSized);
  auto* go = window->GetWidgetByIDAndType<tb::TBButton>(tb::TBID("go"));
  ASSERT_NE(go, nullptr);
  tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
  go->InvokeEvent(click);
  EXPECT_EQ(owner->clicks, std::vector<uint32_t>{uint32_t(tb::TBID("go"))});
}

// Typed as a user types, through the root. A tool window hands the keys it
// does not use to its target (space, digits, brackets, function keys), also
// from one of its buttons, whose click stays with Enter; every key pressed in
// a text field stays there. A modal window keeps every key and shortcut, and
// Space still presses its buttons.
TEST_F(WindowTest, ToolWindowsPassOnTheKeysTheyLeaveAndModalWindowsKeepThem) {
  constexpr const char* kContent =
      "WindowInfo\n\tsize: 200 150\nTBButton: id:go, text:Go\nTBEditField: id:field, multiline:0\n";
  const std::vector<int> typed{' ', '1', ']', 'r', -int(tb::TB_KEY_F1)};
  struct Case {
    int settings;
    const char* focus;
    std::vector<int> keys_at_owner;
    size_t shortcuts_at_owner;
    size_t clicks_on_go;
    const char* field_text;
  };
  const Case cases[] = {
      {Window::kToolWindowSettings, "go", typed, 1, 0, ""},
      {Window::kToolWindowSettings, "field", {}, 1, 0, " 1]r"},
      {kModal, "go", {}, 0, 1, ""},
      {kModal, "field", {}, 0, 0, " 1]r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings == kModal ? "modal, " : "tool window, ") + c.focus);
    owner->keys.clear();
    owner->shortcuts.clear();
    owner->button_clicks.clear();
    auto* window = new TestWindow(owner, c.settings, "Probe", kContent);
    const auto clicks_on_go = [&] {
      return size_t(std::count(owner->button_clicks.begin(), owner->button_clicks.end(), uint32_t(tb::TBID("go"))));
    };
    ASSERT_TRUE(window->GetWidgetByID(tb::TBID(c.focus))->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN));
    for (const int key : typed)
      key < 0 ? tbtest::PressKey(*Root(), 0, tb::SPECIAL_KEY(-key)) : tbtest::PressKey(*Root(), key);
    tb::TBWidgetEvent save(tb::EVENT_TYPE_SHORTCUT);
    save.ref_id = tb::TBID("save");
    tb::TBWidget::focused_widget->InvokeEvent(save);
    EXPECT_EQ(owner->keys, c.keys_at_owner);
    EXPECT_EQ(owner->shortcuts.size(), c.shortcuts_at_owner);
    EXPECT_EQ(clicks_on_go(), c.clicks_on_go);
    EXPECT_STREQ(window->GetWidgetByID(tb::TBID("field"))->GetText().CStr(), c.field_text);
    // Enter still presses a tool window's button.
    if (c.settings != kModal && std::string(c.focus) == "go") {
      tbtest::PressKey(*Root(), 0, tb::TB_KEY_ENTER);
      EXPECT_EQ(clicks_on_go(), 1u);
    }
    window->Die();
  }
}

TEST_F(WindowTest, StoredGeometryFollowsADensityChange) {
  g_prefs.SetValue(Window::kGeometryDpiKey, 96, false);
  g_prefs.SetValue("w123.size", nlohmann::json{10, 21, 300, 400}, false);
  g_prefs.SetValue("w7.size", nlohmann::json{300, 400}, false);  // misshapen: left for the window to report
  g_prefs.SetValue("wide.size", nlohmann::json{1, 2, 3, 4}, false);
  g_prefs.SetValue(Window::kMainWindowKey, nlohmann::json{50, 60, 1280, 800}, false);
  Window::RescaleStoredGeometry(192);
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>("w123.size", {}, false), (std::vector<int>{20, 42, 600, 800}));
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>(Window::kMainWindowKey, {}, false),
            (std::vector<int>{50, 60, 2560, 1600}))
      << "the main window keeps its place on the desktop";
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>("w7.size", {}, false), (std::vector<int>{300, 400}));
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>("wide.size", {}, false), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(g_prefs.GetInt(Window::kGeometryDpiKey, 0, false), 192);

  Window::RescaleStoredGeometry(144);  // back by a ratio that rounds
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>("w123.size", {}, false), (std::vector<int>{15, 32, 450, 600}));
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>(Window::kMainWindowKey, {}, false),
            (std::vector<int>{50, 60, 1920, 1200}));
  Window::RescaleStoredGeometry(144);  // same density: nothing moves
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>("w123.size", {}, false), (std::vector<int>{15, 32, 450, 600}));
}

TEST_F(WindowTest, GeometryOfUnknownDensityIsKept) {
  g_prefs.DeletePref(Window::kGeometryDpiKey);
  g_prefs.SetValue("w123.size", nlohmann::json{10, 20, 300, 400}, false);
  Window::RescaleStoredGeometry(192);
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>("w123.size", {}, false), (std::vector<int>{10, 20, 300, 400}));
  EXPECT_EQ(g_prefs.GetInt(Window::kGeometryDpiKey, 0, false), 192);
}

TEST_F(WindowTest, AStoredSizeSmallerThanTheContentGrowsToIt) {
  constexpr const char* kTall = "TBLayout: axis:y\n\tTBWidget: id:big\n\t\tlp: min-width:250, min-height:300\n";
  const std::string key = "w" + std::to_string(uint32_t(tb::TBID("Tall"))) + ".size";
  g_prefs.SetValue(key.c_str(), nlohmann::json{10, 20, 100, 80}, false);
  auto* window = new TestWindow(owner, Window::kToolWindowSettings, "Tall", kTall);
  const tb::TBWidget* big = window->GetWidgetByID(tb::TBID("big"));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(window->GetRect().x, 10);
  EXPECT_GE(window->GetRect().w, 250);
  EXPECT_GE(window->GetRect().h, 300);
}

TEST_F(WindowTest, AWindowGrowingAgainstTheRightEdgeMovesLeftInsteadOfHidingItsContent) {
  auto* window = new TestWindow(owner, Window::kToolWindowSettings, "Probe", kSized);
  ASSERT_EQ(window->GetRect().x + window->GetRect().w, 800);
  ASSERT_TRUE(tb::g_widgets_reader->LoadData(
      window, "TBButton: text: \"a caption far wider than the two hundred pixels the window opened with\"\n"));
  const int wanted = window->GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED).w;
  ASSERT_GT(wanted, 200);
  window->GrowToFitContent();
  EXPECT_EQ(window->GetRect().w, std::min(wanted, 800));
  EXPECT_EQ(window->GetRect().x + window->GetRect().w, 800) << "still inside its parent";
}
