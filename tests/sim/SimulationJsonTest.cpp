#include "SimTestSupport.h"

namespace {

using namespace sim_test;
using S = Simulation;

class SimulationJsonTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ensureTestLibrary();
  }
};

TEST_F(SimulationJsonTest, WorkedExample) {
  Simulation sim(3);
  sim.setNumSpins(2);
  sim.setSpinOffset(0, 25);
  sim.setSpinOffset(1, -40);
  sim.setJCoupling(0, 1, 140);
  json j;
  sim.to_json(j);
  EXPECT_EQ(j.dump(), R"x({"Channels":[1,2],"Couplings (Hz)":[["jcoupling",0,1,140.0,false]],"Labels":["I1","I2"],)x"
                      R"x("Nuclei":["n1","n2"],"Offsets (Hz)":[25.0,-40.0]})x");
  sim.setHomonuc();
  sim.to_json(j);
  EXPECT_EQ(j.at("Channels"), json::array({1}));
  EXPECT_EQ(j.at("Nuclei"), json::array({"n1", "n1"}));
  sim.setJCoupling(0, 1, 0);
  sim.to_json(j);
  EXPECT_FALSE(j.contains("Couplings (Hz)"));
}

TEST_F(SimulationJsonTest, RoundTrip) {
  Simulation a(3);
  a.setSpinType(2, 5);
  a.setSpinOffset(0, 12.5);
  a.setSpinOffset(2, -300.25);
  a.setJCoupling(0, 1, 7.5);
  a.setJCoupling(0, 2, 1e-16);  // below the written threshold
  a.setJCouplingStrength(0, 1, true);
  json j;
  a.to_json(j);
  EXPECT_EQ(j.at("Channels"), json::array({1, 2, 5}));
  Simulation b(3);
  b.setNumSpins(1);
  b.setJCouplingStrength(0, 2, true);
  b.from_json(j);
  EXPECT_EQ(b.getNumSpins(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(b.getSpinType(i), a.getSpinType(i));
    EXPECT_EQ(b.getSpinLabel(i), a.getSpinLabel(i));
    EXPECT_NEAR(b.getSpinOffset(i), a.getSpinOffset(i), 1e-6);
  }
  EXPECT_EQ(b.getJCoupling(0, 1), 7.5);
  EXPECT_EQ(b.getJCoupling(0, 2), 0);
  EXPECT_EQ(b.getJCoupling(1, 2), 1.2);
  EXPECT_TRUE(b.getJCouplingStrength(0, 1));
  EXPECT_TRUE(b.getJCouplingStrength(0, 2));  // not written, so kept
}

TEST_F(SimulationJsonTest, ReadingDetails) {
  Simulation sim(3);
  sim.setJCouplingStrength(0, 1, true);
  sim.from_json({{"Channels", {1}},
                 {"Nuclei", {"n1", "n1", "n1"}},
                 {"Offsets (Hz)", {1, 2, 3}},
                 {"Labels", {"H"}},
                 {"Couplings (Hz)", {{"jcoupling", 1, 0, 9, true}, {"jcoupling", 1, 2, 4}}}});
  EXPECT_EQ(sim.getSpinLabel(0), "H");
  EXPECT_EQ(sim.getSpinLabel(1), "");  // the spin count did not change, so no default label
  EXPECT_EQ(sim.getJCoupling(0, 1), 9);
  EXPECT_TRUE(sim.getJCouplingStrength(0, 1));
  EXPECT_EQ(sim.getJCoupling(1, 2), 4);
  EXPECT_FALSE(sim.getJCouplingStrength(1, 2));
  EXPECT_EQ(sim.getJCoupling(0, 2), 0);
  EXPECT_TRUE(sim.isStrictlyHomoNuc());

  sim.from_json({{"Channels", {1}}, {"Nuclei", {"n1", "n1"}}, {"Offsets (Hz)", {1, 2}}, {"Labels", json::array()}});
  EXPECT_EQ(sim.getSpinLabel(0), "H");
  EXPECT_EQ(sim.getJCoupling(0, 1), 0);
  EXPECT_TRUE(sim.getJCouplingStrength(0, 1));  // strong flags are not reset

  sim.from_json({{"Channels", {"A", "B"}}, {"Nuclei", {"B", "A", "B"}}, {"Offsets (Hz)", {0, 0, 0}}});
  EXPECT_EQ(sim.getSpinType(0), 2u);
  EXPECT_EQ(sim.getSpinType(1), 1u);
  EXPECT_EQ(sim.getSpinType(2), 2u);
}

TEST_F(SimulationJsonTest, MalformedCouplingEntriesAreSkipped) {
  Simulation sim(3);
  LogCapture log;
  sim.from_json({{"Channels", {1, 2}},
                 {"Nuclei", {"n1", "n2"}},
                 {"Offsets (Hz)", {1, 2}},
                 {"Couplings (Hz)",
                  {{"jcoupling", 0, 1},
                   {"coupling", 0, 1, 3, false},
                   {"jcoupling", 0, 1, 3, false, 1},
                   {"jcoupling", 0, 1, 6}}}});
  EXPECT_EQ(CountOf(log.Text(), "System json malformed jcoupling entry: "), 3);
  EXPECT_EQ(sim.getJCoupling(0, 1), 6);
}

TEST_F(SimulationJsonTest, InvalidDescriptionsChangeNothing) {
  const json invalid[] = {
      {{"Channels", {1, 2, 3, 4}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}},
      {{"Channels", {1}}, {"Nuclei", json::array()}, {"Offsets (Hz)", json::array()}},
      {{"Channels", {1}}, {"Nuclei", {"n1", "n1", "n1", "n1"}}, {"Offsets (Hz)", {1, 2, 3, 4}}},
      {{"Channels", {1}}, {"Nuclei", {"n1", "n1"}}, {"Offsets (Hz)", {1}}},
      json::object(),
      json::array({1}),
      json(5),
  };
  for (const json& j : invalid) {
    Simulation sim(3);
    sim.reset_changed();
    LogCapture log;
    sim.from_json(j);
    EXPECT_NE(log.Text().find("invalid Simulation description: "), std::string::npos) << j;
    EXPECT_FALSE(sim.has_changed({S::NSPIN, S::SYSPARAM, S::SPINTYPE, S::RHO0EXPR}));
  }
  Simulation sim(3);
  sim.reset_changed();
  LogCapture log;
  sim.from_json("homonuclear");
  sim.from_json(nullptr);
  EXPECT_EQ(log.Text(), "");
  EXPECT_FALSE(sim.has_changed({S::SPINTYPE}));
}

struct CouplingEntryCase {
  json entry;
  const char* fault;  // after "entry 2: "; empty for an entry passed on to the setters
};

// An entry that names no pair of two spins costs only itself: the rest of the
// system is applied, and no other pair's coupling takes its value. A spin beyond
// the description's count is passed on: the setters keep all three spins' values.
TEST_F(SimulationJsonTest, CouplingEntriesNamingNoPairAreSkippedAlone) {
  const CouplingEntryCase cases[] = {
      {{"jcoupling", 1, 1, 3}, "spin 1 is coupled to itself"},
      {{"jcoupling", 0, 0, 3, true}, "spin 0 is coupled to itself"},
      {{"jcoupling", -1, 0, 3}, "spin -1 does not exist; spins are numbered from 0"},
      {{"jcoupling", 0, -2.5, 3}, "spin -2.5 does not exist; spins are numbered from 0"},
      {{"jcoupling", 0, 5000000000, 3}, "spin 5000000000 does not exist; spins are numbered from 0"},
      {{"jcoupling", 1e30, 0, 3}, "spin 1e+30 does not exist; spins are numbered from 0"},
      {{"jcoupling", 1, 2, 3, true}, ""},
      {{"jcoupling", 0, 7, 3}, ""},
  };
  for (const auto& [entry, fault] : cases) {
    Simulation sim(3);
    LogCapture log;
    sim.from_json({{"Channels", {1}},
                   {"Nuclei", {"n1", "n1"}},
                   {"Offsets (Hz)", {5, 6}},
                   {"Couplings (Hz)", {{"jcoupling", 0, 1, 8}, entry, {"jcoupling", 0, 1, 9}}}});
    const std::string skipped = "Spin system coupling skipped, \"Couplings (Hz)\" entry 2: ";
    if (*fault) {
      EXPECT_EQ(CountOf(log.Text(), "ERROR:"), 1) << log.Text();
      EXPECT_TRUE(log.HasMessage(skipped + fault)) << log.Text();
    } else {
      EXPECT_EQ(log.Text().find(skipped), std::string::npos) << log.Text();
      const unsigned a = entry.at(1), b = entry.at(2);
      EXPECT_EQ(sim.getJCoupling(a, b), 3) << entry;
      if (entry.size() == 5) {
        EXPECT_TRUE(sim.getJCouplingStrength(a, b)) << entry;
      }
    }
    EXPECT_EQ(sim.getNumSpins(), 2u);
    EXPECT_DOUBLE_EQ(sim.getSpinOffset(0), 5);
    EXPECT_DOUBLE_EQ(sim.getSpinOffset(1), 6);
    EXPECT_EQ(sim.getJCoupling(0, 1), 9) << entry;
    EXPECT_FALSE(sim.getJCouplingStrength(0, 1)) << entry;
    // The pairs beyond the count keep their values unless the entry named them.
    EXPECT_EQ(sim.getJCoupling(0, 2), -0.8) << entry;
    const bool namesPair12 = entry == json{"jcoupling", 1, 2, 3, true};
    EXPECT_EQ(sim.getJCoupling(1, 2), namesPair12 ? 3 : 1.2) << entry;
  }
}

TEST_F(SimulationJsonTest, StringForms) {
  Simulation sim(3);
  sim.setNumSpins(2);
  sim.from_json("Homonuclear");
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(sim.getSpinType(i), 1u);
  EXPECT_EQ(sim.getSpinLabel(1), "I2");
  EXPECT_TRUE(sim.isStrictlyHomoNuc());
  EXPECT_FALSE(sim.isStrictlyHetNuc());
  sim.from_json("Heteronuclear");
  EXPECT_EQ(sim.getSpinType(2), 3u);
  EXPECT_TRUE(sim.isStrictlyHetNuc());
}

TEST_F(SimulationJsonTest, MissingChannelStopsReading) {
  Simulation sim(3);
  LogCapture log;
  sim.from_json({{"Channels", {2}}, {"Nuclei", {"n1", "n2"}}, {"Offsets (Hz)", {1, 2}}, {"Tick", 5}});
  EXPECT_NE(log.Text().find("No channel defined for spin 'n1'"), std::string::npos);
  EXPECT_EQ(sim.getNumSpins(), 2u);
  EXPECT_EQ(sim.getJCoupling(0, 1), 1.1);
}

TEST_F(SimulationJsonTest, TypeErrorsChangeNothing) {
  const json wrong[] = {
      {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {"x"}}, {"Initial State", "I1x"}},
      {{"Channels", {1}}, {"Nuclei", {5}}, {"Offsets (Hz)", {1}}},
      {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}, {"Initial State", 3}},
      {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}, {"Couplings (Hz)", {{"jcoupling", 0, "a", 1}}}},
      {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}, {"Tick", -4}},
      // numbers beyond the integer types: once undefined conversions
      {{"Channels", {1e30}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}},
      {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}, {"Tick", 1e30}},
  };
  for (const json& j : wrong) {
    Simulation sim(3);
    sim.reset_changed();
    EXPECT_ANY_THROW(sim.from_json(j)) << j;
    EXPECT_EQ(sim.getNumSpins(), 3u);
    EXPECT_EQ(sim.getRhoInitialExpr(), "I1m");
    EXPECT_FALSE(sim.has_changed({S::NSPIN, S::SYSPARAM, S::RHO0EXPR, S::SPINTYPE})) << j;
  }
}

