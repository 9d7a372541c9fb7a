// The initial-state editors with a keyboard and a mouse. The keypad editor:
// Return and Esc close it whatever was clicked before (no button takes the key
// as a click of its own), and the entry form and component buttons stay
// exclusive pairs. The expression window: Return applies and closes also after
// a click on Apply, which hands the keyboard back to the expression.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main/MainFrameWithDevices.h"
#include "app/windows/EditProdOpWindow.h"
#include "app/windows/OperatorEditWindow.h"

namespace {

// The expression window's droplets need a GL context; these tests look at its keys.
class NoPreview : public OperatorPreview {
 public:
  void setColors(const glm::vec4&, const glm::vec4&) override {}
  void setCamera(const PreviewCamera&) override {}
  void show(const Simulation&, const Eigen::MatrixXcd&) override {}
  void turn(float) override {}
  void resize(int, int) override {}
  bool needsPaint() const override { return false; }
  void paint() override {}
  void draw(const tb::TBRect&) const override {}
};

class InitialStateEditorKeysTest : public apptest::MainFrameWithDevices {
 protected:
  InitialStateEditorKeysTest() {
    g_sim.setNumSpins(2);
    g_sim.setRhoInitialExpr("I1z");
    g_sim.reset_changed();
    Step();
  }
  OperatorEditWindow* OpenEditor() {
    EXPECT_TRUE(frame->OpenWindow(tb::TBID("OperatorEditWindow"), false));
    Step();
    return frame->GetWidgetByIDAndType<OperatorEditWindow>(tb::TBID("OperatorEditWindow"));
  }
  static int ValueOf(tb::TBWidget& editor, const char* id) {
    tb::TBWidget* widget = editor.GetWidgetByID(tb::TBID(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget ? widget->GetValue() : -1;
  }
  void ClickOn(tb::TBWidget& editor, const char* id) {
    tb::TBWidget* widget = editor.GetWidgetByID(tb::TBID(id));
    ASSERT_NE(widget, nullptr) << id;
    Click(*widget);
  }
};

TEST_F(InitialStateEditorKeysTest, ReturnAndEscCloseTheEditorWhateverWasClicked) {
  struct Case {
    const char* clicked;  // nothing, or a keypad, mode or letter button
    const char* key;
  };
  const Case cases[] = {
      {nullptr, "Return"},          {"OEWButton7", "Return"}, {"OEWButtonCart", "Return"},
      {"OEWButtonPolar", "Return"}, {"OEWButtonb", "Return"}, {"OEWButtonIx2", "Return"},
      {"OEWButtonAdd", "Return"},   {"OEWButton7", "Escape"}, {"OEWButtonIy1", "Escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clicked ? c.clicked : "nothing") + " then " + c.key);
    g_sim.setRhoInitialExpr("I1z");
    Step();
    OperatorEditWindow* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    if (c.clicked) ClickOn(*editor, c.clicked);
    const std::string before = g_sim.getRhoInitialExpr();
    tb::TBWidgetSafePointer open(editor);
    Press(c.key);
    EXPECT_TRUE(!open.Get() || open.Get()->GetIsDying()) << "the editor stayed open";
    EXPECT_EQ(g_sim.getRhoInitialExpr(), before) << "the key also acted as a click";
    CloseModalWindows();
    Steps(30);  // the closing fade ends
    ASSERT_EQ(frame->GetWidgetByID(tb::TBID("OperatorEditWindow")), nullptr);
  }
}

// After a click on "7" the value is 7, and Return closes without typing another.
TEST_F(InitialStateEditorKeysTest, ReturnAfterAClickOnAKeyTypesNoSecondDigit) {
  OperatorEditWindow* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  ClickOn(*editor, "OEWButton7");
  const std::string seven = g_sim.getRhoInitialExpr();
  EXPECT_NE(seven.find('7'), std::string::npos) << seven;
  EXPECT_EQ(seven.find("77"), std::string::npos) << seven;
  Press("Return");
  EXPECT_EQ(g_sim.getRhoInitialExpr(), seven);
}

// A click on the chosen entry form or component keeps it chosen; a click on its
// partner moves the choice there.
TEST_F(InitialStateEditorKeysTest, EachModePairStaysExclusive) {
  OperatorEditWindow* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  struct ModeClick {
    const char* clicked;
    const char* on;
    const char* off;
  };
  const ModeClick steps[] = {
      {"OEWButtonCart", "OEWButtonCart", "OEWButtonPolar"},
      {"OEWButtona", "OEWButtona", "OEWButtonb"},
      {"OEWButtonb", "OEWButtonb", "OEWButtona"},
      {"OEWButtonb", "OEWButtonb", "OEWButtona"},
      {"OEWButtonPolar", "OEWButtonPolar", "OEWButtonCart"},
      {"OEWButtonPolar", "OEWButtonPolar", "OEWButtonCart"},
      {"OEWButtonr", "OEWButtonr", "OEWButtonn"},
      {"OEWButtonn", "OEWButtonn", "OEWButtonr"},
      {"OEWButtonn", "OEWButtonn", "OEWButtonr"},
      {"OEWButtonCart", "OEWButtonCart", "OEWButtonPolar"},
      {"OEWButtonCart", "OEWButtonCart", "OEWButtonPolar"},
      {"OEWButtona", "OEWButtona", "OEWButtonb"},
  };
  for (const ModeClick& s : steps) {
    SCOPED_TRACE(s.clicked);
    ClickOn(*editor, s.clicked);
    EXPECT_EQ(ValueOf(*editor, s.on), 1);
    EXPECT_EQ(ValueOf(*editor, s.off), 0);
  }
  // Still Cartesian and the real part: "2" sets the real part of I1z's coefficient.
  Press("2");
  EXPECT_EQ(g_sim.getRhoInitialExpr().find("-"), std::string::npos) << g_sim.getRhoInitialExpr();
}

TEST_F(InitialStateEditorKeysTest, ReturnAppliesAndClosesTheExpressionWindowAfterAClickOnApply) {
  auto* window = new EditProdOpWindow(frame, g_sim, [](Simulation&) { return std::make_unique<NoPreview>(); });
  Step();
  tb::TBWidget* field = window->GetWidgetByID(tb::TBID("editfield"));
  ASSERT_NE(field, nullptr);
  field->SetText("I1x");
  ClickOn(*window, "EditProdOpWindow.apply");
  ASSERT_EQ(g_sim.getRhoInitialExpr(), "I1x");
  field->SetText("I1y");
  tb::TBWidgetSafePointer open(window);
  Press("Return");
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1y");
  EXPECT_TRUE(!open.Get() || open.Get()->GetIsDying()) << "Return clicked Apply again";
}

}  // namespace
