#include "sim/Simulation.h"

#include <limits>
#include <sstream>

#include "SimTestSupport.h"
#include "math/Ieval.h"

namespace {

using namespace sim_test;
using S = Simulation;

std::string printedEntities(const S::ent_set& set) {
  std::ostringstream out;
  out << set;
  return out.str();
}

struct SetsProbe {
  // The changed and dirty sets, read back through the public tests.
  static std::pair<S::ent_set, S::ent_set> of(const Simulation& sim) {
    S::ent_set changed, dirty;
    for (int e = 0; e < S::NUM_ENTS; ++e) {
      const auto ent = static_cast<S::Ent>(e);
      if (sim.has_changed({ent})) changed.insert(ent);
      if (sim.needs_update(ent)) dirty.insert(ent);
    }
    return {changed, dirty};
  }
};

class SimulationTest : public SimTest {};

TEST_F(SimulationTest, NewSimulationDefaults) {
  Simulation sim(3);
  EXPECT_EQ(sim.getNumSpins(), 3u);
  EXPECT_EQ(sim.getSpinType(0), 1u);
  EXPECT_EQ(sim.getSpinType(1), 2u);
  EXPECT_EQ(sim.getSpinType(2), 3u);
  EXPECT_THROW(sim.getSpinType(3), std::out_of_range);
  {
    LogCapture log;
    EXPECT_EQ(sim.getSpinLabel(0), "");
    EXPECT_EQ(log.Text(), "");
  }
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(0), 1);
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(1), -1);
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(2), 2);
  EXPECT_EQ(sim.getJCoupling(0, 1), 1.1);
  EXPECT_EQ(sim.getJCoupling(0, 2), -0.8);
  EXPECT_EQ(sim.getJCoupling(1, 2), 1.2);
  EXPECT_FALSE(sim.getJCouplingStrength(0, 1) || sim.getJCouplingStrength(0, 2) || sim.getJCouplingStrength(1, 2));
  EXPECT_EQ(sim.getRhoInitialExpr(), "I1m");
  EXPECT_EQ(sim.getProjectName(), "");
  EXPECT_EQ(sim.getSequence(), nullptr);
  EXPECT_TRUE(sim.isStrictlyHetNuc());
  EXPECT_FALSE(sim.isStrictlyHomoNuc());
  const auto [changed, dirty] = SetsProbe::of(sim);
  EXPECT_EQ(
      printedEntities(changed),
      "{NSPIN, SYSPARAM, RHO0, HFREEEXPR, HFREE, SPINTYPE, HU, HUEXPR, CHANHAM, TIMECACHE, RHOCACHE, ACQCACHE, }");
  EXPECT_EQ(printedEntities(dirty),
            "{RHO0, HFREEEXPR, HFREE, SPINTYPE, HU, HUEXPR, CHANHAM, TIMECACHE, RHOCACHE, ACQCACHE, }");
  EXPECT_EQ(sim.getTick(), 0u);
  EXPECT_TRUE(near(sim.getRhoInitial(), on(1, 3, Im())));
}

TEST_F(SimulationTest, SpinCount) {
  Simulation sim(3);
  sim.setNumSpins(2);
  EXPECT_EQ(sim.getSpinLabel(0), "I1");
  EXPECT_EQ(sim.getSpinLabel(1), "I2");
  EXPECT_TRUE(sim.has_changed({S::NSPIN}));
  EXPECT_FALSE(sim.needs_update(S::NSPIN));
  EXPECT_TRUE(sim.has_changed({S::RHO0EXPR}));
  EXPECT_EQ(sim.getRhoInitial().rows(), 4);

  sim.reset_changed();
  sim.setNumSpins(2);
  EXPECT_FALSE(sim.has_changed({S::NSPIN, S::RHO0EXPR}));
  for (const unsigned bad : {0u, 4u}) {
    LogCapture log;
    sim.setNumSpins(bad);
    EXPECT_NE(log.Text().find("setNumSpins bad nspin=" + std::to_string(bad) + "/2"), std::string::npos);
    EXPECT_EQ(sim.getNumSpins(), 2u);
  }
  sim.setNumSpins(1);
  {
    LogCapture log;
    EXPECT_EQ(sim.getSpinLabel(1), "");
    EXPECT_NE(log.Text().find("requested invalid spin label"), std::string::npos);
  }
  EXPECT_EQ(sim.getSpinType(1), 2u);
}

