#include <gtest/gtest.h>

#include <numbers>

#include "app/windows/OperatorEditTestSupport.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"

using namespace opedittest;

namespace {

class OperatorEditKeypadTest : public EditorTest {
 protected:
  C Selected(OperatorEditWindow* editor) { return editor->Terms()[size_t(editor->SelectedRow())].value; }
  static void Polar(OperatorEditWindow* editor) { editor->GetWidgetByID(tb::TBID("OEWButtonPolar"))->SetValue(1); }
  static void Phase(OperatorEditWindow* editor) { editor->GetWidgetByID(tb::TBID("OEWButtonn"))->SetValue(1); }
  static void Imaginary(OperatorEditWindow* editor) { editor->GetWidgetByID(tb::TBID("OEWButtonb"))->SetValue(1); }
  static void ExpectRho(const Eigen::MatrixXcd& expected) {
    const Eigen::MatrixXcd& rho = g_sim.getRhoInitial();
    ASSERT_EQ(rho.rows(), expected.rows());
    EXPECT_LT((rho - expected).norm(), 1e-9) << rho;
  }
};

}  // namespace

TEST_F(OperatorEditKeypadTest, KeysBuildTheCoefficientAndTheInitialState) {
  OperatorEditWindow* editor = Open(1, "I1z");
  Click(editor, "OEWButtonAdd");
  ASSERT_EQ(editor->SelectedRow(), 1);
  EXPECT_EQ(editor->Terms()[1].name, "e");
  Click(editor, "OEWButtonClear");
  Keys(editor, "1.5");
  EXPECT_EQ(editor->EditBuffer(), "1.5");
  EXPECT_EQ(Text(editor, "OEWTextField"), "1.5<color #f22>_</color> + i·0");
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1z + 0.75*Id");
  ExpectRho(ProductOperator("z") + 1.5 * ProductOperator("e"));
  // The letter of spin 1 turns the identity term into 1.5 I1x.
  editor->GetWidgetByID(tb::TBID("OEWButtonIx1"))->SetValue(1);
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1z + 1.5*I1x");
  ExpectRho(ProductOperator("z") + 1.5 * ProductOperator("x"));
}

TEST_F(OperatorEditKeypadTest, LetterButtonsOfTwoSpinsMakeAProductTerm) {
  OperatorEditWindow* editor = Open(2, "0.5*I1x");
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtonIx1"))->GetValue(), 1);
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtonIe2"))->GetValue(), 1);
  Click(editor, "OEWButtonIz2");
  EXPECT_EQ(editor->Terms()[0].name, "xz");
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtonIe2"))->GetValue(), 0);
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1xI2z");
  ExpectRho(0.5 * ProductOperator("xz"));
  Imaginary(editor);
  Keys(editor, "3");
  ExpectRho(C(0.5, 3) * ProductOperator("xz"));
}

