#include "SimTestSupport.h"

namespace {

using namespace sim_test;
using S = Simulation;

class SimulationTimelineTest : public SimTest {};

json delayOf(uint64_t ticks) { return json::array({json::array({CH_RFnx(1), ticks, 0})}); }

TEST_F(SimulationTimelineTest, LazyCompileOncePerChange) {
  Simulation sim(3);
  auto sequence = scripted(delayOf(1001));
  sim.setSequence(sequence, false);
  EXPECT_EQ(sequence->compiles, 0);
  EXPECT_EQ(sim.maxTick(), 0u);  // answers from the previous timeline
  EXPECT_EQ(sim.getTick(), 0u);
  EXPECT_EQ(sequence->compiles, 1);
  EXPECT_EQ(sim.maxTick(), 1000u);
  EXPECT_TRUE(sim.timeline().isValid());
  sim.timeline();
  sim.getTick();
  EXPECT_EQ(sequence->compiles, 1);
  sequence->set_modified(true);
  sim.getTick();
  EXPECT_EQ(sequence->compiles, 2);

  sim.setSequence(sequence, false);  // re-attached: one connection, not two
  sim.getTick();
  EXPECT_EQ(sequence->compiles, 3);
  sim.reset_changed();
  sequence->set_modified(true);
  EXPECT_TRUE(sim.has_changed({S::SEQUENCE}));
  sim.getTick();
  EXPECT_EQ(sequence->compiles, 4);

  auto other = scripted(delayOf(10));
  sim.setSequence(other, false);
  sim.getTick();
  sim.reset_changed();
  sequence->set_modified(true);  // the old sequence no longer reaches this simulation
  EXPECT_FALSE(sim.has_changed({S::SEQUENCE}));
}

TEST_F(SimulationTimelineTest, DetachByEmptyName) {
  Simulation sim(3);
  auto sequence = scripted(delayOf(100));
  sim.setSequence(sequence, false);
  sim.getTick();
  sim.reset_changed();
  EXPECT_EQ(sim.setSequence(std::string(), false), nullptr);
  EXPECT_EQ(sim.getSequence(), nullptr);
  EXPECT_TRUE(sim.has_changed({S::SEQUENCE}));
  EXPECT_FALSE(sim.timeline().isValid());
  EXPECT_EQ(sim.maxTick(), 0u);
  EXPECT_EQ(sim.getTick(), 0u);
  sim.reset_changed();
  sequence->set_modified(true);
  EXPECT_FALSE(sim.has_changed({S::SEQUENCE}));
}

TEST_F(SimulationTimelineTest, TickKeepsItsFractionAcrossRecompiles) {
  Simulation sim(3);
  auto sequence = scripted(delayOf(1001));
  sim.setSequence(sequence, false);
  EXPECT_EQ(sim.setTick(750), 750u);
  sequence->script = delayOf(2001);
  sequence->set_modified(true);
  EXPECT_EQ(sim.getTick(), 1500u);
  sequence->script = json::array();
  sequence->set_modified(true);
  EXPECT_EQ(sim.getTick(), 0u);

  sequence->script = delayOf(500);
  sequence->set_modified(true);
  sim.getTick();
  sim.reset_changed();
  sequence->set_modified(true);
  EXPECT_EQ(sim.getTick(), 0u);
  EXPECT_TRUE(sim.has_changed({S::TIMELINE}));
  EXPECT_EQ(sim.setTick(5000000000ULL), 499u);
  sim.reset_changed();
  EXPECT_EQ(sim.setTick(499), 499u);
  EXPECT_FALSE(sim.has_changed({S::CURTIME}));
  EXPECT_EQ(sim.getEvoTicks(77), 77u);
  EXPECT_EQ(sim.totalTicks(), 500u);
}

TEST_F(SimulationTimelineTest, CompileErrorsStayWithTheSequence) {
  Simulation sim(3);
  auto sequence = scripted(delayOf(100));
  sequence->failure = "broken row 3";
  sim.setSequence(sequence, false);
  EXPECT_FALSE(sim.timeline().isValid());
  ASSERT_EQ(sequence->get_errors().size(), 1u);
  EXPECT_EQ(sequence->get_errors()[0], "broken row 3");
  sim.getTick();
  EXPECT_EQ(sequence->compiles, 1);
  EXPECT_TRUE(near(sim.rho_cached(0), sim.getRhoInitial()));
}

TEST_F(SimulationTimelineTest, SevenDayEventsAndNegativeAmplitudesFailTheCompile) {
  Simulation sim(3);
  auto sequence = scripted(json::array({json::array({CH_RFnx(1), MAX_EVENT_TICKS, 0})}));
  sim.setSequence(sequence, false);
  EXPECT_FALSE(sim.timeline().isValid());
  EXPECT_EQ(sequence->get_errors().size(), 1u);
  EXPECT_NO_THROW(sim.rho_cached(0));

  g_prefs.SetValue("Pulse Amplitude (Hz)", -10.0, true);
  auto fine = scripted(delayOf(100));
  sim.setSequence(fine, false);
  EXPECT_FALSE(sim.timeline().isValid());
  ASSERT_EQ(fine->get_errors().size(), 1u);
  EXPECT_NE(fine->get_errors()[0].find("Pulse Amplitude (Hz) must be above -0.25 Hz"), std::string::npos);
  g_prefs.SetValue("Pulse Amplitude (Hz)", 10.0, true);
  EXPECT_TRUE(sim.timeline().isValid());  // the preference change recompiled
}

// An amplitude below 0.25 Hz in magnitude compiles at 0.25 Hz; the sequence plays.
TEST_F(SimulationTimelineTest, AmplitudesBelowTheFloorCompile) {
  Simulation sim(3);
  auto sequence = scripted(delayOf(100));
  sim.setSequence(sequence, false);
  for (const double amplitude : {0.0, 0.1, -0.1}) {
    LogCapture log;
    g_prefs.SetValue("Pulse Amplitude (Hz)", amplitude, true);
    EXPECT_TRUE(sim.timeline().isValid()) << amplitude;
    EXPECT_TRUE(sequence->get_errors().empty()) << amplitude;
    EXPECT_EQ(sim.totalTicks(), 100u);
    EXPECT_TRUE(log.Contains("ERROR:Pulse Amplitude set below 0.25 Hz, setting to 0.25 Hz")) << log.Text();
  }
  // from -0.25 Hz down the pulses would last less than no time
  g_prefs.SetValue("Pulse Amplitude (Hz)", -0.25, true);
  EXPECT_FALSE(sim.timeline().isValid());
  ASSERT_EQ(sequence->get_errors().size(), 1u);
  EXPECT_EQ(sequence->get_errors()[0],
            "Pulse Amplitude (Hz) must be above -0.25 Hz (one of -0.25 Hz or below gives pulses of negative length), "
            "not -0.250000");
}

// A compile that reads the timeline it is writing must not recurse.
class ReentrantSequence : public ScriptedSequence {
 public:
  using ScriptedSequence::ScriptedSequence;
  void compile(Simulation& sim) override {
    sim.timeline();
    sim.getTick();
    ScriptedSequence::compile(sim);
  }
};

TEST_F(SimulationTimelineTest, ReentrantCompileStops) {
  Simulation sim(3);
  auto sequence = std::make_shared<ReentrantSequence>(json{{"name", "Test/Reentrant"}, {"table", delayOf(100)}});
  sim.setSequence(sequence, false);
  EXPECT_TRUE(sim.timeline().isValid());
  EXPECT_EQ(sequence->compiles, 1);
}

TEST_F(SimulationTimelineTest, FailingSpinSystemLeavesNoStaleTimeline) {
  Simulation sim(3);
  auto first = scripted(delayOf(100));
  sim.setSequence(first, false);
  EXPECT_EQ(sim.totalTicks(), 100u);
  // "Nuclei" holding a number is a type error of the description.
  auto second = scripted(delayOf(300), json{{"Channels", {1}}, {"Nuclei", {5}}, {"Offsets (Hz)", {0}}});
  sim.reset_changed();
  EXPECT_ANY_THROW(sim.setSequence(second, true));
  EXPECT_TRUE(sim.has_changed({S::SEQUENCE}));
  EXPECT_EQ(sim.getSequence(), second);
  EXPECT_EQ(sim.totalTicks(), 300u);
  EXPECT_EQ(sim.getNumSpins(), 3u);  // nothing of the description was applied
}

}  // namespace