TEST_F(SimulationTest, SpinTypes) {
  Simulation sim(3);
  sim.setSpinType(1, 1);
  EXPECT_FALSE(sim.isStrictlyHetNuc());
  EXPECT_FALSE(sim.isStrictlyHomoNuc());
  const struct {
    unsigned spin;
    int type;
    const char* message;
  } refused[] = {{3, 1, "setSpinType bad spin number = 3"},
                 {0, 64, "setSpinType bad spin type = 64"},
                 {0, -1, "setSpinType bad spin type = -1"}};
  for (const auto& r : refused) {
    LogCapture log;
    sim.setSpinType(r.spin, r.type);
    EXPECT_NE(log.Text().find(r.message), std::string::npos) << r.message;
  }
  EXPECT_EQ(sim.getSpinType(0), 1u);
  sim.setSpinType(0, 63);
  EXPECT_EQ(sim.getSpinType(0), 63u);
}

TEST_F(SimulationTest, CopySharesSequenceButNotItsSignal) {
  Simulation source(3);
  source.setSequence(scripted(json::array({json::array({2, 100, 1})})), false);
  source.setTick(40);
  Simulation copy(source);
  EXPECT_EQ(copy.getSequence(), source.getSequence());
  EXPECT_EQ(copy.getProjectName(), "");
  for (int e = 0; e < S::NUM_ENTS; ++e) EXPECT_TRUE(copy.has_changed({static_cast<S::Ent>(e)}));
  EXPECT_FALSE(copy.needs_update(S::NSPIN));
  EXPECT_FALSE(copy.needs_update(S::RHO0EXPR));
  EXPECT_TRUE(copy.needs_update(S::TIMELINE));
  EXPECT_EQ(copy.getTick(), 40u);
  EXPECT_EQ(copy.getJCoupling(0, 2), -0.8);
  EXPECT_DOUBLE_EQ(copy.getSpinOffset(2), 2);
  source.reset_changed();
  copy.reset_changed();
  source.getSequence()->set_modified(true);
  EXPECT_TRUE(source.has_changed({S::SEQUENCE}));
  EXPECT_FALSE(copy.has_changed({S::SEQUENCE}));
}

TEST_F(SimulationTest, PreferenceChangesMarkWhatTheyAffect) {
  Simulation sim(3);
  sim.getRhoInitial();
  sim.timeline();
  struct Case {
    const char* name;
    std::string marked;
  };
  const Case cases[] = {
      {"Apply RX Phase", "{RHOCACHE, }"},
      {"Ideal Pulses", "{TIMECACHE, RHOCACHE, ACQCACHE, }"},
      {"Pulse Amplitude (Hz)", "{SPINTYPE, HU, HUEXPR, CHANHAM, TIMELINE, TIMECACHE, RHOCACHE, ACQCACHE, }"},
      {"Ideal Pulses2", "{}"},
      {"Ideal", "{}"},
  };
  for (const Case& c : cases) {
    sim.reset_changed();
    sim.prefChanged(c.name);
    EXPECT_EQ(printedEntities(SetsProbe::of(sim).first), c.marked) << c.name;
  }
}

