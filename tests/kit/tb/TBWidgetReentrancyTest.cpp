// Callbacks that delete the widget they are told about, in the middle of the
// tree operation that calls them.
#include <gtest/gtest.h>

#include <functional>

#include "tb_widget.h"

using namespace tb;

namespace {

// Runs `on_callback` from whichever hook a case arms.
class SelfDeleting : public TBWidget {
 public:
  void OnHoverChanged(bool hovered) override {
    if (!hovered && delete_on_unhover) delete this;
  }
  void OnCaptureChanged(bool captured) override {
    if (!captured && delete_on_release) delete this;
  }
  void OnFocusChanged(bool focused) override {
    if (!focused && delete_on_blur) delete this;
  }
  void OnRemove() override {
    if (delete_on_remove) delete this;
  }
  bool delete_on_unhover = false;
  bool delete_on_release = false;
  bool delete_on_blur = false;
  bool delete_on_remove = false;
};

// Deletes the child it is told about from the chosen notice.
struct DeletingListener : TBWidgetListener {
  DeletingListener() { AddGlobalListener(this); }
  ~DeletingListener() override { RemoveGlobalListener(this); }
  void OnWidgetRemove(TBWidget*, TBWidget* child) override {
    if (child == victim) {
      victim = nullptr;
      delete child;
    }
  }
  TBWidget* victim = nullptr;
};

// root (200x100) > left (0,0 100x100), right (100,0 100x100)
struct Row {
  Row() {
    root.SetRect(TBRect(0, 0, 200, 100));
    root.AddChild(left);
    root.AddChild(right);
    left->SetRect(TBRect(0, 0, 100, 100));
    right->SetRect(TBRect(100, 0, 100, 100));
  }
  ~Row() {
    TBWidget::ReleaseCapture();
    TBWidget::focused_widget = nullptr;
    TBWidget::hovered_widget = nullptr;
  }
  TBWidget root;
  SelfDeleting* left = new SelfDeleting();
  SelfDeleting* right = new SelfDeleting();
};

}  // namespace

TEST(TBWidgetReentrancy, HoverCaptureAndFocusLosersMayDeleteThemselves) {
  struct Case {
    const char* name;
    std::function<void(Row&)> arm_and_act;
  };
  const Case cases[] = {
      {"hover moves away",
       [](Row& r) {
         r.root.InvokePointerMove(50, 50, TB_MODIFIER_NONE, false);
         r.left->delete_on_unhover = true;
         r.root.InvokePointerMove(150, 50, TB_MODIFIER_NONE, false);
         EXPECT_EQ(TBWidget::hovered_widget, r.right);
       }},
      {"capture released by pointer up",
       [](Row& r) {
         r.left->delete_on_release = true;
         r.root.InvokePointerDown(50, 50, 1, TB_MODIFIER_NONE, false);
         r.root.InvokePointerUp(50, 50, 1, TB_MODIFIER_NONE, false);
         EXPECT_EQ(TBWidget::captured_widget, nullptr);
       }},
      {"capture taken by another widget",
       [](Row& r) {
         r.left->SetCapture();
         r.left->delete_on_release = true;
         r.right->SetCapture();
         EXPECT_EQ(TBWidget::captured_widget, r.right);
       }},
      {"focus taken by another widget",
       [](Row& r) {
         r.left->SetIsFocusable(true);
         r.right->SetIsFocusable(true);
         r.left->SetFocus();
         r.left->delete_on_blur = true;
         EXPECT_TRUE(r.right->SetFocus());
       }},
      {"focus lost by hiding",
       [](Row& r) {
         r.left->SetIsFocusable(true);
         r.left->SetFocus();
         r.left->delete_on_blur = true;
         r.left->SetVisibility(WIDGET_VISIBILITY_GONE);
         EXPECT_EQ(TBWidget::focused_widget, nullptr);
       }},
      {"focus lost by disabling",
       [](Row& r) {
         r.left->SetIsFocusable(true);
         r.left->SetFocus();
         r.left->delete_on_blur = true;
         r.left->SetState(WIDGET_STATE_DISABLED, true);
       }},
      {"removal notice to the child",
       [](Row& r) {
         r.left->delete_on_remove = true;
         r.root.RemoveChild(r.left);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Row row;
    c.arm_and_act(row);
    EXPECT_EQ(row.root.GetChildCount(), 1);
    EXPECT_EQ(row.root.GetFirstChild(), row.right);
  }
}

TEST(TBWidgetReentrancy, DeleteAllChildrenSurvivesAListenerDeletingOne) {
  DeletingListener listener;
  TBWidget root;
  auto* first = new TBWidget();
  auto* second = new TBWidget();
  root.AddChild(first);
  root.AddChild(second);
  TBWidgetSafePointer safe_second(second);
  listener.victim = second;
  root.DeleteAllChildren();  // second is deleted by the listener, never twice
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_EQ(safe_second.Get(), nullptr);
}
