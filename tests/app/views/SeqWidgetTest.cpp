// The sequence diagram: rows and labels from the timeline and spin system, bars
// by position, length, height and colour, and what the paint pass draws.
#include "app/views/SeqWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/views/SeqWidgetTestSupport.h"
#include "render/PhaseColor.h"
#include "tb/tb_editfield.h"
#include "tb/tb_layout.h"
#include "tb/tb_skin.h"
#include "testing/tb_test_support.h"

using seqwidgettest::code;
using seqwidgettest::play;
using seqwidgettest::pulse;

namespace {

const Channel kRf1x = CH_RFnx(1), kRf1y = CH_RFny(1), kRf2x = CH_RFnx(2);

tb::TBColor phaseColor(double phase, double magnitude) {
  return tb::TBColor::FromPacked(getPhaseColor(phase, magnitude));
}

class SeqWidgetTest : public ::testing::Test {
 protected:
  SeqWidgetTest() {
    SeqWidget_RegisterWidgetFactory();
    top.SetRect(tb::TBRect(0, 0, 400, 200));
  }

  std::vector<SeqWidget*> Rows() {
    std::vector<SeqWidget*> rows;
    for (tb::TBWidget* w = top.GetFirstChild(); w; w = w->GetNextDeep(&top))
      if (auto* row = w->SafeCastTo<SeqWidget>()) rows.push_back(row);
    return rows;
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (SeqWidget* row : Rows()) labels.push_back(row->GetText().CStr());
    return labels;
  }
  // Texts of the text and edit fields under the diagram, labels excepted.
  std::vector<std::string> Notes() {
    std::vector<std::string> notes;
    for (tb::TBWidget* w = top.GetFirstChild(); w; w = w->GetNextDeep(&top)) {
      const bool is_label = w->GetParent() && w->GetParent()->IsOfType<SeqWidget>() &&
                            w == &w->GetParent()->SafeCastTo<SeqWidget>()->label();
      if ((w->IsOfType<tb::TBTextField>() && !is_label) || w->IsOfType<tb::TBEditField>())
        notes.push_back(w->GetText().CStr());
    }
    return notes;
  }

  tbtest::ToolkitEnvironment env;
  Simulation sim{2};
  SeqWidget top;
};

void ExpectBar(const SeqWidget::ChannelVal& bar, double start, double length, double height, const tb::TBColor& color) {
  EXPECT_NEAR(bar.start, start, 1e-12);
  EXPECT_NEAR(bar.length, length, 1e-12);
  EXPECT_NEAR(bar.height, height, 1e-12);
  EXPECT_EQ(bar.color, color);
}

TEST_F(SeqWidgetTest, BarsFollowThePeriodsOfTheFrame) {
  sim.setHomonuc();
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x, kRf1y});
    pulse(tl, kRf1x, 1000, 2.0);
    tl.delay({kRf1x, kRf1y}, 2000, "d");
    pulse(tl, kRf1y, 500, -1.0);
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  const std::vector<SeqWidget*> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->GetID(), tb::TBID("CH_2"));
  EXPECT_EQ(rows[0]->channels(),
            (std::set<Channel>{kRf1x, kRf1y, CH_RFnz(1), CH_ACQnxy(1, false), CH_ACQnxy(1, true)}));
  const auto& bars = rows[0]->bars();
  ASSERT_EQ(bars.size(), 2u);
  ExpectBar(bars[0], 0, 1000.0 / 3500, 1.0, phaseColor(0, 1));
  ExpectBar(bars[1], 3000.0 / 3500, 500.0 / 3500, 0.5, phaseColor(-M_PI / 2, 1));
  EXPECT_TRUE(top.bars().empty());
  EXPECT_TRUE(rows[0]->isValid());

  // Painted standing on the baseline, as wide and as tall as the bars say.
  env.RunFrame(top, 400, 200);
  const tb::TBRect row = rows[0]->GetRect();
  int ox = 0, oy = 0;
  rows[0]->ConvertToRoot(ox, oy);
  std::vector<tbtest::DrawCall> bar_fills;
  for (const auto& call : env.renderer.calls)
    if (call.what == "fill" && (call.color == bars[0].color || call.color == bars[1].color)) bar_fills.push_back(call);
  ASSERT_EQ(bar_fills.size(), 2u);
  const int base = 2;
  EXPECT_EQ(bar_fills[0].rect, tb::TBRect(ox, oy + row.h - base - row.h, int(1000.0 / 3500 * row.w), row.h));
  const int x1 = int(bars[1].start * row.w);
  const int x2 = row.w;  // the frame's last bar reaches the right edge
  const int h1 = int(std::ceil(0.5 * row.h));
  EXPECT_EQ(bar_fills[1].rect, tb::TBRect(ox + x1, oy + row.h - base - h1, x2 - x1, h1));
}

