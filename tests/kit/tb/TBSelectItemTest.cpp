#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tb_select_item.h"

using namespace tb;

namespace {

// A source that reports its own death.
class TrackedSource : public TBGenericStringItemSource {
 public:
  explicit TrackedSource(int* deaths) : deaths_(deaths) {}
  ~TrackedSource() override { ++*deaths_; }

 private:
  int* deaths_;
};

// Records every notice as text.
class NoticeLog : public TBSelectItemObserver {
 public:
  void OnSourceChanged() override { log.push_back(GetSource() ? "source" : "no source"); }
  void OnItemChanged(int i) override { log.push_back("changed " + std::to_string(i)); }
  void OnItemAdded(int i) override { log.push_back("added " + std::to_string(i)); }
  void OnItemRemoved(int i) override { log.push_back("removed " + std::to_string(i)); }
  void OnAllItemsRemoved() override { log.push_back("all removed"); }
  std::vector<std::string> log;
};

TEST(TBGenericStringItem, ConstructorsSetIdTagImageAndState) {
  const TBGenericStringItem plain("Open");
  EXPECT_EQ(uint32_t(plain.id), uint32_t(TBID("Open")));
  EXPECT_STREQ(plain.str.CStr(), "Open");
  EXPECT_EQ(uint32_t(plain.GetSkinImage()), uint32_t(TBID("NormalItem")));
  EXPECT_EQ(plain.GetState(), 0u);
  EXPECT_EQ(plain.tag.GetType(), TBValue::TYPE_NULL);
  EXPECT_EQ(plain.sub_source, nullptr);

  const TBGenericStringItem with_id("f1", TBID(7u));
  EXPECT_EQ(uint32_t(with_id.id), 7u);
  EXPECT_EQ(uint32_t(with_id.GetSkinImage()), uint32_t(TBID("NormalItem")));

  const TBGenericStringItem tagged("96 dpi", TBID("96 dpi"), TBValue(96));
  EXPECT_EQ(tagged.tag.GetInt(), 96);

  auto* sub = new TBGenericStringItemSource;
  const TBGenericStringItem parent("Open Workspace", sub);
  EXPECT_EQ(uint32_t(parent.id), uint32_t(TBID("Open Workspace")));
  EXPECT_EQ(parent.sub_source, sub);

  const TBGenericSeparatorItem separator;
  EXPECT_STREQ(separator.str.CStr(), "-");
  EXPECT_EQ(uint32_t(separator.GetSkinImage()), 0u);
  EXPECT_TRUE(separator.IsSeparator());
}

TEST(TBGenericStringItemSource, AppendsAndAnswersByIndex) {
  TBGenericStringItemSource source;
  source.AddItem(new TBGenericStringItem("a"));
  source.AddItem(new TBGenericSeparatorItem);
  auto* marked = new TBGenericStringItem("b", TBID(2u));
  marked->SetState(WIDGET_STATE_SELECTED);
  source.AddItem(marked);
  EXPECT_FALSE(source.AddItem(nullptr));

  ASSERT_EQ(source.GetNumItems(), 3);
  EXPECT_STREQ(source.GetItemString(0), "a");
  EXPECT_EQ(uint32_t(source.GetItemID(2)), 2u);
  EXPECT_EQ(source.GetItem(2), marked);
  EXPECT_TRUE(source.IsItemSeparator(1));
  EXPECT_FALSE(source.IsItemSeparator(0));
  EXPECT_EQ(source.GetItemState(2), uint32_t(WIDGET_STATE_SELECTED));
  EXPECT_EQ(source.FindItemIndexByID(TBID(2u)), 2);
  EXPECT_EQ(source.FindItemIndexByID(TBID("none")), -1);

  for (int bad : {-1, 3}) {
    EXPECT_EQ(source.GetItem(bad), nullptr);
    EXPECT_STREQ(source.GetItemString(bad), "");
    EXPECT_EQ(uint32_t(source.GetItemID(bad)), 0u);
    EXPECT_EQ(source.GetItemSubSource(bad), nullptr);
    source.DeleteItem(bad);  // ignored
  }
  EXPECT_EQ(source.GetNumItems(), 3);
}

TEST(TBGenericStringItemSource, SubSourceDiesWithItemWithClearAndWithSource) {
  int deaths = 0;
  {
    TBGenericStringItemSource source;
    source.AddItem(new TBGenericStringItem("one", new TrackedSource(&deaths)));
    source.AddItem(new TBGenericStringItem("two", new TrackedSource(&deaths)));
    source.AddItem(new TBGenericStringItem("three", new TrackedSource(&deaths)));
    source.DeleteItem(0);
    EXPECT_EQ(deaths, 1);
    source.DeleteAllItems();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(source.GetNumItems(), 0);
    source.AddItem(new TBGenericStringItem("four", new TrackedSource(&deaths)));
  }
  EXPECT_EQ(deaths, 4);
}

TEST(TBGenericStringItemSource, DetachedSubSourceSurvivesItsItem) {
  int deaths = 0;
  auto* sub = new TrackedSource(&deaths);
  {
    TBGenericStringItemSource source;
    source.AddItem(new TBGenericStringItem("menu", sub));
    source.GetItem(0)->sub_source = nullptr;
  }
  EXPECT_EQ(deaths, 0);
  delete sub;
  EXPECT_EQ(deaths, 1);
}

TEST(TBSelectItemSource, ObserversHearEveryChangeAndTheSourceDeath) {
  NoticeLog observer;
  {
    TBGenericStringItemSource source;
    observer.SetSource(&source);
    source.AddItem(new TBGenericStringItem("a"));
    source.AddItem(new TBGenericStringItem("b"));
    source.InvokeItemChanged(1);
    source.DeleteItem(0);
    source.DeleteAllItems();
    source.AddItem(new TBGenericStringItem("c"));
  }
  EXPECT_EQ(observer.GetSource(), nullptr);
  const std::vector<std::string> expected = {"source",      "added 0", "added 1",     "changed 1", "removed 0",
                                             "all removed", "added 0", "all removed", "no source"};
  EXPECT_EQ(observer.log, expected);
}

TEST(TBSelectItemSource, ObserverLeavingOrSwitchingStopsNotices) {
  TBGenericStringItemSource first, second;
  NoticeLog observer;
  observer.SetSource(&first);
  observer.SetSource(&second);
  first.AddItem(new TBGenericStringItem("x"));
  second.AddItem(new TBGenericStringItem("y"));
  {
    NoticeLog short_lived;
    short_lived.SetSource(&second);
  }
  second.AddItem(new TBGenericStringItem("z"));  // must not reach the dead observer
  observer.DetachSource();
  second.DeleteAllItems();
  const std::vector<std::string> expected = {"source", "source", "added 0", "added 1"};
  EXPECT_EQ(observer.log, expected);
}

}  // namespace
