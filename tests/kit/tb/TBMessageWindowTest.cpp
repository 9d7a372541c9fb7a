#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_button.h"
#include "tb_editfield.h"
#include "tb_language.h"
#include "tb_message_window.h"
#include "tb_popup_window.h"

using namespace tb;

namespace {

// The owner of a message window: records the clicks that reach it.
class Owner : public TBWidget {
 public:
  bool OnEvent(const TBWidgetEvent& ev) override {
    if (ev.type == EVENT_TYPE_CLICK && ev.target && ev.target->IsOfType<TBMessageWindow>()) {
      answers.push_back(uint32_t(ev.ref_id));
      window_ids.push_back(uint32_t(ev.target->GetID()));
      return true;
    }
    if (ev.IsKeyEvent() || ev.type == EVENT_TYPE_SHORTCUT) {
      ++keys;
      return true;
    }
    return false;
  }
  std::vector<uint32_t> answers;
  std::vector<uint32_t> window_ids;
  int keys = 0;
};

class TBMessageWindowTest : public ::testing::Test {
 protected:
  TBMessageWindowTest() {
    root.SetRect(TBRect(0, 0, 800, 600));
    root.AddChild(owner);
  }
  TBMessageWindow* Show(TB_MSG msg, bool dimmer = false) {
    auto* window = new TBMessageWindow(owner, TBID("error-win"));
    TBMessageWindowSettings settings(msg);
    settings.dimmer = dimmer;
    EXPECT_TRUE(window->Show("Error", "Something failed.\nSecond line", &settings));
    return window;
  }
  std::vector<uint32_t> ButtonIds(TBWidget* window) {
    std::vector<uint32_t> ids;
    for (TBWidget* w = window; w; w = w->GetNextDeep(window))
      if (w->IsOfType<TBButton>()) ids.push_back(uint32_t(w->GetID()));
    return ids;
  }
  tbtest::ToolkitEnvironment env;
  TBWidget root;
  Owner* owner = new Owner();
};

uint32_t Id(const char* text) { return uint32_t(TBID(text)); }

}  // namespace

TEST_F(TBMessageWindowTest, ButtonsFollowTheKindAndTheFirstHasFocus) {
  struct Case {
    TB_MSG msg;
    std::vector<uint32_t> ids;
  };
  const std::vector<Case> cases = {
      {TB_MSG_OK, {Id("TBMessageWindow.ok")}},
      {TB_MSG_OK_CANCEL, {Id("TBMessageWindow.ok"), Id("TBMessageWindow.cancel")}},
      {TB_MSG_YES_NO, {Id("TBMessageWindow.yes"), Id("TBMessageWindow.no")}},
      {TB_MSG_YES_NO_CANCEL, {Id("TBMessageWindow.yes"), Id("TBMessageWindow.no"), Id("TBMessageWindow.cancel")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.msg));
    TBMessageWindow* window = Show(c.msg);
    EXPECT_EQ(ButtonIds(window), c.ids);
    ASSERT_NE(TBWidget::focused_widget, nullptr);
    EXPECT_EQ(uint32_t(TBWidget::focused_widget->GetID()), c.ids.front());
    EXPECT_STREQ(window->GetText().CStr(), "Error");
    window->Die();
  }
}

TEST_F(TBMessageWindowTest, PressReachesTheTargetWithTheButtonIdThenCloses) {
  TBMessageWindow* window = Show(TB_MSG_YES_NO_CANCEL);
  TBWidgetSafePointer safe(window);
  tbtest::ClickWidget(*window->GetWidgetByID(TBID("TBMessageWindow.no")));
  EXPECT_EQ(owner->answers, std::vector<uint32_t>{Id("TBMessageWindow.no")});
  EXPECT_EQ(owner->window_ids, std::vector<uint32_t>{Id("error-win")});
  EXPECT_EQ(safe.Get(), nullptr);
}

TEST_F(TBMessageWindowTest, EnterPressesTheFocusedButtonAndEscCancels) {
  Show(TB_MSG_OK_CANCEL);
  tbtest::PressKey(root, 0, TB_KEY_ENTER);
  Show(TB_MSG_OK_CANCEL);
  tbtest::PressKey(root, 0, TB_KEY_ESC);
  EXPECT_EQ(owner->answers, (std::vector<uint32_t>{Id("TBMessageWindow.ok"), Id("TBMessageWindow.cancel")}));
}

