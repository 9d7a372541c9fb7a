#include "SimTestSupport.h"

namespace {

using namespace sim_test;
using S = Simulation;

class SimulationPropagationTest : public SimTest {
 protected:
  // A simulation of n spins with zero offsets and couplings and the given state.
  static std::unique_ptr<Simulation> quiet(unsigned n, const std::string& rho) {
    auto sim = std::make_unique<Simulation>(3);
    sim->setNumSpins(n);
    for (unsigned i = 0; i < 3; ++i) sim->setSpinOffset(i, 0);
    sim->setJCoupling(0, 1, 0);
    sim->setJCoupling(0, 2, 0);
    sim->setJCoupling(1, 2, 0);
    sim->setRhoInitialExpr(rho);
    return sim;
  }
};

const int kRf1x = CH_RFnx(1), kRf1y = CH_RFny(1), kRf2x = CH_RFnx(2);

TEST_F(SimulationPropagationTest, NinetyDegreePulseByPhase) {
  const std::pair<int, M> cases[] = {{0, -Iy()}, {90, Ix()}, {180, Iy()}, {270, -Ix()}};
  for (const auto& [phase, expected] : cases) {
    auto sim = quiet(1, "I1z");
    sim->setSpinOffset(0, 500);  // ideal pulses: no precession during the pulse
    const double phi = phase * M_PI / 180;
    const json pulse = {{std::to_string(kRf1x), 25000 * std::cos(phi)}, {std::to_string(kRf1y), 25000 * std::sin(phi)}};
    sim->setSequence(scripted(json::array({json::array({"par", 10000, pulse}), json::array({kRf1x, 1000, 0})})), false);
    EXPECT_TRUE(near(sim->getRhoAt(10000), expected)) << phase;
    sim->setTick(10000);
    EXPECT_TRUE(near(sim->rho_cached(0), expected)) << phase;
  }
}

TEST_F(SimulationPropagationTest, FreePrecessionAtOffset) {
  auto sim = quiet(1, "I1x");
  sim->setSpinOffset(0, 1000);
  sim->setSequence(scripted(json::array({json::array({kRf1x, 100000, 0}), json::array({kRf1y, 50000, 0})})), false);
  for (const uint64_t tick : {100000ull, 30000ull, 120000ull}) {
    const double angle = kTwoPi * 1000 * static_cast<double>(tick) * 1e-9;
    EXPECT_TRUE(near(sim->getRhoAt(tick), std::cos(angle) * Ix() + std::sin(angle) * Iy())) << tick;
  }
}

TEST_F(SimulationPropagationTest, WeakCouplingOverHalfJ) {
  auto sim = quiet(2, "I1x");
  sim->setJCoupling(0, 1, 125);
  sim->setSequence(scripted(json::array({json::array({kRf1x, 4000000, 0}), json::array({kRf1x, 10, 0})})), false);
  EXPECT_TRUE(near(sim->getRhoAt(4000000), 2.0 * on(1, 2, Iy()) * on(2, 2, Iz())));
}

TEST_F(SimulationPropagationTest, StrongCouplingExchangesZ) {
  auto sim = quiet(2, "I1z");
  sim->setJCoupling(0, 1, 50);
  sim->setJCouplingStrength(0, 1, true);
  sim->setSequence(scripted(json::array({json::array({kRf1x, 10000000, 0}), json::array({kRf1x, 10, 0})})), false);
  EXPECT_TRUE(near(sim->getRhoAt(10000000), on(2, 2, Iz())));
}

TEST_F(SimulationPropagationTest, HeteronuclearPulseLeavesOtherSpin) {
  auto sim = quiet(2, "I1z + I2z");
  ASSERT_EQ(sim->getSpinType(1), 2u);
  sim->setSequence(scripted(json::array({json::array({kRf1x, 10000, 25000}), json::array({kRf2x, 10, 0})})), false);
  EXPECT_TRUE(near(sim->getRhoAt(10000), -on(1, 2, Iy()) + on(2, 2, Iz())));
}

TEST_F(SimulationPropagationTest, PropagatorAndTrace) {
  Simulation sim(3);
  sim.setRhoInitialExpr("I1x + I2z + 0.3*I3y");
  sim.setSequence(scripted(json::array({json::array({kRf1x, 3000, 20000}), json::array({kRf2x, 50000, 0}),
                                        json::array({"frame", 1, 0, 0}), json::array({kRf2x, 7000, 15000})})),
                  false);
  EXPECT_TRUE(near(sim.getCurU(0), M::Identity(8, 8)));
  EXPECT_TRUE(near(sim.getCurU(1), M::Identity(8, 8)));
  const std::complex<double> trace0 = sim.getRhoInitial().trace();
  for (const uint64_t tick : {1500ull, 3000ull, 20000ull, 52999ull}) {
    sim.setTick(tick);
    for (int frame = 0; frame < 2; ++frame) {
      const M U = sim.getCurU(frame);
      EXPECT_TRUE(near(U * U.adjoint(), M::Identity(8, 8))) << tick;
      EXPECT_NEAR(std::abs(sim.rho_cached(frame).trace() - trace0), 0, kTol);
      EXPECT_TRUE(near(sim.rho_cached(frame), U * sim.getRhoInitial() * U.adjoint(), 1e-11)) << tick;
    }
  }
  // The second frame starts afresh from the initial state.
  EXPECT_TRUE(near(sim.getRhoAt(sim.timeline().frameStart(1)), sim.getRhoInitial()));
  EXPECT_EQ(sim.timecache().size(), 3u);
}

TEST_F(SimulationPropagationTest, ReceiverKeepsTheFidPrecessing) {
  auto sim = quiet(1, "I1x");
  sim->setSpinOffset(0, 1000);
  sim->setSequence(
      scripted(json::array({json::array({CH_ACQnxy(0, false), 100000, 1}), json::array({CH_ACQnxy(0, false), 10, 0})})),
      false);
  const double angle = kTwoPi * 1000 * 1e-4;
  EXPECT_TRUE(near(sim->getRhoAt(100000), std::cos(angle) * Ix() + std::sin(angle) * Iy()));
}

TEST_F(SimulationPropagationTest, CoherenceFilter) {
  auto sim = quiet(1, "I1x + I1z");
  sim->setSequence(scripted(json::array({json::array({CH_QFm1, 100, 1}), json::array({kRf1x, 100, 0})})), false);
  sim->rho_cached(0);
  const M& mask = sim->getHu(CH_QFm1);
  ASSERT_EQ(sim->timecache().size(), 2u);
  const RhoHam& first = sim->timecache().at(0);
  EXPECT_TRUE(near(first.rho(), sim->getRhoInitial()));
  EXPECT_TRUE(near(first.H, mask));  // the filter's term; zero offsets
  EXPECT_TRUE(near(sim->getRhoAt(100), arrow(M(sim->getRhoInitial().cwiseProduct(mask)), first.H, 100e-9)));
  EXPECT_TRUE(near(sim->getUAt(100), makeU(first.H, 100e-9)));
}

TEST_F(SimulationPropagationTest, FilterBeyondSpinCountIsRefusedOnce) {
  auto sim = quiet(1, "I1x");
  sim->setSequence(scripted(json::array({json::array({CH_QFm3, 100, 1})})), false);
  LogCapture log;
  EXPECT_NO_THROW(sim->rho_cached(0));
  EXPECT_TRUE(near(sim->rho_cached(0), Ix()));
  sim->setTick(50);
  EXPECT_NO_THROW(sim->getCurHam(0));
  EXPECT_EQ(CountOf(log.Text(), "Coherence filter CH_QFm3 needs more spins"), 1);
}

TEST_F(SimulationPropagationTest, FramesAndAcquisitionSums) {
  auto sim = quiet(1, "I1x");
  sim->setSpinOffset(0, 2000);
  const std::complex<double> i(0, 1);
  sim->setSequence(scripted(json::array({json::array({kRf1x, 1000, 0}), json::array({"frame", 1, 0, 0}),
                                         json::array({kRf1x, 1000, 0}), json::array({"frame", 0, 1, 0}),
                                         json::array({kRf1x, 1000, 0}), json::array({"frame", -1, 0, 1}),
                                         json::array({kRf1x, 1000, 0}), json::array({"frame", 0, -1, 1})})),
                   false);
  ASSERT_EQ(sim->timeline().numFrames(), 4u);
  sim->setTick(400);
  const double angle = kTwoPi * 2000 * 400e-9;
  const M rho = std::cos(angle) * Ix() + std::sin(angle) * Iy();
  for (const bool applyRx : {false, true}) {
    g_prefs.SetValue("Apply RX Phase", applyRx, true);
    EXPECT_TRUE(near(sim->acq_cached(0), (rho + i * rho) / 4.0)) << applyRx;
    EXPECT_TRUE(near(sim->acq_cached(1), (-rho - i * rho) / 4.0)) << applyRx;
    EXPECT_TRUE(near(sim->rho_cached(1), applyRx ? M(i * rho) : rho)) << applyRx;
  }
  EXPECT_TRUE(near(sim->rho_cached(4), Ix()));
  EXPECT_TRUE(near(sim->acq_cached(2), Ix()));
  EXPECT_TRUE(near(sim->getCurHam(-1), M::Zero(2, 2)));
  EXPECT_TRUE(near(sim->getCurU(-2), M::Zero(2, 2)));
  struct Bad {
    int frame;
    bool propagator;
    const char* message;
  };
  for (const Bad& bad :
       {Bad{4, false, "Invalid frame requested\033[m"}, Bad{-3, false, "Invalid frame requested\033[m"},
        Bad{4, true, "Invalid frame requested propagator\033[m"}}) {
    LogCapture log;
    const M answer = bad.propagator ? sim->getCurU(bad.frame) : sim->getCurHam(bad.frame);
    EXPECT_TRUE(near(answer, M::Ones(2, 2)));
    EXPECT_NE(log.Text().find(bad.message), std::string::npos);
  }
}

TEST_F(SimulationPropagationTest, PeriodStartsAndPlayback) {
  auto sim = quiet(1, "I1x");
  sim->setSequence(
      scripted(json::array({json::array({kRf1x, 100, 1}), json::array({kRf1x, 1, 2}), json::array({kRf1x, 10, 0})})),
      false);
  EXPECT_EQ(sim->getNextPeriodTick(99), 101u);
  EXPECT_EQ(sim->getNextPeriodTick(101), 111u);
  EXPECT_EQ(sim->getPrevPeriodTick(100), 100u);
  EXPECT_EQ(sim->getPrevPeriodTick(0), 0u);
  sim->rho_cached(0);
  const uint64_t builds = g_debug_events()["update_timecache"];
  const uint64_t frames = g_debug_events()["update_rho"];
  for (uint64_t tick = 0; tick < 110; tick += 7) {
    sim->setTick(tick);
    sim->rho_cached(0);
  }
  EXPECT_EQ(g_debug_events()["update_timecache"], builds);
  EXPECT_GT(g_debug_events()["update_rho"], frames);
}

TEST_F(SimulationPropagationTest, EmptyCacheAnswers) {
  Simulation a(3), b(3);
  a.setNumSpins(2);
  EXPECT_TRUE(near(a.getHamAt(5), M::Zero(4, 4)));
  EXPECT_TRUE(near(b.getHamAt(5), M::Zero(8, 8)));
  EXPECT_NE(&a.getHamAt(0), &b.getHamAt(0));
  EXPECT_TRUE(near(a.getUAt(5), M::Identity(4, 4)));
  EXPECT_TRUE(near(a.getRhoAt(5), a.getRhoInitial()));
  EXPECT_TRUE(near(a.rho_cached(0), a.getRhoInitial()));

  auto sim = quiet(1, "I1z");
  sim->setSequence(scripted(json::array()), false);
  EXPECT_TRUE(sim->timeline().isValid());
  EXPECT_TRUE(sim->timecache().empty());
  sim->rho_cached(0);
  EXPECT_FALSE(sim->needs_update(S::TIMECACHE));
}

}  // namespace
