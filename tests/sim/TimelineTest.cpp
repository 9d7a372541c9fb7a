#include "sim/Timeline.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

namespace {

const Channel RF0x = static_cast<Channel>(0);
const Channel RF0y = static_cast<Channel>(1);

struct PeriodView {
  uint64_t ticks;
  double value;
  std::string label;
};

// The period list of a channel, read back through the value query.
std::vector<PeriodView> periods(const Timeline& tl, Channel ch) {
  std::vector<PeriodView> out;
  uint64_t t = 0;
  while (t < tl.chanTime(ch)) {
    uint64_t remaining = 0;
    const double v = tl.getValAtTick(ch, t, remaining);
    out.push_back({remaining, v, ""});
    t += remaining;
  }
  return out;
}

std::string lastDumpLine(const Timeline& tl, Channel ch) {
  std::ostringstream out;
  out << tl;
  std::istringstream lines(out.str());
  std::string line, found;
  while (std::getline(lines, line))
    if (line.rfind(chname(ch) + ": ", 0) == 0) found = line;
  return found;
}

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = g_debug_level; }
  void TearDown() override { g_debug_level = saved_; }
  DebugLevel saved_ = WARN;
};

TEST_F(TimelineTest, NewTimelineHasOneEmptyFrame) {
  Timeline tl;
  EXPECT_EQ(tl.numFrames(), 1u);
  EXPECT_EQ(tl.frameStart(0), 0u);
  EXPECT_EQ(tl.framePhase(0), std::complex<double>(1, 0));
  EXPECT_EQ(tl.frameTicks(0), 0u);
  EXPECT_EQ(tl.maxFrameTicks(), 0u);
  EXPECT_TRUE(tl.activeChannels().empty());
  EXPECT_TRUE(tl.allocatedChannels().empty());
  EXPECT_FALSE(tl.isValid());
  EXPECT_EQ(tl.sync(), 0u);
  EXPECT_EQ(tl.numAcqs(), 0u);
  EXPECT_EQ(tl.maxRFChannel(), 0);
  EXPECT_EQ(tl.numSteps(), 0u);
  EXPECT_THROW(tl.frameStart(1), std::out_of_range);
  std::ostringstream out;
  out << tl;
  EXPECT_EQ(out.str(), "active   : {}\nallocated: {}\n------------ frame 0 --------------- ticks=0 = 0 s\n");
}

TEST_F(TimelineTest, FirstLabelAndHamiltonianTextStay) {
  Timeline tl;
  tl.setChannelLabel(RF0x, "early");
  tl.allocChannels({RF0x, RF0y});
  EXPECT_EQ(tl.getChannelLabel(RF0x), "CH_RF0x");  // cleared by allocChannels
  tl.setChannelLabel(RF0x, "a");
  tl.setChannelLabel(RF0x, "b");
  tl.setChannelHam(RF0x, "2*pi*I1x");
  tl.setChannelHam(RF0x, "other");
  EXPECT_EQ(tl.getChannelLabel(RF0x), "a");
  EXPECT_EQ(tl.getChannelLabel(RF0y), "CH_RF0y");
  EXPECT_EQ(tl.getChannelHam(RF0x), "2*pi*I1x");
  EXPECT_EQ(tl.getChannelHam(RF0y), "");
  EXPECT_THROW(tl.getChannelHam(CH_RFONLY), std::out_of_range);
}

TEST_F(TimelineTest, EventsAndDelaysBuildPeriods) {
  g_debug_level = INFO;  // labels appear in the dump above WARN
  Timeline tl;
  tl.allocChannels({RF0x, RF0y});
  tl.addEvent(100, RF0x, 0.5, "p");
  EXPECT_EQ(lastDumpLine(tl, RF0x), "CH_RF0x: 0.5/#100:p, ");
  tl.addEvent(0, RF0x, 0, "/");
  tl.delay({RF0x}, 50, "d");
  EXPECT_EQ(lastDumpLine(tl, RF0x), "CH_RF0x: 0.5/#100:p, 0/#50:/_d, ");
  tl.delay({RF0x}, 20, "d");
  EXPECT_EQ(lastDumpLine(tl, RF0x), "CH_RF0x: 0.5/#100:p, 0/#70:/_d_d, ");
  EXPECT_EQ(tl.chanTime(RF0x), 170u);

  Timeline other;
  other.allocChannels({RF0y});
  other.delay({RF0y}, 50, "d");
  other.delay({RF0y}, 20, "d");
  EXPECT_EQ(lastDumpLine(other, RF0y), "CH_RF0y: 0/#70:d, ");
  g_debug_level = WARN;
  EXPECT_EQ(lastDumpLine(other, RF0y), "CH_RF0y: 0/#70:, ");
}