TEST_F(SimulationJsonTest, TickAndNestedSequence) {
  Simulation sim(3);
  sim.from_json({{"Channels", {1}},
                 {"Nuclei", {"n1"}},
                 {"Offsets (Hz)", {11}},
                 {"Initial State", "I1y"},
                 {"Sequence", "Standard/Inner"},
                 {"Tick", 5000000000ULL}});
  ASSERT_NE(sim.getSequence(), nullptr);
  EXPECT_EQ(sim.getSequence()->fullname(), "Standard/Inner");
  EXPECT_EQ(sim.getRhoInitialExpr(), "I2x");  // the inner description came after the outer one's
  EXPECT_EQ(sim.getNumSpins(), 2u);           // the inner spin count stays in force
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(0), 11);
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(1), 8);
  EXPECT_EQ(sim.getTick(), 299u);
}

TEST_F(SimulationJsonTest, CyclicSequencesStop) {
  Simulation sim(3);
  LogCapture log;
  EXPECT_NE(sim.setSequence("Standard/CycleA", true), nullptr);
  EXPECT_NE(log.Text().find("Spin systems name sequences too deeply"), std::string::npos);
  ASSERT_NE(sim.getSequence(), nullptr);
  EXPECT_TRUE(sim.timeline().isValid());
}

}  // namespace

