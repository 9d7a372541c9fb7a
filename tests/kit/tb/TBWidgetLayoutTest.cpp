#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_skin.h"
#include "tb_widget.h"

using namespace tb;

namespace {

// Logs each OnLayout, OnSkinChanged and content-size calculation by name.
class LayoutProbe : public TBWidget {
 public:
  LayoutProbe(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  void OnLayout() override {
    log->push_back("layout " + name);
    if (on_layout) on_layout();
  }
  void OnSkinChanged() override { log->push_back("skin " + name); }
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override {
    ++calculations;
    return TBWidget::OnCalculatePreferredContentSize(constraints);
  }
  void OnInvalid() override { ++invalidations; }

  std::vector<std::string>* log;
  std::string name;
  std::function<void()> on_layout;
  int calculations = 0;
  int invalidations = 0;
};

// root > a > (a1, a2); root > b
struct ProbeTree {
  ProbeTree() {
    root.AddChild(a);
    root.AddChild(b);
    a->AddChild(a1);
    a->AddChild(a2);
    root.ValidateLayout();
    log.clear();
  }
  std::vector<std::string> log;
  LayoutProbe root{&log, "root"};
  LayoutProbe* a = new LayoutProbe(&log, "a");
  LayoutProbe* b = new LayoutProbe(&log, "b");
  LayoutProbe* a1 = new LayoutProbe(&log, "a1");
  LayoutProbe* a2 = new LayoutProbe(&log, "a2");
};

using Log = std::vector<std::string>;

}  // namespace

TEST(TBWidgetLayout, ValidatesParentsBeforeChildrenAndOnlyInvalidSubtrees) {
  ProbeTree t;
  EXPECT_FALSE(t.root.GetLayoutIsInvalid());
  EXPECT_FALSE(t.a1->GetLayoutIsInvalid());

  t.a1->InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  EXPECT_TRUE(t.a1->GetLayoutIsInvalid());
  EXPECT_TRUE(t.a->GetLayoutIsInvalid());
  EXPECT_TRUE(t.root.GetLayoutIsInvalid());
  EXPECT_FALSE(t.b->GetLayoutIsInvalid());
  t.root.ValidateLayout();
  EXPECT_EQ((Log{"layout root", "layout a", "layout a1"}), t.log);
  EXPECT_FALSE(t.root.GetLayoutIsInvalid());

  // TARGET_ONLY marks the widget alone, yet the root still reaches it.
  t.log.clear();
  t.a2->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  EXPECT_FALSE(t.a->GetLayoutIsInvalid());
  t.root.ValidateLayout();
  EXPECT_EQ((Log{"layout a2"}), t.log);

  // Nothing invalid: nothing runs.
  t.log.clear();
  t.root.ValidateLayout();
  EXPECT_TRUE(t.log.empty());
}

TEST(TBWidgetLayout, SizeChangesAndAddedChildrenNeedLayout) {
  ProbeTree t;
  t.b->SetRect(TBRect(0, 0, 10, 10));
  t.a1->SetRect(TBRect(5, 5, 0, 0));  // a move without resize needs nothing
  auto* c = new LayoutProbe(&t.log, "c");
  t.b->AddChild(c);
  t.root.ValidateLayout();
  EXPECT_EQ((Log{"layout root", "layout b", "layout c"}), t.log);
}

TEST(TBWidgetLayout, LayoutDuringValidationIsFinishedInTheSamePass) {
  ProbeTree t;
  // The parent's layout resizes a child, which then needs its own layout.
  t.a->on_layout = [&] { t.a2->SetRect(TBRect(0, 0, 40, 20)); };
  // A child's layout invalidates an earlier sibling.
  t.b->on_layout = [&] { t.a1->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY); };
  t.a->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  t.b->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  t.root.ValidateLayout();
  EXPECT_EQ((Log{"layout a", "layout a2", "layout b", "layout a1"}), t.log);
  EXPECT_FALSE(t.a1->GetLayoutIsInvalid());
}

