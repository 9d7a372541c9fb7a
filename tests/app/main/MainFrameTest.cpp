#include "app/main/MainFrame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/main/MenuItems.h"
#include "app/views/ColorImageWidget.h"
#include "app/views/OperatorWidget.h"
#include "app/views/SeqWidget.h"
#include "app/views/SingleFrame.h"
#include "app/windows/SysParamWindow.h"
#include "library/ObjectLibrary.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_image_widget.h"
#include "tb/tb_slider.h"
#include "tb/tb_system.h"
#include "tb/tb_value_group.h"

namespace {

class MainFrameTest : public apptest::AppTest {
 protected:
  explicit MainFrameTest(bool with_layout = true) {
    if (with_layout) tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    Attach(1280, 800);
  }
  ~MainFrameTest() override { delete frame; }
  MainFrame* Build() {
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    return frame;
  }
  MainFrame* frame = nullptr;

 private:
  // The simulation is global: each test leaves it as it found it.
  apptest::SimulationKeeper keeper_;
};

TEST_F(MainFrameTest, IsFoundByIdAndTypeWithItsElevenValues) {
  Build();
  EXPECT_EQ(app.GetRoot()->GetWidgetByIDAndType<MainFrame>(tb::TBID("MainFrame")), frame);
  EXPECT_STREQ(frame->GetClassName(), "MainFrame");
  EXPECT_EQ(FindMainFrame(app.GetRoot()), frame);
  for (const char* name : {"CTimeFrac", "COffset1", "COffset2", "COffset3", "CJ12", "CJ23", "CJ13"})
    EXPECT_EQ(tb::g_value_group.GetValue(tb::TBID(name))->GetValue().GetType(), tb::TBValue::TYPE_FLOAT) << name;
  for (const char* name : {"CStrong12", "CStrong13", "CStrong23", "CIdealPulses"})
    EXPECT_EQ(tb::g_value_group.GetValue(tb::TBID(name))->GetValue().GetType(), tb::TBValue::TYPE_INT) << name;
  EXPECT_FALSE(frame->GetRepeat());
  EXPECT_EQ(frame->GetRate(), 0.125);
  EXPECT_FALSE(g_prefs.GetBool("Repeat", true, false));
  EXPECT_EQ(g_prefs.GetFloat("TimeWarp", 1.0f, false), 0.125f);
}

TEST_F(MainFrameTest, MenusHaveTheirEntries) {
  Build();
  EXPECT_EQ(frame->MenuBar().GetNumItems(), 6);
  EXPECT_EQ(FindItemByName(&frame->MenuBar(), "Initial State")->sub_source, nullptr);
  const tb::TBGenericStringItemSource* file = frame->FileMenu();
  ASSERT_EQ(file->GetNumItems(), 11);
  int separators = 0;
  for (int i = 0; i < 11; ++i) separators += file->IsItemSeparator(i);
  EXPECT_EQ(separators, 4);
  EXPECT_TRUE(file->IsItemSeparator(0));
  EXPECT_EQ(frame->ViewMenu()->GetNumItems(), 9);
  EXPECT_EQ(frame->SeparationMenu()->GetNumItems(), 7);
  EXPECT_EQ(frame->ZoomMenu()->GetNumItems(), 7);
  ASSERT_EQ(frame->HelpMenu()->GetNumItems(), 12);
  EXPECT_EQ(frame->HelpMenu()->GetItem(0)->tag.GetType(), tb::TBValue::TYPE_NULL);
  EXPECT_STREQ(frame->HelpMenu()->GetItem(4)->tag.GetString(), "table_editor");
  EXPECT_EQ(frame->InitialStates().size(), 56u);
}

TEST_F(MainFrameTest, SequenceMenuListsTheLayoutGroupAndMarksTheCurrentSequence) {
  g_prefs.SetValue("Current Layout", 1, false);
  g_sim.setNumSpins(1);
  g_sim.setSequence("Standard/PulDel100msec", false);
  Build();
  const std::vector<std::string> expected = g_library.GetGroupSequences("1-Spin");
  ASSERT_FALSE(expected.empty());
  for (const std::string& name : expected) {
    if (name.back() != '~') {
      EXPECT_EQ(frame->SequenceTable().count(tb::TBID(name.c_str())), 1u) << name;
    }
  }
  const std::vector<int> path = FindItemPath(frame->SequenceMenu(), tb::TBID("Standard/PulDel100msec"));
  ASSERT_FALSE(path.empty());
  const tb::TBSelectItemSource* level = frame->SequenceMenu();
  for (size_t i = 0; i + 1 < path.size(); ++i) level = level->GetItemSubSource(path[i]);
  EXPECT_EQ(level->GetItemState(path.back()), uint32_t(tb::WIDGET_STATE_SELECTED));
  frame->rebuildSequenceMenu();
  const int count = frame->SequenceMenu()->GetNumItems();
  EXPECT_STREQ(frame->SequenceMenu()->GetItemString(count - 1), "Sequence Explorer...");
  frame->rebuildSequenceMenu();
  EXPECT_EQ(frame->SequenceMenu()->GetNumItems(), count);
}

TEST_F(MainFrameTest, InitialStateMenuFollowsTheNumberOfSpins) {
  Build();
  const int expected[] = {9, 9, 11, 11, 9};
  for (unsigned spins : {1u, 2u, 3u}) {
    g_sim.setNumSpins(spins);
    EXPECT_EQ(frame->getRhoNameSource()->GetNumItems(), expected[spins]) << spins;
  }
}

TEST_F(MainFrameTest, ChoosingALayoutMarksTheSpinSystemMenu) {
  Build();
  g_prefs.SetValue("Current Layout", 3, true);
  EXPECT_EQ(g_sim.getNumSpins(), 3u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(frame->SpinSystemMenu()->GetItemState(i), i == 2 ? uint32_t(tb::WIDGET_STATE_SELECTED) : 0u) << i;
  g_prefs.SetValue("Current Layout", 2, true);
  EXPECT_EQ(g_sim.getNumSpins(), 2u);
}

TEST_F(MainFrameTest, TimeValueStaysFiniteAndFollowsTheTick) {
  Build();
  apptest::LogCapture log;
  ASSERT_TRUE(g_sim.setSequence("Standard/PulDel100msec", false)) << log.Text();
  ASSERT_TRUE(g_sim.timeline().isValid());
  const uint64_t length = g_sim.timeline().maxFrameTicks();
  ASSERT_GT(length, 0u);
  g_sim.setTick(length / 2);
  frame->OnProcess();
  const double fraction = tb::g_value_group.GetValue(tb::TBID("CTimeFrac"))->GetDouble();
  EXPECT_NEAR(fraction, 5000.0, 1.0);
  g_sim.setSequence(std::shared_ptr<Sequence>(), false);
  frame->OnProcess();
  EXPECT_TRUE(std::isfinite(tb::g_value_group.GetValue(tb::TBID("CTimeFrac"))->GetDouble()));
}

TEST_F(MainFrameTest, PlaybackStepsAndRateClamp) {
  Build();
  g_sim.setSequence("Standard/PulDel100msec", false);
  g_sim.setTick(0);
  env.now = 1000.0;
  frame->run();
  EXPECT_TRUE(frame->IsPlaying());
  EXPECT_EQ(g_sim.getTick(), 2'083'333u);
  auto* play = frame->GetWidgetByIDAndType<tb::TBImageWidget>(tb::TBID("play_btn"));
  ASSERT_NE(play, nullptr);
  EXPECT_NE(play->GetImagePath().find("Icon_pause.png"), std::string::npos);
  frame->pause();
  EXPECT_FALSE(frame->IsPlaying());
  EXPECT_NE(play->GetImagePath().find("Icon_play.png"), std::string::npos);
  frame->SetRate(1e9);
  EXPECT_EQ(frame->GetRate(), 4096.0);
  frame->SetRate(0);
  EXPECT_EQ(frame->GetRate(), 1.0 / 4096.0);
}

TEST_F(MainFrameTest, AWindowReplacedForANewDpiHandsItsRateToTheNextOne) {
  Build()->SetRate(2.0);
  frame->Die();  // the window is deleted at once: no animation holds it
  frame = nullptr;
  Build();
  EXPECT_EQ(frame->GetRate(), 2.0);
  EXPECT_STREQ(frame->GetWidgetByID(tb::TBID("timewarp_value_field"))->GetText().CStr(), "1");
}

TEST_F(MainFrameTest, PlaybackEndingOnAnInvalidTimelineShowsThePlayIconAgain) {
  Build();
  g_sim.setSequence("Standard/PulDel100msec", false);
  g_sim.setTick(0);
  frame->run();
  auto* play = frame->GetWidgetByIDAndType<tb::TBImageWidget>(tb::TBID("play_btn"));
  ASSERT_NE(play, nullptr);
  ASSERT_NE(play->GetImagePath().find("Icon_pause.png"), std::string::npos);
  g_sim.mutable_timeline().clear();
  ASSERT_FALSE(g_sim.timeline().isValid());
  env.now += 1000.0 / 60;
  frame->nextPeriod();
  EXPECT_FALSE(frame->IsPlaying());
  EXPECT_NE(play->GetImagePath().find("Icon_play.png"), std::string::npos);
}

TEST_F(MainFrameTest, OpeningAnOpenWindowOrAnUnknownOneOpensNothing) {
  Build();
  apptest::LogCapture log;
  {
    apptest::ScopedLogLevel info(INFO);
    EXPECT_FALSE(frame->OpenWindow(tb::TBID("player"), false));
    EXPECT_FALSE(frame->OpenWindow(tb::TBID("NoSuchWindow"), false));
  }
  EXPECT_TRUE(log.Has("INFO", "tried to open already open window: "));
  EXPECT_TRUE(log.Has("WARN", "Trying to open unknown window:" + std::to_string(uint32_t(tb::TBID("NoSuchWindow")))));
}

int CountFramePanels(tb::TBWidget* widget) {
  int count = dynamic_cast<SingleFrame*>(widget) ? 1 : 0;
  for (tb::TBWidget* child = widget->GetFirstChild(); child; child = child->GetNext()) count += CountFramePanels(child);
  return count;
}

// Reading the layout preferences for the first time creates them, which must not
// build the panels again inside the build that reads them.
TEST_F(MainFrameTest, AFirstBuildWithoutLayoutPreferencesHasOnePanelPerFrame) {
  g_prefs.DeletePref("Grid Layout");
  g_prefs.DeletePref("Row Layout");
  g_sim.setSequence("Standard/PulDel100msec", false);
  ASSERT_EQ(g_sim.timeline().numFrames(), 1u);
  ASSERT_EQ(g_sim.timeline().numAcqs(), 0u);
  Build();
  EXPECT_EQ(CountFramePanels(frame), 1);
  EXPECT_TRUE(g_prefs.IsSet("Grid Layout"));
  EXPECT_TRUE(g_prefs.IsSet("Row Layout"));
  g_prefs.DeletePref("Row Layout");
  g_prefs.SetValue("Grid Layout", true, true);
  EXPECT_EQ(CountFramePanels(frame), 1);
}

// The scripted panel over the main window shows the droplets of the time its
// marker shows; on its own it keeps its marker at that time itself.
TEST_F(MainFrameTest, AScriptedSingleFramePanelShowsTheTimeOfItsMarker) {
  // The panel's own widgets; the main window's factory stays as other tests expect it.
  OperatorWidget_RegisterWidgetFactory();
  ColorImageWidget_RegisterWidgetFactory();
  SeqWidget_RegisterWidgetFactory();
  g_sim.setSequence("Standard/PulDel100msec", false);
  const uint64_t longest = g_sim.timeline().maxFrameTicks();
  ASSERT_GT(longest, 0u);
  const auto marker = [] { return tb::g_value_group.GetValue(tb::TBID("CTimeFrac"))->GetDouble(); };
  const auto shown = [](tb::TBWidget* panel) {
    auto* view = panel->GetWidgetByIDAndType<OperatorWidget>(tb::TBID("operatorwidget"));
    return view ? view->GetOperator() : Eigen::MatrixXcd();
  };
  for (const bool over_main_window : {true, false}) {
    SCOPED_TRACE(over_main_window ? "over the main window" : "on its own");
    g_sim.setTick(0);
    if (over_main_window) Build();
    app.AddAction(R"({"action":"SingleFrame"})");
    Steps(2);
    tb::TBWidget* parent = over_main_window ? static_cast<tb::TBWidget*>(frame) : app.GetRoot();
    tb::TBWidget* panel = nullptr;
    for (tb::TBWidget* child = parent->GetFirstChild(); child; child = child->GetNext())
      if (dynamic_cast<SingleFrame*>(child)) panel = child;
    ASSERT_NE(panel, nullptr);
    g_sim.setTick(longest / 2);
    Steps(2);
    EXPECT_NEAR(marker(), 5000.0, 1e-6);
    const Eigen::MatrixXcd expected = g_sim.rho_cached(0);
    const Eigen::MatrixXcd actual = shown(panel);
    ASSERT_EQ(actual.rows(), expected.rows());
    ASSERT_EQ(actual.cols(), expected.cols());
    EXPECT_TRUE(actual.isApprox(expected)) << actual << "\n" << expected;
    delete panel;
    delete frame;
    frame = nullptr;
  }
}

class MainFrameWithoutLayoutTest : public MainFrameTest {
 protected:
  MainFrameWithoutLayoutTest() : MainFrameTest(false) {}
};

TEST_F(MainFrameWithoutLayoutTest, BuildsMenusAndRunsWithoutWidgets) {
  apptest::LogCapture log;
  Build();
  EXPECT_TRUE(log.Has("ERROR", "unable to load mainframe.tb.txt, pwd="));
  EXPECT_TRUE(log.Contains("GetRoot()="));
  EXPECT_EQ(frame->MenuBar().GetNumItems(), 6);
  g_sim.setSequence("Standard/PulDel100msec", false);
  frame->OnProcess();
  frame->OnProcessAfterChildren();
  frame->run();
  frame->stop();
  frame->SetRepeat(true);
  frame->SetRate(2);
  frame->OnResized(1280, 800);
  frame->prefChanged("Show Details");
  EXPECT_TRUE(frame->panels().empty());
}

}  // namespace

// The system-parameter window only moves global values; the main window binds
// them to the simulation, so a slider moves the spin offset and the coupling.
TEST_F(MainFrameTest, SystemParameterSlidersMoveTheSimulation) {
  Build();
  g_sim.setNumSpins(2);
  const double saved_offset = g_sim.getSpinOffset(0);
  const double saved_j = g_sim.getJCoupling(0, 1);
  // Inside the sliders' ranges whatever an earlier test left, so that moving them changes something.
  g_sim.setSpinOffset(0, 0.0);
  g_sim.setJCoupling(0, 1, 0.0);
  frame->OnProcess();
  frame->OnProcessAfterChildren();
  auto* window = new SysParamWindow(frame);
  auto* offset = window->GetWidgetByIDAndType<tb::TBSlider>(tb::TBID("SliderOffset1"));
  auto* coupling = window->GetWidgetByIDAndType<tb::TBSlider>(tb::TBID("SliderJ12"));
  ASSERT_NE(offset, nullptr);
  ASSERT_NE(coupling, nullptr);
  offset->SetValueDouble(offset->GetMaxValue());
  coupling->SetValueDouble(coupling->GetMinValue());
  EXPECT_DOUBLE_EQ(g_sim.getSpinOffset(0), offset->GetMaxValue());
  EXPECT_DOUBLE_EQ(g_sim.getJCoupling(0, 1), coupling->GetMinValue());
  window->Die();
  g_sim.setSpinOffset(0, saved_offset);
  g_sim.setJCoupling(0, 1, saved_j);
}
