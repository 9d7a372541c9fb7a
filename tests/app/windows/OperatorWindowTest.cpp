// Operator windows over the recording toolkit: the operator their identifier
// chooses, their titles and the shapes they keep for each draw mode.
#include <gtest/gtest.h>

#include "app/views/ListOpWidget.h"
#include "app/views/OperatorWidgetTestSupport.h"
#include "app/windows/OperatorWindow.h"
#include "foundation/Preferences.h"

using opview_test::ViewTest;

namespace {

class OperatorWindowTest : public ViewTest {
 protected:
  OperatorWindow* Open(const char* id) {
    auto* window = new OperatorWindow(holder, tb::TBID(id));
    EXPECT_NE(window->GetOpWidget(), nullptr);
    return window;
  }
  static void MenuClick(OperatorWidget* view, const tb::TBID& choice) {
    tb::TBWidget menu;
    menu.SetID(tb::TBID("mode_menu"));
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    click.target = &menu;
    click.ref_id = choice;
    // As a menu click travels: the view leaves it to its window.
    if (!view->OnEvent(click)) view->GetParent()->OnEvent(click);
  }
};

}  // namespace

TEST_F(OperatorWindowTest, TheIdentifierChoosesOperatorAndTitle) {
  UseSystem(2, "I1x", nlohmann::json::array({nlohmann::json::array({CH_RFnx(1), 2000, 1000})}));
  g_sim.setTick(500);
  struct Case {
    const char* id;
    int op;
    const char* title;
  };
  const Case cases[] = {{"Density Op.", 0, "Density Op."},
                        {"Hamiltonian/2π", 1, "Hamiltonian/2π"},
                        {"Propagator", 2, "Propagator"},
                        {"Eff. Hamiltonian/2π", 3, "Eff. Hamiltonian/2π"},
                        {"List Basis Elems", 0, "Density Op. | Cartesian {x,y,z,e}"}};
  for (const Case& c : cases) {
    OperatorWindow* window = Open(c.id);
    EXPECT_EQ(window->GetOpWidget()->GetWhichOp(), c.op) << c.id;
    EXPECT_STREQ(window->GetText().CStr(), c.title);
    window->Die();
  }
  OperatorWindow* propagator = Open("Propagator");
  EXPECT_TRUE(propagator->GetOpWidget()->GetOperator().isApprox(g_sim.getCurU(0)));
}

TEST_F(OperatorWindowTest, MatrixModesKeepTheWindowSquareAndDropletsKeepAnyShape) {
  UseSystem(1, "I1x");
  OperatorWindow* window = Open("Density Op.");
  window->SetRect(tb::TBRect(10, 10, 300, 200));
  EXPECT_EQ(window->GetRect().w, 200);
  EXPECT_EQ(window->GetRect().h, 200 + window->GetTitleHeight());
  MenuClick(window->GetOpWidget(), tb::TBID("DROPS"));
  EXPECT_EQ(window->GetOpWidget()->GetDrawMode(), OperatorWidget::DROPS);
  window->SetRect(tb::TBRect(10, 10, 300, 200));
  EXPECT_EQ(window->GetRect(), tb::TBRect(10, 10, 300, 200));
}

TEST_F(OperatorWindowTest, ABasisChoiceListsTheOperatorAndNamesTheBasisInTheTitle) {
  UseSystem(2, "I1x");
  OperatorWindow* window = Open("Density Op.");
  OperatorWidget* view = window->GetOpWidget();
  MenuClick(view, ListOpWidget::OpBasisID(ListOpWidget::basis_type(2)));
  EXPECT_EQ(view->GetDrawMode(), OperatorWidget::LIST);
  auto* list = view->GetWidgetByIDAndType<ListOpWidget>(tb::TBID("list_widget"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetBasisType(), ListOpWidget::basis_type(2));
  const std::string expected = std::string("Density Op. | ") + ListOpWidget::OpBasisName(ListOpWidget::basis_type(2));
  EXPECT_EQ(std::string(window->GetText().CStr()), expected);
  // As wide as the list, or wider where its title needs more.
  EXPECT_GE(window->GetRect().w, window->GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED).w);
  MenuClick(view, tb::TBID("Matrix Monochrome"));
  EXPECT_EQ(view->GetWidgetByID(tb::TBID("list_widget")), nullptr);
  EXPECT_STREQ(window->GetText().CStr(), "Density Op.");
}

