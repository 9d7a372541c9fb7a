#include <gtest/gtest.h>

#include <numbers>

#include "app/AppTestSupport.h"
#include "app/windows/EditProdOpWindow.h"
#include "foundation/Preferences.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "support/ShownMessages.h"
#include "tb/tb_editfield.h"
#include "tb/tb_skin.h"
#include "testing/tb_test_support.h"

namespace {

// Keeps what the window asks of its droplet preview.
struct PreviewLog {
  glm::vec4 background{0.0f};
  PreviewCamera camera{};
  int shown = 0, painted = 0;
  float turned = 0;
  Eigen::MatrixXcd last_op;
};

class RecordingPreview : public OperatorPreview {
 public:
  explicit RecordingPreview(PreviewLog& log) : log_(log) {}
  void setColors(const glm::vec4&, const glm::vec4& background) override { log_.background = background; }
  void setCamera(const PreviewCamera& camera) override { log_.camera = camera; }
  void show(const Simulation&, const Eigen::MatrixXcd& op) override {
    ++log_.shown;
    log_.last_op = op;
  }
  void turn(float angle) override { log_.turned += angle; }
  void resize(int, int) override {}
  bool needsPaint() const override { return true; }
  void paint() override { ++log_.painted; }
  void draw(const tb::TBRect&) const override {}

 private:
  PreviewLog& log_;
};

class EditProdOpWindowTest : public apptest::AppTest {
 protected:
  EditProdOpWindowTest() : spins_(g_sim.getNumSpins()), expression_(g_sim.getRhoInitialExpr()) {
    Attach(800, 600);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 800, 600));
  }
  ~EditProdOpWindowTest() override {
    g_sim.setRhoInitialExpr("I1z");
    g_sim.setNumSpins(spins_);
    g_sim.setRhoInitialExpr(expression_);
    g_sim.reset_changed();
  }
  EditProdOpWindow* Open(unsigned spins, const char* expression) {
    g_sim.setRhoInitialExpr("I1z");
    g_sim.setNumSpins(spins);
    g_sim.setRhoInitialExpr(expression);
    g_sim.reset_changed();
    return OpenOnTheSimulation();
  }
  // As the main window opens it: on the global simulation as it stands.
  EditProdOpWindow* OpenOnTheSimulation() {
    return new EditProdOpWindow(owner, g_sim,
                                [this](Simulation&) { return std::make_unique<RecordingPreview>(preview); });
  }
  static void Type(EditProdOpWindow* window, const char* text) {
    window->GetWidgetByID(tb::TBID("editfield"))->SetText(text);
  }
  static bool Enabled(EditProdOpWindow* window, const char* id) {
    return !window->GetWidgetByID(tb::TBID(id))->GetState(tb::WIDGET_STATE_DISABLED);
  }
  static void Click(EditProdOpWindow* window, const char* id) {
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    window->GetWidgetByID(tb::TBID(id))->InvokeEvent(click);
  }
  static void Enter(EditProdOpWindow* window, tb::MODIFIER_KEYS modifiers = tb::TB_MODIFIER_NONE) {
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_KEY_DOWN);
    ev.special_key = tb::TB_KEY_ENTER;
    ev.modifierkeys = modifiers;
    ev.target = window;
    window->OnEvent(ev);
  }
  static bool Closed(const tb::TBWidgetSafePointer& p) { return !p.Get() || p.Get()->GetIsDying(); }
  bool Valid() const { return preview.background == EditProdOpWindow::kValidBackground; }

  PreviewLog preview;
  tb::TBWidget* owner = new tb::TBWidget;

 private:
  unsigned spins_;
  std::string expression_;
};

}  // namespace

TEST_F(EditProdOpWindowTest, OpensWithTheSimulationsExpressionValidated) {
  EditProdOpWindow* window = Open(2, "2I1xI2z");
  EXPECT_EQ(window->GetID(), tb::TBID("EditProdOpWindow"));
  EXPECT_STREQ(window->GetText().CStr(), "Initial State");
  EXPECT_EQ(window->getOpString(), "2I1xI2z");
  EXPECT_TRUE(Enabled(window, "EditProdOpWindow.ok"));
  EXPECT_TRUE(Enabled(window, "EditProdOpWindow.apply"));
  EXPECT_TRUE(Valid());
}

TEST_F(EditProdOpWindowTest, ValidatesAgainstTheSpinCount) {
  struct Case {
    unsigned spins;
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {2, "2I1xI2z", true},       {1, "I1x", true},     {3, "I1x + I3z", true},   {1, "[1, 0; 0, 0; 1, 1]", false},
      {2, "[1, 0; 0, 1]", false}, {2, "I1x +", false},  {2, "nosuchname", false}, {2, "1/0*I1x", false},
      {2, "v1 = 99", false},      {2, "pi = 0", false},
  };
  EditProdOpWindow* window = Open(1, "I1z");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_sim.setRhoInitialExpr("I1z");
    g_sim.setNumSpins(c.spins);
    window->OnProcess();
    Type(window, c.text);
    EXPECT_EQ(window->validateOp(), c.valid);
    EXPECT_EQ(Valid(), c.valid);
    EXPECT_EQ(Enabled(window, "EditProdOpWindow.ok"), c.valid);
    EXPECT_EQ(Enabled(window, "EditProdOpWindow.apply"), c.valid);
  }
}