TEST_F(SimulationTest, OffsetsAreRoundedAndMarkOnlyRealChanges) {
  Simulation sim(3);
  sim.reset_changed();
  const uint64_t before = g_debug_events()["setSpinOffset"];
  sim.setSpinOffset(0, 1.0000005);
  EXPECT_EQ(g_debug_events()["setSpinOffset"], before);
  EXPECT_FALSE(sim.has_changed({S::SYSPARAM}));
  sim.setSpinOffset(0, 0.1234567);
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(0), 0.123457);
  EXPECT_TRUE(sim.has_changed({S::SYSPARAM, S::HFREE}));
  EXPECT_FALSE(sim.has_changed({S::HU}));  // no control text names v1
  {
    LogCapture log;
    EXPECT_EQ(sim.getSpinOffset(3), 0);
    EXPECT_NE(log.Text().find("Unable to get spin offset #3:Unknown variable 'v4'"), std::string::npos);
  }
  sim.setSpinOffset(3, 5);
  EXPECT_EQ(sim.getSpinOffset(3), 5);
}

TEST_F(SimulationTest, Couplings) {
  Simulation sim(3);
  sim.setJCoupling(1, 0, 5);
  EXPECT_EQ(sim.getJCoupling(0, 1), 5);
  sim.setJCoupling(0, 1, 1.1);
  EXPECT_EQ(sim.getJCoupling(1, 0), 1.1);
  {
    LogCapture log;
    EXPECT_EQ(sim.getJCoupling(1, 3), 0);
    EXPECT_NE(log.Text().find("Unable to get J coupling 2-4 Unknown variable 'J24'"), std::string::npos);
  }
  sim.setJCoupling(1, 3, 7);
  EXPECT_EQ(sim.getJCoupling(1, 3), 7);
  EXPECT_EQ(sim.getJCoupling(1, 2), 1.2);
  {
    LogCapture log;
    sim.setJCouplingStrength(2, 2, true);
    EXPECT_FALSE(sim.getJCouplingStrength(1, 3));
    EXPECT_EQ(CountOf(log.Text(), "Bad spin numbers"), 2);
  }
  sim.reset_changed();
  sim.setJCouplingStrength(0, 1, true);
  EXPECT_TRUE(sim.has_changed({S::HFREEEXPR}));
  EXPECT_TRUE(sim.getJCouplingStrength(1, 0));
  sim.reset_changed();
  sim.setJCouplingStrength(0, 1, true);
  EXPECT_FALSE(sim.has_changed({S::HFREEEXPR}));
}

TEST_F(SimulationTest, CouplingChangeRecompilesOnlyDependentSequences) {
  Simulation sim(2);
  auto sequence = scripted(json::array({json::array({2, 100, 1})}));
  sequence->deps = {"J12"};
  sim.setSequence(sequence, false);
  sim.timeline();
  sim.setJCoupling(0, 2, 3);
  EXPECT_FALSE(sim.needs_update(S::TIMELINE));
  sim.setJCoupling(0, 1, 3);
  EXPECT_TRUE(sim.needs_update(S::TIMELINE));
}

// A sequence names the offsets it reads by their exported labels, O1 to O3.
TEST_F(SimulationTest, OffsetChangeRecompilesOnlyDependentSequences) {
  Simulation sim(2);
  auto sequence = scripted(json::array({json::array({2, 100, 1})}));
  sequence->deps = {"O1"};
  sim.setSequence(sequence, false);
  sim.timeline();
  sim.setSpinOffset(1, 300);
  EXPECT_FALSE(sim.needs_update(S::TIMELINE));
  sim.setSpinOffset(0, 300);
  EXPECT_TRUE(sim.needs_update(S::TIMELINE));
}

// Which pulse lengths, power levels, offsets and couplings a compile is given
// depends on the spin count: every sequence compiles again.
TEST_F(SimulationTest, SpinCountChangeRecompilesTheSequence) {
  Simulation sim(1);
  auto sequence = scripted(json::array({json::array({2, 100, 1})}));
  sim.setSequence(sequence, false);
  sim.timeline();
  EXPECT_EQ(sequence->compiles, 1);
  sim.setNumSpins(2);
  sim.timeline();
  EXPECT_EQ(sequence->compiles, 2);
  sim.setNumSpins(2);
  sim.timeline();
  EXPECT_EQ(sequence->compiles, 2);
}

