// What the propagation refuses rather than show or take: a propagator that the
// exponential lost, a sequence whose cache would not fit in the memory set aside for
// it, and a compile or propagation that runs out of memory. Each stops the sequence
// with one message and leaves the simulation showing its initial state.
#include <sys/resource.h>

#include <cstdio>
#include <limits>
#include <new>

#include "sim/SimTestSupport.h"
#include "support/BoundedChild.h"
#include "support/ShownMessages.h"

namespace sim_test {
namespace {

// A sequence that writes its timeline in code.
class CodedSequence : public Sequence {
 public:
  ObjectType type() const override { return OBJ_TABLE; }
  void to_json(json& target) const override { _to_json(target); }
  void from_json(const json& record) override { _from_json(record); }
  std::set<std::string> dependent_vars() const override { return {}; }
};

// `count` periods of `ticks` on RF channel 1 x, labelled as a program line, then (with
// `offset` > 0) as many on channel 1 y shifted by `offset` ticks, so that the two
// channels' boundaries interleave and the cache holds about twice as many periods
// as either channel.
class ManyPeriods : public CodedSequence {
 public:
  ManyPeriods(size_t count, double value, uint64_t offset = 0, uint64_t ticks = 10)
      : count_(count), value_(value), offset_(offset), ticks_(ticks) {}
  void compile(Simulation& sim) override {
    Timeline& tl = sim.mutable_timeline();
    tl.allocChannels({CH_RFnx(1), CH_RFny(1)});
    written = 0;
    write(tl, CH_RFnx(1), 0);
    if (offset_) write(tl, CH_RFny(1), offset_);
    tl.finalize();
  }
  size_t written = 0;  // events the compile could write

 private:
  void write(Timeline& tl, Channel ch, uint64_t lead) {
    if (lead) tl.addEvent(lead, ch, 0, "");
    for (size_t k = 0; k < count_; ++k, ++written) tl.addEvent(ticks_, ch, k % 2 ? value_ : -value_, "zg:12");
  }
  size_t count_;
  double value_;
  uint64_t offset_;
  uint64_t ticks_;
};

// A pulse whose amplitude the exponential cannot follow, after a quiet delay:
// labelled as a pulse program labels it, or noted as a table notes its pulses.
class HugePulse : public CodedSequence {
 public:
  HugePulse(double amplitude, bool noted, int frames = 1) : amplitude_(amplitude), noted_(noted), frames_(frames) {}
  void compile(Simulation& sim) override {
    Timeline& tl = sim.mutable_timeline();
    tl.allocChannels({CH_RFnx(1), CH_RFny(1)});
    for (int frame = 0; frame < frames_; ++frame) {
      tl.delay({CH_RFnx(1), CH_RFny(1)}, 1000, "");
      if (noted_) tl.notePulse(tl.chanTime(CH_RFnx(1)), 500, "the shaped pulse 'User/n.jdx' (f1) of time slot 1");
      tl.addEvent(500, CH_RFnx(1), amplitude_, noted_ ? "" : "zg:12");
      tl.addEvent(0, CH_RFnx(1), 0, "/");
      tl.delay({CH_RFnx(1), CH_RFny(1)}, 1000, "");
      if (frame + 1 < frames_) tl.finishFrame(1, 0);
    }
    tl.finalize();
  }

 private:
  double amplitude_;
  bool noted_;
  int frames_;
};

// A coherence filter held at value 1 for `ticks` after a 1 ms delay, then a pulse
// of `amplitude` for 500 ticks.
class HeldFilter : public CodedSequence {
 public:
  HeldFilter(Channel filter, uint64_t ticks, double amplitude)
      : filter_(filter), ticks_(ticks), amplitude_(amplitude) {}
  void compile(Simulation& sim) override {
    Timeline& tl = sim.mutable_timeline();
    const std::set<Channel> rf{CH_RFnx(1), CH_RFny(1)};
    tl.allocChannels({filter_, CH_RFnx(1), CH_RFny(1)});
    tl.delay({filter_}, 1'000'000, "");
    tl.addEvent(ticks_, filter_, 1, "prog:3");
    tl.addEvent(0, filter_, 0, "/");
    tl.delay(rf, 1'000'000 + ticks_, "");
    tl.addEvent(500, CH_RFnx(1), amplitude_, "prog:4");
    tl.addEvent(0, CH_RFnx(1), 0, "/");
    tl.delay({filter_}, 1'000'000, "");
    tl.finalize();
  }

