#include <gtest/gtest.h>

#include <vector>

#include "testing/tb_test_support.h"
#include "tb_animation.h"
#include "tb_button.h"
#include "tb_editfield.h"
#include "tb_skin.h"
#include "tb_widgets_reader.h"
#include "tb_window.h"

using namespace tb;

namespace {

// Counts the rectangles that reach the virtual SetRect.
class RecordingWindow : public TBWindow {
 public:
  void SetRect(const TBRect& rect) override {
    requested.push_back(rect);
    TBWindow::SetRect(rect);
  }
  std::vector<TBRect> requested;
};

class TBWindowTest : public ::testing::Test {
 protected:
  TBWindowTest() {
    root.SetRect(TBRect(0, 0, 800, 600));
    g_tb_skin->LoadData(
        "elements\n"
        "\tTBWindow\n\t\tpadding 4\n"
        "\tTBWindow.title\n\t\tpadding 2\n");
  }
  RecordingWindow* AddWindow(const TBRect& rect) {
    auto* window = new RecordingWindow();
    root.AddChild(window);
    window->SetRect(rect);
    window->requested.clear();
    return window;
  }
  void Drag(int x0, int y0, int x1, int y1) {
    root.InvokePointerMove(x0, y0, TB_MODIFIER_NONE, false);
    root.InvokePointerDown(x0, y0, 1, TB_MODIFIER_NONE, false);
    root.InvokePointerMove((x0 + x1) / 2, (y0 + y1) / 2, TB_MODIFIER_NONE, false);
    root.InvokePointerMove(x1, y1, TB_MODIFIER_NONE, false);
    root.InvokePointerUp(x1, y1, 1, TB_MODIFIER_NONE, false);
  }
  tbtest::ToolkitEnvironment env;
  TBWidget root;
};

}  // namespace

TEST_F(TBWindowTest, TitleBarAndPaddingRect) {
  RecordingWindow* window = AddWindow(TBRect(100, 100, 300, 200));
  window->SetText("Tool");
  EXPECT_STREQ(window->GetText().CStr(), "Tool");
  const int title_h = window->GetTitleHeight();
  EXPECT_GE(title_h, 14 + 4);  // font height plus the title padding
  EXPECT_EQ(window->GetPaddingRect(), TBRect(4, 4 + title_h, 292, 192 - title_h));
  EXPECT_EQ(window->GetTitleBar()->GetRect(), TBRect(4, 4, 292, title_h));

  window->SetSettings(WINDOW_SETTINGS_RESIZABLE);
  EXPECT_EQ(window->GetTitleHeight(), 0);
  EXPECT_EQ(window->GetPaddingRect(), TBRect(4, 4, 292, 192));
}

TEST_F(TBWindowTest, DraggingTheTitleMovesThroughVirtualSetRect) {
  RecordingWindow* window = AddWindow(TBRect(100, 100, 300, 200));
  int x, y;
  tbtest::CenterInRoot(*window->GetTitleTextField(), x, y);
  Drag(x, y, x + 50, y + 30);
  EXPECT_EQ(window->GetRect(), TBRect(150, 130, 300, 200));
  ASSERT_FALSE(window->requested.empty());
  EXPECT_EQ(window->requested.back(), TBRect(150, 130, 300, 200));
}

TEST_F(TBWindowTest, ResizerResizesThroughVirtualSetRect) {
  RecordingWindow* window = AddWindow(TBRect(100, 100, 300, 200));
  int x, y;
  tbtest::CenterInRoot(*window->GetResizer(), x, y);
  Drag(x, y, x + 40, y + 20);
  EXPECT_EQ(window->GetRect(), TBRect(100, 100, 340, 220));
  EXPECT_FALSE(window->requested.empty());
  // The content follows: the resizer stays in the corner.
  EXPECT_EQ(window->GetResizer()->GetRect().x + window->GetResizer()->GetRect().w, 340);
}

TEST_F(TBWindowTest, CloseButtonIsNoButtonAndClosesTheWindow) {
  RecordingWindow* window = AddWindow(TBRect(100, 100, 300, 200));
  EXPECT_FALSE(window->GetCloseButton()->IsOfType<TBButton>());
  TBWidgetSafePointer safe(window);
  tbtest::ClickWidget(*window->GetCloseButton());
  EXPECT_EQ(safe.Get(), nullptr);
}

