#include <gtest/gtest.h>

#include <vector>

#include "testing/tb_test_support.h"
#include "tb_menu_window.h"
#include "tb_select_list.h"

using namespace tb;

namespace {

struct Heard {
  EVENT_TYPE type;
  TBWidget* target;
  uint32_t target_id;
  uint32_t ref_id;
};

// The widget that opens menus; remembers every CLICK that reaches it and
// counts the rest.
class MenuTarget : public TBWidget {
 public:
  bool OnEvent(const TBWidgetEvent& ev) override {
    if (ev.type == EVENT_TYPE_CLICK)
      clicks.push_back({ev.type, ev.target, ev.target ? uint32_t(ev.target->GetID()) : 0u, uint32_t(ev.ref_id)});
    else
      ++others;
    return true;
  }
  std::vector<Heard> clicks;
  int others = 0;
};

// root 800x600 > button at (100, 50) 80x20; a menu source with a sub-menu:
//   "Open", separator, "Recent" > ("one", "two"), "Quit" (marked)
class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    root.SetRect(TBRect(0, 0, 800, 600));
    root.AddChild(button);
    button->SetRect(TBRect(100, 50, 80, 20));
    source.AddItem(new TBGenericStringItem("Open"));
    source.AddItem(new TBGenericSeparatorItem);
    auto* recent = new TBGenericStringItemSource;
    recent->AddItem(new TBGenericStringItem("one", TBID(101u)));
    recent->AddItem(new TBGenericStringItem("two", TBID(102u)));
    source.AddItem(new TBGenericStringItem("Recent", recent));
    auto* quit = new TBGenericStringItem("Quit");
    quit->SetState(WIDGET_STATE_SELECTED);
    source.AddItem(quit);
  }
  ~MenuTest() override { root.DeleteAllChildren(); }

  TBMenuWindow* Open(int initial = -1) {
    auto* menu = new TBMenuWindow(button, TBID("file_menu"));
    menu->Show(&source, TBPopupAlignment(), initial);
    root.ValidateLayout();
    return menu;
  }
  TBWidget* OpenMenu() { return root.GetWidgetByID(TBID("file_menu")); }
  int MenuCount() {
    int n = 0;
    for (TBWidget* w = root.GetFirstChild(); w; w = w->GetNext()) n += w->IsOfType<TBMenuWindow>() && !w->GetIsDying();
    return n;
  }
  void Key(SPECIAL_KEY key) {
    root.InvokeKey(0, key, TB_MODIFIER_NONE, true);
    root.InvokeKey(0, key, TB_MODIFIER_NONE, false);
    root.ValidateLayout();
  }
  // Centre of a widget in root coordinates.
  static TBPoint Centre(const TBWidget* w) {
    int x = w->GetRect().w / 2, y = w->GetRect().h / 2;
    w->ConvertToRoot(x, y);
    return TBPoint(x, y);
  }
  void ClickAt(const TBPoint& p) {
    root.InvokePointerMove(p.x, p.y, TB_MODIFIER_NONE, false);
    root.InvokePointerDown(p.x, p.y, 1, TB_MODIFIER_NONE, false);
    root.InvokePointerUp(p.x, p.y, 1, TB_MODIFIER_NONE, false);
    root.ValidateLayout();
  }

  tbtest::ToolkitEnvironment env;
  TBWidget root;
  MenuTarget* button = new MenuTarget;
  TBGenericStringItemSource source;
};

TEST_F(MenuTest, OpensBelowItsTargetWithEntriesFocusedOnTheList) {
  TBMenuWindow* menu = Open();
  ASSERT_EQ(OpenMenu(), menu);
  EXPECT_EQ(menu->GetParent(), &root);
  EXPECT_EQ(menu->GetRect().x, 100);
  EXPECT_EQ(menu->GetRect().y, 70);
  EXPECT_GE(menu->GetRect().w, 80);
  EXPECT_TRUE(menu->GetList()->IsAncestorOf(TBWidget::focused_widget));
  ASSERT_EQ(menu->GetList()->GetNumEntries(), 4);
  EXPECT_TRUE(menu->GetList()->GetItemWidget(1)->IsSeparator());
  EXPECT_TRUE(menu->GetList()->GetItemWidget(2)->HasSubSource());
  EXPECT_TRUE(menu->GetList()->GetItemWidget(3)->GetState(WIDGET_STATE_SELECTED));
  EXPECT_FALSE(menu->GetList()->GetItemWidget(0)->GetState(WIDGET_STATE_SELECTED));
  EXPECT_EQ(menu->GetList()->GetValue(), -1);
}

