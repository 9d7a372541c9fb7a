#include <gtest/gtest.h>

#include <cmath>

#include "app/AppTestSupport.h"
#include "app/windows/PhaseColorWindow.h"
#include "render/PhaseColor.h"
#include "tb/tb_menu_window.h"

namespace {

// Records the CHANGED reports of a colour window and the colour at each.
class Receiver : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    if (ev.type != tb::EVENT_TYPE_CHANGED || !ev.target || !ev.target->IsOfType<PhaseColorWindow>()) return false;
    reports.push_back(uint32_t(ev.ref_id));
    colors.push_back(static_cast<PhaseColorWindow*>(ev.target)->GetColor());
    return true;
  }
  std::vector<uint32_t> reports;
  std::vector<tb::TBColor> colors;
};

const uint32_t kColorChanged = tb::TBGetHash("color-changed");
const uint32_t kFinal = tb::TBGetHash("color-changed-final");

tb::TBColor WheelColor(double phase) {
  const uint32_t packed = getPhaseColor(phase, 1.0);
  return tb::TBColor(int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF), 255);
}

class PhaseColorWindowTest : public apptest::AppTest {
 protected:
  PhaseColorWindowTest() {
    Attach(800, 600);
    Root()->AddChild(receiver);
    receiver->SetRect(tb::TBRect(0, 0, 800, 600));
  }
  tb::TBWidget* Root() { return app.GetRoot(); }
  PhaseColorWindow* Legend() { return new PhaseColorWindow(receiver, false, PhaseColorWindow::PHASE_WHEEL); }
  PhaseColorWindow* Picker() { return new PhaseColorWindow(receiver, true, PhaseColorWindow::HUE_LIGHTNESS); }
  // A point of the window (window coordinates) in root coordinates.
  static tb::TBPoint InRoot(const PhaseColorWindow* window, int x, int y) {
    window->ConvertToRoot(x, y);
    return {x, y};
  }
  static tb::TBPoint CellCentre(const PhaseColorWindow* window, size_t index) {
    const tb::TBRect r = window->GetCells().at(index).first;
    return InRoot(window, r.x + r.w / 2, r.y + r.h / 2);
  }
  void Click(tb::TBPoint p) {
    Root()->InvokePointerMove(p.x, p.y, tb::TB_MODIFIER_NONE, false);
    Root()->InvokePointerDown(p.x, p.y, 1, tb::TB_MODIFIER_NONE, false);
    Root()->InvokePointerUp(p.x, p.y, 1, tb::TB_MODIFIER_NONE, false);
  }
  Receiver* receiver = new Receiver;
};

}  // namespace

TEST_F(PhaseColorWindowTest, LegendAndPickerHaveTheirOwnIdentifiersAndPlaces) {
  PhaseColorWindow* legend = Legend();
  PhaseColorWindow* picker = Picker();
  EXPECT_EQ(uint32_t(legend->GetID()), tb::TBGetHash("PhaseColorWindow"));
  EXPECT_EQ(uint32_t(picker->GetID()), tb::TBGetHash("PhaseColorWindow") + 6);
  EXPECT_EQ(legend->GetParent(), receiver);
  EXPECT_EQ(picker->GetParent(), Root());
  EXPECT_TRUE(picker->IsModal());
  EXPECT_EQ(picker->GetColor(), tb::TBColor(0, 0, 0, 255));
}

TEST_F(PhaseColorWindowTest, PickerColoursRunFromBlackThroughTheHueToWhite) {
  for (float x : {0.f, 0.25f, 0.5f, 0.8f}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(PhaseColorWindow::XYColor(x, 0), tb::TBColor(0, 0, 0, 255));
    EXPECT_EQ(PhaseColorWindow::XYColor(x, 0.5f), WheelColor(2 * M_PI * x));
    EXPECT_EQ(PhaseColorWindow::XYColor(x, 0.995f), tb::TBColor(255, 255, 255, 255));
  }
  EXPECT_EQ(PhaseColorWindow::XYColor(0.25f, 0.5f), WheelColor(M_PI / 2));
  // Continuous where the bands meet.
  EXPECT_EQ(PhaseColorWindow::XYColor(0.3f, 0.495f), PhaseColorWindow::XYColor(0.3f, 0.5f));
}

TEST_F(PhaseColorWindowTest, ResizingKeepsTheContentSquare) {
  PhaseColorWindow* legend = Legend();
  const int title = legend->GetTitleHeight();
  legend->SetRect(tb::TBRect(100, 100, 300, 200));
  EXPECT_EQ(legend->GetRect().w, 200);
  EXPECT_EQ(legend->GetRect().h, 200 + title);

  legend->SetRect(tb::TBRect(100, 100, 400, 500));
  const tb::TBRect p = legend->GetPaddingRect();
  const int n = std::min(p.w, 200);
  // The ring keeps only cells between 0.7 and 1 of the half width.
  EXPECT_LT(legend->GetCells().size(), size_t(n * n));
  EXPECT_GT(legend->GetCells().size(), size_t(n * n / 4));
  const tb::TBRect last = legend->GetCells().back().first;
  EXPECT_LE(last.x + last.w, p.x + p.w);

  PhaseColorWindow* picker = Picker();
  EXPECT_EQ(picker->GetCells().size(), 400u);
  EXPECT_EQ(picker->GetCells()[10].second, PhaseColorWindow::XYColor(0, 0.5f));  // column 0, row 10
}