// Many periods of varied length and value on the x and y channels of RF 1:
// every non-zero period is one bar at its own place, length, height and phase.
TEST_F(SeqWidgetTest, EveryBarMatchesAPeriodOfTheTimeline) {
  struct Segment {
    uint64_t start, ticks;
    Channel ch;
    double value;
  };
  std::vector<Segment> segments;
  uint64_t now = 0;
  uint32_t state = 12345;
  auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const double values[] = {0.0, 1.0, -0.5, 2.0, 0.25, -3.0};
  for (int i = 0; i < 60; ++i) {
    const uint64_t ticks = 1 + next(5000);
    segments.push_back({now, ticks, next(2) ? kRf1y : kRf1x, values[next(6)]});
    now += ticks;
  }
  play(sim, [&segments](Timeline& tl) {
    tl.allocChannels({kRf1x, kRf1y});
    for (const Segment& s : segments) {
      if (s.value == 0.0)
        tl.delay({kRf1x, kRf1y}, s.ticks, "d");
      else
        pulse(tl, s.ch, s.ticks, s.value);
      tl.sync();
    }
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  ASSERT_EQ(Rows().size(), 1u);
  const auto& bars = Rows()[0]->bars();

  double largest = 0.0;
  for (const Segment& s : segments) largest = std::max(largest, std::abs(s.value));
  const double total = static_cast<double>(now);
  size_t b = 0;
  for (const Segment& s : segments) {
    if (s.value == 0.0) continue;
    ASSERT_LT(b, bars.size());
    const double phase = s.ch == kRf1x ? (s.value > 0 ? 0.0 : M_PI) : (s.value > 0 ? M_PI / 2 : -M_PI / 2);
    ExpectBar(bars[b], s.start / total, s.ticks / total, std::abs(s.value) / largest, phaseColor(phase, 1));
    ++b;
  }
  EXPECT_EQ(b, bars.size());
}

TEST_F(SeqWidgetTest, AcquisitionSharesTheRfRowAtHalfBrightness) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x, CH_ACQnxy(1, false), CH_ACQnxy(1, true)});
    pulse(tl, kRf1x, 100, 1.0);
    tl.addEvent(300, CH_ACQnxy(1, false), 0.0, "a");
    tl.addEvent(300, CH_ACQnxy(1, true), 1.0, "a");
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  ASSERT_EQ(Rows().size(), 1u);
  const auto& bars = Rows()[0]->bars();
  ASSERT_EQ(bars.size(), 2u);
  ExpectBar(bars[0], 0, 0.25, 1.0, phaseColor(0, 1));
  ExpectBar(bars[1], 0.25, 0.75, 1.0, phaseColor(M_PI / 2, 0.5));
}

TEST_F(SeqWidgetTest, SmallRowsAreScaledByAtLeastOneHundredth) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x});
    pulse(tl, kRf1x, 100, 0.005);
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  ASSERT_EQ(Rows().size(), 1u);
  ASSERT_EQ(Rows()[0]->bars().size(), 1u);
  EXPECT_NEAR(Rows()[0]->bars()[0].height, 0.5, 1e-12);
}

TEST_F(SeqWidgetTest, OffsetStepsAreGreyByTheirSign) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({CH_RFnz(1)});
    pulse(tl, CH_RFnz(1), 100, 3.0);
    pulse(tl, CH_RFnz(1), 100, -1.5);
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  const auto& bars = Rows().at(0)->bars();
  ASSERT_EQ(bars.size(), 2u);
  ExpectBar(bars[0], 0, 0.5, 1.0, tb::TBColor(200, 200, 200, 255));
  ExpectBar(bars[1], 0.5, 0.5, 0.5, tb::TBColor(104, 104, 104, 255));
}