// Switching to the list and showing new operators fits only the width: the
// window keeps its place and height, and a list taller than it scrolls.
TEST_F(OperatorWindowTest, TheListKeepsTheWindowsPositionAndHeight) {
  UseSystem(3, "I1x + I2y + I3z + 2I1zI2z + 2I2xI3x + 4I1xI2yI3z + I1y");
  OperatorWindow* window = Open("Density Op.");
  window->SetRect(tb::TBRect(40, 30, 150, 150 + window->GetTitleHeight()));
  const tb::TBRect before = window->GetRect();
  MenuClick(window->GetOpWidget(), ListOpWidget::OpBasisID(ListOpWidget::CARTESIAN));
  ASSERT_EQ(window->GetOpWidget()->GetDrawMode(), OperatorWidget::LIST);
  const auto check = [&](const char* when) {
    const tb::TBRect after = window->GetRect();
    EXPECT_EQ(after.x, before.x) << when;
    EXPECT_EQ(after.y, before.y) << when;
    EXPECT_EQ(after.h, before.h) << when;
    EXPECT_GE(after.w, window->GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED).w) << when;
  };
  check("switched to the list");
  g_sim.setRhoInitialExpr("I1x + I2x + I3x + 2I1zI2z + 2I1zI3z + 2I2zI3z + 4I1zI2zI3z");
  g_sim.getRhoInitial();
  Paint();
  Paint();
  check("after a new operator");
  auto* list = window->GetOpWidget()->GetWidgetByIDAndType<ListOpWidget>(tb::TBID("list_widget"));
  ASSERT_NE(list, nullptr);
  list->ValidateLayoutNow();
  EXPECT_GT(list->GetPreferredSize().pref_h, list->GetRect().h) << "more rows than the window shows";
  // Scrolled to its end, the list shows its last row.
  list->SetOverflowScroll(list->GetPreferredSize().pref_h);
  EXPECT_GT(list->GetOverflowScroll(), 0);
  tb::TBWidget* last = nullptr;
  for (tb::TBWidget* row = list->GetFirstChild(); row; row = row->GetNext())
    if (row->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE) last = row;
  ASSERT_NE(last, nullptr);
  EXPECT_LE(last->GetRect().y + last->GetRect().h - list->GetOverflowScroll(), list->GetRect().h);
}

TEST_F(OperatorWindowTest, AReopenedListWindowComesBackAtItsSavedHeight) {
  UseSystem(2, "I1x");
  const std::string key = "w" + std::to_string(uint32_t(tb::TBID("List Basis Elems"))) + ".size";
  g_prefs.SetValue(key.c_str(), nlohmann::json{20, 30, 150, 400}, false);
  // Opened as the main window opens it.
  OperatorWindow* window = Open("List Basis Elems");
  window->GetOpWidget()->SetDrawMode(OperatorWidget::LIST);
  window->SetRect(window->GetRect());
  EXPECT_EQ(window->GetOpWidget()->GetDrawMode(), OperatorWidget::LIST);
  EXPECT_EQ(window->GetRect().y, 30);
  EXPECT_EQ(window->GetRect().h, 400);
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>(key.c_str(), {}, false).at(3), 400);
  g_prefs.DeletePref(key.c_str());
}

TEST_F(OperatorWindowTest, TheListWindowIsWideEnoughForItsTitleBesideTheCloseButton) {
  UseSystem(1, "I1z");
  OperatorWindow* window = Open("Eff. Hamiltonian/2π");
  window->SetRect(tb::TBRect(10, 10, 120, 300));
  for (int basis = 0; basis < 8; ++basis) {
    MenuClick(window->GetOpWidget(), ListOpWidget::OpBasisID(ListOpWidget::basis_type(basis)));
    tb::TBTextField* title = window->GetTitleTextField();
    EXPECT_GE(title->GetRect().w, title->GetPreferredSize().pref_w) << window->GetText().CStr();
    EXPECT_GE(window->GetRect().w, window->GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED).w);
  }
}

TEST_F(OperatorWindowTest, AMatrixWindowIsNeverNarrowerThanItsTitleBesideTheCloseButton) {
  UseSystem(1, "I1z");
  for (const char* id : {"Density Op.", "Hamiltonian/2π", "Propagator", "Eff. Hamiltonian/2π"}) {
    OperatorWindow* window = Open(id);
    tb::TBTextField* title = window->GetTitleTextField();
    EXPECT_GE(title->GetRect().w, title->GetPreferredSize().pref_w) << id << " as opened";
    window->SetRect(tb::TBRect(kWidth - 40, 10, 40, 300));
    EXPECT_GE(title->GetRect().w, title->GetPreferredSize().pref_w) << id << " made small";
    EXPECT_EQ(window->GetRect().h, window->GetRect().w + window->GetTitleHeight()) << id;
    EXPECT_LE(window->GetRect().x + window->GetRect().w, kWidth) << id << " widened off the screen";
    window->Die();
  }
}