TEST_F(TBWindowTest, CloseFadesOutWithTheAnimationManager) {
  TBWidgetsAnimationManager::Init();
  RecordingWindow* window = AddWindow(TBRect(100, 100, 300, 200));
  TBWidgetSafePointer safe(window);
  window->Close();
  ASSERT_NE(safe.Get(), nullptr);
  EXPECT_TRUE(window->GetIsDying());
  TBAnimationManager::AbortAllAnimations();
  EXPECT_EQ(safe.Get(), nullptr);
  TBWidgetsAnimationManager::Shutdown();
}

TEST_F(TBWindowTest, OneActiveWindowAndAClickActivatesAndRaises) {
  RecordingWindow* back = AddWindow(TBRect(10, 10, 200, 150));
  RecordingWindow* front = AddWindow(TBRect(300, 10, 200, 150));
  EXPECT_TRUE(front->IsActive());
  EXPECT_FALSE(back->IsActive());
  EXPECT_EQ(root.GetLastChild(), front);

  tbtest::ClickWidget(*back->GetTitleTextField());
  EXPECT_TRUE(back->IsActive());
  EXPECT_FALSE(front->IsActive());
  EXPECT_EQ(root.GetLastChild(), back);
  EXPECT_TRUE(back->GetState(WIDGET_STATE_SELECTED));  // the active look

  // Raising passes other windows only: an overlay stays on top.
  auto* overlay = new TBWidget();
  overlay->SetIgnoreInput(true);
  root.AddChild(overlay);
  tbtest::ClickWidget(*front->GetTitleTextField());
  EXPECT_EQ(root.GetLastChild(), overlay);
  EXPECT_EQ(overlay->GetPrev(), front);
  tbtest::ClickWidget(*back->GetTitleTextField());

  // Closing the active window activates the one below.
  back->Close();
  EXPECT_TRUE(front->IsActive());
}

namespace {

// Like the program's root, keeps a widget above every child added after it.
class RootWithOverlay : public TBWidget {
 public:
  RootWithOverlay() { AddChild(&overlay_); }
  ~RootWithOverlay() override { RemoveChild(&overlay_); }
  void OnChildAdded(TBWidget* child) override {
    if (child == &overlay_) return;
    RemoveChild(&overlay_);
    AddChild(&overlay_);
  }

 private:
  TBWidget overlay_;
};

}  // namespace