TEST_F(EditProdOpWindowTest, AnInvalidTextKeepsThePreviewsState) {
  EditProdOpWindow* window = Open(1, "I1x");
  Type(window, "I1z");
  Type(window, "I1z *");
  EXPECT_FALSE(Valid());
  EXPECT_EQ(window->PreviewSimulation().getRhoInitialExpr(), "I1z");
  window->OnProcess();
  Eigen::MatrixXcd iz(2, 2);
  iz << 0.5, 0, 0, -0.5;
  EXPECT_LT((preview.last_op - iz).norm(), 1e-12);
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1x");
}

TEST_F(EditProdOpWindowTest, TypedTextChangesNeitherConstantsNorSpinSystem) {
  g_sim.setSpinOffset(0, 12.5);
  EditProdOpWindow* window = Open(2, "I1x");
  for (const char* text : {"v1 = 99", "pi = 0", "E4 = 0*E4", "I1x = I1y"}) {
    Type(window, text);
    if (Enabled(window, "EditProdOpWindow.apply")) Click(window, "EditProdOpWindow.apply");
  }
  EXPECT_DOUBLE_EQ(g_sim.getSpinOffset(0), 12.5);
  EXPECT_NEAR(std::abs(Ieval("pi", 0, false, op_globals())(0, 0) - std::numbers::pi), 0, 1e-15);
  EXPECT_NEAR(Ieval("E4", 0, false, op_globals()).trace().real(), 4.0, 1e-15);
  EXPECT_NEAR(std::abs(Ieval("I1x", 2, false, op_globals())(0, 2) - 0.5), 0, 1e-15);
  g_sim.setSpinOffset(0, 0);
}

TEST_F(EditProdOpWindowTest, ApplyEnterAndCancel) {
  EditProdOpWindow* window = Open(2, "I1x");
  tb::TBWidgetSafePointer alive(window);
  Type(window, "I2y");
  Click(window, "EditProdOpWindow.apply");
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I2y");
  Type(window, "I1z");
  Enter(window, tb::TB_SHIFT);
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1z");
  EXPECT_FALSE(Closed(alive));
  Type(window, "I1z +");
  Enter(window);
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1z");
  EXPECT_FALSE(Closed(alive));
  Type(window, "2I1xI2z");
  Click(window, "EditProdOpWindow.cancel");
  EXPECT_TRUE(Closed(alive));
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1z");

  EditProdOpWindow* second = Open(2, "I1x");
  tb::TBWidgetSafePointer second_alive(second);
  Type(second, "I1y");
  Enter(second);
  EXPECT_TRUE(Closed(second_alive));
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1y");
}

// Typed and clicked as a user does, through the root: after Apply the typing
// goes on where the caret stood, at the end or inside the expression.
TEST_F(EditProdOpWindowTest, TypingGoesOnAtTheCaretAfterApply) {
  struct Case {
    int steps_left;  // caret moves before Apply
    const char* expected;
  };
  for (const Case& c : {Case{0, "I1x+I2x+I1z"}, Case{4, "I1x+I1z+I2x"}}) {
    SCOPED_TRACE(c.steps_left);
    EditProdOpWindow* window = Open(2, "I1x");
    auto* field = window->GetWidgetByIDAndType<tb::TBEditField>(tb::TBID("editfield"));
    ASSERT_NE(field, nullptr);
    tb::TBWidget& root = *app.GetRoot();
    tbtest::ClickWidget(*field);
    tbtest::PressKey(root, 0, tb::TB_KEY_END);
    tbtest::TypeText(root, "+I2x");
    for (int step = 0; step < c.steps_left; ++step) tbtest::PressKey(root, 0, tb::TB_KEY_LEFT);
    const size_t caret = field->GetCaretPosition();
    tbtest::ClickWidget(*window->GetWidgetByID(tb::TBID("EditProdOpWindow.apply")));
    Steps(3);
    EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1x+I2x");
    EXPECT_EQ(tb::TBWidget::focused_widget, field);
    EXPECT_EQ(field->GetCaretPosition(), caret);
    tbtest::TypeText(root, "+I1z");
    EXPECT_STREQ(field->GetText().CStr(), c.expected);
    window->Die();
  }
}

// Typed as a user does, through the root, into the field that takes the focus
// when the window opens: also after Enter applied the text, closed the window
// and the window was opened again, typing goes on after the expression.
TEST_F(EditProdOpWindowTest, TypingInAnOpenedWindowGoesOnAfterTheExpression) {
  tb::TBWidget& root = *app.GetRoot();
  EditProdOpWindow* first = Open(2, "I1x");
  tbtest::TypeText(root, "+I2x");
  EXPECT_EQ(first->getOpString(), "I1x+I2x");
  const tb::TBWidgetSafePointer alive(first);
  tbtest::PressKey(root, 0, tb::TB_KEY_ENTER);
  Steps(3);
  EXPECT_TRUE(Closed(alive));
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1x+I2x");

  EditProdOpWindow* again = OpenOnTheSimulation();
  tbtest::TypeText(root, "+I1z");
  EXPECT_EQ(again->getOpString(), "I1x+I2x+I1z");
  again->Die();
}

