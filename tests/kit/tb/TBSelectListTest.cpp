#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_scroll_container.h"
#include "tb_select_list.h"
#include "tb_skin.h"

using namespace tb;

namespace {

// Remembers the list's CHANGED and CLICK reports.
class ListHolder : public TBWidget {
 public:
  bool OnEvent(const TBWidgetEvent& ev) override {
    if (ev.type == EVENT_TYPE_CHANGED) ++changes;
    if (ev.type == EVENT_TYPE_CLICK) chosen.push_back(uint32_t(ev.ref_id));
    return true;
  }
  int changes = 0;
  std::vector<uint32_t> chosen;
};

// A focused list of 30 rows ("item 0", ..., with a separator at 3) in a
// holder 200 px wide and 100 px high: a few rows show at a time.
class SelectListTest : public ::testing::Test {
 protected:
  SelectListTest() {
    root.SetRect(TBRect(0, 0, 400, 300));
    root.AddChild(holder);
    holder->SetRect(TBRect(10, 10, 200, 100));
    for (int i = 0; i < 30; ++i) {
      if (i == 3)
        source.AddItem(new TBGenericSeparatorItem);
      else
        source.AddItem(new TBGenericStringItem(("item " + std::to_string(i)).c_str(), TBID(uint32_t(1000 + i))));
    }
    list->SetSource(&source);
    holder->AddChild(list);
    list->SetRect(TBRect(0, 0, 200, 100));
    list->SetFocus(WIDGET_FOCUS_REASON_UNKNOWN);
    root.ValidateLayout();
  }
  ~SelectListTest() override { root.DeleteAllChildren(); }

  void Key(SPECIAL_KEY key) {
    root.InvokeKey(0, key, TB_MODIFIER_NONE, true);
    root.InvokeKey(0, key, TB_MODIFIER_NONE, false);
  }
  // The entry's rectangle in list coordinates (scrolling included).
  TBRect VisibleRectOf(int index) {
    TBWidget* entry = list->GetItemWidget(index);
    int x = 0, y = 0;
    entry->ConvertToRoot(x, y);
    list->ConvertFromRoot(x, y);
    return TBRect(x, y, entry->GetRect().w, entry->GetRect().h);
  }
  bool FullyVisible(int index) {
    const TBRect r = VisibleRectOf(index);
    return r.y >= 0 && r.y + r.h <= list->GetRect().h;
  }