// A window added under such an overlay is never activated, yet its focused field
// has the keyboard. However it closes, the window left standing becomes active and
// its field takes the next keys, also when that window had stayed active.
TEST_F(TBWindowTest, ClosingTheWindowWithTheFocusHandsTheKeyboardToTheOneLeft) {
  enum class Closing { kClose, kRemove };
  struct Case {
    const char* name;
    Closing closing;
    bool left_one_active;
  };
  const Case cases[] = {{"closed", Closing::kClose, false},
                        {"removed", Closing::kRemove, false},
                        {"closed over the active window", Closing::kClose, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootWithOverlay overlay_root;
    overlay_root.SetRect(TBRect(0, 0, 800, 600));
    const auto add_window = [&overlay_root] {
      auto* window = new TBWindow();
      overlay_root.AddChild(window);
      window->SetRect(TBRect(100, 100, 300, 200));
      EXPECT_TRUE(g_widgets_reader->LoadData(window, "TBEditField: id:field, multiline:0, autofocus:1\n"));
      window->EnsureFocus();
      return window;
    };
    TBWindow* left = add_window();
    if (c.left_one_active) left->Activate();
    TBWindow* closing = add_window();
    ASSERT_FALSE(closing->IsActive());
    ASSERT_TRUE(closing->IsAncestorOf(TBWidget::focused_widget));

    if (c.closing == Closing::kClose) {
      closing->Close();
    } else {
      overlay_root.RemoveChild(closing);
      delete closing;
    }
    EXPECT_TRUE(left->IsActive());
    TBWidget* field = left->GetWidgetByID(TBID("field"));
    EXPECT_EQ(TBWidget::focused_widget, field);
    tbtest::TypeText(overlay_root, "4");
    EXPECT_STREQ(field->GetText().CStr(), "4");
  }
}

namespace {

class CountingButton : public TBButton {
 public:
  bool OnEvent(const TBWidgetEvent& ev) override {
    if (ev.type == EVENT_TYPE_CLICK && ev.target == this) ++clicks;
    return TBButton::OnEvent(ev);
  }
  int clicks = 0;
};

}  // namespace

// With no widget that held the keyboard before or asks for it, a window that holds
// the keyboard first holds it itself (another gives it to its first focusable
// widget): Enter clicks no button the user never chose and a press on the window's
// surface leaves it there. Tab reaches the first button, Enter then clicks it, and a
// window closed over it hands the keyboard back to that button.
TEST_F(TBWindowTest, WithNothingToRestoreAWindowHoldingTheKeyboardFirstHoldsItItself) {
  RecordingWindow* plain = AddWindow(TBRect(0, 0, 300, 200));
  ASSERT_TRUE(g_widgets_reader->LoadData(plain, "TBButton: id:b, text:b\n"));
  ASSERT_TRUE(plain->EnsureFocus());
  EXPECT_EQ(TBWidget::focused_widget, plain->GetWidgetByID(TBIDC("b"))) << "by default the first focusable widget";
  plain->Close();

  RecordingWindow* window = AddWindow(TBRect(0, 0, 300, 200));
  window->SetHoldsKeyboardFirst(true);
  auto* first = new CountingButton;
  auto* second = new CountingButton;
  window->AddChild(first);
  window->AddChild(second);
  ASSERT_TRUE(window->EnsureFocus());
  EXPECT_EQ(TBWidget::focused_widget, window);
  tbtest::PressKey(root, 0, TB_KEY_ENTER);
  tbtest::ClickWidget(*window->GetTitleTextField());
  EXPECT_EQ(TBWidget::focused_widget, window);
  EXPECT_FALSE(window->GetIsFocusable()) << "a press would take the keyboard from its fields";
  EXPECT_EQ(first->clicks + second->clicks, 0);

  tbtest::PressKey(root, 0, TB_KEY_TAB);
  EXPECT_EQ(TBWidget::focused_widget, first);
  RecordingWindow* over = AddWindow(TBRect(50, 50, 200, 100));
  ASSERT_TRUE(g_widgets_reader->LoadData(over, "TBEditField: id:field, multiline:0, autofocus:1\n"));
  ASSERT_TRUE(over->EnsureFocus());
  over->Close();
  EXPECT_EQ(TBWidget::focused_widget, first);
  tbtest::PressKey(root, 0, TB_KEY_ENTER);
  EXPECT_EQ(first->clicks, 1);
}

// With nothing inside that can take the keyboard, a window holding it first holds
// it all the same, also after a click on one of its buttons: its keys reach it.
TEST_F(TBWindowTest, AWindowHoldingTheKeyboardFirstHoldsItWithNothingFocusableInside) {
  RecordingWindow* window = AddWindow(TBRect(0, 0, 300, 200));
  window->SetHoldsKeyboardFirst(true);
  auto* button = new CountingButton;
  button->SetIsFocusable(false);
  button->SetRect(TBRect(10, 10, 40, 20));
  window->AddChild(button);
  ASSERT_TRUE(window->EnsureFocus());
  EXPECT_EQ(TBWidget::focused_widget, window);
  tbtest::ClickWidget(*button);
  EXPECT_EQ(button->clicks, 1);
  EXPECT_EQ(TBWidget::focused_widget, window);
  tbtest::PressKey(root, 0, TB_KEY_ENTER);
  EXPECT_EQ(button->clicks, 1) << "Enter clicked the button";
}

// A press that raises another window over the one holding the keyboard itself
// leaves the keyboard there, as it does with a focused widget.
TEST_F(TBWindowTest, AWindowHoldingTheKeyboardItselfKeepsItWhenAnotherIsRaised) {
  RootWithOverlay overlay_root;
  overlay_root.SetRect(TBRect(0, 0, 800, 600));
  auto* active = new TBWindow();
  overlay_root.AddChild(active);
  active->SetRect(TBRect(10, 10, 200, 150));
  active->Activate();
  auto* holder = new TBWindow();
  overlay_root.AddChild(holder);
  holder->SetRect(TBRect(300, 10, 200, 150));
  holder->SetHoldsKeyboardFirst(true);
  ASSERT_TRUE(g_widgets_reader->LoadData(holder, "TBButton: id:b, text:b\n"));
  ASSERT_TRUE(holder->EnsureFocus());
  ASSERT_EQ(TBWidget::focused_widget, holder);

  tbtest::ClickWidget(*active->GetTitleTextField());
  ASSERT_EQ(holder->GetNext(), active) << "raised over the holder";
  EXPECT_EQ(TBWidget::focused_widget, holder);
}

TEST_F(TBWindowTest, WindowsWithoutCanActivateStayInactive) {
  RecordingWindow* window = AddWindow(TBRect(10, 10, 200, 150));
  window->SetSettings(WINDOW_SETTINGS_TITLEBAR);
  EXPECT_FALSE(window->IsActive());
  window->Activate();
  EXPECT_FALSE(window->IsActive());
}

TEST_F(TBWindowTest, PreferredSizeIsContentPlusTitleAndBorders) {
  RecordingWindow* window = AddWindow(TBRect(100, 100, 50, 50));
  auto* content = new TBWidget();
  content->SetLayoutParams(LayoutParams(200, 120));
  window->AddChild(content);
  const PreferredSize ps = window->GetPreferredSize();
  EXPECT_EQ(ps.pref_w, 208);
  EXPECT_EQ(ps.pref_h, 128 + window->GetTitleHeight());

  window->ResizeToFitContent();
  EXPECT_EQ(window->GetRect(), TBRect(100, 100, 208, 128 + window->GetTitleHeight()));
  EXPECT_EQ(window->requested.size(), 1u);

  content->SetLayoutParams(LayoutParams(2000, 2000));
  EXPECT_EQ(window->GetResizeToFitContentRect(), TBRect(100, 100, 800, 600));  // at most the parent
}

TEST_F(TBWindowTest, ContentFollowsTheWindowSize) {
  RecordingWindow* window = AddWindow(TBRect(0, 0, 100, 100));
  ASSERT_TRUE(g_widgets_reader->LoadData(window, "TBWidget: id:fill, gravity:all\n"));
  window->SetRect(TBRect(0, 0, 300, 200));
  EXPECT_EQ(window->GetWidgetByID(TBID("fill"))->GetRect(), window->GetPaddingRect());
}

TEST_F(TBWindowTest, ContentFollowsItsPreferredSizeWithinTheWindow) {
  RecordingWindow* window = AddWindow(TBRect(0, 0, 300, 200));
  ASSERT_TRUE(g_widgets_reader->LoadData(window, "TBLayout: id:rows, axis:y, spacing:0\n"));
  TBWidget* rows = window->GetWidgetByID(TBID("rows"));
  auto add_row = [&] {
    auto* row = new TBWidget();
    row->SetLayoutParams(LayoutParams(120, 40));
    rows->AddChild(row);
    root.ValidateLayout();
  };
  add_row();
  EXPECT_EQ(rows->GetRect(), TBRect(4, 4 + window->GetTitleHeight(), 120, 40));
  for (int i = 0; i < 10; ++i) add_row();
  EXPECT_EQ(rows->GetRect().h, window->GetPaddingRect().h);  // never past the window
}

TEST_F(TBWindowTest, EnsureFocusPrefersAutofocus) {
  RecordingWindow* window = AddWindow(TBRect(0, 0, 300, 200));
  ASSERT_TRUE(
      g_widgets_reader->LoadData(window, "TBButton: id:first, text:a\nTBButton: id:auto, text:b, autofocus:1\n"));
  TBWidget::focused_widget = nullptr;
  EXPECT_TRUE(window->EnsureFocus());
  EXPECT_EQ(TBWidget::focused_widget, window->GetWidgetByID(TBID("auto")));

  RecordingWindow* empty = AddWindow(TBRect(0, 0, 300, 200));
  EXPECT_FALSE(empty->EnsureFocus());
}

TEST_F(TBWindowTest, TabMovesFocusAmongFocusableWidgetsOfTheWindow) {
  RecordingWindow* window = AddWindow(TBRect(0, 0, 300, 200));
  ASSERT_TRUE(g_widgets_reader->LoadData(window,
                                         "TBLayout\n"
                                         "\tTBButton: id:a, text:a\n"
                                         "\tTBButton: id:skip, text:s, is-focusable:0\n"
                                         "\tTBButton: id:off, text:o, state:disabled\n"
                                         "\tTBButton: id:b, text:b\n"
                                         "\tTBButton: id:gone, text:g, visibility:gone\n"
                                         "\tTBCheckBox: id:c\n"));
  window->GetWidgetByID(TBID("a"))->SetFocus();
  auto focused_id = [] { return uint32_t(TBWidget::focused_widget->GetID()); };
  tbtest::PressKey(root, 0, TB_KEY_TAB);
  EXPECT_EQ(focused_id(), uint32_t(TBID("b")));
  tbtest::PressKey(root, 0, TB_KEY_TAB);
  EXPECT_EQ(focused_id(), uint32_t(TBID("c")));
  tbtest::PressKey(root, 0, TB_KEY_TAB);
  EXPECT_EQ(focused_id(), uint32_t(TBID("a")));  // wraps
  tbtest::PressKey(root, 0, TB_KEY_TAB, TB_SHIFT);
  EXPECT_EQ(focused_id(), uint32_t(TBID("c")));
  tbtest::PressKey(root, 0, TB_KEY_TAB, TB_CTRL);  // a shortcut, not navigation
  EXPECT_EQ(focused_id(), uint32_t(TBID("c")));
}

// A one-line field reached by Tab or Shift+Tab has its whole text selected, so
// that typing replaces it; a click places the caret and a multi-line field keeps it.
TEST_F(TBWindowTest, TabIntoAFieldSelectsItsTextAndAClickPlacesTheCaret) {
  RecordingWindow* window = AddWindow(TBRect(0, 0, 300, 200));
  ASSERT_TRUE(g_widgets_reader->LoadData(window,
                                         "TBLayout: axis:y\n"
                                         "\tTBEditField: id:a, text:90\n"
                                         "\tTBEditField: id:b, text:45\n"
                                         "\tTBEditField: id:notes, multiline:1, text:keep\n"));
  window->SetRect(TBRect(0, 0, 300, 200));
  const auto field = [&](const char* id) { return window->GetWidgetByIDAndType<TBEditField>(TBID(id)); };
  auto text = [&](const char* id) { return std::string(field(id)->GetText().CStr()); };
  field("a")->SetFocus(WIDGET_FOCUS_REASON_POINTER);
  tbtest::PressKey(root, 0, TB_KEY_TAB);
  ASSERT_EQ(TBWidget::focused_widget, field("b"));
  EXPECT_EQ(std::string(field("b")->GetSelectedText().CStr()), "45");
  tbtest::TypeText(root, "180");
  EXPECT_EQ(text("b"), "180");
  tbtest::PressKey(root, 0, TB_KEY_TAB, TB_SHIFT);
  ASSERT_EQ(TBWidget::focused_widget, field("a"));
  tbtest::TypeText(root, "7");
  EXPECT_EQ(text("a"), "7");
  tbtest::PressKey(root, 0, TB_KEY_TAB);
  tbtest::PressKey(root, 0, TB_KEY_TAB);
  ASSERT_EQ(TBWidget::focused_widget, field("notes"));
  EXPECT_FALSE(field("notes")->HasSelection());

  tbtest::ClickWidget(*field("b"));
  ASSERT_EQ(TBWidget::focused_widget, field("b"));
  EXPECT_FALSE(field("b")->HasSelection());
  tbtest::TypeText(root, "0");
  EXPECT_EQ(text("b").size(), 4u) << text("b");
}

TEST_F(TBWindowTest, DimmerCoversTheRootAndSwallowsInputBelow) {
  auto* below = new TBButton();
  root.AddChild(below);
  below->SetRect(TBRect(10, 10, 50, 20));
  auto* dimmer = new TBDimmer();
  root.AddChild(dimmer);
  EXPECT_EQ(dimmer->GetRect(), TBRect(0, 0, 800, 600));
  bool clicked = false;
  class Probe : public TBWidgetListener {
   public:
    explicit Probe(bool* hit, TBWidget* watched) : hit_(hit), watched_(watched) {}
    bool OnWidgetInvokeEvent(TBWidget* w, const TBWidgetEvent& ev) override {
      if (w == watched_ && ev.type == EVENT_TYPE_CLICK) *hit_ = true;
      return false;
    }
    bool* hit_;
    TBWidget* watched_;
  } probe(&clicked, below);
  TBWidgetListener::AddGlobalListener(&probe);
  tbtest::ClickWidget(*below);
  TBWidgetListener::RemoveGlobalListener(&probe);
  EXPECT_FALSE(clicked);
  root.SetRect(TBRect(0, 0, 1000, 700));
  EXPECT_EQ(dimmer->GetRect(), TBRect(0, 0, 1000, 700));
}