 private:
  Channel filter_;
  uint64_t ticks_;
  double amplitude_;
};

// Writes a few periods, then finds no memory for more.
class StarvedCompile : public CodedSequence {
 public:
  void compile(Simulation& sim) override {
    Timeline& tl = sim.mutable_timeline();
    tl.allocChannels({CH_RFnx(1)});
    for (int k = 0; k < 10; ++k) tl.addEvent(10, CH_RFnx(1), k, "");
    throw std::bad_alloc();
  }
};

::testing::AssertionResult showsOnlyFiniteStates(const Simulation& sim) {
  for (uint64_t tick = 0; tick <= sim.maxTick(); tick += 125) {
    const_cast<Simulation&>(sim).setTick(tick);
    for (unsigned f = 0; f < sim.timeline().numFrames(); ++f) {
      if (!sim.rho_cached(f).allFinite()) return ::testing::AssertionFailure() << "state at tick " << tick;
      if (!sim.getCurU(static_cast<int>(f)).allFinite())
        return ::testing::AssertionFailure() << "propagator at tick " << tick;
      if (!sim.getCurHam(static_cast<int>(f)).allFinite())
        return ::testing::AssertionFailure() << "Hamiltonian at tick " << tick;
    }
  }
  return ::testing::AssertionSuccess();
}

class PropagationBounds : public SimTest {};

TEST_F(PropagationBounds, TheCountOfPeriodsIsTheSizeOfTheBuiltCache) {
  const json scripts[] = {
      json::array(),
      {{2, 1000, 25000}, {2, 100000, 0}},
      {{"par", 300, {{"2", 1}, {"3", 2}}}, {2, 0, 5}, {3, 700, 0}},
      {{2, 100, 1}, {"frame", 1, 0, 0}, {2, 50, 1}, {3, 200, 2}, {"frame", 0, 1, 1}, {2, 10, 0}},
  };
  for (const json& script : scripts) {
    SCOPED_TRACE(script.dump());
    Simulation sim(2);
    sim.setSequence(scripted(script), false);
    sim.rho_cached(0);
    EXPECT_EQ(countTimeCachePeriods(sim.timeline()), sim.timecache().size());
  }
  Simulation sim(1);
  sim.setSequence(std::make_shared<ManyPeriods>(40, 3, 5), false);
  sim.rho_cached(0);
  // The channel that ends first is drawn out to the end: its last boundary goes.
  EXPECT_EQ(sim.timecache().size(), 80u);
  EXPECT_EQ(countTimeCachePeriods(sim.timeline()), 80u);
}

// The bound the program runs with: 2 GiB of entries, and room for a 100,000-point
// shape used four times in a three-spin system.
TEST_F(PropagationBounds, TheRealBoundKeepsTheCacheWithinTwoGibibytes) {
  EXPECT_EQ(kTimeCacheBytes, size_t(2) << 30);
  for (unsigned spins = 1; spins <= 3; ++spins) {
    SCOPED_TRACE(spins);
    const Eigen::Index n = Eigen::Index(1) << spins;
    const size_t entry = timeCacheEntryBytes(n);
    EXPECT_GE(entry, 4 * static_cast<size_t>(n * n) * sizeof(std::complex<double>) + sizeof(RhoHam));
    const Simulation sim(spins);
    EXPECT_LE(sim.maxTimeCachePeriods() * entry, kTimeCacheBytes);
    EXPECT_GT((sim.maxTimeCachePeriods() + 1) * entry, kTimeCacheBytes);
  }
  EXPECT_GE(Simulation(3).maxTimeCachePeriods(), 4 * 100000u);
}

TEST_F(PropagationBounds, ASequenceOverTheBoundIsStoppedWithTheCountAndTheLimit) {
  Simulation sim(1);
  sim.setRhoInitialExpr("I1x");
  sim.setTimeCacheBytes(100 * timeCacheEntryBytes(2));
  ASSERT_EQ(sim.maxTimeCachePeriods(), 100u);
  // 60 periods on each channel, interleaved: 120 in the cache.
  sim.setSequence(std::make_shared<ManyPeriods>(60, 1000, 5), false);
  const LogCapture quiet;
  const M& shown = sim.rho_cached(0);
  EXPECT_TRUE(near(shown, sim.getRhoInitial()));
  EXPECT_TRUE(sim.timecache().empty());
  EXPECT_TRUE(sim.timeline().isValid());
  sim.setTick(sim.maxTick() / 2);
  sim.rho_cached(0);
  EXPECT_EQ(testsupport::TakeShownMessages(),
            std::vector<std::string>{"The sequence has 120 periods to propagate, more than the 100 "
                                     "that fit in the memory set aside for them; the sequence is "
                                     "not propagated.\n"});

  sim.setTimeCacheBytes(120 * timeCacheEntryBytes(2));
  EXPECT_EQ(sim.rho_cached(0).allFinite(), true);
  EXPECT_EQ(sim.timecache().size(), 120u);
  EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{});
}

TEST_F(PropagationBounds, ACompileOverTheBoundStopsAtTheBound) {
  Simulation sim(1);
  sim.setTimeCacheBytes(100 * timeCacheEntryBytes(2));
  const auto sequence = std::make_shared<ManyPeriods>(1000000, 1000);
  sim.setSequence(sequence, false);
  EXPECT_FALSE(sim.timeline().isValid());
  ASSERT_EQ(sequence->get_errors().size(), 1u);
  EXPECT_EQ(sequence->get_errors().front(),
            "The sequence needs more than 100 periods on channel CH_RF1x, the most that its propagation can hold in "
            "memory.");
  // Stopped at the bound, not after writing the whole sequence.
  EXPECT_LE(sequence->written, 101u);
  EXPECT_TRUE(near(sim.rho_cached(0), sim.getRhoInitial()));
}

// Without the bound, 600,000 periods of three spins would take about 2.6 GB.
TEST_F(PropagationBounds, TheRealBoundStopsASequenceBeforeItsMemoryIsTaken) {
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  boundedchild::Limits limits;
  limits.address_space_bytes = size_t(1) << 30;
  limits.watchdog = testsupport::HangGuard(std::chrono::seconds(20));
  const boundedchild::Outcome run = boundedchild::RunInChild(
      [] {
        Simulation sim(3);
        sim.setSequence(std::make_shared<ManyPeriods>(300000, 1000, 5), false);
        LogCapture log;
        sim.rho_cached(0);
        const bool stopped = log.Contains("The sequence has 600000 periods to propagate, more than the " +
                                          std::to_string(sim.maxTimeCachePeriods()) + " that fit");
        if (stopped && sim.timecache().empty()) return 0;
        std::fputs(log.Text().c_str(), stderr);
        return 1;
      },
      limits);
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  EXPECT_LT(run.peak_rss_kb - self.ru_maxrss, 1L << 20) << "kB taken beyond the test program's own";
}

// The exponential of a Hamiltonian too large to follow gives numbers that are not
// finite, or a matrix that lost the norm of a propagator (often all zeros): neither
// is shown.
TEST_F(PropagationBounds, APropagatorTheExponentialLostStopsThePropagationNamingThePulse) {
  const std::string stopped =
      " cannot be computed: the Hamiltonian there is too large to follow; the sequence is "
      "not propagated.\n";
  const struct {
    double amplitude;
    bool noted;
    int frames;
    std::string message;
  } cases[] = {
      {-1e98, false, 1, "The state under the pulse at zg:12 at 1e-06 s" + stopped},
      {-1e98, true, 1, "The state under the shaped pulse 'User/n.jdx' (f1) of time slot 1 at 1e-06 s" + stopped},
      {-1e98, false, 2, "The state under the pulse at zg:12 at 1e-06 s of frame 0" + stopped},
      {1e99, false, 1, "The state under the pulse at zg:12 at 1e-06 s" + stopped},
      {1e50, true, 1, "The state under the shaped pulse 'User/n.jdx' (f1) of time slot 1 at 1e-06 s" + stopped},
      // Finite, but visibly no longer unitary.
      {1e21, false, 1, "The state under the pulse at zg:12 at 1e-06 s" + stopped},
      {3.16e21, false, 1, "The state under the pulse at zg:12 at 1e-06 s" + stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Simulation sim(2);
    sim.setRhoInitialExpr("I1z + I2z");
    sim.setSequence(std::make_shared<HugePulse>(c.amplitude, c.noted, c.frames), false);
    const LogCapture quiet;
    EXPECT_TRUE(showsOnlyFiniteStates(sim));
    EXPECT_TRUE(near(sim.rho_cached(0), sim.getRhoInitial()));
    EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{c.message});
  }
}

// A filter of one coherence sign adds a mask that is not Hermitian: held, it loses
// the state's norm however small it is, and the stop says so instead of blaming size.
TEST_F(PropagationBounds, AOneSidedFilterHeldOverADurationIsNamedAsTheCause) {
  const std::string large =
      "The state under the pulse at prog:4 at 0.001000001 s cannot be computed: the Hamiltonian there is too large "
      "to follow; the sequence is not propagated.\n";
  const struct {
    Channel filter;
    uint64_t ticks;
    double amplitude;
    std::string message;
  } cases[] = {
      {CH_QFp1, 25'000'000, 1000,
       "The state at 0.001 s cannot be computed: the one-sided coherence filter CH_QFp1 "
       "is held there over 0.025 s, which makes the Hamiltonian not Hermitian, so it does not keep the state's norm; "
       "the sequence is not propagated.\n"},
      {CH_QFm1, 25'000'000, 1000,
       "The state at 0.001 s cannot be computed: the one-sided coherence filter CH_QFm1 "
       "is held there over 0.025 s, which makes the Hamiltonian not Hermitian, so it does not keep the state's norm; "
       "the sequence is not propagated.\n"},
      {CH_QFpm1, 25'000'000, 1000, ""},
      {CH_QF0, 25'000'000, 1000, ""},
      {CH_QFp1, 1, 1000, ""},  // a table's filter
      {CH_QFp1, 1, 1e99, large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(chname(c.filter) + " " + std::to_string(c.ticks) + " " + std::to_string(c.amplitude));
    Simulation sim(1);
    sim.setRhoInitialExpr("I1x");
    sim.setSequence(std::make_shared<HeldFilter>(c.filter, c.ticks, c.amplitude), false);
    testsupport::TakeShownMessages();
    {
      const LogCapture quiet;
      sim.rho_cached(0);
    }
    const std::vector<std::string> shown = testsupport::TakeShownMessages();
    if (c.message.empty())
      EXPECT_TRUE(shown.empty()) << shown.front();
    else
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
  }
}

// A propagator is one while it is unitary to far finer than a view or a printed
// value shows; rounding stays far below that even over the longest periods.
TEST_F(PropagationBounds, APropagatorIsOneWhileItStaysUnitary) {
  const M x = on(1, 3, M{{0, 0.5}, {0.5, 0}});
  const M z = on(1, 3, M{{0.5, 0}, {0, -0.5}}) + 0.3 * on(2, 3, M{{0.5, 0}, {0, -0.5}});
  const M H = kTwoPi * (z + 0.01 * x);
  const struct {
    const M& hamiltonian;
    double hertz, seconds;
    bool kept;
  } cases[] = {
      {H, 1, 604799, true},   {H, 1e3, 604799, true}, {H, 1e6, 60, true},    {H, 1e9, 1e-9, true},
      {H, 1e9, 1, true},      {x, 1e15, 5e-7, true},  {H, 1e6, 3600, false}, {H, 1e9, 604799, false},
      {x, 1e18, 5e-7, false}, {x, 1e21, 5e-7, false}, {x, 1e20, 1, false},   {x, 1e50, 1.25e-6, false},
      {x, 1e98, 1e-9, false}, {x, 1e99, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isPropagator(makeU<M>(c.hertz * c.hamiltonian, c.seconds)), c.kept)
        << c.hertz << " Hz for " << c.seconds << " s";
  for (const M& lost : {M(M::Zero(8, 8)), M(M::Constant(8, 8, std::numeric_limits<double>::quiet_NaN())),
                        M(M::Constant(8, 8, std::numeric_limits<double>::infinity())), M(1.0001 * M::Identity(8, 8))})
    EXPECT_FALSE(isPropagator(lost));

  // A query forms the product only where the exponent is large enough to have lost anything.
  const M nan = M::Constant(8, 8, std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(isPropagatorOf(1e3 * H, 1.0, makeU<M>(1e3 * H, 1.0)));
  EXPECT_TRUE(isPropagatorOf(1e9 * H, 1.0, makeU<M>(1e9 * H, 1.0)));
  EXPECT_FALSE(isPropagatorOf(1e21 * x, 5e-7, makeU<M>(1e21 * x, 5e-7)));
  EXPECT_FALSE(isPropagatorOf(nan, 1e-9, nan));
}

// Offsets followed for long enough that a double cannot hold the phase stop the
// sequence; the longest that can be followed give the state the exponential gives.
TEST_F(PropagationBounds, AFreeEvolutionPastWhatADoubleHoldsStops) {
  const uint64_t week = 604799ull * 1000000000ull;
  const struct {
    double offset;
    uint64_t ticks;
    bool stops;
  } cases[] = {{1e9, week, true}, {1e2, week, false}, {1e5, 600000000000ull, false}, {1e6, 60000000000ull, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    Simulation sim(3);
    for (unsigned spin = 0; spin < 3; ++spin) sim.setSpinOffset(spin, c.offset * (1 + 0.3 * spin));
    sim.setRhoInitialExpr("I1x + I2y + I3x");
    sim.setSequence(scripted({{2, c.ticks, 0}}), false);
    M end;
    {
      const LogCapture log;
      end = sim.getRhoAt(sim.timeline().frameEnd(0));
    }
    const std::vector<std::string> shown = testsupport::TakeShownMessages();
    if (c.stops) {
      EXPECT_EQ(end, sim.getRhoInitial());
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown.front().rfind("The state at 0 s cannot be computed", 0), 0u) << shown.front();
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{});
      const M P = makeU<M>(sim.getHamAt(0), static_cast<double>(c.ticks) * 1e-9);
      EXPECT_EQ(end, (P * sim.getRhoInitial()) * P.adjoint());
    }
  }
}

TEST_F(PropagationBounds, AFinitePulseRunsQuietlyAsBefore) {
  Simulation sim(2);
  sim.setRhoInitialExpr("I1z + I2z");
  sim.setSequence(std::make_shared<HugePulse>(-0.5, true), false);
  LogCapture log;
  EXPECT_TRUE(showsOnlyFiniteStates(sim));
  EXPECT_FALSE(sim.timecache().empty());
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{});
}

TEST_F(PropagationBounds, ACompileWithoutMemoryIsStoppedAndGivesItBack) {
  Simulation sim(1);
  sim.setRhoInitialExpr("I1x");
  const auto starved = std::make_shared<StarvedCompile>();
  sim.setSequence(starved, false);
  EXPECT_FALSE(sim.timeline().isValid());
  EXPECT_TRUE(sim.timeline().allocatedChannels().empty());
  EXPECT_TRUE(starved->ran_out_of_memory());
  EXPECT_EQ(starved->get_errors(), std::vector<std::string>{"Not enough memory to compile the sequence.\n"});
  EXPECT_TRUE(near(sim.rho_cached(0), sim.getRhoInitial()));

  const auto quiet = scripted({{2, 1000, 25000}});
  sim.setSequence(quiet, false);
  EXPECT_TRUE(sim.timeline().isValid());
  sim.rho_cached(0);
  EXPECT_EQ(sim.timecache().size(), 1u);
}

// Memory that runs out while the cache is built: the build gives back what it took,
// says so once, and the same simulation goes on with a sequence that fits.
TEST_F(PropagationBounds, APropagationWithoutMemoryIsStoppedAndGivesItBack) {
  if (!boundedchild::AddressLimitApplies())
    GTEST_SKIP() << "the address-space limit that makes memory run out does not apply under the sanitizer";
  boundedchild::Limits limits;
  limits.address_space_bytes = size_t(150) << 20;
  limits.watchdog = testsupport::HangGuard(std::chrono::seconds(30));
  const boundedchild::Outcome run = boundedchild::RunInChild(
      [] {
        Simulation sim(3);
        sim.setTimeCacheBytes(size_t(1) << 40);
        sim.setSequence(std::make_shared<ManyPeriods>(200000, 1000), false);
        LogCapture log;
        sim.rho_cached(0);
        if (!log.Contains("Not enough memory to propagate the sequence's 200000 periods; the sequence is not "
                          "propagated.") ||
            !sim.timecache().empty()) {
          std::fputs(log.Text().c_str(), stderr);
          return 1;
        }
        sim.setSequence(scripted({{2, 1000, 25000}, {2, 1000, 0}}), false);
        return sim.rho_cached(0).allFinite() && sim.timecache().size() == 2 ? 0 : 2;
      },
      limits);
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
}

}  // namespace
}  // namespace sim_test
