#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppTestSupport.h"
#include "app/windows/NumberText.h"
#include "app/windows/SysParamWindow.h"
#include "sim/Simulation.h"
#include "tb/tb_animation.h"
#include "tb/tb_button.h"
#include "tb/tb_select_dropdown.h"
#include "tb/tb_slider.h"
#include "tb/tb_system.h"
#include "tb/tb_value_group.h"

namespace {

// The global simulation as each test finds it, restored afterwards.
class SpinSystemState {
 public:
  SpinSystemState() : spins_(g_sim.getNumSpins()) {
    for (unsigned i = 0; i < 3; ++i) types_[i] = i < spins_ ? int(g_sim.getSpinType(i)) : int(i + 1);
  }
  ~SpinSystemState() {
    g_sim.setNumSpins(3);
    for (unsigned i = 0; i < 3; ++i) g_sim.setSpinType(i, types_[i]);
    g_sim.setNumSpins(spins_);
    g_sim.reset_changed();
  }

 private:
  unsigned spins_;
  int types_[3] = {1, 2, 3};
};

class SysParamWindowTest : public apptest::AppTest {
 protected:
  SysParamWindowTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    Attach(1000, 800);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 1000, 800));
  }
  SysParamWindow* Open(unsigned spins) {
    g_sim.setNumSpins(spins);
    g_sim.reset_changed();
    return new SysParamWindow(owner);
  }
  template <class T = tb::TBWidget>
  static T* Find(SysParamWindow* window, const char* id) {
    T* widget = window->GetWidgetByIDAndType<T>(tb::TBID(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
  static void SetGlobal(const char* name, double value) {
    tb::g_value_group.CreateValueIfNeeded(tb::TBID(name), tb::TBValue::TYPE_FLOAT)->SetDouble(value);
  }
  static double Global(const char* name) { return tb::g_value_group.GetValue(tb::TBID(name))->GetDouble(); }
  static bool Shown(SysParamWindow* window, const char* id) {
    return Find(window, id)->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE;
  }
  SpinSystemState saved_sim;
  tb::TBWidget* owner = new tb::TBWidget;
};

}  // namespace

TEST_F(SysParamWindowTest, OpensWithTheGlobalValuesAndTheSliderRanges) {
  g_prefs.SetValue("Coupling Range", 15.0, false);
  SysParamWindow* window = Open(2);
  EXPECT_STREQ(window->GetText().CStr(), "System Parameters");
  EXPECT_EQ(window->GetParent(), owner);
  const struct {
    const char* name;
    tb::TBValue::TYPE type;
  } values[] = {{"COffset1", tb::TBValue::TYPE_FLOAT},
                {"COffset3", tb::TBValue::TYPE_FLOAT},
                {"CJ13", tb::TBValue::TYPE_FLOAT},
                {"CStrong23", tb::TBValue::TYPE_INT},
                {"CIdealPulses", tb::TBValue::TYPE_INT}};
  for (const auto& value : values) {
    SCOPED_TRACE(value.name);
    ASSERT_NE(tb::g_value_group.GetValue(tb::TBID(value.name)), nullptr);
    EXPECT_EQ(tb::g_value_group.GetValue(tb::TBID(value.name))->GetValue().GetType(), value.type);
  }
  auto* offset = Find<tb::TBSlider>(window, "SliderOffset3");
  EXPECT_DOUBLE_EQ(offset->GetMinValue(), -2);
  EXPECT_DOUBLE_EQ(offset->GetMaxValue(), 2);
  EXPECT_DOUBLE_EQ(Find<tb::TBSlider>(window, "SliderJ23")->GetMaxValue(), 15);
  EXPECT_EQ(tb::TBWidget::focused_widget, Find(window, "SliderJ12"));
}

TEST_F(SysParamWindowTest, SlidersMoveTheGlobalValuesAndTheNumbersFollow) {
  SysParamWindow* window = Open(2);
  Find<tb::TBSlider>(window, "SliderOffset1")->SetValueDouble(1.5);
  EXPECT_DOUBLE_EQ(tb::g_value_group.GetValue(tb::TBIDC("COffset1"))->GetDouble(), 1.5);
  Find<tb::TBSlider>(window, "SliderJ12")->SetValueDouble(-0.75);
  EXPECT_DOUBLE_EQ(tb::g_value_group.GetValue(tb::TBIDC("CJ12"))->GetDouble(), -0.75);

  tb::g_value_group.GetValue(tb::TBIDC("COffset2"))->SetDouble(-1.25);
  EXPECT_DOUBLE_EQ(Find<tb::TBSlider>(window, "SliderOffset2")->GetValueDouble(), -1.25);
}

TEST_F(SysParamWindowTest, ControlsOfMissingSpinsAreGoneUntilTheSystemGrows) {
  SysParamWindow* window = Open(1);
  for (const char* id : {"Offset2EditWidget", "J12EditWidget", "EditParamSeparator", "Offset3EditWidget",
                         "J13EditWidget", "J23EditWidget"})
    EXPECT_FALSE(Shown(window, id)) << id;
  const int small_height = window->GetRect().h;

  g_sim.setNumSpins(3);
  window->InvokeProcess();
  for (const char* id : {"Offset2EditWidget", "J12EditWidget", "Offset3EditWidget", "J23EditWidget"})
    EXPECT_TRUE(Shown(window, id)) << id;
  EXPECT_GT(window->GetRect().h, small_height);
}

TEST_F(SysParamWindowTest, GrowingForMoreSpinsKeepsTheWindowInsideItsParent) {
  SysParamWindow* window = Open(1);
  const int width = window->GetRect().w;
  ASSERT_EQ(window->GetRect().x + width, owner->GetRect().w);  // opened at the right edge
  g_sim.setNumSpins(3);
  window->InvokeProcess();
  const tb::TBRect grown = window->GetRect();
  ASSERT_GT(grown.w, width);
  EXPECT_EQ(grown.x + grown.w, owner->GetRect().w);
}

TEST_F(SysParamWindowTest, TheChannelListRunsToTheHighestChannelAndSetsSpinTypes) {
  SysParamWindow* window = Open(3);
  window->setNumSpins(3, 1);
  ASSERT_EQ(window->RFChannels().GetNumItems(), 2);
  EXPECT_STREQ(window->RFChannels().GetItemString(1), "f1");
  EXPECT_EQ(window->RFChannels().GetItemID(1), tb::TBIDC("f1"));

  window->setNumSpins(3, 2);
  Find<tb::TBSelectDropdown>(window, "menu_rfch_I2")->SetValue(2);
  EXPECT_EQ(g_sim.getSpinType(1), 2u);

  window->setNumSpins(3, -1);
  EXPECT_EQ(window->RFChannels().GetNumItems(), 0);
}

TEST_F(SysParamWindowTest, DropdownsShowTheSpinTypesOfTheSimulation) {
  g_sim.setNumSpins(2);
  g_sim.setSpinType(0, 1);
  g_sim.setSpinType(1, 0);
  SysParamWindow* window = Open(2);
  EXPECT_EQ(Find<tb::TBSelectDropdown>(window, "menu_rfch_I1")->GetValue(), 1);
  EXPECT_EQ(Find<tb::TBSelectDropdown>(window, "menu_rfch_I2")->GetValue(), 0);
  g_sim.setSpinType(1, 1);
  window->InvokeProcess();
  EXPECT_EQ(Find<tb::TBSelectDropdown>(window, "menu_rfch_I2")->GetValue(), 1);
}

TEST_F(SysParamWindowTest, ASpinTypeBeyondTheChannelListShowsItsOwnName) {
  g_sim.setNumSpins(2);
  g_sim.setSpinType(1, 1);
  SysParamWindow* window = Open(2);
  auto* dropdown = Find<tb::TBSelectDropdown>(window, "menu_rfch_I2");
  const int listed = window->RFChannels().GetNumItems();
  ASSERT_EQ(std::string(dropdown->GetText().CStr()), "f1");
  g_sim.setSpinType(1, listed + 1);
  window->InvokeProcess();
  EXPECT_EQ(dropdown->GetValue(), listed + 1);
  EXPECT_EQ(std::string(dropdown->GetText().CStr()), "f" + std::to_string(listed + 1));
  g_sim.setSpinType(1, 0);
  window->InvokeProcess();
  EXPECT_EQ(std::string(dropdown->GetText().CStr()), "f0");
}

TEST_F(SysParamWindowTest, ClosingLeavesTheDropdownsWithoutTheList) {
  SysParamWindow* window = Open(2);
  tb::TBWidgetEvent esc(tb::EVENT_TYPE_KEY_DOWN);
  esc.special_key = tb::TB_KEY_ESC;
  window->InvokeEvent(esc);
  tb::TBAnimationManager::AbortAllAnimations();
  EXPECT_EQ(owner->GetWidgetByIDAndType<SysParamWindow>(tb::TBIDC("SysParamWindow")), nullptr);
}

TEST_F(SysParamWindowTest, SlidersOpenAtTheValuesAndLeaveValuesBeyondTheirRangeAlone) {
  g_prefs.SetValue("Offset Range", 0.5, false);
  SetGlobal("COffset1", 5);
  SetGlobal("COffset2", 0.75);
  SetGlobal("CJ13", -0.8);
  SysParamWindow* window = Open(3);
  EXPECT_DOUBLE_EQ(Find<tb::TBSlider>(window, "SliderJ13")->GetValueDouble(), -0.8);
  EXPECT_DOUBLE_EQ(Find<tb::TBSlider>(window, "SliderOffset1")->GetValueDouble(), 0.5);
  EXPECT_DOUBLE_EQ(Global("COffset1"), 5);
  EXPECT_DOUBLE_EQ(Global("COffset2"), 0.75);
  EXPECT_STREQ(Find(window, "EditOffset2")->GetText().CStr(), "0.75");
}

TEST_F(SysParamWindowTest, NumberFieldsShowTheGlobalValuesLegibly) {
  SysParamWindow* window = Open(2);
  SetGlobal("CJ12", 1.23456789);
  window->InvokeProcess();
  EXPECT_STREQ(Find(window, "EditJ12")->GetText().CStr(), "1.23457");
  EXPECT_DOUBLE_EQ(Global("CJ12"), 1.23456789);  // showing it does not round the value
  Find<tb::TBSlider>(window, "SliderOffset1")->SetValueDouble(-1.5);
  window->InvokeProcess();
  EXPECT_STREQ(Find(window, "EditOffset1")->GetText().CStr(), "-1.5");
}

struct TypedCase {
  const char* typed;
  double applied;  // the value the coupling ends with; it starts at 1
};

class SysParamTypingTest : public SysParamWindowTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(SysParamTypingTest, OnlyFiniteNumbersTypedInFullReachTheValue) {
  SetGlobal("CJ12", 1);
  SysParamWindow* window = Open(2);
  tb::TBWidget* field = Find(window, "EditJ12");
  field->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
  field->SetText("");
  tbtest::TypeText(*app.GetRoot(), GetParam().typed);
  EXPECT_STREQ(field->GetText().CStr(), GetParam().typed);
  EXPECT_DOUBLE_EQ(Global("CJ12"), GetParam().applied);
  EXPECT_DOUBLE_EQ(Find<tb::TBSlider>(window, "SliderJ12")->GetValueDouble(), std::min(GetParam().applied, 2.0));

  // Leaving the field shows what the simulation got.
  Find(window, "SliderJ12")->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
  window->InvokeProcess();
  EXPECT_STREQ(field->GetText().CStr(), FormatNumber(GetParam().applied).c_str());
}

INSTANTIATE_TEST_SUITE_P(Texts, SysParamTypingTest,
                         ::testing::Values(TypedCase{"2.5", 2.5}, TypedCase{"-0.25", -0.25}, TypedCase{"1e1", 10},
                                           TypedCase{"inf", 1}, TypedCase{"nan", 1}, TypedCase{"-", 1},
                                           TypedCase{"abc", 1}, TypedCase{"1,5", 1}));

TEST_F(SysParamWindowTest, TheIdealPulseSwitchIsThePreference) {
  g_prefs.SetValue("Ideal Pulses", true, false);
  SysParamWindow* window = Open(2);
  auto* box = Find<tb::TBCheckBox>(window, "IdealPulses");
  EXPECT_EQ(box->GetValue(), 1);

  std::vector<std::string> signalled;
  const sigs::ScopedConnection connection =
      g_prefs.connect([&](const std::string& name) { signalled.push_back(name); });
  box->SetValue(0);
  EXPECT_FALSE(g_prefs.GetBool("Ideal Pulses", true, true));
  EXPECT_EQ(std::count(signalled.begin(), signalled.end(), "Ideal Pulses"), 1);

  g_prefs.SetValue("Ideal Pulses", true, true);  // as the preferences window does
  window->InvokeProcess();
  EXPECT_EQ(box->GetValue(), 1);
}
