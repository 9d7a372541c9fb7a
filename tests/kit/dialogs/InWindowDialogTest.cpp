#include <gtest/gtest.h>

#include <deque>

#include "dialogs/dialogs.h"
#include "dialogs/dlg_inwindow.h"
#include "tb/tb_widget.h"

namespace {

using dialogs::inwindow::DialogPanel;

void Press(tb::TBWidget& target, int key, tb::SPECIAL_KEY special = tb::TB_KEY_UNDEFINED) {
  tb::TBWidgetEvent ev(tb::EVENT_TYPE_KEY_DOWN);
  ev.key = key;
  ev.special_key = special;
  target.InvokeEvent(ev);
}

TEST(DialogPanel, TypingEditsAndEnterAccepts) {
  DialogPanel panel("Save", "Save as:", std::string("a"));
  Press(panel, 'b');
  Press(panel, 0xE9);  // é: two UTF-8 bytes
  EXPECT_EQ(panel.GetEditText(), "ab\xC3\xA9");
  Press(panel, 0, tb::TB_KEY_BACKSPACE);
  EXPECT_EQ(panel.GetEditText(), "ab") << "one whole character goes";
  EXPECT_EQ(panel.GetState(), DialogPanel::State::Open);
  Press(panel, 0, tb::TB_KEY_ENTER);
  EXPECT_EQ(panel.GetState(), DialogPanel::State::Accepted);
}

TEST(DialogPanel, EscCancelsAndAQuestionIgnoresTyping) {
  DialogPanel panel("Question", "Replace?", std::nullopt);
  Press(panel, 'x');
  EXPECT_EQ(panel.GetEditText(), "");
  Press(panel, 0, tb::TB_KEY_ESC);
  EXPECT_EQ(panel.GetState(), DialogPanel::State::Cancelled);
}

// A host whose event pump types the given keys into the focused panel.
class ScriptedHost : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QV_DIALOGS_SCRIPT");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    root_.SetRect(tb::TBRect(0, 0, 800, 600));
    dialogs::SetInWindowHost({&root_, [this] {
                                if (keys_.empty()) return false;
                                auto [key, special] = keys_.front();
                                keys_.pop_front();
                                root_.InvokeKey(key, special, tb::TB_MODIFIER_NONE, true);
                                return true;
                              }});
  }
  void TearDown() override { dialogs::ClearInWindowHost(); }

  tb::TBWidget root_;
  std::deque<std::pair<int, tb::SPECIAL_KEY>> keys_;
};

TEST_F(ScriptedHost, InputIsAnsweredInTheWindow) {
  keys_ = {{'2', tb::TB_KEY_UNDEFINED}, {0, tb::TB_KEY_ENTER}};
  EXPECT_EQ(dialogs::ActiveBackend(), dialogs::Backend::InWindow);
  EXPECT_EQ(dialogs::Input("Name", "Workspace name", "v"), "v2");
  EXPECT_EQ(root_.GetFirstChild(), nullptr) << "the panel is gone afterwards";
}

TEST_F(ScriptedHost, AQuittingProgramCancels) {
  keys_ = {{'x', tb::TB_KEY_UNDEFINED}};
  EXPECT_EQ(dialogs::OpenFile("Open", ""), std::nullopt);
  EXPECT_EQ(root_.GetFirstChild(), nullptr);
}

}  // namespace