TEST_F(EditProdOpWindowTest, FollowsTheGlobalSpinCountOnTheNextFrame) {
  EditProdOpWindow* window = Open(3, "I1x + I3z");
  EXPECT_TRUE(Valid());
  g_sim.setRhoInitialExpr("I1z");
  g_sim.setNumSpins(2);
  window->OnProcess();
  EXPECT_FALSE(Valid());
  EXPECT_EQ(window->PreviewSimulation().getNumSpins(), 2u);
  EXPECT_GE(preview.shown, 1);
  EXPECT_GE(preview.painted, 1);
}

TEST_F(EditProdOpWindowTest, AStateLeftWithoutItsSpinIsReportedOnceByTheMainSimulation) {
  EditProdOpWindow* window = Open(3, "I3z");
  ASSERT_TRUE(Valid());
  testsupport::TakeShownMessages();
  g_sim.setNumSpins(2);
  {
    apptest::LogCapture log;
    g_sim.rho_cached(0);
    window->OnProcess();
    window->OnProcess();
  }
  const std::vector<std::string> shown = testsupport::TakeShownMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Invalid initial state 'I3z'"), std::string::npos) << shown[0];
  EXPECT_FALSE(Valid());
  EXPECT_EQ(window->PreviewSimulation().getRhoInitialExpr(), "I1z");
  Eigen::MatrixXcd iz = Ieval("I1z", 2, false, op_globals());
  EXPECT_LT((preview.last_op - iz).norm(), 1e-12);
}

TEST_F(EditProdOpWindowTest, TheRotationStepTurnsThePreview) {
  EditProdOpWindow* window = Open(1, "I1x");
  tb::TBWidgetEvent step(tb::EVENT_TYPE_CUSTOM);
  EXPECT_TRUE(window->OnEvent(step));
  EXPECT_TRUE(window->OnEvent(step));
  EXPECT_FLOAT_EQ(preview.turned, 0.02f);
}

TEST_F(EditProdOpWindowTest, AMissingDefaultCameraIsTheOperatorViewsDefault) {
  g_prefs.SetValue("Current Layout", 7, false);
  Open(1, "I1x");
  const glm::mat4 expected = defaultOperatorViewMatrix();
  EXPECT_EQ(preview.camera.view, expected);
  EXPECT_NE(preview.camera.view, glm::mat4(0.0f));
  const glm::mat4 stored = g_prefs.GetValue<glm::mat4>("Default View 7", glm::mat4(0.0f), false);
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(preview.camera.world, glm::mat4(1.0f));
  EXPECT_FALSE(g_prefs.IsEditable("Default View 7"));
}

TEST_F(EditProdOpWindowTest, TheSavedCameraWinsWhenComplete) {
  glm::mat4 view(1.0f);
  view[3] = glm::vec4(1.0f, 2.0f, -30.0f, 1.0f);
  g_prefs.SetValue("View", pref_forms::to_json_form(view), false);
  g_prefs.SetValue("Lookat", pref_forms::to_json_form(glm::vec3(0.5f, 0.0f, 0.0f)), false);
  g_prefs.SetValue("World", pref_forms::to_json_form(glm::mat4(2.0f)), false);
  Open(1, "I1x");
  EXPECT_EQ(preview.camera.view, view);
  EXPECT_EQ(preview.camera.lookat, glm::vec3(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(preview.camera.world, glm::mat4(2.0f));
}

// The preview has room from the start, also when the stored size is smaller
// than the window's content (a geometry saved by an older layout).
TEST_F(EditProdOpWindowTest, OpensWithRoomForThePreviewAlsoOverASmallerStoredSize) {
  const int min_w = tb::TBGetDimensionConverter().DpToPx(200), min_h = tb::TBGetDimensionConverter().DpToPx(180);
  for (const bool stored_small : {false, true}) {
    SCOPED_TRACE(stored_small);
    const std::string key = "w" + std::to_string(uint32_t(tb::TBID("EditProdOpWindow"))) + ".size";
    if (stored_small) g_prefs.SetValue(key.c_str(), nlohmann::json{10, 10, 190, 121}, false);
    EditProdOpWindow* window = Open(2, "I1x");
    const tb::TBWidget* field = window->GetWidgetByID(tb::TBID("dropfield"));
    ASSERT_NE(field, nullptr);
    EXPECT_GE(field->GetRect().w, min_w);
    EXPECT_GE(field->GetRect().h, min_h);
    EXPECT_GT(window->GetRect().h, field->GetRect().h);
    window->Die();
    Step();
  }
}