TEST_F(SimulationTest, InitialState) {
  Simulation sim(2);
  const uint64_t before = g_debug_events()["update_rho0"];
  sim.getRhoInitial();
  sim.getRhoInitial();
  EXPECT_EQ(g_debug_events()["update_rho0"], before + 1);

  sim.setRhoInitialExpr("random");
  const M first = sim.getRhoInitial();
  ASSERT_EQ(first.rows(), 4);
  EXPECT_LE(first.real().cwiseAbs().maxCoeff(), 0.25);
  EXPECT_LE(first.imag().cwiseAbs().maxCoeff(), 0.25);
  sim.setRhoInitialExpr("random");
  EXPECT_FALSE(near(sim.getRhoInitial(), first));

  for (const char* bad : {"Random", "random ", "I1x + nothing", "Ix"}) {
    sim.setRhoInitialExpr(bad);
    sim.reset_changed();
    LogCapture log;
    EXPECT_TRUE(near(sim.getRhoInitial(), on(1, 2, Iz())));
    const std::string text = log.Text();
    EXPECT_NE(text.find(std::string("Invalid initial state '") + bad + "' :"), std::string::npos) << text;
    EXPECT_NE(text.find(", falling back to 'I1z'."), std::string::npos);
    EXPECT_EQ(sim.getRhoInitialExpr(), "I1z");
    EXPECT_TRUE(sim.has_changed({S::RHO0EXPR}));
  }
  Simulation one(3);
  one.setNumSpins(1);
  one.setRhoInitialExpr("1");
  {
    LogCapture log;
    one.getRhoInitial();
    EXPECT_NE(log.Text().find("rho matrix not the right shape for spin system"), std::string::npos);
  }
  one.setRhoInitialExpr("Ixyz");
  EXPECT_TRUE(near(one.getRhoInitial(), Ix()));
  EXPECT_EQ(one.getRhoInitialExpr(), "Ixyz");

  Simulation grow(3);
  grow.setNumSpins(2);
  grow.setRhoInitialExpr("I1x");
  EXPECT_EQ(grow.getRhoInitial().rows(), 4);
  grow.setNumSpins(3);
  EXPECT_TRUE(near(grow.getRhoInitial(), on(1, 3, Ix())));
}

TEST_F(SimulationTest, ExportSystemVariables) {
  Simulation sim(3);
  jcampdx::Ldrset vars;
  vars.setDouble("$P", 42, 5, true);
  sim.exportSystemVars(vars);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(vars.getDouble("$PL", k), 10);
  for (int k : {1, 3, 21}) EXPECT_DOUBLE_EQ(vars.getDouble("$P", k), 0.025);
  for (int k : {2, 4, 22}) EXPECT_DOUBLE_EQ(vars.getDouble("$P", k), 0.05);
  EXPECT_EQ(vars.getDouble("$P", 5), 42);
  EXPECT_EQ(vars.getDouble("$O1", 0), 1);
  EXPECT_EQ(vars.getDouble("$O2", 0), -1);
  EXPECT_EQ(vars.getDouble("$O3", 0), 2);
  EXPECT_EQ(vars.getDouble("$J12", 0), 1.1);
  EXPECT_EQ(vars.getDouble("$J13", 0), -0.8);
  EXPECT_EQ(vars.getDouble("$J23", 0), 1.2);

  Simulation one(3);
  one.setNumSpins(1);
  jcampdx::Ldrset single;
  one.exportSystemVars(single);
  EXPECT_FALSE(single.labelExists("$J12"));
  EXPECT_FALSE(single.labelExists("$O2"));
  EXPECT_THROW(single.getDouble("$PL", 2), std::exception);
}