TEST_F(SeqWidgetTest, MarkerChannelIsABandOfTheTopWidgetAndNoRow) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x, CH_RFONLY});
    pulse(tl, CH_RFONLY, 100, 1.0);
    pulse(tl, kRf1x, 300, 1.0);
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  EXPECT_EQ(Rows().size(), 1u);
  ASSERT_EQ(top.bars().size(), 1u);
  ExpectBar(top.bars()[0], 0, 0.25, 1.0, tb::TBColor(200, 200, 200, 64));
  // The band spans the whole diagram's height, painted before the rows.
  env.RunFrame(top, 400, 200);
  ASSERT_FALSE(env.renderer.calls.empty());
  bool band = false;
  for (const auto& call : env.renderer.calls)
    band |=
        call.what == "fill" && call.color == tb::TBColor(200, 200, 200, 64) && call.rect == tb::TBRect(0, -2, 100, 200);
  EXPECT_TRUE(band);
}

TEST_F(SeqWidgetTest, AShorterFrameEndsBeforeTheRightEdge) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x});
    pulse(tl, kRf1x, 400, 1.0);
    tl.finishFrame({1, 0}, 0);
    pulse(tl, kRf1x, 100, 1.0);
    tl.finalize();
  });
  ASSERT_EQ(sim.timeline().numFrames(), 2u);
  top.parseTimeline(sim, 1, true);
  const auto& bars = Rows().at(0)->bars();
  ASSERT_EQ(bars.size(), 1u);
  ExpectBar(bars[0], 0, 0.25, 1.0, phaseColor(0, 1));
}

struct LabelCase {
  const char* what;
  std::vector<int> types;
  std::vector<std::string> expected;
};

class SeqWidgetLabels : public SeqWidgetTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(SeqWidgetLabels, RowsAreLabelledByTheSpinsTheyDrive) {
  const LabelCase& c = GetParam();
  sim.from_json({{"Channels", {"H", "C", "N"}},
                 {"Nuclei", {"H", "H", "H"}},
                 {"Labels", {"A", "B", "Q"}},
                 {"Offsets (Hz)", {0, 0, 0}}});
  sim.setNumSpins(static_cast<unsigned>(c.types.size()));
  for (unsigned i = 0; i < c.types.size(); ++i) sim.setSpinType(i, c.types[i]);
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x, kRf2x, CH_RFnx(3)});
    pulse(tl, kRf1x, 100, 1.0);
    pulse(tl, kRf2x, 100, 1.0);
    pulse(tl, CH_RFnx(3), 100, 1.0);
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  EXPECT_EQ(Labels(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Spins, SeqWidgetLabels,
                         ::testing::Values(LabelCase{"mixed", {1, 1, 2}, {"A,B", "Q", "f3"}},
                                           LabelCase{"homonuclear", {1, 1, 1}, {"", "", ""}},
                                           LabelCase{"heteronuclear", {1, 2, 3}, {"", "", ""}},
                                           LabelCase{"two spins on one channel", {2, 2}, {"f1", "A,B", "f3"}}));

TEST_F(SeqWidgetTest, LabelsAreNeverReadAsLayoutText) {
  const std::string hostile = "x\",skin:none\nTBButton: id:evil, text:\"boom";
  sim.from_json({{"Channels", {"H", "C"}},
                 {"Nuclei", {"H", "H", "C"}},
                 {"Labels", {hostile, "@TBMessageWindow.ok", "C"}},
                 {"Offsets (Hz)", {0, 0, 0}}});
  play(sim, [&](Timeline& tl) {
    tl.allocChannels({kRf1x, CH_GRADn(0)});
    tl.setChannelLabel(CH_GRADn(0), hostile);
    pulse(tl, kRf1x, 100, 1.0);
    pulse(tl, CH_GRADn(0), 100, 1.0);
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  EXPECT_EQ(Labels(), (std::vector<std::string>{hostile + ",@TBMessageWindow.ok", hostile}));
  EXPECT_EQ(top.GetWidgetByID(tb::TBID("evil")), nullptr);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(SeqWidgetTest, NothingToShowGivesAQuestionMark) {
  top.parseTimeline(sim, SeqWidget::kNoFrame, true);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Notes(), std::vector<std::string>{"?"});
}

TEST_F(SeqWidgetTest, UnknownAndEmptyFramesAreNamed) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x});
    pulse(tl, kRf1x, 100, 1.0);
    tl.finalize();
  });
  top.parseTimeline(sim, 5, true);
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Notes(), std::vector<std::string>{"UNKNOWN FRAME 5\n"});

  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x});
    tl.addEvent(0, kRf1x, 1.0, "p");
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  EXPECT_EQ(Notes(), std::vector<std::string>{"EMPTY SEQUENCE\n"});
  for (SeqWidget* row : Rows()) EXPECT_TRUE(row->bars().empty());
}

