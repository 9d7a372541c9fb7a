#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_skin.h"
#include "tb_widget.h"

using namespace tb;

namespace {

// Records the callbacks the tree makes.
class Probe : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(Probe, TBWidget);
  explicit Probe(std::vector<std::string>* log = nullptr, const char* name = "") : log(log), name(name) {}
  ~Probe() override {
    if (log) log->push_back(name + ":deleted");
  }
  void OnChildAdded(TBWidget* child) override {
    const Probe* probe = child->SafeCastTo<Probe>();
    if (log) log->push_back(name + ":added " + (probe ? probe->name : std::string("?")));
  }
  void OnResized(int old_w, int old_h) override {
    if (log) log->push_back(name + ":resized from " + std::to_string(old_w) + "x" + std::to_string(old_h));
    TBWidget::OnResized(old_w, old_h);
  }
  void OnInvalid() override { ++invalidations; }
  std::vector<std::string>* log;
  std::string name;
  int invalidations = 0;
};

// Keeps itself square inside SetRect's resize callback.
class SquareWidget : public TBWidget {
 public:
  void OnResized(int, int) override {
    const int side = std::min(GetRect().w, GetRect().h);
    if (GetRect().w != side || GetRect().h != side) SetRect(TBRect(GetRect().x, GetRect().y, side, side));
  }
};

}  // namespace

