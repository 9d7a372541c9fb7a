#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/views/ColorWidget.h"
#include "app/windows/PhaseColorWindow.h"

namespace {

// The swatch's parent: records what the swatch reports.
class Parent : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    if (ev.type == tb::EVENT_TYPE_CHANGED && ev.target && ev.target->IsOfType<ColorWidget>())
      reports.push_back(uint32_t(ev.ref_id));
    return false;
  }
  std::vector<uint32_t> reports;
};

class ColorWidgetTest : public apptest::AppTest {
 protected:
  ColorWidgetTest() {
    Attach(800, 600);
    app.GetRoot()->AddChild(parent);
    parent->SetRect(tb::TBRect(0, 0, 800, 600));
    parent->AddChild(swatch);
    swatch->SetRect(tb::TBRect(20, 30, 40, 20));
  }
  PhaseColorWindow* OpenPicker() {
    tbtest::ClickWidget(*swatch);
    return app.GetRoot()->GetWidgetByIDAndType<PhaseColorWindow>(tb::TBID(tb::TBGetHash("PhaseColorWindow") + 6));
  }
  tb::TBPoint CellInRoot(PhaseColorWindow* picker, size_t index) {
    const tb::TBRect r = picker->GetCells().at(index).first;
    int x = r.x + r.w / 2, y = r.y + r.h / 2;
    picker->ConvertToRoot(x, y);
    return {x, y};
  }
  Parent* parent = new Parent;
  ColorWidget* swatch = new ColorWidget(tb::TBColor(10, 200, 30, 0));
};

const uint32_t kChanged = tb::TBGetHash("color-changed");

}  // namespace

TEST_F(ColorWidgetTest, PaintsOpaqueButKeepsItsAlpha) {
  EXPECT_EQ(swatch->GetColor(), tb::TBColor(10, 200, 30, 0));
  env.RunFrame(*app.GetRoot(), 800, 600);
  bool painted = false;
  for (const auto& call : env.renderer.calls)
    painted |= call.what == "fill" && call.color == tb::TBColor(10, 200, 30, 255) &&
               tb::TBRect(20, 30, 40, 20).Contains(call.rect.x, call.rect.y);
  EXPECT_TRUE(painted);
  ASSERT_NE(swatch->GetLayoutParams(), nullptr);
  EXPECT_EQ(swatch->GetLayoutParams()->min_w, 5);
  EXPECT_EQ(swatch->GetSkinBg(), tb::TBIDC("TBCheckBox"));
}

TEST_F(ColorWidgetTest, AClickOpensTheModalPickerWithTheSwatchColour) {
  PhaseColorWindow* picker = OpenPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->IsModal());
  EXPECT_EQ(picker->GetTarget(), swatch);
  EXPECT_EQ(picker->GetScheme(), PhaseColorWindow::HUE_LIGHTNESS);
  EXPECT_EQ(picker->GetColor(), swatch->GetColor());
}

TEST_F(ColorWidgetTest, DragsAndTheFinalClickReachTheParentsAndTheFinalClickCloses) {
  tb::TBWidgetSafePointer picker(OpenPicker());
  auto* window = static_cast<PhaseColorWindow*>(picker.Get());
  ASSERT_NE(window, nullptr);
  const tb::TBPoint a = CellInRoot(window, 3), b = CellInRoot(window, 73);
  tb::TBWidget* root = app.GetRoot();
  root->InvokePointerMove(a.x, a.y, tb::TB_MODIFIER_NONE, false);
  root->InvokePointerDown(a.x, a.y, 1, tb::TB_MODIFIER_NONE, false);
  root->InvokePointerMove(b.x, b.y, tb::TB_MODIFIER_NONE, false);
  EXPECT_EQ(swatch->GetColor(), window->GetCells()[73].second);
  EXPECT_FALSE(window->GetIsDying());
  const tb::TBColor final_color = window->GetCells()[73].second;
  root->InvokePointerUp(b.x, b.y, 1, tb::TB_MODIFIER_NONE, false);
  EXPECT_EQ(parent->reports, (std::vector<uint32_t>{kChanged, kChanged}));
  EXPECT_EQ(swatch->GetColor(), final_color);
  EXPECT_TRUE(!picker.Get() || picker.Get()->GetIsDying());
}

TEST_F(ColorWidgetTest, ClosingThePickerWithEscKeepsTheLastReportedColour) {
  tb::TBWidgetSafePointer picker(OpenPicker());
  auto* window = static_cast<PhaseColorWindow*>(picker.Get());
  ASSERT_NE(window, nullptr);
  const tb::TBPoint a = CellInRoot(window, 210);
  app.GetRoot()->InvokePointerMove(a.x, a.y, tb::TB_MODIFIER_NONE, false);
  app.GetRoot()->InvokePointerDown(a.x, a.y, 1, tb::TB_MODIFIER_NONE, false);
  app.GetRoot()->InvokePointerMove(a.x + 1, a.y, tb::TB_MODIFIER_NONE, false);
  tbtest::PressKey(*app.GetRoot(), 0, tb::TB_KEY_ESC);
  EXPECT_TRUE(!picker.Get() || picker.Get()->GetIsDying());
  EXPECT_EQ(swatch->GetColor(), window ? PhaseColorWindow::XYColor(0.5f, 0.5f) : tb::TBColor());
  EXPECT_EQ(parent->reports, std::vector<uint32_t>{kChanged});
}

TEST_F(ColorWidgetTest, ChangesFromOtherWidgetsAreNotTheSwatchsBusiness) {
  auto* other = new tb::TBWidget;
  swatch->AddChild(other);
  tb::TBWidgetEvent changed(tb::EVENT_TYPE_CHANGED);
  other->InvokeEvent(changed);
  EXPECT_TRUE(parent->reports.empty());
  EXPECT_EQ(swatch->GetColor(), tb::TBColor(10, 200, 30, 0));
}