TEST_F(SeqWidgetTest, AcquisitionPanelListsOnlyItsRfGroupWithoutBars) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({CH_RFnx(0), kRf1x, CH_GRADn(0), CH_USERn(1), CH_ACQnxy(1, false)});
    pulse(tl, CH_RFnx(0), 100, 1.0);
    pulse(tl, kRf1x, 100, 1.0);
    pulse(tl, CH_GRADn(0), 100, 1.0);
    pulse(tl, CH_USERn(1), 100, 1.0);
    pulse(tl, CH_ACQnxy(1, false), 100, 1.0);
    tl.finalize();
  });
  top.parseTimeline(sim, -1 - 1, true);
  const std::vector<SeqWidget*> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->GetID(), tb::TBID("CH_2"));
  EXPECT_TRUE(rows[0]->bars().empty());
}

TEST_F(SeqWidgetTest, ASingleRowOfOneFrameIsFortyDpHigh) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x});
    pulse(tl, kRf1x, 100, 1.0);
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  const tb::LayoutParams* lp = Rows().at(0)->GetLayoutParams();
  ASSERT_NE(lp, nullptr);
  const int px = tb::TBGetDimensionConverter().DpToPx(40);
  EXPECT_EQ(lp->min_h, px);
  EXPECT_EQ(lp->pref_h, px);
  EXPECT_EQ(lp->max_h, px);
}

TEST_F(SeqWidgetTest, AnUnclosedTimelineIsDrawnDimmed) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x});
    pulse(tl, kRf1x, 100, 1.0);
  });
  top.parseTimeline(sim, 0, true);
  EXPECT_FALSE(top.isValid());
  env.RunFrame(top, 400, 200);
  bool dimmed = false;
  for (const auto& call : env.renderer.calls)
    dimmed |=
        call.what == "fill" && call.color == tb::TBColor(128, 128, 128, 192) && call.rect == tb::TBRect(0, 0, 400, 210);
  EXPECT_TRUE(dimmed);
}

TEST_F(SeqWidgetTest, BarsNarrowerThanAPixelStillShowOnePixelWide) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x});
    pulse(tl, kRf1x, 1, 1.0);
    tl.delay({kRf1x}, 500000, "d");
    pulse(tl, kRf1x, 1, 1.0);
    tl.delay({kRf1x}, 499998, "d");
    pulse(tl, kRf1x, 1, 1.0);
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  env.RunFrame(top, 400, 200);
  std::vector<tb::TBRect> bars;
  for (const auto& call : env.renderer.calls)
    if (call.what == "fill" && call.color == phaseColor(0, 1)) bars.push_back(call.rect);
  // The first, the middle and the last pulse: each one pixel wide.
  ASSERT_EQ(bars.size(), 3u);
  for (const tb::TBRect& r : bars) EXPECT_EQ(r.w, 1);
  EXPECT_LT(bars[0].x, bars[1].x);
  EXPECT_LT(bars[1].x, bars[2].x);
}

TEST_F(SeqWidgetTest, TheTickDoesNotChangeTheDiagram) {
  play(sim, [](Timeline& tl) {
    tl.allocChannels({kRf1x});
    pulse(tl, kRf1x, 100, 1.0);
    tl.delay({kRf1x}, 900, "d");
    tl.finalize();
  });
  top.parseTimeline(sim, 0, true);
  SeqWidget* row = Rows().at(0);
  const auto bars = row->bars();
  sim.setTick(500);
  env.RunFrame(top, 400, 200);
  EXPECT_EQ(Rows().at(0), row);
  ASSERT_EQ(row->bars().size(), bars.size());
  EXPECT_EQ(row->bars()[0].length, bars[0].length);
}

}  // namespace
