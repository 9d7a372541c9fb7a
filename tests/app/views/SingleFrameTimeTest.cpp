// The frame panel's sequence diagram across time steps: playback moves the time
// every frame, and the diagram's rows must survive it; a new timeline replaces them.
#include <gtest/gtest.h>

#include "app/views/OperatorWidgetTestSupport.h"
#include "app/views/SeqWidget.h"
#include "app/views/SingleFrame.h"
#include "foundation/Preferences.h"

using nlohmann::json;
using opview_test::ViewTest;

namespace {

const int kFirstRf1x = CH_RFnx(1);

json Frames(int pulse_ticks) {
  return json::array({json::array({kFirstRf1x, pulse_ticks, 25000}), json::array({"frame", 1, 0, 0}),
                      json::array({kFirstRf1x, 2000, 0}), json::array({"frame", 0, -1, 0})});
}

class SingleFrameTimeTest : public ViewTest {
 protected:
  SingleFrame* Panel(int frame) {
    auto* panel = new SingleFrame(holder, frame);
    panel->SetRect(tb::TBRect(0, 0, 300, 300));
    return panel;
  }
  // The first row of the panel's diagram, marked so that a rebuild shows.
  static tb::TBWidget* MarkFirstRow(SingleFrame* panel) {
    tb::TBWidget* layout = panel->GetWidgetByID(tb::TBID("toplayout"));
    tb::TBWidget* row = layout ? layout->GetFirstChild() : nullptr;
    if (row) row->data.SetInt(kMarker);
    return row;
  }
  static bool FirstRowMarked(SingleFrame* panel) {
    tb::TBWidget* layout = panel->GetWidgetByID(tb::TBID("toplayout"));
    tb::TBWidget* row = layout ? layout->GetFirstChild() : nullptr;
    return row && row->data.GetInt() == kMarker;
  }
  // One frame of the program: the panel and its view process, then the flags clear.
  static void ProcessFrame(SingleFrame* panel) {
    panel->InvokeProcess();
    g_sim.rho_cached(0);
    g_sim.reset_changed();
  }
  static constexpr int kMarker = 4711;
};

}  // namespace

TEST_F(SingleFrameTimeTest, MovingTheTimeKeepsTheDiagramAndANewTimelineReplacesIt) {
  UseSystem(2, "I1x+I2x", Frames(1000));
  SingleFrame* panel = Panel(0);
  ProcessFrame(panel);
  ASSERT_NE(MarkFirstRow(panel), nullptr);
  const auto bars = panel->GetWidgetByIDAndType<SeqWidget>(tb::TBID("sequenceWidget"))->bars().size();

  for (const uint64_t tick : {10u, 400u, 999u, 0u}) {
    g_sim.setTick(tick);
    ProcessFrame(panel);
    EXPECT_TRUE(FirstRowMarked(panel)) << "rebuilt at tick " << tick;
  }
  EXPECT_EQ(panel->GetWidgetByIDAndType<SeqWidget>(tb::TBID("sequenceWidget"))->bars().size(), bars);

  g_sim.setSequence(sim_test::scripted(Frames(1500)), false);
  ProcessFrame(panel);
  EXPECT_FALSE(FirstRowMarked(panel));
}

TEST_F(SingleFrameTimeTest, AcquisitionsRefilledWithoutATimeStepStillRefreshThePanel) {
  UseSystem(1, "I1x", Frames(1000));
  SingleFrame* panel = Panel(0);
  ProcessFrame(panel);
  ASSERT_NE(MarkFirstRow(panel), nullptr);
  // The receiver-phase preference refills the caches at the same time.
  g_sim.prefChanged("Apply RX Phase");
  g_sim.rho_cached(0);
  panel->InvokeProcess();
  g_sim.reset_changed();
  EXPECT_FALSE(FirstRowMarked(panel));
}