TEST(TBWidgetTree, ZOrderCallbacksAndDepthFirstLookup) {
  std::vector<std::string> log;
  Probe root(&log, "root");
  auto* a = new Probe(&log, "a");
  auto* b = new Probe(&log, "b");
  auto* c = new Probe(&log, "c");
  root.AddChild(a);
  root.AddChild(b);                   // top: last child
  root.AddChild(c, WIDGET_Z_BOTTOM);  // first child
  EXPECT_EQ(root.GetFirstChild(), c);
  EXPECT_EQ(root.GetLastChild(), b);
  EXPECT_EQ(c->GetNext(), a);
  EXPECT_EQ((std::vector<std::string>{"root:added a", "root:added b", "root:added c"}), log);

  auto* deep = new Probe(&log, "deep");
  a->AddChild(deep);
  a->SetID(TBID("same"));
  deep->SetID(TBID("same"));
  b->SetID(TBID("same"));
  EXPECT_EQ(root.GetWidgetByID(TBID("same")), a);  // depth-first, first match
  EXPECT_EQ(a->GetWidgetByID(TBID("same")), a);    // self included
  EXPECT_EQ(root.GetWidgetByIDAndType<Probe>(TBID("same")), a);
  EXPECT_EQ(root.GetWidgetByID(TBID("nothing")), nullptr);

  // Walk: c, a, deep, b.
  std::vector<TBWidget*> walk;
  for (TBWidget* w = root.GetFirstChild(); w; w = w->GetNextDeep(&root)) walk.push_back(w);
  EXPECT_EQ(walk, (std::vector<TBWidget*>{c, a, deep, b}));
  EXPECT_EQ(deep->GetParentRoot(), &root);

  log.clear();
  root.RemoveChild(c, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  EXPECT_EQ(c->GetParent(), nullptr);
  delete c;
  root.DeleteAllChildren();
  EXPECT_EQ(root.GetFirstChild(), nullptr);
  EXPECT_EQ((std::vector<std::string>{"c:deleted", "a:deleted", "deep:deleted", "b:deleted"}), log);
}

TEST(TBWidgetTree, DieDeletesAtOnceAndClearsPointers) {
  TBWidget root;
  auto* window = new TBWidget();
  auto* child = new TBWidget();
  root.AddChild(window);
  window->AddChild(child);
  window->SetID(TBID("MainFrame"));
  child->SetIsFocusable(true);
  ASSERT_TRUE(child->SetFocus());
  child->SetCapture();
  TBWidgetSafePointer safe_window(window), safe_child(child);
  window->Die();
  EXPECT_EQ(safe_window.Get(), nullptr);
  EXPECT_EQ(safe_child.Get(), nullptr);
  EXPECT_EQ(TBWidget::focused_widget, nullptr);
  EXPECT_EQ(TBWidget::captured_widget, nullptr);
  // A replacement under the same id is found right away.
  auto* replacement = new TBWidget();
  replacement->SetID(TBID("MainFrame"));
  root.AddChild(replacement);
  EXPECT_EQ(root.GetWidgetByID(TBID("MainFrame")), replacement);
}

TEST(TBWidgetGeometry, SetRectResizesSynchronouslyAndByGravity) {
  std::vector<std::string> log;
  Probe parent(&log, "parent");
  parent.SetRect(TBRect(0, 0, 100, 100));
  auto* fill = new Probe(&log, "fill");
  auto* right = new TBWidget();
  auto* bottom_stretch = new TBWidget();
  fill->SetGravity(WIDGET_GRAVITY_ALL);
  right->SetGravity(WIDGET_GRAVITY_RIGHT | WIDGET_GRAVITY_TOP);
  bottom_stretch->SetGravity(StringToGravity("bottom left right"));
  parent.AddChild(fill);
  parent.AddChild(right);
  parent.AddChild(bottom_stretch);
  fill->SetRect(TBRect(10, 10, 80, 80));
  right->SetRect(TBRect(80, 0, 20, 20));
  bottom_stretch->SetRect(TBRect(0, 90, 100, 10));
  log.clear();

  parent.SetRect(TBRect(0, 0, 150, 120));
  EXPECT_EQ(fill->GetRect(), TBRect(10, 10, 130, 100));
  EXPECT_EQ(right->GetRect(), TBRect(130, 0, 20, 20));
  EXPECT_EQ(bottom_stretch->GetRect(), TBRect(0, 110, 150, 10));
  EXPECT_EQ((std::vector<std::string>{"parent:resized from 100x100", "fill:resized from 80x80"}), log);

  // Moving without resizing calls no OnResized.
  log.clear();
  parent.SetRect(TBRect(5, 5, 150, 120));
  EXPECT_TRUE(log.empty());

  SquareWidget square;
  square.SetRect(TBRect(0, 0, 30, 50));
  EXPECT_EQ(square.GetRect(), TBRect(0, 0, 30, 30));
}

TEST(TBWidgetGeometry, PreferredSizeAndInflatePlacement) {
  tbtest::ToolkitEnvironment env;
  TBSkinElement* padded = g_tb_skin->AddElement("Padded");
  padded->padding_left = 4;
  padded->padding_right = 6;
  padded->padding_top = 1;
  padded->padding_bottom = 2;

  TBWidget parent;
  parent.SetSkinBg(TBID("Padded"));
  parent.SetRect(TBRect(0, 0, 200, 100));
  EXPECT_EQ(parent.GetPaddingRect(), TBRect(4, 1, 190, 97));

  auto* child = new TBWidget();
  child->SetLayoutParams(LayoutParams(40, 30));
  EXPECT_EQ(child->GetPreferredSize().pref_w, 40);
  parent.AddChild(child);
  PreferredSize ps = parent.GetPreferredSize();
  EXPECT_EQ(ps.pref_w, 40 + 10);
  EXPECT_EQ(ps.pref_h, 30 + 3);

  struct Case {
    const char* gravity;
    TBRect expected;
  };
  const Case cases[] = {
      {"top right", TBRect(4 + 190 - 40, 1, 40, 30)},
      {"left top", TBRect(4, 1, 40, 30)},
      {"bottom left right", TBRect(4, 1 + 97 - 30, 190, 30)},
      {"all", TBRect(4, 1, 190, 97)},
      {"none", TBRect(4 + (190 - 40) / 2, 1 + (97 - 30) / 2, 40, 30)},
  };
  for (const auto& c : cases) {
    child->SetGravity(StringToGravity(c.gravity));
    parent.OnInflateChild(child);
    EXPECT_EQ(child->GetRect(), c.expected) << c.gravity;
  }

  // Layout params changed later are picked up; the cache is dropped up the tree.
  LayoutParams lp = *child->GetLayoutParams();
  lp.SetWidth(77);
  child->SetLayoutParams(lp);
  EXPECT_EQ(parent.GetPreferredSize().pref_w, 77 + 10);
  // A gone child takes no space.
  child->SetVisibility(WIDGET_VISIBILITY_GONE);
  EXPECT_EQ(parent.GetPreferredSize().pref_w, 10);
  child->SetVisibility(WIDGET_VISIBILITY_INVISIBLE);
  EXPECT_EQ(parent.GetPreferredSize().pref_w, 77 + 10);
}

TEST(TBWidgetGeometry, CoordinateConversion) {
  TBWidget root;
  auto* a = new TBWidget();
  auto* b = new TBWidget();
  root.SetRect(TBRect(0, 0, 500, 500));
  root.AddChild(a);
  a->AddChild(b);
  a->SetRect(TBRect(10, 20, 300, 300));
  b->SetRect(TBRect(5, 7, 50, 50));
  int x = 1, y = 2;
  b->ConvertToRoot(x, y);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 29);
  b->ConvertFromRoot(x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

TEST(TBWidgetState, VisibilityStateOpacityAndInvalidation) {
  Probe root;
  auto* parent = new Probe();
  auto* child = new Probe();
  root.AddChild(parent);
  parent->AddChild(child);

  const int child_before = child->invalidations;
  const int parent_before = parent->invalidations;
  const int root_before = root.invalidations;
  child->Invalidate();
  EXPECT_EQ(child->invalidations, child_before + 1);
  EXPECT_EQ(parent->invalidations, parent_before + 1);
  EXPECT_EQ(root.invalidations, root_before + 1);

  parent->SetVisibility(WIDGET_VISIBILITY_INVISIBLE);
  EXPECT_FALSE(child->GetVisibilityCombined());
  parent->SetVisibility(WIDGET_VISIBILITY_VISIBLE);
  EXPECT_TRUE(child->GetVisibilityCombined());

  parent->SetState(WIDGET_STATE_DISABLED, true);
  EXPECT_TRUE(child->GetDisabled());
  EXPECT_FALSE(child->GetState(WIDGET_STATE_DISABLED));
  child->SetState(WIDGET_STATE_SELECTED, true);
  EXPECT_EQ(child->GetStateRaw(), uint32_t(WIDGET_STATE_SELECTED));
  EXPECT_EQ(StringToState("disabled selected"), uint32_t(WIDGET_STATE_DISABLED | WIDGET_STATE_SELECTED));

  child->SetOpacity(1.5f);
  EXPECT_FLOAT_EQ(child->GetOpacity(), 1.0f);
  child->SetOpacity(-1);
  EXPECT_FLOAT_EQ(child->GetOpacity(), 0.0f);
}

TEST(TBWidgetFocus, RulesAndNotifications) {
  struct FocusLog : TBWidgetListener {
    void OnWidgetFocusChanged(TBWidget* w, bool focused) override { events.emplace_back(w, focused); }
    std::vector<std::pair<TBWidget*, bool>> events;
  } listener;
  TBWidgetListener::AddGlobalListener(&listener);

  TBWidget root;
  auto* plain = new TBWidget();
  auto* first = new TBWidget();
  auto* second = new TBWidget();
  root.AddChild(plain);
  plain->AddChild(first);
  root.AddChild(second);
  first->SetIsFocusable(true);
  second->SetIsFocusable(true);

  EXPECT_FALSE(plain->SetFocus());  // not focusable
  EXPECT_TRUE(root.SetFocusRecursive());
  EXPECT_EQ(TBWidget::focused_widget, first);
  EXPECT_TRUE(first->GetState(WIDGET_STATE_FOCUSED));
  EXPECT_TRUE(second->SetFocus());
  EXPECT_FALSE(first->GetState(WIDGET_STATE_FOCUSED));
  EXPECT_EQ(listener.events, (std::vector<std::pair<TBWidget*, bool>>{{first, true}, {first, false}, {second, true}}));

  // Disabling or hiding drops focus; disabled and invisible widgets refuse it.
  second->SetState(WIDGET_STATE_DISABLED, true);
  EXPECT_EQ(TBWidget::focused_widget, nullptr);
  EXPECT_FALSE(second->SetFocus());
  first->SetFocus();
  plain->SetVisibility(WIDGET_VISIBILITY_GONE);
  EXPECT_EQ(TBWidget::focused_widget, nullptr);
  EXPECT_FALSE(first->SetFocus());
  TBWidgetListener::RemoveGlobalListener(&listener);
}
