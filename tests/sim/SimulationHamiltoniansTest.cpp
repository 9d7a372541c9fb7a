#include "SimTestSupport.h"

#include <functional>

namespace {

using namespace sim_test;
using S = Simulation;

class SimulationHamiltoniansTest : public SimTest {};

Simulation spins(unsigned n) {
  Simulation sim(3);
  sim.setNumSpins(n);
  return sim;
}

// Codes that hold a text in the control-expression map.
std::map<int, std::string> controlTexts(const Simulation& sim) {
  std::map<int, std::string> texts;
  for (int code = -1; code < 1100; ++code) {
    const std::string text = sim.getHuExpr(static_cast<Channel>(code));
    if (text.front() != '{') texts[code] = text;
  }
  return texts;
}

TEST_F(SimulationHamiltoniansTest, FreeHamiltonianExpression) {
  const std::string two = "2*pi*(v1*I1z + v2*I2z + J12*I1zI2z)";
  const std::string three = "2*pi*(v1*I1z + v2*I2z + v3*I3z) + 2*pi*(J12*I1zI2z + J13*I1zI3z + J23*I2zI3z)";
  struct Case {
    unsigned n;
    std::vector<std::pair<unsigned, unsigned>> strong;
    std::string expected;
  };
  const Case cases[] = {
      {1, {{0, 1}, {0, 2}}, "2*pi*v1*I1z"},
      {2, {{0, 1}}, two + " + 2*pi*J12*(I1xI2x + I1yI2y)"},
      {2, {{1, 2}}, two},
      {3, {{0, 2}, {1, 2}}, three + " + 2*pi*J13*(I1xI3x + I1yI3y) + 2*pi*J23*(I2xI3x + I2yI3y)"},
  };
  for (const Case& c : cases) {
    Simulation sim = spins(c.n);
    for (const auto& [a, b] : c.strong) sim.setJCouplingStrength(a, b, true);
    // With no channel active, the text at any tick is the free Hamiltonian.
    EXPECT_EQ(sim.getHamExprAt(0), c.expected) << c.n;
  }
}

TEST_F(SimulationHamiltoniansTest, FreeHamiltonianFollowsValuesByName) {
  Simulation sim = spins(2);
  sim.setSpinOffset(0, 30);
  sim.setJCoupling(0, 1, 7);
  sim.setJCouplingStrength(0, 1, true);
  sim.update_Hfree();
  const M I1z = on(1, 2, Iz()), I2z = on(2, 2, Iz());
  const M expected = kTwoPi * (30 * I1z - 1 * I2z + 7 * I1z * I2z) +
                     kTwoPi * 7 * (on(1, 2, Ix()) * on(2, 2, Ix()) + on(1, 2, Iy()) * on(2, 2, Iy()));
  EXPECT_TRUE(near(sim.getHamAt(0), M::Zero(4, 4)));  // no valid timeline: empty cache
  const std::string before = sim.getHamExprAt(0);
  sim.setSpinOffset(1, 5);
  EXPECT_EQ(sim.getHamExprAt(0), before);
  EXPECT_TRUE(sim.needs_update(S::HFREE));
  sim.setSequence(scripted(json::array({json::array({CH_RFnx(5), 100, 0})})), false);
  sim.update_Hfree();
  EXPECT_TRUE(near(sim.getHamAt(0), expected + kTwoPi * 6 * I2z));
}

TEST_F(SimulationHamiltoniansTest, RfEntriesFromSpinTypes) {
  Simulation sim(3);
  const std::map<int, std::string> hetero = {{2, "2*pi*I1x"},   {3, "2*pi*I1y"},   {4, "2*pi*I2x"},
                                             {5, "2*pi*I2y"},   {6, "2*pi*I3x"},   {7, "2*pi*I3y"},
                                             {257, "2*pi*I1z"}, {258, "2*pi*I2z"}, {259, "2*pi*I3z"}};
  EXPECT_EQ(controlTexts(sim), hetero);
  sim.setSpinType(1, 1);
  sim.setSpinType(2, 2);
  const std::map<int, std::string> mixed = {{2, "2*pi*(I1x + I2x)"}, {3, "2*pi*(I1y + I2y)"},   {4, "2*pi*I3x"},
                                            {5, "2*pi*I3y"},         {257, "2*pi*(I1z + I2z)"}, {258, "2*pi*I3z"}};
  EXPECT_EQ(controlTexts(sim), mixed);
  sim.setHomonuc();
  EXPECT_EQ(sim.getHuExpr(CH_RFny(1)), "2*pi*(I1y + I2y + I3y)");
  EXPECT_EQ(sim.getHuExpr(CH_USERn(0)), "{CH_1024 not assigned to spin}");
}

TEST_F(SimulationHamiltoniansTest, SequenceChannelTexts) {
  g_debug_level = INFO;
  Simulation sim(3);
  auto sequence = scripted(json::array({json::array({1024, 100, 1}), json::array({2, 100, 1})}));
  sequence->hams = {{"1024", "2*pi*I1z"}, {"2", "5*I3z"}};
  sim.setSequence(sequence, false);
  LogCapture log;
  EXPECT_EQ(sim.getHuExpr(CH_USERn(0)), "2*pi*I1z");
  EXPECT_NE(log.Text().find("CH_1024 := 2*pi*I1z"), std::string::npos);
  EXPECT_EQ(sim.getHuExpr(CH_RFnx(1)), "2*pi*I1x");
  M H = M::Zero(8, 8);
  EXPECT_TRUE(sim.addControlHam(CH_USERn(0), 2, H));
  EXPECT_TRUE(near(H, 2 * kTwoPi * on(1, 3, Iz())));
}

TEST_F(SimulationHamiltoniansTest, CoherenceMasksPerSpinCount) {
  for (unsigned n = 1; n <= 3; ++n) {
    Simulation sim = spins(n);
    const int masks[] = {4, 7, 10};
    for (int k = 0; k < 10; ++k) {
      M H = M::Zero(1 << n, 1 << n);
      EXPECT_EQ(sim.addControlHam(static_cast<Channel>(CH_QF0 + k), 1, H), k < masks[n - 1]) << n << " " << k;
    }
  }
  Simulation two = spins(2);
  M H = M::Zero(4, 4);
  ASSERT_TRUE(two.addControlHam(CH_QFm1, 2.0, H));
  EXPECT_TRUE(near(H, 2.0 * two.getHu(CH_QFm1)));
  EXPECT_EQ(two.getHu(CH_QFm1)(1, 0), 1.0);  // beta row, alpha column of spin 2: order -1
  M untouched = M::Ones(4, 4);
  EXPECT_FALSE(two.addControlHam(CH_GRADn(3), 1, untouched));
  EXPECT_TRUE(near(untouched, M::Ones(4, 4)));
  LogCapture log;
  EXPECT_THROW(two.getHu(CH_QFm3), std::out_of_range);
  EXPECT_NE(log.Text().find("Hamiltonian unknown for channel: CH_QFm3"), std::string::npos);
}

TEST_F(SimulationHamiltoniansTest, FailingCustomHamiltoniansAreDropped) {
  Simulation sim = spins(2);
  json record = {{"name", "Test/Custom"},
                 {"table", json::array({json::array({1024, 100, 1}), json::array({1025, 100, 1})})},
                 {"alloc", {1026}},
                 {"ham", {{"1024", "2*pi*nothing"}, {"1025", "3"}, {"1026", "4"}}}};
  sim.setSequence(std::make_shared<ScriptedSequence>(record), false);
  {
    LogCapture log;
    sim.update_Hu();
    const std::string text = log.Text();
    EXPECT_NE(text.find("Unable to build the custom Hamiltonian '2*pi*nothing' :"), std::string::npos) << text;
    EXPECT_TRUE(sim.needs_update(S::HU));
  }
  {
    LogCapture log;
    sim.update_Hu();
    EXPECT_NE(log.Text().find("Unable to build the custom Hamiltonian '3' :Wrong-sized Hamiltonian for this spin "
                              "system."),
              std::string::npos);
  }
  sim.update_Hu();
  EXPECT_FALSE(sim.needs_update(S::HU));
  EXPECT_EQ(sim.getHuExpr(CH_USERn(0)), "{CH_1024 not assigned to spin}");
  EXPECT_EQ(sim.getHu(CH_USERn(2)).size(), 1);  // allocated but never driven: kept as it is
  EXPECT_NO_THROW(sim.rho_cached(0));
}

// Outside texts once assigned v1 or J12 behind the setters' backs: the getters
// then disagreed with what the propagation used.
TEST_F(SimulationHamiltoniansTest, OutsideTextsCannotAssignTheSimulationsVariables) {
  Simulation sim = spins(2);
  sim.setJCoupling(0, 1, 5);
  sim.setRhoInitialExpr("(v1 = 1000)*I1z*0 + I1z");
  EXPECT_TRUE(near(sim.getRhoInitial(), on(1, 2, Iz())));
  EXPECT_EQ(sim.getRhoInitialExpr(), "(v1 = 1000)*I1z*0 + I1z");  // evaluated, not replaced by the fallback
  EXPECT_EQ(sim.getSpinOffset(0), 1);

  // The channel is held at zero: the Hamiltonian at tick 0 is the free one.
  json record = {{"name", "Test/Assigning"},
                 {"table", json::array({json::array({1024, 100, 0})})},
                 {"ham", {{"1024", "(J12 = 0)*I1x*0 + I1x"}}}};
  sim.setSequence(std::make_shared<ScriptedSequence>(record), false);
  sim.update_Hu();
  EXPECT_TRUE(near(sim.getHu(CH_USERn(0)), on(1, 2, Ix())));
  EXPECT_EQ(sim.getJCoupling(0, 1), 5);
  const M I1z = on(1, 2, Iz()), I2z = on(2, 2, Iz());
  EXPECT_TRUE(near(sim.getHamAt(0), kTwoPi * (1 * I1z - 1 * I2z + 5 * I1z * I2z)));
}

TEST_F(SimulationHamiltoniansTest, HamiltonianTextAtTick) {
  Simulation sim = spins(2);
  const std::string free = "2*pi*(v1*I1z + v2*I2z + J12*I1zI2z)";
  auto sequence = scripted(json::array({json::array({CH_RFnx(1), 100, 0}), json::array({CH_RFnx(1), 50, 25000}),
                                        json::array({CH_RFnx(1), 50, 1}), json::array({CH_RFnx(1), 50, 1.5e6}),
                                        json::array({CH_RFnx(1), 50, 1e-15}), json::array({CH_ACQnxy(0, false), 50, 1}),
                                        json::array({CH_QFp1, 50, 1})}));
  sim.setSequence(sequence, false);
  EXPECT_EQ(sim.getHamExprAt(10), free);
  EXPECT_EQ(sim.getHamExprAt(100), "25000*(2*pi*I1x)");
  EXPECT_EQ(sim.getHamExprAt(150), "2*pi*I1x");
  EXPECT_EQ(sim.getHamExprAt(200), "1.5e+06*(2*pi*I1x)");
  EXPECT_EQ(sim.getHamExprAt(250), free);
  // A receiver or filter adds no term: the spins keep evolving freely.
  EXPECT_EQ(sim.getHamExprAt(300), free);
  EXPECT_EQ(sim.getHamExprAt(350), free);
  EXPECT_EQ(sim.getHamExprAt(1000000), free);
  g_prefs.SetValue("Ideal Pulses", false, true);
  EXPECT_EQ(sim.getHamExprAt(100), free + " + 25000*(2*pi*I1x)");

  Simulation both = spins(2);
  both.setSequence(scripted(json::array({json::array({"par", 10, {{"2", 0.5}, {"3", -0.5}}})})), false);
  g_prefs.SetValue("Ideal Pulses", true, true);
  EXPECT_EQ(both.getHamExprAt(0), "0.5*(2*pi*I1x) + -0.5*(2*pi*I1y)");

  Simulation rfOnly = spins(2);
  rfOnly.setSequence(scripted(json::array({json::array({CH_RFONLY, 100, 1})})), false);
  EXPECT_EQ(rfOnly.getHamExprAt(5), "");
  g_prefs.SetValue("Ideal Pulses", false, true);
  EXPECT_EQ(rfOnly.getHamExprAt(5), "");
}

// Texts from a workspace or a sequence (a nucleus name, the initial state, a channel's
// text or label) go into the log escaped: a line break in them cannot write a record.
TEST_F(SimulationHamiltoniansTest, WorkspaceAndSequenceTextsShowEscapedOnOneLine) {
  const std::string forged = "\nERROR:src/forged.cpp:1 forged line";
  const std::string shown = R"(\nERROR:src/forged.cpp:1 forged line")";
  Simulation sim(3);
  Timeline timeline;
  struct Case {
    std::function<void()> act;
    std::string level;
    std::string message;  // how the line begins
  };
  const Case cases[] = {
      {[&] {
         sim.from_json({{"Channels", {2}}, {"Nuclei", {"n" + forged}}, {"Offsets (Hz)", {1}}});
       },
       "ERROR", "No channel defined for spin \"n" + shown + ":"},
      {[&] { sim.setRhoInitialExpr("I1z" + forged); }, "INFO", "setRhoInitialExpr \"I1z" + shown},
      {[&] {
         auto sequence = scripted(json::array({json::array({1024, 100, 1})}));
         sequence->hams = {{"1024", "2*pi*I1z" + forged}};
         sim.setSequence(sequence, false);
         sim.getHuExpr(CH_USERn(0));
       },
       "INFO", "CH_1024 := \"2*pi*I1z" + shown},
      {[&] { timeline.setChannelHam(CH_RFnx(0), "I1x" + forged); }, "INFO2", "CH_RF0x=\"I1x" + shown},
      {[&] { timeline.addEvent(10, CH_RFONLY, 1, "p1" + forged); }, "WARN",
       "adding event to unallocated channel CH_RFONLY:\"p1" + shown},
  };
  g_debug_level = INFO2;
  for (const Case& c : cases) {
    LogCapture log;
    c.act();
    log.Text();
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(log.Has(c.level, c.message)) << log.Text();
    EXPECT_FALSE(log.Contains(forged)) << log.Text();
    EXPECT_TRUE(log.EveryMessageIsOneLine()) << log.Text();
  }
}

}  // namespace