  tbtest::ToolkitEnvironment env;
  TBWidget root;
  ListHolder* holder = new ListHolder;
  TBSelectList* list = new TBSelectList;
  TBGenericStringItemSource source;
};

TEST_F(SelectListTest, KeysMoveTheValueSkippingSeparatorsAndStayInRange) {
  struct Step {
    SPECIAL_KEY key;
    int expected;
  };
  const Step steps[] = {
      {TB_KEY_DOWN, 0}, {TB_KEY_UP, 0},   {TB_KEY_DOWN, 1},  {TB_KEY_DOWN, 2}, {TB_KEY_DOWN, 4},
      {TB_KEY_UP, 2},   {TB_KEY_END, 29}, {TB_KEY_DOWN, 29}, {TB_KEY_HOME, 0},
  };
  for (const Step& step : steps) {
    Key(step.key);
    EXPECT_EQ(list->GetValue(), step.expected) << "key " << step.key;
  }
  EXPECT_EQ(holder->changes, 7);  // UP at 0 and DOWN at the end change nothing
}

TEST_F(SelectListTest, PagesMoveByTheVisibleRowCount) {
  Key(TB_KEY_HOME);
  const int row_h = list->GetItemWidget(0)->GetRect().h;
  ASSERT_GT(row_h, 0);
  const int per_page = 100 / row_h;
  ASSERT_GT(per_page, 3);  // the page lands past the separator
  Key(TB_KEY_PAGE_DOWN);
  EXPECT_EQ(list->GetValue(), per_page);
  Key(TB_KEY_PAGE_DOWN);
  Key(TB_KEY_PAGE_UP);
  Key(TB_KEY_PAGE_UP);
  EXPECT_EQ(list->GetValue(), 0);
}

TEST_F(SelectListTest, TheCurrentEntryIsScrolledIntoView) {
  Key(TB_KEY_HOME);
  EXPECT_TRUE(FullyVisible(0));
  EXPECT_FALSE(FullyVisible(29));
  Key(TB_KEY_END);
  EXPECT_TRUE(FullyVisible(29));
  EXPECT_GT(list->GetScrollContainer()->GetScrollY(), 0);
  EXPECT_FALSE(FullyVisible(0));
  list->SetValue(1);
  EXPECT_TRUE(FullyVisible(1));
}

TEST_F(SelectListTest, EnterAndClickChooseWithTheItemId) {
  Key(TB_KEY_ENTER);  // nothing current yet
  EXPECT_TRUE(holder->chosen.empty());
  list->SetValue(2);
  Key(TB_KEY_ENTER);
  const TBRect first = VisibleRectOf(1);
  int x = first.x + first.w / 2, y = first.y + first.h / 2;
  list->ConvertToRoot(x, y);
  root.InvokePointerDown(x, y, 1, TB_MODIFIER_NONE, false);
  root.InvokePointerUp(x, y, 1, TB_MODIFIER_NONE, false);
  const std::vector<uint32_t> expected = {1002, 1001};
  EXPECT_EQ(holder->chosen, expected);
  EXPECT_EQ(list->GetValue(), 1);
}

TEST_F(SelectListTest, FollowsSourceChangesAndMarksItemState) {
  list->SetValue(5);
  source.GetItem(5)->SetState(WIDGET_STATE_SELECTED);
  source.InvokeItemChanged(5);
  EXPECT_TRUE(list->GetItemWidget(5)->GetState(WIDGET_STATE_SELECTED));
  EXPECT_TRUE(list->GetItemWidget(5)->GetCurrent());
  EXPECT_FALSE(list->GetItemWidget(4)->GetCurrent());

  source.DeleteItem(0);
  EXPECT_EQ(list->GetNumEntries(), 29);
  EXPECT_EQ(list->GetItemWidget(2)->GetText().Std(), "-");
  source.DeleteAllItems();
  EXPECT_EQ(list->GetNumEntries(), 0);
  EXPECT_EQ(list->GetValue(), -1);
  source.AddItem(new TBGenericStringItem("again"));
  EXPECT_EQ(list->GetNumEntries(), 1);
  list->SetSource(nullptr);
  EXPECT_EQ(list->GetNumEntries(), 0);
}

TEST_F(SelectListTest, PaintsTheImageInTheItemStateBesideTheText) {
  TBSkinElement* image = g_tb_skin->AddElement("NormalItem");
  image->look.has_background_color = true;
  image->look.background_color = TBColor(0, 0, 255);
  TBSkinLook marked;
  marked.has_background_color = true;
  marked.background_color = TBColor(0, 255, 0);
  image->state_looks.push_back({WIDGET_STATE_SELECTED, marked});
  source.GetItem(1)->SetState(WIDGET_STATE_SELECTED);
  source.InvokeItemChanged(1);
  root.ValidateLayout();

  env.renderer.BeginPaint(400, 300);
  root.InvokePaint(PaintProps());
  const auto texts = env.TextsContaining("item 1");
  ASSERT_FALSE(texts.empty());
  const tbtest::TextCall& text = texts.front();
  int row_x = 0, row_y = 0;
  list->GetItemWidget(1)->ConvertToRoot(row_x, row_y);
  const TBRect row(row_x, row_y, list->GetItemWidget(1)->GetRect().w, list->GetItemWidget(1)->GetRect().h);
  std::vector<tbtest::DrawCall> squares;
  for (const auto& call : env.renderer.calls)
    if (call.what == "fill" && row.Contains(call.rect.x, call.rect.y)) squares.push_back(call);
  ASSERT_EQ(squares.size(), 1u);
  EXPECT_EQ(squares[0].color, TBColor(0, 255, 0));  // marked item: selected look
  EXPECT_EQ(squares[0].rect.w, squares[0].rect.h);
  EXPECT_GE(text.x, squares[0].rect.x + squares[0].rect.w);  // text right of the image
  EXPECT_GE(text.y, row.y);
  EXPECT_LE(text.y + text.size, row.y + row.h);
}

}  // namespace
