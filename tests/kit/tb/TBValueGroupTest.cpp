#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tb_value_group.h"
#include "tb_widget.h"

using namespace tb;

namespace {

std::vector<std::string>* g_order = nullptr;

// A widget whose pushes are logged; it raises CHANGED like a slider would.
class Bound : public TBWidget {
 public:
  explicit Bound(std::string name) : name(std::move(name)) {}
  void SetValue(int v) override {
    TBWidget::SetValue(v);
    Log("int " + std::to_string(v));
  }
  void SetValueDouble(double v) override {
    TBWidget::SetValueDouble(v);
    Log("double " + std::to_string(v));
    TBWidgetEvent ev(EVENT_TYPE_CHANGED);  // echoes back through the connection
    InvokeEvent(ev);
  }
  void SetValue(const TBValue& v) override {
    TBWidget::SetValue(v);
    Log("object");
  }
  bool SetText(const char* text) override {
    text_ = text;
    Log(std::string("text ") + text);
    return true;
  }
  TBStr GetText() const override { return TBStr(text_); }
  void Log(const std::string& what) {
    if (g_order) g_order->push_back(name + ":" + what);
  }
  std::string name, text_;
};

struct GroupListener : TBValueGroupListener {
  void OnValueChanged(const TBValueGroup*, const TBWidgetValue* value) override {
    g_order->push_back("listener:" + std::to_string(uint32_t(value->GetName()) == uint32_t(TBID("CTimeFrac"))));
  }
};

// Program statics publish values during static initialisation, in any order
// relative to the toolkit's own statics.
TBWidgetValue* const g_early_value = g_value_group.CreateValueIfNeeded(TBID("EarlyStatic"), TBValue::TYPE_INT);

}  // namespace

TEST(TBValueGroup, GlobalGroupServesStaticInitialisation) {
  ASSERT_NE(g_early_value, nullptr);
  EXPECT_EQ(g_value_group.GetValue(TBID("EarlyStatic")), g_early_value);
  EXPECT_EQ(g_value_group.CreateValueIfNeeded(TBID("EarlyStatic"), TBValue::TYPE_FLOAT), g_early_value);
  EXPECT_EQ(g_early_value->GetValue().GetType(), TBValue::TYPE_INT);
}

TEST(TBValueGroup, CreateKeepsExistingTypeAndContent) {
  TBValueGroup group;
  TBWidgetValue* a = group.CreateValueIfNeeded(TBID("CStrong12"), TBValue::TYPE_INT);
  a->SetInt(3);
  TBWidgetValue* again = group.CreateValueIfNeeded(TBID("CStrong12"), TBValue::TYPE_FLOAT);
  EXPECT_EQ(a, again);
  EXPECT_EQ(again->GetValue().GetType(), TBValue::TYPE_INT);
  EXPECT_EQ(again->GetInt(), 3);
  EXPECT_EQ(group.GetValue(TBID("missing")), nullptr);
  // A number value keeps its type whatever setter is used.
  a->SetDouble(4.9);
  EXPECT_EQ(a->GetValue().GetType(), TBValue::TYPE_INT);
  EXPECT_EQ(a->GetInt(), 4);
}

TEST(TBValueGroup, ListenersFirstThenWidgetsExceptSource) {
  std::vector<std::string> order;
  g_order = &order;
  {
    TBWidget root;
    auto* slider = new Bound("slider");
    auto* field = new Bound("field");
    root.AddChild(slider);
    root.AddChild(field);
    GroupListener listener;
    g_value_group.AddListener(&listener);
    TBWidgetValue* frac = g_value_group.CreateValueIfNeeded(TBID("CTimeFrac"), TBValue::TYPE_FLOAT);
    frac->SetDouble(0);
    slider->Connect(frac);
    field->Connect(frac);
    order.clear();

    frac->SetDouble(2500);
    EXPECT_EQ(order, (std::vector<std::string>{"listener:1", "slider:double 2500.000000", "field:double 2500.000000"}));

    // An equal number notifies nobody.
    order.clear();
    frac->SetDouble(2500);
    EXPECT_TRUE(order.empty());

    // A user change on the slider reaches listeners and the other widget only.
    order.clear();
    slider->TBWidget::SetValueDouble(7000);
    TBWidgetEvent changed(EVENT_TYPE_CHANGED);
    slider->InvokeEvent(changed);
    EXPECT_DOUBLE_EQ(frac->GetDouble(), 7000);
    EXPECT_EQ(order, (std::vector<std::string>{"listener:1", "field:double 7000.000000"}));

    // A deleted widget is disconnected.
    field->Die();
    order.clear();
    frac->SetDouble(1);
    EXPECT_EQ(order, (std::vector<std::string>{"listener:1", "slider:double 1.000000"}));
    g_value_group.RemoveListener(&listener);
    slider->Connect(nullptr);
  }
  g_order = nullptr;
}

TEST(TBValueGroup, ObjectValuesAlwaysPropagateAndStringsUseText) {
  std::vector<std::string> order;
  g_order = &order;
  TBValueGroup group;
  TBWidgetValue* view = group.CreateValueIfNeeded(TBID("CView"), TBValue::TYPE_OBJECT);
  Bound a("a"), b("b");
  a.Connect(view);
  b.Connect(view);
  order.clear();
  a.GetTBValue().SetObject(&a, TBValue::SET_AS_STATIC);
  view->SetFromWidget(&a);
  view->SetFromWidget(&a);  // the same object again: still pushed
  EXPECT_EQ(order, (std::vector<std::string>{"b:object", "b:object"}));
  EXPECT_EQ(b.GetTBValue().GetObject(), &a);
  a.GetTBValue().SetNull();
  view->SetFromWidget(&a);
  EXPECT_EQ(b.GetTBValue().GetObject(), nullptr);

  TBWidgetValue* name = group.CreateValueIfNeeded(TBID("CName"), TBValue::TYPE_STRING);
  a.Connect(name);
  order.clear();
  name->SetText("hello");
  name->SetText("hello");
  EXPECT_EQ(order, (std::vector<std::string>{"a:text hello"}));
  a.Connect(nullptr);
  b.Connect(nullptr);
  g_order = nullptr;
}

TEST(TBValueGroup, ValueDeletedBeforeWidget) {
  TBWidget widget;
  {
    TBValueGroup group;
    widget.Connect(group.CreateValueIfNeeded(TBID("x"), TBValue::TYPE_INT));
    EXPECT_NE(widget.GetConnection(), nullptr);
  }
  EXPECT_EQ(widget.GetConnection(), nullptr);
}