TEST_F(OperatorEditKeypadTest, BufferEditing) {
  struct Case {
    const char* keys;
    const char* buffer;
  };
  const Case cases[] = {
      {".", "0."}, {"..", "0."},    {"007", "7"},   {"0.", "0."}, {"05", "5"},
      {"00", "0"}, {"00.5", "0.5"}, {"0.5", "0.5"}, {"15B", "1"}, {"1.5B", "1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    OperatorEditWindow* editor = Open(1, "I1z");
    for (char key : std::string(c.keys)) {
      if (key == 'B')
        Click(editor, "OEWButtonBS");
      else
        Keys(editor, std::string(1, key));
    }
    EXPECT_EQ(editor->EditBuffer(), c.buffer);
    editor->Die();
  }
}

TEST_F(OperatorEditKeypadTest, SignKeyMakesTheCurrentValueEditable) {
  OperatorEditWindow* editor = Open(1, "0.5*I1x");
  Click(editor, "OEWButtonpm");
  EXPECT_EQ(editor->EditBuffer(), "0.5");
  EXPECT_TRUE(editor->Negative());
  EXPECT_EQ(Selected(editor), C(-0.5));
  Click(editor, "OEWButton+");
  EXPECT_EQ(Selected(editor), C(0.5));
  Keys(editor, "1");
  EXPECT_EQ(Selected(editor), C(0.51));
  // A negative component becomes its magnitude: the flag is set, then toggled.
  OperatorEditWindow* other = Open(1, "-0.25*I1x");
  Click(other, "OEWButtonpm");
  EXPECT_EQ(other->EditBuffer(), "0.25");
  EXPECT_FALSE(other->Negative());
}

TEST_F(OperatorEditKeypadTest, PolarEntryOfMagnitudeAndPhase) {
  const double r = 0.5;
  struct Case {
    const char* keys;
    C expected;
  };
  for (const Case& c : {Case{"1", C(0, r)}, Case{"2", C(-r, 0)}, Case{"12", C(r, 0)}}) {
    SCOPED_TRACE(c.keys);
    OperatorEditWindow* editor = Open(1, "0.5*I1x");
    Polar(editor);
    Phase(editor);
    Keys(editor, c.keys);
    EXPECT_NEAR(std::abs(Selected(editor) - c.expected), 0, 1e-9);
    editor->Die();
  }
  OperatorEditWindow* editor = Open(1, "(0.5 + 0.5*i)*I1x");
  Polar(editor);
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtonr"))->GetValue(), 1);
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtona"))->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtonr"))->GetVisibility(), tb::WIDGET_VISIBILITY_VISIBLE);
  EXPECT_TRUE(editor->GetWidgetByID(tb::TBID("OEWButtonpm"))->GetState(tb::WIDGET_STATE_DISABLED));
  KeyDown(editor, '-');
  EXPECT_EQ(editor->EditBuffer(), "");
  Keys(editor, "2");
  EXPECT_NEAR(std::abs(Selected(editor) - std::polar(2.0, std::numbers::pi / 4)), 0, 1e-9);
  Phase(editor);
  Click(editor, "OEWButtonClear");
  EXPECT_NEAR(std::abs(Selected(editor) - C(2, 0)), 0, 1e-9);
  editor->GetWidgetByID(tb::TBID("OEWButtonCart"))->SetValue(1);
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtona"))->GetValue(), 1);
  EXPECT_FALSE(editor->GetWidgetByID(tb::TBID("OEWButtonpm"))->GetState(tb::WIDGET_STATE_DISABLED));
}

TEST_F(OperatorEditKeypadTest, AddDeleteAndClearAll) {
  OperatorEditWindow* editor = Open(2, "I1x + I2z");
  ASSERT_EQ(editor->Terms().size(), 2u);
  Click(editor, "OEWButtonAdd");
  EXPECT_EQ(editor->Terms().back().name, "ee");
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtonIe1"))->GetValue(), 1);
  EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtonIe2"))->GetValue(), 1);
  Click(editor, "OEWButtonDelete");
  EXPECT_EQ(editor->SelectedRow(), 1);
  EXPECT_EQ(editor->Terms().size(), 2u);
  Click(editor, "OEWButtonClearAll");
  ASSERT_EQ(editor->Terms().size(), 1u);
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "0.5*Id");
  Click(editor, "OEWButtonDelete");
  ASSERT_EQ(editor->Terms().size(), 1u);
  EXPECT_EQ(editor->Terms()[0].name, "ee");
  ExpectRho(ProductOperator("ee"));
}

TEST_F(OperatorEditKeypadTest, OnlyADoubleClickOnAValueCellSelectsItsRow) {
  OperatorEditWindow* editor = Open(1, "I1x + I1y + I1z + 0.5*Id");
  ASSERT_EQ(editor->Terms().size(), 4u);
  Click(editor, "OEWimag3");
  EXPECT_EQ(editor->SelectedRow(), 0);
  Click(editor, "OEWimag3", 2);
  EXPECT_EQ(editor->SelectedRow(), 3);
}

