// The operator view over the recording toolkit: the operator it fetches, the
// matrix pictures it paints, its menu, draw modes, colour scale and the camera
// it shares through "CView".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "app/views/OperatorWidgetCellText.h"
#include "app/views/OperatorWidgetTestSupport.h"
#include "foundation/PrefValueForms.h"
#include "render/PhaseColor.h"
#include "tb/tb_font.h"
#include "tb/tb_value_group.h"

using opview_test::ViewTest;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

tb::TBColor Wheel(double re, double im) { return tb::TBColor::FromPacked(getVecColor(re, im)); }

// Fills of the matrix cells, in row order (the brackets come after them).
std::vector<tbtest::DrawCall> Fills(const std::vector<tbtest::DrawCall>& calls) {
  std::vector<tbtest::DrawCall> fills;
  for (const auto& call : calls)
    if (call.what == "fill") fills.push_back(call);
  return fills;
}

tb::TBWidgetEvent Key(int key, tb::MODIFIER_KEYS modifiers = tb::TB_MODIFIER_NONE) {
  tb::TBWidgetEvent ev(tb::EVENT_TYPE_KEY_DOWN);
  ev.key = key;
  ev.modifierkeys = modifiers;
  return ev;
}

}  // namespace

TEST_F(ViewTest, TheDensityOperatorIsTheSimulationsAndItsValuesArePrintedInTheirCells) {
  UseSystem(1, "I1x + 0.25*I1y");
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  // I1x + I1y/4 = [[0, 0.5 - 0.125i], [0.5 + 0.125i, 0]], computed by hand.
  Eigen::MatrixXcd expected(2, 2);
  expected << 0.0, std::complex<double>(0.5, -0.125), std::complex<double>(0.5, 0.125), 0.0;
  EXPECT_TRUE(view->GetOperator().isApprox(g_sim.rho_cached(0)));
  EXPECT_TRUE(view->GetOperator().isApprox(expected, 1e-12));

  Paint();
  const int fh = env.TextsContaining("0.50").at(0).size;
  const auto reals = env.TextsContaining("0.50");
  ASSERT_EQ(reals.size(), 2u);
  // Row 0, column 1: the cell (100, 0, 100, 100); real part above the middle line.
  EXPECT_EQ(reals[0].y, 50 - fh);
  EXPECT_EQ(reals[0].x, 100 + (100 - int(std::string("0.50").size()) * (fh / 2)) / 2);
  const auto negative = env.TextsContaining("-0.12i");
  const auto positive = env.TextsContaining("0.12i");
  ASSERT_EQ(negative.size(), 1u);
  EXPECT_EQ(negative[0].y, 50);
  EXPECT_EQ(positive.size(), 2u);  // "-0.12i" contains "0.12i" too
}

TEST_F(ViewTest, CellColoursFollowThePhaseWheelScaledByTheLargestInitialElement) {
  UseSystem(1, "I1x + 0.25*I1y");
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  view->SetDrawMode(OperatorWidget::COLORED);
  const double largest = std::abs(std::complex<double>(0.5, 0.125));
  EXPECT_DOUBLE_EQ(view->GetColorScale(), 1.0 / largest);
  Paint();
  const auto fills = Fills(env.renderer.calls);
  ASSERT_EQ(fills.size(), 4u);  // no brackets in mode 0
  EXPECT_EQ(fills[0].color, Wheel(0, 0));
  EXPECT_EQ(fills[1].color, Wheel(0.5 / largest, -0.125 / largest));
  EXPECT_EQ(fills[2].color, Wheel(0.5 / largest, 0.125 / largest));
  EXPECT_EQ(fills[1].rect, tb::TBRect(100, 0, 100, 100));
  EXPECT_TRUE(env.texts.empty());
}

