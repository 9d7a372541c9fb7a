#include "sim/Propagation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unsupported/Eigen/KroneckerProduct>

#include "math/OperatorTables.h"

namespace {

using M = Eigen::MatrixXcd;
const double kTol = 1e-12;
const double kTwoPi = 2 * M_PI;

// Single-spin operator `op` on spin k (1-based) of an n-spin system; spin 1 is the
// most significant bit of the basis index.
M on(int k, int n, const M& op) {
  M result = M::Identity(1, 1);
  for (int s = 1; s <= n; ++s) result = Eigen::kroneckerProduct(result, s == k ? op : E2()).eval();
  return result;
}

struct System {
  explicit System(int spins) : n(spins), rho0(M::Zero(1 << spins, 1 << spins)), Hfree(rho0) {}
  int n;
  M rho0;
  M Hfree;
  std::map<Channel, M> controlMatrices;
  bool ideal = true;

  TimeCache build(const Timeline& tl) const {
    std::map<Channel, const M*> controls;
    for (const auto& [ch, matrix] : controlMatrices) controls[ch] = &matrix;
    TimeCache cache;
    buildTimeCache({tl, rho0, Hfree, controls, ideal}, cache);
    return cache;
  }
};

::testing::AssertionResult nearMatrix(const M& actual, const M& expected) {
  if (actual.rows() != expected.rows() || actual.cols() != expected.cols())
    return ::testing::AssertionFailure() << "shape " << actual.rows() << "x" << actual.cols();
  const double error = (actual - expected).cwiseAbs().maxCoeff();
  if (error < kTol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "max error " << error << "\nactual\n" << actual << "\nexpected\n" << expected;
}

const Channel RF1x = CH_RFnx(1), RF1y = CH_RFny(1), RF2x = CH_RFnx(2);

// A pulse of `ticks` on the given channel values, then an idle tail, so that the
// state after the pulse sits at a cached period start.
Timeline pulseThenDelay(const std::map<Channel, double>& values, uint64_t ticks) {
  Timeline tl;
  std::set<Channel> chans;
  for (const auto& [ch, v] : values) chans.insert(ch);
  tl.allocChannels(chans);
  for (const auto& [ch, v] : values) {
    tl.addEvent(ticks, ch, v, "p");
    tl.addEvent(0, ch, 0, "/");
  }
  tl.delay(chans, 1000, "d");
  tl.finalize();
  return tl;
}

TEST(PropagationTest, NinetyDegreePulsesOnIzByPhase) {
  // 25 kHz for 10 us is a 90 degree rotation.
  const double amplitude = 25000;
  struct Case {
    int phase;
    M expected;
  };
  const Case cases[] = {{0, -Iy()}, {90, Ix()}, {180, Iy()}, {270, -Ix()}};
  for (const Case& c : cases) {
    System sys(1);
    sys.rho0 = Iz();
    sys.Hfree = kTwoPi * 300 * Iz();  // ideal pulses: no precession during the pulse
    sys.controlMatrices = {{RF1x, kTwoPi * Ix()}, {RF1y, kTwoPi * Iy()}};
    const double phi = c.phase * M_PI / 180;
    const TimeCache cache =
        sys.build(pulseThenDelay({{RF1x, amplitude * std::cos(phi)}, {RF1y, amplitude * std::sin(phi)}}, 10000));
    ASSERT_EQ(cache.size(), 2u) << c.phase;
    EXPECT_TRUE(nearMatrix(cache.at(0).rho(), Iz()));
    EXPECT_TRUE(nearMatrix(cache.at(10000).rho(), c.expected)) << "phase " << c.phase;
  }
}

TEST(PropagationTest, FreePrecessionAtOffset) {
  System sys(1);
  const double offset = 1000;
  sys.rho0 = Ix();
  sys.Hfree = kTwoPi * offset * Iz();
  Timeline tl;
  tl.allocChannels({RF1x});
  tl.addEvent(100000, RF1x, 0, "wait");  // 0.1 ms
  tl.addEvent(50000, RF1x, 0, "more");
  tl.finalize();
  const TimeCache cache = sys.build(tl);
  ASSERT_EQ(cache.size(), 2u);
  const double angle = kTwoPi * offset * 1e-4;
  EXPECT_TRUE(nearMatrix(cache.at(100000).rho(), std::cos(angle) * Ix() + std::sin(angle) * Iy()));
  EXPECT_TRUE(nearMatrix(cache.at(100000).H, sys.Hfree));
}

TEST(PropagationTest, WeakCouplingTurnsI1xIntoAntiphase) {
  System sys(2);
  const double J = 125;
  sys.rho0 = on(1, 2, Ix());
  sys.Hfree = kTwoPi * J * on(1, 2, Iz()) * on(2, 2, Iz());
  Timeline tl;
  tl.allocChannels({RF1x});
  tl.delay({RF1x}, 4000000, "half J");  // 1/(2J) = 4 ms
  tl.addEvent(10, RF1x, 0, "after");
  tl.finalize();
  const TimeCache cache = sys.build(tl);
  ASSERT_EQ(cache.size(), 2u);
  EXPECT_TRUE(nearMatrix(cache.at(4000000).rho(), 2.0 * on(1, 2, Iy()) * on(2, 2, Iz())));
}

TEST(PropagationTest, StrongCouplingExchangesZMagnetisation) {
  System sys(2);
  const double J = 50;
  sys.rho0 = on(1, 2, Iz());
  sys.Hfree = kTwoPi * J *
              (on(1, 2, Iz()) * on(2, 2, Iz()) + on(1, 2, Ix()) * on(2, 2, Ix()) + on(1, 2, Iy()) * on(2, 2, Iy()));
  Timeline tl;
  tl.allocChannels({RF1x});
  tl.delay({RF1x}, 10000000, "1/(2J)");
  tl.addEvent(10, RF1x, 0, "after");
  tl.finalize();
  const TimeCache cache = sys.build(tl);
  EXPECT_TRUE(nearMatrix(cache.at(10000000).rho(), on(2, 2, Iz())));
}

TEST(PropagationTest, HeteronuclearPulseLeavesOtherSpinAlone) {
  System sys(2);
  sys.rho0 = on(1, 2, Iz()) + on(2, 2, Iz());
  sys.controlMatrices = {{RF1x, kTwoPi * on(1, 2, Ix())}, {RF2x, kTwoPi * on(2, 2, Ix())}};
  Timeline tl = pulseThenDelay({{RF1x, 25000}}, 10000);
  const TimeCache cache = sys.build(tl);
  EXPECT_TRUE(nearMatrix(cache.at(10000).rho(), -on(1, 2, Iy()) + on(2, 2, Iz())));
}

TEST(PropagationTest, PropagatorStartsAsIdentityStaysUnitaryAndTracePreserved) {
  System sys(3);
  sys.rho0 = on(1, 3, Iz()) + 0.5 * on(3, 3, Ix()) + M::Identity(8, 8) * 0.125;
  sys.Hfree = kTwoPi * (40 * on(1, 3, Iz()) - 70 * on(2, 3, Iz()) + 9 * on(1, 3, Iz()) * on(3, 3, Iz()));
  sys.controlMatrices = {{RF1x, kTwoPi * (on(1, 3, Ix()) + on(2, 3, Ix()))}};
  Timeline tl;
  tl.allocChannels({RF1x});
  for (int frame = 0; frame < 2; ++frame) {
    tl.addEvent(7000, RF1x, 20000, "p");
    tl.addEvent(123456, RF1x, 0, "d");
    tl.addEvent(3000, RF1x, -15000, "p");
    tl.finishFrame(1, 0);
  }
  tl.finalize();
  const TimeCache cache = sys.build(tl);
  ASSERT_EQ(cache.size(), 6u);
  const std::complex<double> trace0 = sys.rho0.trace();
  for (const auto& [tick, entry] : cache) {
    EXPECT_TRUE(nearMatrix(entry.U * entry.U.adjoint(), M::Identity(8, 8))) << tick;
    EXPECT_NEAR(std::abs(entry.rho().trace() - trace0), 0, kTol);
    // The cached state is the initial state carried by the cached propagator.
    EXPECT_TRUE(nearMatrix(entry.rho(), entry.U * sys.rho0 * entry.U.adjoint())) << tick;
  }
  for (const uint64_t frameStart : {tl.frameStart(0), tl.frameStart(1)}) {
    EXPECT_TRUE(nearMatrix(cache.at(frameStart).U, M::Identity(8, 8)));
    EXPECT_TRUE(nearMatrix(cache.at(frameStart).rho(), sys.rho0));
  }
  EXPECT_EQ(tl.frameStart(1), 133456u);
  // The second entry is the first period carried forward.
  const RhoHam& first = cache.at(0);
  EXPECT_TRUE(nearMatrix(cache.at(7000).rho(), arrow(sys.rho0, first.H, 7000e-9)));
  EXPECT_TRUE(nearMatrix(cache.at(7000).U, makeU(first.H, 7000e-9)));
}

TEST(PropagationTest, FreeEvolutionDuringChannelsByKind) {
  System sys(1);
  sys.rho0 = Ix();
  sys.Hfree = kTwoPi * 100 * Iz();
  const M control = kTwoPi * Ix();
  const Channel acq = CH_ACQnxy(0, false), grad = CH_GRADn(3), user = CH_USERn(0);
  sys.controlMatrices = {{RF1x, control}, {user, control}, {CH_RFONLY, M::Zero(2, 2)}};
  struct Case {
    Channel ch;
    bool ideal;
    bool freeExpected;
  };
  const Case cases[] = {
      {RF1x, true, false}, {user, true, false}, {CH_RFONLY, true, false},  {acq, true, true},
      {grad, true, true},  {RF1x, false, true}, {CH_RFONLY, false, false},
  };
  for (const Case& c : cases) {
    sys.ideal = c.ideal;
    const TimeCache cache = sys.build(pulseThenDelay({{c.ch, 1}}, 500));
    const M expected = (sys.controlMatrices.count(c.ch) ? sys.controlMatrices.at(c.ch) : M::Zero(2, 2)) +
                       (c.freeExpected ? sys.Hfree : M::Zero(2, 2));
    EXPECT_TRUE(nearMatrix(cache.at(0).H, expected)) << chname(c.ch) << " ideal " << c.ideal;
    EXPECT_TRUE(nearMatrix(cache.at(500).H, sys.Hfree)) << "delay evolves freely";
  }
}

TEST(PropagationTest, CoherenceFilterMasksTheNextState) {
  System sys(1);
  sys.rho0 = Ix() + Iz();
  sys.Hfree = kTwoPi * 700 * Iz();
  M keepMinusOne = M::Zero(2, 2);
  keepMinusOne(1, 0) = 1;  // order -1: beta row, alpha column
  sys.controlMatrices = {{CH_QFm1, keepMinusOne}, {RF1x, kTwoPi * Ix()}};
  Timeline tl;
  tl.allocChannels({CH_QFm1, RF1x});
  tl.addEvent(100, CH_QFm1, 1, "filter");
  tl.addEvent(0, CH_QFm1, 0, "/");
  tl.delay({RF1x}, 100, "wait");
  tl.addEvent(50, RF1x, 3000, "pulse");
  tl.addEvent(0, RF1x, 0, "/");
  tl.delay({CH_QFm1, RF1x}, 70, "d");
  tl.finalize();
  const TimeCache cache = sys.build(tl);
  ASSERT_EQ(cache.size(), 3u);
  EXPECT_TRUE(nearMatrix(cache.at(0).rho(), sys.rho0));              // cached before the filter acts
  EXPECT_TRUE(nearMatrix(cache.at(0).H, keepMinusOne + sys.Hfree));  // the filter adds value x mask
  const M filtered = sys.rho0.cwiseProduct(keepMinusOne);
  const M afterFirst = arrow(filtered, cache.at(0).H, 100e-9);
  EXPECT_TRUE(nearMatrix(cache.at(100).rho(), afterFirst));
  EXPECT_TRUE(nearMatrix(cache.at(150).rho(), arrow(afterFirst, cache.at(100).H, 50e-9)));
  // The propagator carries no mask.
  EXPECT_TRUE(nearMatrix(cache.at(150).U, makeU(cache.at(100).H, 50e-9) * makeU(cache.at(0).H, 100e-9)));

  System missing(1);
  missing.rho0 = Ix();
  EXPECT_THROW(missing.build(tl), std::out_of_range);
}

TEST(PropagationTest, EmptyFramesGiveNoEntries) {
  System sys(1);
  sys.rho0 = Iz();
  Timeline tl;
  tl.finalize();
  EXPECT_TRUE(sys.build(tl).empty());
}

}  // namespace