namespace {

json NestedArrays(int depth) {
  json value = json::array({1});
  for (int i = 0; i < depth; ++i) value = json::array({std::move(value)});
  return value;
}

size_t LongestLine(const std::string& text) {
  size_t longest = 0, start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
    longest = std::max(longest, end - start);
  return std::max(longest, text.size() - start);
}

// A workspace's spin system or initial state built to be huge or deep: each message
// about it shows the start of it, never all of it.
TEST_F(SimulationJsonTest, MessagesAboutHostileDescriptionsAreCapped) {
  const json deep_couplings = {{"Channels", {1}},
                               {"Nuclei", {"n1", "n1"}},
                               {"Offsets (Hz)", {1, 2}},
                               {"Couplings (Hz)", {NestedArrays(2000), std::string(1 << 20, 'c')}}};
  for (const json& hostile : {NestedArrays(200), NestedArrays(5000), deep_couplings}) {
    Simulation sim(3);
    LogCapture log;
    sim.from_json(hostile);
    const std::string text = log.Text();
    EXPECT_NE(text.find("ERROR:"), std::string::npos) << text.substr(0, 2000);
    EXPECT_LT(LongestLine(text), 2000u);
  }
  Simulation sim(2);
  LogCapture log;
  sim.setRhoInitialExpr("I1z+" + std::string(1 << 20, 'q'));
  sim.getRhoInitial();
  const std::string text = log.Text();
  EXPECT_NE(text.find("Invalid initial state 'I1z+qqq"), std::string::npos) << text.substr(0, 2000);
  EXPECT_LT(LongestLine(text), 3000u);
}

}  // namespace