TEST_F(ViewTest, AnAllZeroInitialStateGivesScaleOneAndBlackCells) {
  UseSystem(2, "0*I1z");
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetColorScale(), 1.0);
  EXPECT_EQ(g_sim.getRhoInitial().cwiseAbs().maxCoeff(), 0.0) << g_sim.getRhoInitial();
  view->SetDrawMode(OperatorWidget::COLORED);
  Paint();
  const auto fills = Fills(env.renderer.calls);
  ASSERT_EQ(fills.size(), 16u);
  for (const auto& fill : fills) EXPECT_EQ(fill.color, tb::TBColor(0, 0, 0, 255));
  // Even a non-finite scale colours nothing with NaN.
  EXPECT_EQ(OperatorWidget::CellColor({0.5, 0.5}, std::numeric_limits<double>::infinity()), tb::TBColor(0, 0, 0, 255));
}

TEST_F(ViewTest, SmallElementsShowADotAndTheBracketsFrameTheValues) {
  UseSystem(1, "0.004*I1z");
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  Paint();
  EXPECT_TRUE(env.texts.empty());  // 0.002 is below the shown magnitude at any scale
  const auto fills = Fills(env.renderer.calls);
  ASSERT_EQ(fills.size(), 4u + 4u + 6u);  // cells, dots, brackets
  EXPECT_EQ(fills.back().rect, tb::TBRect(200 - 21, 200 - 1, 20, 1));
}

TEST_F(ViewTest, AMissingFontFaceIsReportedOnceAndNothingIsPainted) {
  UseSystem(1, "I1x");
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  tb::TBFontManager* saved = tb::g_font_manager;
  tb::TBFontManager empty;  // knows no font and no renderer
  tb::g_font_manager = &empty;
  apptest::LogCapture log;
  Paint();
  Paint();
  const int painted = int(env.renderer.calls.size());
  tb::g_font_manager = saved;
  EXPECT_EQ(log.CountOf("ERROR NO FONT"), 1);
  EXPECT_EQ(painted, 0);
}

TEST_F(ViewTest, OperatorChoicesFetchHamiltonianPropagatorAndEffectiveHamiltonian) {
  UseSystem(2, "I1z", nlohmann::json::array({nlohmann::json::array({CH_RFnx(1), 2000, 1000})}));
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  view->SetWhichOp(OperatorWidget::HAMILTONIAN);
  EXPECT_TRUE(view->GetOperator().isApprox(g_sim.getCurHam(0) / kTwoPi));
  view->SetWhichOp(OperatorWidget::EFF_HAMILTONIAN);  // tick 0: the Hamiltonian at tick 0
  EXPECT_TRUE(view->GetOperator().isApprox(g_sim.getHamAt(0) / kTwoPi));
  g_sim.setTick(1000);
  view->SetWhichOp(OperatorWidget::PROPAGATOR + 4);  // reduced modulo 4
  EXPECT_EQ(view->GetWhichOp(), OperatorWidget::PROPAGATOR);
  const Eigen::MatrixXcd u = g_sim.getCurU(0);
  EXPECT_TRUE(view->GetOperator().isApprox(u));
  view->SetWhichOp(OperatorWidget::EFF_HAMILTONIAN);
  // exp(-2 pi i H_eff t) gives back the propagator.
  const Eigen::MatrixXcd back = (std::complex<double>(0, -kTwoPi * 1e-6) * view->GetOperator()).exp();
  EXPECT_TRUE(back.isApprox(u, 1e-9));
}

TEST_F(ViewTest, NegativeFramesShowTheAcquisitionSum) {
  UseSystem(1, "I1x",
            nlohmann::json::array(
                {nlohmann::json::array({CH_RFnx(1), 1000, 0}), nlohmann::json::array({"frame", 1.0, 0.0, 0}),
                 nlohmann::json::array({CH_RFnx(1), 1000, 0}), nlohmann::json::array({"frame", 0.0, 1.0, 0})}));
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  view->SetFrame(-1);
  EXPECT_TRUE(view->GetOperator().isApprox(g_sim.acq_cached(0)));
}