TEST_F(MenuTest, KeysMoveOverSeparatorsAndEnterChoosesAndCloses) {
  TBMenuWindow* menu = Open();
  Key(TB_KEY_DOWN);
  EXPECT_EQ(menu->GetList()->GetValue(), 0);
  Key(TB_KEY_DOWN);
  EXPECT_EQ(menu->GetList()->GetValue(), 2);  // the separator is skipped
  Key(TB_KEY_DOWN);
  Key(TB_KEY_ENTER);
  ASSERT_EQ(button->clicks.size(), 1u);
  EXPECT_EQ(button->clicks[0].target_id, uint32_t(TBID("file_menu")));
  EXPECT_EQ(button->clicks[0].ref_id, uint32_t(TBID("Quit")));
  EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(MenuTest, SubMenuChoiceByKeysReachesTheTargetAsAClickOnTheTopMenu) {
  TBMenuWindow* menu = Open(2);
  Key(TB_KEY_RIGHT);
  TBMenuWindow* sub = menu->GetSubMenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetParentMenu(), menu);
  EXPECT_EQ(sub->GetList()->GetValue(), 0);
  EXPECT_TRUE(sub->GetList()->IsAncestorOf(TBWidget::focused_widget));
  EXPECT_GE(sub->GetRect().x, menu->GetRect().x + menu->GetRect().w - 1);
  Key(TB_KEY_DOWN);
  Key(TB_KEY_ENTER);
  ASSERT_EQ(button->clicks.size(), 1u);
  EXPECT_EQ(button->clicks[0].target, menu);
  EXPECT_EQ(button->clicks[0].ref_id, 102u);
  EXPECT_EQ(MenuCount(), 0);
}

TEST_F(MenuTest, HoverOpensTheSubMenuAndAPointerChoiceClosesEverything) {
  TBMenuWindow* menu = Open();
  const TBPoint recent = Centre(menu->GetList()->GetItemWidget(2));
  root.InvokePointerMove(recent.x, recent.y, TB_MODIFIER_NONE, false);
  root.ValidateLayout();
  TBMenuWindow* sub = menu->GetSubMenu();
  ASSERT_NE(sub, nullptr);
  ClickAt(Centre(sub->GetList()->GetItemWidget(0)));
  ASSERT_EQ(button->clicks.size(), 1u);
  EXPECT_EQ(button->clicks[0].target, menu);
  EXPECT_EQ(button->clicks[0].ref_id, 101u);
  EXPECT_EQ(MenuCount(), 0);
}

TEST_F(MenuTest, EnterOnASubMenuEntryOpensItAndDeletingItsEntryClosesIt) {
  TBMenuWindow* menu = Open(2);
  Key(TB_KEY_ENTER);
  ASSERT_NE(menu->GetSubMenu(), nullptr);
  EXPECT_TRUE(button->clicks.empty());
  source.DeleteItem(2);  // the sub-menu's entry and source go away
  root.InvokeProcess();
  EXPECT_EQ(MenuCount(), 1);
  delete button;  // the top menu's target goes too
  button = nullptr;
  root.InvokeProcess();
  EXPECT_EQ(MenuCount(), 0);
}

TEST_F(MenuTest, LeftAndEscCloseOneLevelAndEscAtTheTopClosesTheMenu) {
  for (SPECIAL_KEY back : {TB_KEY_LEFT, TB_KEY_ESC}) {
    TBMenuWindow* menu = Open(2);
    Key(TB_KEY_RIGHT);
    ASSERT_NE(menu->GetSubMenu(), nullptr);
    Key(back);
    EXPECT_EQ(menu->GetSubMenu(), nullptr);
    EXPECT_EQ(MenuCount(), 1);
    EXPECT_TRUE(menu->GetList()->IsAncestorOf(TBWidget::focused_widget));
    Key(TB_KEY_ESC);
    EXPECT_EQ(MenuCount(), 0);
  }
  EXPECT_TRUE(button->clicks.empty());
}