TEST_F(PhaseColorWindowTest, AClickOnACellReportsTheFinalColourAndDragsReportChanges) {
  PhaseColorWindow* picker = Picker();
  const tb::TBPoint a = CellCentre(picker, 5), b = CellCentre(picker, 25), c = CellCentre(picker, 45);
  Root()->InvokePointerMove(a.x, a.y, tb::TB_MODIFIER_NONE, false);
  Root()->InvokePointerDown(a.x, a.y, 1, tb::TB_MODIFIER_NONE, false);
  Root()->InvokePointerMove(b.x, b.y, tb::TB_MODIFIER_NONE, false);
  Root()->InvokePointerMove(c.x, c.y, tb::TB_MODIFIER_NONE, false);
  Root()->InvokePointerUp(c.x, c.y, 1, tb::TB_MODIFIER_NONE, false);
  // The release lands on the window it was pressed on, so it is a click.
  ASSERT_EQ(receiver->reports, (std::vector<uint32_t>{kColorChanged, kColorChanged, kFinal}));
  EXPECT_EQ(receiver->colors[0], picker->GetCells()[25].second);
  EXPECT_EQ(receiver->colors[2], picker->GetCells()[45].second);
  EXPECT_EQ(picker->GetColor(), picker->GetCells()[45].second);
  EXPECT_FALSE(picker->GetIsDying());  // the receiver decides
}

TEST_F(PhaseColorWindowTest, ClicksOutsideEveryCellOrOnTheTitleReportNothing) {
  PhaseColorWindow* legend = Legend();
  const tb::TBRect p = legend->GetPaddingRect();
  Click(InRoot(legend, p.x + p.w / 2, p.y + p.h / 2));  // the hole of the ring
  Click(InRoot(legend, legend->GetRect().w / 2, 3));    // the title bar
  EXPECT_TRUE(receiver->reports.empty());
  Click(InRoot(legend, p.x + p.w / 2, p.y + p.w / 20));  // the top of the ring
  EXPECT_EQ(receiver->reports, std::vector<uint32_t>{kFinal});
}

TEST_F(PhaseColorWindowTest, TheMenuChoosesTheLabelsDrawnAroundTheRing) {
  PhaseColorWindow* legend = Legend();
  legend->SetRect(tb::TBRect(100, 100, 240, 240));
  EXPECT_EQ(legend->GetLabels()[1], "y");

  tb::TBWidgetEvent context(tb::EVENT_TYPE_CONTEXT_MENU);
  legend->InvokeEvent(context);
  auto* menu = Root()->GetWidgetByIDAndType<tb::TBMenuWindow>(tb::TBIDC("scheme_menu"));
  ASSERT_NE(menu, nullptr);
  tb::TBWidgetEvent choose(tb::EVENT_TYPE_CLICK);
  choose.ref_id = tb::TBIDC("factor_phi");
  menu->InvokeEvent(choose);
  EXPECT_EQ(legend->GetCurrentLabelSet(), 5);

  env.RunFrame(*Root(), 800, 600);
  const tb::TBRect p = legend->GetPaddingRect();
  int cx = p.x + p.w / 2, cy = p.y + p.w / 2;
  legend->ConvertToRoot(cx, cy);
  auto drawn = [&](const char* text) {
    for (const auto& t : env.texts)
      if (t.text == text) return t;
    ADD_FAILURE() << text << " not drawn";
    return tbtest::TextCall{};
  };
  EXPECT_GT(drawn("1").x, cx);
  EXPECT_LT(drawn("i").y, cy - p.w / 8);
  EXPECT_LT(drawn("-1").x, cx - p.w / 8);
  EXPECT_GT(drawn("-i").y, cy);
  EXPECT_EQ(drawn("1").font_id, uint32_t(tb::TBIDC("Roboto")));
}

TEST_F(PhaseColorWindowTest, AMenuChoiceOfNoItemKeepsTheLabels) {
  PhaseColorWindow* picker = Picker();
  auto* menu = new tb::TBMenuWindow(picker, tb::TBIDC("scheme_menu"));
  tb::TBWidgetEvent choose(tb::EVENT_TYPE_CLICK);
  choose.ref_id = tb::TBIDC("pulse_deg");
  choose.target = menu;
  EXPECT_TRUE(picker->OnEvent(choose));
  EXPECT_EQ(picker->GetCurrentLabelSet(), 0);
  menu->Die();
}