TEST_F(TimelineTest, DelaySynchronisesItsChannelsFirst) {
  Timeline tl;
  tl.allocChannels({RF0x, RF0y});
  tl.addEvent(100, RF0x, 1, "a");
  tl.addEvent(40, RF0y, 1, "b");
  tl.delay({RF0x, RF0y}, 10, "d");
  EXPECT_EQ(tl.chanTime(RF0x), 110u);
  EXPECT_EQ(tl.chanTime(RF0y), 110u);
  const auto y = periods(tl, RF0y);
  ASSERT_EQ(y.size(), 1u);  // the last period is lengthened, whatever its value
  EXPECT_EQ(y[0].ticks, 110u);
}

TEST_F(TimelineTest, SyncMovesEndOfChannelWithoutPeriods) {
  Timeline tl;
  tl.allocChannels({RF0x, RF0y});
  tl.addEvent(100, RF0x, 1, "p");
  EXPECT_EQ(tl.sync({RF0x, RF0y}), 100u);
  EXPECT_EQ(tl.chanTime(RF0y), 100u);
  EXPECT_EQ(tl.activeChannels(), std::set<Channel>{RF0x});
  tl.addEvent(10, RF0y, 1, "q");
  const auto y = periods(tl, RF0y);
  ASSERT_EQ(y.size(), 2u);
  EXPECT_EQ(y[0].ticks, 100u);
  EXPECT_EQ(y[0].value, 0);
  EXPECT_EQ(y[1].ticks, 10u);
  EXPECT_EQ(y[1].value, 1);
}

TEST_F(TimelineTest, ValuesNearIntegersSnap) {
  const std::pair<double, double> cases[] = {
      {0.9999999999999999, 1}, {1e-16, 0}, {2.00000000000001, 2.00000000000001}, {0.5, 0.5}};
  for (const auto& [given, stored] : cases) {
    Timeline tl;
    tl.allocChannels({RF0x});
    tl.addEvent(10, RF0x, given, "");
    EXPECT_EQ(tl.chanMax(RF0x), stored) << given;
  }
}

TEST_F(TimelineTest, EventOnUnallocatedChannelStartsAtLatestEnd) {
  Timeline tl;
  tl.allocChannels({RF0x});
  tl.addEvent(100, RF0x, 1, "p");
  testing::internal::CaptureStdout();
  tl.addEvent(10, CH_RFONLY, 1, "x");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("adding event to unallocated channel CH_RFONLY:x"), std::string::npos);
  EXPECT_EQ(tl.chanTime(CH_RFONLY), 110u);
  const auto p = periods(tl, CH_RFONLY);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].ticks, 100u);
  EXPECT_EQ(p[1].ticks, 10u);

  Timeline empty;
  testing::internal::CaptureStdout();
  empty.addEvent(10, CH_RFONLY, 1, "x");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(periods(empty, CH_RFONLY).size(), 1u);
}

TEST_F(TimelineTest, FramesAndAcquisitions) {
  Timeline tl;
  tl.allocChannels({RF0x});
  tl.addEvent(300, RF0x, 1, "p");
  tl.finishFrame({0, 1}, 2);
  EXPECT_EQ(tl.numFrames(), 2u);
  EXPECT_EQ(tl.framePhase(0), std::complex<double>(0, 1));
  EXPECT_EQ(tl.frameStart(1), 300u);
  EXPECT_EQ(tl.framePhase(1), std::complex<double>(1, 0));
  EXPECT_EQ(tl.getAcqFrames(2), std::set<size_t>{0});
  EXPECT_THROW(tl.getAcqFrames(0), std::out_of_range);
  tl.finishFrame(1, 2);  // an empty frame still belongs to its acquisition
  EXPECT_EQ(tl.getAcqFrames(2), (std::set<size_t>{0, 1}));
  EXPECT_EQ(tl.frameTicks(1), 0u);
  tl.finalize();
  EXPECT_TRUE(tl.isValid());
  EXPECT_EQ(tl.numFrames(), 2u);  // the empty open frame is dropped

  Timeline single;
  single.finalize();
  EXPECT_EQ(single.numFrames(), 1u);
  EXPECT_TRUE(single.isValid());
}

TEST_F(TimelineTest, FrameLengthsAndValueQuery) {
  Timeline tl;
  tl.allocChannels({RF0x, RF0y});
  tl.addEvent(10, RF0y, 3, "a");
  tl.addEvent(20, RF0y, -2, "b");
  tl.addEvent(100, RF0x, 0, "");
  tl.finishFrame(1, 0);
  tl.addEvent(150, RF0x, 0, "");
  tl.finishFrame(1, 0);
  tl.addEvent(150, RF0x, 0, "");
  EXPECT_EQ(tl.frameTicks(0), 100u);
  EXPECT_EQ(tl.frameTicks(1), 150u);
  EXPECT_EQ(tl.frameTicks(2), 150u);
  EXPECT_EQ(tl.frameEnd(2), 400u);
  EXPECT_EQ(tl.maxFrameTicks(), 150u);

  Timeline q;
  q.allocChannels({RF0x, RF0y});
  q.addEvent(10, RF0y, 3, "a");
  q.addEvent(20, RF0y, -2, "b");
  q.addEvent(0, RF0y, 7, "zero");  // zero-length period: never returned, but counts in the range
  q.addEvent(50, RF0x, 1, "");
  uint64_t remaining = 0;
  EXPECT_EQ(q.getValAtTick(RF0y, 0, remaining), 3);
  EXPECT_EQ(remaining, 10u);
  EXPECT_EQ(q.getValAtTick(RF0y, 9, remaining), 3);
  EXPECT_EQ(remaining, 1u);
  EXPECT_EQ(q.getValAtTick(RF0y, 10, remaining), -2);
  EXPECT_EQ(remaining, 20u);
  EXPECT_EQ(q.getValAtTick(RF0y, 30, remaining), 0);
  EXPECT_EQ(remaining, 20u);
  EXPECT_EQ(q.getValAtTick(RF0y, 50, remaining), 0);
  EXPECT_EQ(remaining, 0u);
  EXPECT_EQ(q.chanMin(RF0y), -2);
  EXPECT_EQ(q.chanMax(RF0y), 7);
  EXPECT_EQ(q.numSteps(), 4u);
}

