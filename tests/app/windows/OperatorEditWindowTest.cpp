#include <gtest/gtest.h>

#include "app/windows/OperatorEditTestSupport.h"

using namespace opedittest;

namespace {

class OperatorEditWindowTest : public EditorTest {};

struct OpenCase {
  unsigned spins;
  const char* expression;
  std::vector<std::pair<std::string, C>> terms;
  const char* written_back;
};

}  // namespace

TEST_F(OperatorEditWindowTest, OpensWithTheTermsOfTheInitialStateAndWritesItsOwnForm) {
  const OpenCase cases[] = {
      {1, "I1z", {{"z", 1.0}}, "I1z"},
      {2, "2I1xI2z", {{"xz", 1.0}}, "2*I1xI2z"},
      {1, "I1x + i*I1y", {{"x", 1.0}, {"y", C(0, 1)}}, "I1x + i*I1y"},
      {1, "0*I1x", {{"e", 0.0}}, "0*Id"},
      {3, "0.5*Id", {{"eee", 1.0}}, "0.5*Id"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.expression);
    OperatorEditWindow* editor = Open(c.spins, c.expression);
    EXPECT_EQ(editor->GetID(), tb::TBID("OperatorEditWindow"));
    EXPECT_STREQ(editor->GetText().CStr(), "Initial State");
    EXPECT_STREQ(editor->GetClassName(), "OperatorEditWindow");
    ASSERT_EQ(editor->Terms().size(), c.terms.size());
    for (size_t k = 0; k < c.terms.size(); ++k) {
      EXPECT_EQ(editor->Terms()[k].name, c.terms[k].first);
      EXPECT_NEAR(std::abs(editor->Terms()[k].value - c.terms[k].second), 0, 1e-12);
    }
    EXPECT_EQ(g_sim.getRhoInitialExpr(), c.written_back);
    EXPECT_EQ(editor->SelectedRow(), 0);
    editor->Die();
  }
}

TEST_F(OperatorEditWindowTest, ItsOwnWriteBackChangesNothingOnTheNextFrame) {
  OperatorEditWindow* editor = Open(1, "I1x + i*I1y");
  Click(editor, "OEWimag1", 2);
  ASSERT_EQ(editor->SelectedRow(), 1);
  Keys(editor, "2");
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1x + (2 + 1*i)*I1y");
  editor->OnProcess();
  EXPECT_EQ(editor->SelectedRow(), 1);
  ASSERT_EQ(editor->Terms().size(), 2u);
  EXPECT_EQ(editor->Terms()[0].name, "x");
}

TEST_F(OperatorEditWindowTest, SpinCountShowsTheLetterGroupsAndCaptions) {
  struct Case {
    unsigned spins;
    const char* terms;
    const char* add;
    int width_dp;
  };
  for (const Case& c : {Case{1, "", "+", 27}, Case{2, "Terms", "Add", 55}, Case{3, "Terms", "Add Term", 83}}) {
    OperatorEditWindow* editor = Open(c.spins, "I1z");
    const auto shown = [&](const char* id) {
      return editor->GetWidgetByID(tb::TBID(id))->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE;
    };
    EXPECT_TRUE(shown("OEWButtonIx1"));
    EXPECT_EQ(shown("OEWButtonIx2"), c.spins >= 2);
    EXPECT_EQ(shown("OEWButtonIx3"), c.spins == 3);
    EXPECT_EQ(Text(editor, "OEWTextTerms"), c.terms);
    EXPECT_EQ(Text(editor, "OEWButtonAdd"), c.add);
    const int px = tb::g_tb_skin->GetDimensionConverter()->DpToPx(c.width_dp);
    EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWButtonAdd"))->GetLayoutParams()->pref_w, px);
    EXPECT_EQ(editor->GetWidgetByID(tb::TBID("OEWTextTerms"))->GetLayoutParams()->max_w, px);
    editor->Die();
  }
}

TEST_F(OperatorEditWindowTest, ASpinCountChangeRebuildsTheTermsOnTheNextFrame) {
  OperatorEditWindow* editor = Open(1, "I1x");
  Click(editor, "OEWButtonAdd");
  ASSERT_EQ(editor->SelectedRow(), 1);
  g_sim.setNumSpins(2);
  g_sim.getRhoInitial();
  editor->OnProcess();
  EXPECT_EQ(editor->SpinCount(), 2u);
  EXPECT_EQ(editor->SelectedRow(), 0);
  for (const auto& term : editor->Terms()) EXPECT_EQ(term.name.size(), 2u);
}

TEST_F(OperatorEditWindowTest, KeepsItsWidthAndCutsTheHeightToThePreferredOne) {
  OperatorEditWindow* editor = Open(2, "I1x");
  const tb::TBRect fitted = editor->GetRect();
  editor->SetRect(tb::TBRect(fitted.x, fitted.y, fitted.w + 120, fitted.h + 200));
  EXPECT_EQ(editor->GetRect().w, fitted.w);
  EXPECT_EQ(editor->GetRect().h, fitted.h);
  // The table sits between the top block and the pinned last row.
  const tb::TBRect edit = editor->GetWidgetByID(tb::TBID("OEWEditField"))->GetRect();
  const tb::TBRect table = editor->GetWidgetByID(tb::TBID("OEWElemTab"))->GetRect();
  const tb::TBRect last = editor->GetWidgetByID(tb::TBID("OEWLastRow"))->GetRect();
  EXPECT_EQ(table.y, edit.y + edit.h + 2);
  EXPECT_EQ(table.y + table.h, last.y - 1);
  EXPECT_LE(last.y + last.h, editor->GetRect().h);
}

TEST_F(OperatorEditWindowTest, RowsOfTheTableCarryTheirValueCells) {
  OperatorEditWindow* editor = Open(1, "I1x + 0.123456*I1z");
  EXPECT_EQ(Text(editor, "OEWreal0"), "1");
  EXPECT_EQ(Text(editor, "OEWreal1"), "0.1235");
  EXPECT_EQ(Text(editor, "OEWimag1"), "0");
  EXPECT_TRUE(editor->GetWidgetByID(tb::TBID("OEWreal0"))->GetState(tb::WIDGET_STATE_SELECTED));
  EXPECT_FALSE(editor->GetWidgetByID(tb::TBID("OEWreal1"))->GetState(tb::WIDGET_STATE_SELECTED));
}