// Below 0.25 Hz in magnitude, zero included, the export uses 0.25 Hz and says so
// at every export; the preference keeps what it holds.
TEST_F(SimulationTest, ExportRaisesAnAmplitudeBelowItsFloor) {
  Simulation one(3);
  one.setNumSpins(1);
  constexpr char kFloor[] = "Pulse Amplitude set below 0.25 Hz, setting to 0.25 Hz";
  struct Case {
    double amplitude;
    double used;
    int messages;  // over two exports
  };
  const Case cases[] = {{0.1, 0.25, 2}, {0.0, 0.25, 2}, {-0.1, 0.25, 2}, {-0.2499, 0.25, 2}, {0.25, 0.25, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amplitude);
    g_prefs.SetValue("Pulse Amplitude (Hz)", c.amplitude, true);
    jcampdx::Ldrset first, second;
    LogCapture log;
    one.exportSystemVars(first);
    one.exportSystemVars(second);
    // One record each, of the message alone: it ends in no line break.
    EXPECT_EQ(log.CountOf("ERROR:"), c.messages) << log.Text();
    EXPECT_EQ(log.CountOf(std::string("ERROR:") + kFloor + "\033[m"), c.messages) << log.Text();
    EXPECT_EQ(second.getDouble("$PL", 1), c.used);
    EXPECT_DOUBLE_EQ(second.getDouble("$P", 1), 1);
    EXPECT_DOUBLE_EQ(second.getDouble("$P", 2), 2);
    EXPECT_FLOAT_EQ(g_prefs.GetFloat("Pulse Amplitude (Hz)", 10, false), static_cast<float>(c.amplitude));
  }
}

// A negative amplitude of 0.25 Hz or more would give negative pulse lengths, and
// one that is no number none at all: the export refuses both.
TEST_F(SimulationTest, ExportRefusesNegativeAndUndefinedAmplitudes) {
  Simulation one(3);
  one.setNumSpins(1);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const double refused[] = {-0.25, -1.0, -10.0, -kInfinity, std::numeric_limits<double>::quiet_NaN()};
  for (const double amplitude : refused) {
    g_prefs.SetValue("Pulse Amplitude (Hz)", amplitude, true);
    jcampdx::Ldrset none;
    EXPECT_THROW(one.exportSystemVars(none), std::runtime_error) << amplitude;
  }
  // An infinite amplitude gives pulses of no length.
  g_prefs.SetValue("Pulse Amplitude (Hz)", kInfinity, true);
  jcampdx::Ldrset instant;
  one.exportSystemVars(instant);
  EXPECT_EQ(instant.getDouble("$P", 1), 0.0);
}

TEST_F(SimulationTest, DiagnosticDump) {
  Simulation sim(3);
  sim.setNumSpins(1);
  std::ostringstream one;
  one << sim;
  EXPECT_EQ(one.str(), "SpinsSystem{ size=1\n o=1\n}\n--------------- cache size: 0-------------------\n");
  Simulation two(3);
  two.setNumSpins(2);
  std::ostringstream pair;
  pair << two;
  EXPECT_EQ(pair.str().substr(0, 46), "SpinsSystem{ size=2\n o=1 J2=1.1\n o=-1 J1=1.1\n}");
  Simulation three(3);
  three.reset_changed();
  std::ostringstream all;
  all << three;
  EXPECT_NE(all.str().find(" o=2 J1=-0.8 J2=1.2\n"), std::string::npos);
  EXPECT_FALSE(three.has_changed({S::NSPIN, S::HU, S::TIMECACHE}));

  Simulation played(3);
  played.setNumSpins(1);
  played.setSequence(scripted(json::array({json::array({2, 100, 1}), json::array({2, 50, 0})})), false);
  played.rho_cached(0);
  std::ostringstream withCache;
  withCache << played;
  const std::string text = withCache.str();
  EXPECT_NE(text.find("}\nCH_RF1x ==> 2*pi*I1x\nCH_RF1y ==> 2*pi*I1y\nCH_RF1z ==> 2*pi*I1z\nt=0=0:\nrho="),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n---\nt=100=1e-07:\nrho="), std::string::npos) << text;
  EXPECT_NE(text.find("--------------- cache size: 2-------------------\n"), std::string::npos);
}

}  // namespace