TEST_F(TBMessageWindowTest, DimmedWindowKeepsKeysAndShortcutsFromItsTarget) {
  struct Case {
    bool dimmer;
    int keys_at_owner;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 7}}) {
    SCOPED_TRACE(c.dimmer);
    owner->keys = 0;
    TBMessageWindow* window = Show(TB_MSG_YES_NO_CANCEL, c.dimmer);
    TBWidgetSafePointer safe(window);
    tbtest::PressKey(root, 'r');
    tbtest::PressKey(root, ']');
    tbtest::PressKey(root, 0, TB_KEY_F1);
    TBWidgetEvent shortcut(EVENT_TYPE_SHORTCUT);
    shortcut.ref_id = TBID("save");
    TBWidget::focused_widget->InvokeEvent(shortcut);
    EXPECT_EQ(owner->keys, c.keys_at_owner);
    EXPECT_TRUE(owner->answers.empty());
    ASSERT_NE(safe.Get(), nullptr);
    // The window's own keys still answer it.
    tbtest::PressKey(root, ' ');
    EXPECT_EQ(owner->answers, std::vector<uint32_t>{Id("TBMessageWindow.yes")});
    EXPECT_EQ(safe.Get(), nullptr);
    owner->answers.clear();
  }
}

// Shown while a menu is open and a press still holds the pointer (as when the
// menu's own choice shows it): the menu is not drawn with the window, the window
// is on top and its first click answers, and the menu closes with the window.
TEST_F(TBMessageWindowTest, AModalWindowHidesOpenMenusAndTakesTheFirstClick) {
  for (const bool by_click : {true, false}) {
    SCOPED_TRACE(by_click ? "answered by a click" : "answered by a key");
    owner->answers.clear();
    owner->SetRect(TBRect(0, 0, 800, 600));
    auto* menu = new TBPopupWindow(owner);
    ASSERT_TRUE(menu->Show(TBPopupAlignment(TBPoint(300, 250))));
    TBWidgetSafePointer menu_alive(menu);
    owner->SetCapture();
    TBMessageWindow* window = Show(TB_MSG_OK, true);
    EXPECT_EQ(root.GetLastChild(), window);
    EXPECT_FALSE(menu->GetVisibilityCombined()) << "the menu is drawn with the window";
    EXPECT_NE(menu_alive.Get(), nullptr) << "a choice of the menu may still be running";
    EXPECT_EQ(TBWidget::captured_widget, nullptr);
    if (by_click)
      tbtest::ClickWidget(*window->GetWidgetByID(TBID("TBMessageWindow.ok")));
    else
      tbtest::PressKey(root, 0, TB_KEY_ENTER);
    EXPECT_EQ(owner->answers, std::vector<uint32_t>{Id("TBMessageWindow.ok")});
    EXPECT_EQ(menu_alive.Get(), nullptr);
    EXPECT_EQ(root.GetLastChild(), owner);
  }
}

TEST_F(TBMessageWindowTest, LabelsComeFromTheLanguage) {
  g_tb_lng->LoadData("TBMessageWindow.yes Ja\nTBMessageWindow.no Nein\n");
  TBMessageWindow* window = Show(TB_MSG_YES_NO);
  EXPECT_STREQ(window->GetWidgetByID(TBID("TBMessageWindow.yes"))->GetText().CStr(), "Ja");
  EXPECT_STREQ(window->GetWidgetByID(TBID("TBMessageWindow.no"))->GetText().CStr(), "Nein");
}

TEST_F(TBMessageWindowTest, CentredOnTheRootWithCentredText) {
  TBMessageWindow* window = Show(TB_MSG_OK);
  const TBRect r = window->GetRect();
  EXPECT_EQ(r.x, (800 - r.w) / 2);
  EXPECT_EQ(r.y, (600 - r.h) / 2);
  EXPECT_GE(r.w, 17 * 7);  // the longer message line fits
  TBEditField* text = nullptr;
  for (TBWidget* w = window; w && !text; w = w->GetNextDeep(window)) text = w->SafeCastTo<TBEditField>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetTextAlign(), TB_TEXT_ALIGN_CENTER);
  EXPECT_TRUE(text->GetReadOnly());
}