TEST(TBWidgetLayout, SurvivesDeletionsAndEndsOnLayoutsThatNeverSettle) {
  ProbeTree t;
  TBWidgetSafePointer b(t.b);
  t.a->on_layout = [&] {
    t.a->DeleteAllChildren();
    if (b.Get()) b.Get()->Die();
  };
  t.a1->InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  t.b->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  t.root.ValidateLayout();
  // The removals invalidate a and the root again; both are laid out once more.
  EXPECT_EQ((Log{"layout root", "layout a", "layout a", "layout root"}), t.log);
  EXPECT_EQ(t.root.GetChildCount(), 1);
  EXPECT_FALSE(t.root.GetLayoutIsInvalid());

  t.a->on_layout = [&] { t.a->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY); };
  t.a->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  t.root.ValidateLayout();  // returns despite the endless invalidation
  EXPECT_GT(t.log.size(), 2u);
}

TEST(TBWidgetLayout, RootValidatesBeforePaintAndAfterProcess) {
  tbtest::ToolkitEnvironment env;
  ProbeTree t;
  struct PaintLogger : LayoutProbe {
    using LayoutProbe::LayoutProbe;
    void OnPaint(const PaintProps&) override { log->push_back("paint " + name); }
  };
  auto* painted = new PaintLogger(&t.log, "p");
  t.b->AddChild(painted);
  env.renderer.BeginPaint(100, 100);
  t.root.InvokePaint(PaintProps());
  EXPECT_EQ((Log{"layout root", "layout b", "layout p", "paint p"}), t.log);

  t.log.clear();
  t.a2->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  t.root.InvokeProcess();
  EXPECT_EQ((Log{"layout a2"}), t.log);

  // Only the root validates: painting or processing a subtree leaves it alone.
  t.log.clear();
  t.a2->InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  t.a->InvokePaint(PaintProps());
  t.a->InvokeProcess();
  EXPECT_TRUE(t.log.empty());
  EXPECT_TRUE(t.a2->GetLayoutIsInvalid());
}

TEST(TBWidgetLayout, PreferredSizeIsCachedUntilInvalidatedOrTheSkinReloads) {
  tbtest::ToolkitEnvironment env;
  ASSERT_TRUE(g_tb_skin->LoadData("elements\n\tBox\n\t\tpadding 3\n"));
  std::vector<std::string> log;
  LayoutProbe parent(&log, "parent");
  auto* child = new LayoutProbe(&log, "child");
  parent.AddChild(child);
  parent.SetSkinBg(TBID("Box"));
  LayoutParams lp;
  lp.SetWidth(20);
  lp.SetHeight(10);
  child->SetLayoutParams(lp);

  EXPECT_EQ(parent.GetPreferredSize().pref_w, 26);
  EXPECT_EQ(parent.GetPreferredSize().pref_w, 26);
  EXPECT_EQ(parent.calculations, 1);

  // A child's recursive invalidation drops the parent's cache too.
  child->InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  parent.GetPreferredSize();
  EXPECT_EQ(parent.calculations, 2);
  EXPECT_EQ(child->calculations, 2);

  // A new skin with other paddings: every cached size is stale, with no call at all.
  ASSERT_TRUE(g_tb_skin->LoadData("elements\n\tBox\n\t\tpadding 5\n"));
  EXPECT_EQ(parent.GetPreferredSize().pref_w, 30);
  EXPECT_EQ(parent.calculations, 3);
  EXPECT_EQ(child->calculations, 3);
}

TEST(TBWidgetLayout, SkinChangeReachesTheWholeSubtreeAndRepaintsOnce) {
  ProbeTree t;
  const int before = t.root.invalidations;
  t.root.InvokeSkinChanged();
  EXPECT_EQ((Log{"skin root", "skin a", "skin a1", "skin a2", "skin b"}), t.log);
  EXPECT_TRUE(t.a2->GetLayoutIsInvalid());
  EXPECT_TRUE(t.b->GetLayoutIsInvalid());
  EXPECT_EQ(t.root.invalidations, before + 1);
  t.log.clear();
  t.root.ValidateLayout();
  EXPECT_EQ((Log{"layout root", "layout a", "layout a1", "layout a2", "layout b"}), t.log);
}