TEST_F(OperatorEditKeypadTest, KeyboardKeys) {
  OperatorEditWindow* editor = Open(1, "I1x");
  EXPECT_FALSE(KeyDown(editor, '5', tb::TB_KEY_UNDEFINED, tb::TB_SUPER));
  EXPECT_FALSE(KeyDown(editor, '5', tb::TB_KEY_UNDEFINED, tb::TB_CTRL));
  EXPECT_EQ(editor->EditBuffer(), "");
  EXPECT_TRUE(KeyDown(editor, '5', tb::TB_KEY_UNDEFINED, tb::TB_SHIFT));
  EXPECT_TRUE(KeyDown(editor, '.'));
  EXPECT_EQ(editor->EditBuffer(), "5.");
  EXPECT_TRUE(KeyDown(editor, 0, tb::TB_KEY_BACKSPACE));
  EXPECT_EQ(editor->EditBuffer(), "5");
  EXPECT_TRUE(KeyDown(editor, 0, tb::TB_KEY_DELETE));
  EXPECT_EQ(editor->Terms()[0].value, C(0));
  tb::TBWidgetSafePointer alive(editor);
  EXPECT_TRUE(KeyDown(editor, 0, tb::TB_KEY_ENTER));
  EXPECT_TRUE(!alive.Get() || alive.Get()->GetIsDying());
}

// Typed numbers can be too long for a double, or large enough that the
// product-operator factor overflows: the editor reports and keeps its state.
TEST_F(OperatorEditKeypadTest, NumbersOutOfRangeAreReportedAndChangeNothing) {
  OperatorEditWindow* editor = Open(2, "2I1xI2z");
  const std::string before = g_sim.getRhoInitialExpr();
  {
    apptest::LogCapture log;
    Keys(editor, std::string(320, '9'));
    EXPECT_TRUE(log.Contains("unable to stod("));
  }
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "0*I1xI2z");
  Click(editor, "OEWButtonClear");
  Click(editor, "OEWButton+");
  Keys(editor, "1");
  ASSERT_EQ(g_sim.getRhoInitialExpr(), before);
  {
    apptest::LogCapture log;
    Keys(editor, std::string(308, '0'));  // 1e308, twice that for two spins is not finite
    EXPECT_TRUE(log.Contains("out of range"));
  }
  EXPECT_TRUE(std::isfinite(editor->Terms()[0].value.real()));
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "2e+307*I1xI2z");
  // A tiny number far below the double range ends nowhere near a crash.
  Click(editor, "OEWButtonClear");
  Keys(editor, "0." + std::string(400, '0') + "1");
  EXPECT_EQ(editor->Terms()[0].value, C(0));
}

TEST_F(OperatorEditKeypadTest, ALetterThatOverflowsTheCoefficientKeepsTheInitialState) {
  OperatorEditWindow* editor = Open(2, "I1x");
  Keys(editor, "9" + std::string(307, '0'));
  const std::string kept = g_sim.getRhoInitialExpr();
  ASSERT_TRUE(g_sim.getRhoInitial().allFinite()) << kept;
  apptest::LogCapture log;
  Click(editor, "OEWButtonIz2");
  EXPECT_TRUE(log.Contains("out of range"));
  EXPECT_EQ(g_sim.getRhoInitialExpr(), kept);
}

TEST_F(OperatorEditKeypadTest, EditingLeavesConstantsAndSpinSystemAlone) {
  g_sim.setSpinOffset(0, 12.5);
  OperatorEditWindow* editor = Open(2, "I1x");
  Keys(editor, "25");
  Click(editor, "OEWButtonIy2");
  EXPECT_DOUBLE_EQ(g_sim.getSpinOffset(0), 12.5);
  EXPECT_NEAR(std::abs(Ieval("pi", 0, false, op_globals())(0, 0) - std::numbers::pi), 0, 1e-15);
  g_sim.setSpinOffset(0, 0);
}