TEST_F(TBMessageWindowTest, DimmerComesAndGoesWithTheWindow) {
  TBMessageWindow* window = Show(TB_MSG_OK, true);
  TBDimmer* dimmer = nullptr;
  for (TBWidget* w = root.GetFirstChild(); w; w = w->GetNext())
    if (auto* d = w->SafeCastTo<TBDimmer>()) dimmer = d;
  ASSERT_NE(dimmer, nullptr);
  EXPECT_EQ(dimmer->GetNext(), window);  // the window sits on the dimmer
  TBWidgetSafePointer safe_dimmer(dimmer);
  tbtest::ClickWidget(*window->GetWidgetByID(TBID("TBMessageWindow.ok")));
  EXPECT_EQ(safe_dimmer.Get(), nullptr);
}

TEST_F(TBMessageWindowTest, DeletingTheWindowRemovesItsDimmer) {
  TBMessageWindow* window = Show(TB_MSG_OK, true);
  delete window;
  for (TBWidget* w = root.GetFirstChild(); w; w = w->GetNext()) EXPECT_FALSE(w->IsOfType<TBDimmer>());
}

TEST_F(TBMessageWindowTest, ShowWithoutTargetFails) {
  auto* window = new TBMessageWindow(nullptr, TBID("x"));
  EXPECT_FALSE(window->Show("t", "m"));
  delete window;
}

// A message longer than a line the window can show is wrapped inside the window
// and the screen, and every word of it is drawn there.
TEST_F(TBMessageWindowTest, ALongMessageWrapsInsideTheWindowAndTheScreen) {
  const std::string long_message =
      "Unable to save library 'User': it would take 90090673 bytes, more than the 67108864 bytes a library may "
      "take.  Delete objects you no longer need, or export some workspaces to files and delete them here, then "
      "save again.";
  const std::string explicit_lines = "First line\n" + long_message;
  struct Case {
    int screen_w;
    std::string message;
    bool wraps;
  };
  const std::vector<Case> cases = {
      {800, long_message, true},
      {400, long_message, true},    // a screen narrower than a readable line
      {800, explicit_lines, true},  // its own line breaks stay, its long line wraps
      {800, "Something failed.", false},
  };
  const auto words = [](const std::string& text) {
    std::vector<std::string> found;
    std::string word;
    for (const char c : text + " ") {
      if (c == ' ' || c == '\n') {
        if (!word.empty()) found.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    return found;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen_w) + ": " + c.message.substr(0, 20));
    root.SetRect(TBRect(0, 0, c.screen_w, 600));
    auto* window = new TBMessageWindow(owner, TBID("error-win"));
    TBMessageWindowSettings settings(TB_MSG_OK);
    ASSERT_TRUE(window->Show("Error", c.message.c_str(), &settings));
    env.RunFrame(root, c.screen_w, 600);
    const TBRect frame = window->GetRect();
    EXPECT_GE(frame.x, 0);
    EXPECT_LE(frame.x + frame.w, c.screen_w);

    std::string drawn;
    int lines = 0;
    for (const tbtest::TextCall& text : env.texts) {
      if (text.text == "Error" || text.text == "OK") continue;
      ++lines;
      drawn += text.text + " ";
      const int width = static_cast<int>(text.text.size()) * text.size / 2;
      EXPECT_GE(text.x, frame.x) << text.text;
      EXPECT_LE(text.x + width, frame.x + frame.w) << text.text;
      EXPECT_GE(text.y, frame.y) << text.text;
      EXPECT_LE(text.y + text.size, frame.y + frame.h) << text.text;
    }
    EXPECT_EQ(words(drawn), words(c.message)) << "every word, in order, once";
    const int own_lines = static_cast<int>(std::count(c.message.begin(), c.message.end(), '\n')) + 1;
    EXPECT_EQ(lines > own_lines, c.wraps) << lines << " lines";
    window->Close();
    env.RunFrame(root, c.screen_w, 600);
  }
}