TEST_F(ViewTest, DrawModesAreReducedAndTheCurrentOneIsNotFetchedAgain) {
  UseSystem(1, "I1x");
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  view->SetDrawMode(9);
  EXPECT_EQ(view->GetDrawMode(), 3);
  view->SetDrawMode(7);
  EXPECT_EQ(view->GetDrawMode(), 1);
  g_sim.setRhoInitialExpr("I1z");
  view->SetDrawMode(1);  // no fetch: still the old operator
  EXPECT_NEAR(std::abs(view->GetOperator()(0, 1)), 0.5, 1e-12);
}

TEST_F(ViewTest, TheMenuListsModesBasesAndOperatorsAsTheLayoutAllows) {
  UseSystem(1, "I1x");
  OperatorWidget* view = Inflate(", enable-list: 1");
  ASSERT_NE(view, nullptr);
  tb::TBGenericStringItemSource& menu = view->GetMenuSource();
  ASSERT_EQ(menu.GetNumItems(), 5 + 1 + 2 + 4);
  EXPECT_STREQ(menu.GetItemString(5), "List Basis Elements");
  EXPECT_NE(menu.GetItemSubSource(5), nullptr);
  EXPECT_TRUE(menu.IsItemSeparator(6));
  EXPECT_TRUE(menu.IsItemSeparator(7));
  EXPECT_EQ(menu.GetItemState(1), uint32_t(tb::WIDGET_STATE_SELECTED));  // mode 1
  EXPECT_EQ(menu.GetItemState(8), uint32_t(tb::WIDGET_STATE_SELECTED));  // density operator
  EXPECT_EQ(menu.GetItemState(0), 0u);

  OperatorWidget* bare = Inflate(", enable-mode: 0, enable-opsel: 0");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetMenuSource().GetNumItems(), 0);
  tb::TBWidgetEvent long_click(tb::EVENT_TYPE_LONG_CLICK);
  EXPECT_TRUE(bare->OnEvent(long_click));
  EXPECT_EQ(bare->GetOpenMenu(), nullptr);
}

TEST_F(ViewTest, MenuClicksChooseModeAndOperatorAndTravelOn) {
  UseSystem(1, "I1x");
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  tb::TBWidget menu;
  menu.SetID(tb::TBID("mode_menu"));
  tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
  click.target = &menu;
  click.ref_id = tb::TBID("Matrix Monochrome");
  EXPECT_FALSE(view->OnEvent(click));
  EXPECT_EQ(view->GetDrawMode(), OperatorWidget::MONOCHROME);
  click.ref_id = tb::TBID("Propagator");
  EXPECT_FALSE(view->OnEvent(click));
  EXPECT_EQ(view->GetWhichOp(), OperatorWidget::PROPAGATOR);
}

TEST_F(ViewTest, WheelStepsChangeTheColourScaleByATenthAndKeepItPositive) {
  UseSystem(1, "I1x");  // largest element 0.5: scale 2
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  tb::TBWidgetEvent wheel(tb::EVENT_TYPE_WHEEL);
  wheel.delta_y = 5;
  EXPECT_TRUE(view->OnEvent(wheel));
  EXPECT_NEAR(view->GetColorScale(), 1.5, 1e-12);
  wheel.delta_y = 20;
  view->OnEvent(wheel);
  EXPECT_NEAR(view->GetColorScale(), 0.5, 1e-12);
  g_sim.setRhoInitialExpr("2*I1x");  // a new initial state drops the adjustment
  app.GetRoot()->InvokeProcess();
  EXPECT_NEAR(view->GetColorScale(), 1.0, 1e-12);
}

TEST_F(ViewTest, ThePictureFontFitsTheCells) {
  UseSystem(2, "I1x");
  OperatorWidget* view = Inflate("", 120, 100);
  ASSERT_NE(view, nullptr);
  // Cells of 25 px; recording faces are `size` high: the first size with 2.6 size > 25 is 10.
  EXPECT_EQ(view->GetFont().GetSize(), 10);
}

