// The sequence diagram when memory runs out while its bars are made: the sequence
// stops with one message, as a propagation without memory does, the diagram gives
// its bars back and shows as not complete, and nothing is tried again until
// something the propagation depends on changes.
#include <gtest/gtest.h>

#include <vector>

#include "app/views/SeqWidget.h"
#include "app/views/SeqWidgetTestSupport.h"
#include "support/FailingAllocations.h"
#include "support/ShownMessages.h"
#include "testing/tb_test_support.h"

using seqwidgettest::play;

namespace {

const Channel kDrawnChannel = CH_RFnx(1);
// A row's bars of these take more than a megabyte.
constexpr size_t kDrawnPeriods = 50000;

class SeqWidgetMemoryTest : public ::testing::Test {
 protected:
  SeqWidgetMemoryTest() {
    SeqWidget_RegisterWidgetFactory();
    top.SetRect(tb::TBRect(0, 0, 400, 200));
    play(sim, [](Timeline& tl) {
      tl.allocChannels({kDrawnChannel, CH_RFny(1)});
      for (size_t k = 0; k < kDrawnPeriods; ++k) tl.addEvent(10, kDrawnChannel, k % 2 ? 1e7 : -3e7, "p");
      tl.finalize();
    });
  }

  std::vector<SeqWidget*> Diagrams() {
    std::vector<SeqWidget*> found{&top};
    for (tb::TBWidget* w = top.GetFirstChild(); w; w = w->GetNextDeep(&top))
      if (auto* row = w->SafeCastTo<SeqWidget>()) found.push_back(row);
    return found;
  }

  tbtest::ToolkitEnvironment env;
  Simulation sim{1};
  SeqWidget top;
};

TEST_F(SeqWidgetMemoryTest, ADiagramWithoutMemoryStopsTheSequenceOnceAndShowsTheInitialState) {
  sim.setTick(25);
  sim.rho_cached(0);  // the propagation took its memory first
  ASSERT_EQ(sim.timecache().size(), kDrawnPeriods);
  // Still to be brought up to date when the diagram stops, which must not end the stop.
  sim.setRhoInitialExpr("I1y");
  size_t refused = 0;
  {
    const testsupport::FailingAllocations starved(size_t(1) << 20);
    EXPECT_NO_THROW(top.parseTimeline(sim, 0, true));
    // A frame panel parses again in its next pass, and the views ask for the states.
    EXPECT_NO_THROW(top.parseTimeline(sim, 0, true));
    EXPECT_NO_THROW(sim.rho_cached(0));
    refused = starved.refused();
  }
  EXPECT_EQ(refused, 1u);
  EXPECT_EQ(testsupport::TakeShownMessages(),
            std::vector<std::string>{
                "Not enough memory to draw the sequence's 50000 periods; the sequence is not propagated.\n"});
  const Eigen::MatrixXcd initial = sim.getRhoInitial();
  EXPECT_EQ(sim.rho_cached(0), initial);
  EXPECT_TRUE(sim.timecache().empty());
  const std::vector<SeqWidget*> diagrams = Diagrams();
  ASSERT_EQ(diagrams.size(), 2u);
  for (const SeqWidget* diagram : diagrams) {
    EXPECT_TRUE(diagram->bars().empty());
    EXPECT_FALSE(diagram->isValid());
  }

  sim.setSpinOffset(0, 5);
  top.parseTimeline(sim, 0, true);
  EXPECT_TRUE(top.isValid());
  EXPECT_EQ(Diagrams().back()->bars().size(), kDrawnPeriods);
  EXPECT_NE(sim.rho_cached(0), initial);
  EXPECT_EQ(sim.timecache().size(), kDrawnPeriods);
  EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{});
}

}  // namespace