TEST_F(MenuTest, PressOutsideClosesTheWholeChainButPressesInsideDoNot) {
  TBMenuWindow* menu = Open(2);
  Key(TB_KEY_RIGHT);
  TBMenuWindow* sub = menu->GetSubMenu();
  ASSERT_NE(sub, nullptr);
  const TBPoint in_sub = Centre(sub->GetList()->GetItemWidget(0));
  root.InvokePointerDown(in_sub.x, in_sub.y, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(MenuCount(), 2);
  root.InvokePointerUp(700, 500, 1, TB_MODIFIER_NONE, false);  // released elsewhere: no choice
  root.InvokePointerDown(700, 500, 1, TB_MODIFIER_NONE, false);
  root.InvokePointerUp(700, 500, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(MenuCount(), 0);
  EXPECT_TRUE(button->clicks.empty());
}

TEST_F(MenuTest, PointerInputInsideTheMenuStaysThere) {
  TBMenuWindow* menu = Open();
  const TBPoint entry = Centre(menu->GetList()->GetItemWidget(0));
  root.InvokePointerMove(entry.x, entry.y, TB_MODIFIER_NONE, false);
  root.InvokeWheel(entry.x, entry.y, 0, 3, TB_MODIFIER_NONE);
  TBWidgetEvent context(EVENT_TYPE_CONTEXT_MENU);
  menu->GetList()->GetItemWidget(0)->InvokeEvent(context);
  EXPECT_EQ(button->others, 0);
  EXPECT_EQ(MenuCount(), 1);
}

TEST_F(MenuTest, ContextMenuOnAParentlessWidgetClosesTheMenu) {
  Open();
  TBWidget loose;
  TBWidgetEvent ev(EVENT_TYPE_CONTEXT_MENU);
  loose.InvokeEvent(ev);
  EXPECT_EQ(MenuCount(), 0);
}

TEST_F(MenuTest, ClickInjectedOnTheOpenMenuReachesItsTarget) {
  Open();
  TBWidgetEvent ev(EVENT_TYPE_CLICK);
  ev.ref_id = TBID("Open");
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_TRUE(OpenMenu()->InvokeEvent(ev));
  ASSERT_EQ(button->clicks.size(), 1u);
  EXPECT_EQ(button->clicks[0].target_id, uint32_t(TBID("file_menu")));
  EXPECT_EQ(button->clicks[0].ref_id, uint32_t(TBID("Open")));
}

TEST_F(MenuTest, SourceDeletedWhileOpenLeavesAnEmptyMenu) {
  auto* temporary = new TBGenericStringItemSource;
  temporary->AddItem(new TBGenericStringItem("x"));
  auto* menu = new TBMenuWindow(button, TBID("temp"));
  menu->Show(temporary, TBPopupAlignment(TBPoint(10, 10)));
  delete temporary;
  EXPECT_EQ(menu->GetList()->GetNumEntries(), 0);
  Key(TB_KEY_ENTER);
  EXPECT_TRUE(button->clicks.empty());
}

struct AlignmentCase {
  TBPopupAlignment alignment;
  TBRect expected;  // for a 100x50 pop-up
};

TEST(TBPopupAlignment, PlacesBesideTargetOrPointAndStaysInsideTheRoot) {
  tbtest::ToolkitEnvironment env;
  TBWidget root;
  root.SetRect(TBRect(0, 0, 400, 300));
  auto* target = new TBWidget;
  root.AddChild(target);
  target->SetRect(TBRect(50, 40, 120, 20));
  const TBRect root_rect(0, 0, 400, 300);
  const AlignmentCase cases[] = {
      {TBPopupAlignment(), {50, 60, 120, 50}},                                     // below, target width
      {TBPopupAlignment(TB_ALIGN_RIGHT), {170, 40, 100, 50}},                      // right of it
      {TBPopupAlignment(TBPoint(30, 200)), {30, 200, 100, 50}},                    // below a point
      {TBPopupAlignment(TBPoint(380, 200)), {300, 200, 100, 50}},                  // pushed inside
      {TBPopupAlignment(TBPoint(30, 280)), {30, 230, 100, 50}},                    // no room below: above
      {TBPopupAlignment(TBPoint(350, 100), TB_ALIGN_RIGHT), {250, 100, 100, 50}},  // no room right: left
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.alignment.GetAlignedRect(target, root_rect, 100, 50), c.expected)
        << c.expected.x << "," << c.expected.y;
}

}  // namespace