// An effective Hamiltonian of a strong pulse: parts far wider than two decimals allow.
TEST_F(ViewTest, WideValuesTakeASmallerFontAndStayInsideTheirCells) {
  UseSystem(2, "2499.78*I1x - 834*I1y + 0.5*I2z");
  OperatorWidget* view = Inflate("", 160, 160);
  ASSERT_NE(view, nullptr);
  const int fitted_to_height = view->GetFont().GetSize();
  Paint();
  const Eigen::MatrixXcd& op = view->GetOperator();
  int shown = 0;
  for (const tbtest::TextCall& text : env.texts) {
    EXPECT_LT(text.size, fitted_to_height) << text.text;
    const int column = text.x / 40, row = (text.y + text.size) / 40;
    ASSERT_TRUE(column >= 0 && column < 4 && row >= 0 && row < 4) << text.text;
    // Inside its own cell, and the number the simulation has there.
    EXPECT_GE(text.x, column * 40) << text.text;
    EXPECT_LE(text.x + int(text.text.size()) * (text.size / 2), (column + 1) * 40) << text.text;
    const MatrixCellText expected = FormatMatrixCell(op(row, column));
    EXPECT_TRUE(text.text == expected.real || text.text == expected.imag) << text.text;
    ++shown;
  }
  EXPECT_EQ(shown, 4 * 2 + 4);  // both parts of four coherences, four populations
  EXPECT_EQ(env.TextsContaining("1249.89").size(), 4u);
  EXPECT_EQ(env.TextsContaining("417.00i").size(), 4u);
}

TEST_F(ViewTest, CameraChangesAreSharedByTheViewsConnectedToCView) {
  UseSystem(1, "I1x");
  OperatorWidget* first = Inflate(", connection: CView");
  OperatorWidget* second = Inflate(", connection: CView");
  OperatorWidget* alone = Inflate("");
  ASSERT_TRUE(first && second && alone);
  const glm::mat4 before = alone->field()->getModel();
  EXPECT_TRUE(first->OnGLFieldEvent(Key('d')));
  EXPECT_NE(first->field()->getModel(), before);
  EXPECT_EQ(second->field()->getModel(), first->field()->getModel());
  EXPECT_EQ(alone->field()->getModel(), before);
  EXPECT_FALSE(first->OnGLFieldEvent(Key('+', tb::TB_CTRL)));

  tb::TBWidgetValue* shared = tb::g_value_group.GetValue(tb::TBID("CView"));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->GetValue().GetObject(), first);
  delete first;  // never leaves the shared value naming a deleted view
  EXPECT_EQ(shared->GetValue().GetObject(), nullptr);
}

// A double click returns to the layout's default camera; separations stacked
// along z turn away from a face-on default, never from an oblique one.
TEST_F(ViewTest, ResetTurnsOnlyAFaceOnCameraTowardsStackedPlanes) {
  UseSystem(2, "I1z");
  const glm::mat4 oblique = glm::rotate(glm::mat4(1.0f), glm::radians(-65.0f), glm::vec3(1, 0, 0));
  struct Case {
    int separation;
    glm::mat4 world;
    bool turned;
  };
  const Case cases[] = {
      {2, glm::mat4(1.0f), true},  // "Coh. Order |p|" seen face-on: the planes would coincide
      {2, oblique, false},
      {4, glm::mat4(1.0f), false},  // "Rank j" lies in the plane
  };
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  tb::TBWidgetEvent twice(tb::EVENT_TYPE_CLICK);
  twice.count = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separation);
    g_prefs.SetValue("Current Layout", 2, false);
    g_prefs.SetValue("Current Separation", c.separation, false);
    g_prefs.SetValue("Default View 2", pref_forms::to_json_form(glm::translate(glm::mat4(1.0f), {0, 0, -20})), false);
    g_prefs.SetValue("Default Lookat 2", pref_forms::to_json_form(glm::vec3(0.0f)), false);
    g_prefs.SetValue("Default World 2", pref_forms::to_json_form(c.world), false);
    EXPECT_TRUE(view->OnGLFieldEvent(twice));
    const glm::mat4 model = view->field()->getModel();
    EXPECT_EQ(model != c.world, c.turned);
  }
}