TEST_F(TimelineTest, CallerErrorsAreRefusedWithoutChange) {
  Timeline tl;
  tl.allocChannels({RF0x, RF0y});
  tl.addEvent(10, RF0x, 1, "p");
  EXPECT_THROW(tl.addEvent(MAX_EVENT_TICKS, RF0x, 1, "long"), std::out_of_range);
  EXPECT_NO_THROW(tl.addEvent(MAX_EVENT_TICKS - 1, RF0y, 1, "almost"));
  EXPECT_THROW(tl.delay({RF0x}, MAX_EVENT_TICKS, "long"), std::out_of_range);
  EXPECT_THROW(tl.delay({RF0x, CH_RFONLY}, 5, "d"), std::out_of_range);
  EXPECT_THROW(tl.sync({CH_RFONLY}), std::out_of_range);
  EXPECT_EQ(tl.chanTime(RF0x), 10u);
  EXPECT_THROW(tl.chanTime(CH_RFONLY), std::out_of_range);
  EXPECT_THROW(tl.chanMin(CH_RFONLY), std::out_of_range);
  uint64_t remaining = 0;
  EXPECT_THROW(tl.getValAtTick(CH_RFONLY, 0, remaining), std::out_of_range);

  Timeline bare;
  bare.allocChannels({RF0x});
  try {
    bare.getValAtTick(RF0x, 0, remaining);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "getValAtTick no _time chCH_RF0x");
  }
  EXPECT_EQ(bare.chanMin(RF0x), 0);
  bare.addEvent(10, RF0x, 1, "");
  testing::internal::CaptureStdout();
  EXPECT_THROW(bare.getValAtTick(RF0x, 11, remaining), std::out_of_range);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ends before requested tick #11! tot=#10"), std::string::npos);
}

TEST_F(TimelineTest, MaxRFChannel) {
  Timeline tl;
  tl.allocChannels({CH_RFnz(2), RF0x});
  tl.addEvent(10, CH_RFnz(2), 1, "");
  EXPECT_EQ(tl.maxRFChannel(), 2);
  Timeline only0;
  only0.allocChannels({RF0x});
  only0.addEvent(10, RF0x, 1, "");
  EXPECT_EQ(only0.maxRFChannel(), 0);
}

TEST_F(TimelineTest, DumpMarksFollowTheChannelRange) {
  Timeline tl;
  tl.allocChannels({RF0x, RF0y});
  tl.setChannelLabel(RF0x, "pulse");
  tl.addEvent(79 * 5, RF0x, 1, "");
  tl.addEvent(79 * 5, RF0x, 0, "");
  tl.addEvent(79 * 10, RF0y, 2, "");
  tl.finalize();
  std::ostringstream out;
  out << tl;
  const std::string text = out.str();
  EXPECT_NE(text.find("------------ frame 0 --------------- ticks=790 = 7.9e-07 s\n"), std::string::npos);
  // Column 39 straddles the edge of the pulse and averages to the middle.
  const std::string firstRow =
      fmt("%10s|%10s|", "pulse", "CH_RF0x") + std::string(39, 'T') + "~" + std::string(40, '_') + "|790\n";
  EXPECT_NE(text.find(firstRow), std::string::npos) << text;
  const std::string secondRow = fmt("%10s|%10s|", "CH_RF0y", "CH_RF0y") + std::string(80, '.') + "|790\n";
  EXPECT_NE(text.find(secondRow), std::string::npos) << text;
  EXPECT_NE(text.find("CH_RF0x -> pulse\n"), std::string::npos);

  Timeline shortFrame;  // 50 ticks: step 0, every column averages 0
  shortFrame.allocChannels({RF0x});
  shortFrame.addEvent(25, RF0x, 1, "");
  shortFrame.addEvent(25, RF0x, 2, "");
  std::ostringstream shortOut;
  shortOut << shortFrame;
  EXPECT_NE(shortOut.str().find(std::string(80, '_')), std::string::npos);
}

}  // namespace