// The stored view is read before the stored look-at point, so their warnings come in that order.
TEST_F(ViewTest, TheStoredCameraIsReadViewFirst) {
  UseSystem(2, "I1z");
  OperatorWidget* view = Inflate("");
  ASSERT_NE(view, nullptr);
  g_prefs.SetValue("Current Layout", 2, false);
  g_prefs.SetValue("Default View 2", "no matrix", false);
  g_prefs.SetValue("Default Lookat 2", "no point", false);
  tb::TBWidgetEvent twice(tb::EVENT_TYPE_CLICK);
  twice.count = 2;
  apptest::LogCapture log;
  EXPECT_TRUE(view->OnGLFieldEvent(twice));
  const std::string text = log.Text();
  const size_t view_warning = text.find("Prefs::GetValue for 'Default View 2' failed");
  const size_t lookat_warning = text.find("Prefs::GetValue for 'Default Lookat 2' failed");
  ASSERT_NE(view_warning, std::string::npos) << text;
  ASSERT_NE(lookat_warning, std::string::npos) << text;
  EXPECT_LT(view_warning, lookat_warning);
}

TEST(OperatorWidgetPointer, DeltasStartFromTheFirstPositionAfterARelease) {
  OperatorWidget::Pointer pointer;
  pointer.setPos(-1, -1);
  pointer.setPos(10, 20);
  EXPECT_EQ(pointer.getDeltax(), 0);
  EXPECT_EQ(pointer.getDeltay(), 0);
  pointer.setPos(13, 24);
  EXPECT_EQ(pointer.getDeltax(), 3);
  EXPECT_EQ(pointer.getDeltay(), 4);
}

TEST(OperatorWidgetColors, ValuesOnColouredCellsUseTheInverseUnlessItIsTooAlike) {
  struct Case {
    tb::TBColor cell, ink;
  };
  const Case cases[] = {
      {{255, 0, 0, 255}, {0, 255, 255, 255}},  // strong colours keep their inverse
      {{0, 0, 255, 255}, {255, 255, 0, 255}},       {{0, 0, 0, 255}, {255, 255, 255, 255}},
      {{0, 255, 0, 255}, {0, 0, 0, 255}},          // magenta on green vibrates
      {{128, 128, 0, 255}, {255, 255, 255, 255}},  // olive against light blue: too alike
      {{110, 110, 110, 255}, {255, 255, 255, 255}}, {{150, 150, 150, 255}, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    const tb::TBColor ink = OperatorWidget::InverseTextColor(c.cell);
    EXPECT_EQ(ink, c.ink) << int(c.cell.r) << "," << int(c.cell.g) << "," << int(c.cell.b);
  }
}

TEST(OperatorWidgetColors, ValuesOnlyTextKeepsTheHueAndContrastsTheBackground) {
  const tb::TBColor red(255, 0, 0);
  const tb::TBColor on_black = OperatorWidget::ValuesOnlyTextColor(tb::TBColor(0, 0, 0), tb::TBColor(128, 0, 0));
  EXPECT_EQ(on_black.r, 255);  // value 1, saturation 0.6
  EXPECT_NEAR(on_black.g, 102, 1);
  EXPECT_EQ(on_black.g, on_black.b);
  const tb::TBColor on_white = OperatorWidget::ValuesOnlyTextColor(tb::TBColor(255, 255, 255), red);
  EXPECT_EQ(on_white.g, 0);
  EXPECT_NEAR(on_white.r, int(0.55 * 255), 1);
}
