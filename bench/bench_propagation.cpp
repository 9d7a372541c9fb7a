// Cost of the propagation cache of a three-spin system under a sliced shaped pulse
// (1000 short periods), as a ratio to the bare cost of the same number of 8x8
// complex matrix exponentials, and the cost of one state query during playback.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"

namespace {

constexpr int kPeriods = 1000;
constexpr uint64_t kSliceTicks = 1000;  // 1 us per slice of the shaped pulse

// A Gaussian pulse cut into slices on RF channel 1, x and y, as a shape gives.
class SlicedPulse : public Sequence {
 public:
  ObjectType type() const override { return OBJ_TABLE; }
  void to_json(json& target) const override { _to_json(target); }
  void from_json(const json& record) override { _from_json(record); }
  std::set<std::string> dependent_vars() const override { return {}; }
  void compile(Simulation& sim) override {
    Timeline& tl = sim.mutable_timeline();
    const Channel x = CH_RFnx(1), y = CH_RFny(1);
    tl.allocChannels({x, y});
    for (int k = 0; k < kPeriods; ++k) {
      const double s = (k - kPeriods / 2) / (kPeriods / 6.0);
      const double amplitude = 20000 * std::exp(-s * s), phase = 0.01 * k;
      tl.addEvent(kSliceTicks, x, amplitude * std::cos(phase), "");
      tl.addEvent(kSliceTicks, y, amplitude * std::sin(phase), "");
    }
    tl.finalize();
  }
};

using Clock = std::chrono::steady_clock;

template <typename Work>
double bestSeconds(int repeats, Work work) {
  double best = 1e300;
  for (int r = 0; r < repeats; ++r) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  g_debug_level = ERROR;
  Simulation sim(3);
  sim.setSpinOffset(0, 120);
  sim.setSpinOffset(1, -340);
  sim.setSpinOffset(2, 560);
  sim.setRhoInitialExpr("I1z + I2z + I3z");
  sim.setSequence(std::make_shared<SlicedPulse>(), false);
  sim.rho_cached(0);
  if (sim.timecache().size() != kPeriods) {
    std::printf("unexpected cache size %zu\n", sim.timecache().size());
    return 1;
  }

  // The same exponentials exp(-iHt) the cache needs, done bare with Eigen.
  std::vector<std::pair<Eigen::MatrixXcd, double>> periods;
  for (const auto& [tick, entry] : sim.timecache())
    periods.emplace_back(entry.H, static_cast<double>(entry.dur) * 1e-9);
  Eigen::MatrixXcd sink = Eigen::MatrixXcd::Zero(8, 8);
  auto bareRun = [&] {
    for (const auto& [H, t] : periods) {
      const Eigen::MatrixXcd exponent = std::complex<double>(0, -t) * H;
      sink += Eigen::MatrixXcd(exponent.exp());
    }
  };
  auto cacheRun = [&] {
    sim.prefChanged("Ideal Pulses");  // marks the cache out of date
    sim.update_timecache();
  };
  // Alternated, best of many, so that a busy machine slows both alike.
  double bare = 1e300, cache = 1e300;
  for (int r = 0; r < 25; ++r) {
    bare = std::min(bare, bestSeconds(1, bareRun));
    cache = std::min(cache, bestSeconds(1, cacheRun));
  }

  // Playback: only the tick moves; one query inside a period.
  sim.rho_cached(0);
  const uint64_t buildsBefore = g_debug_events()["update_timecache"];
  constexpr int kQueries = 2000;
  uint64_t tick = kSliceTicks / 3;
  const double queries = bestSeconds(5, [&] {
    for (int q = 0; q < kQueries; ++q) {
      tick = (tick + 7919) % (kPeriods * kSliceTicks - 1);
      if (tick % kSliceTicks == 0) ++tick;  // stay inside a period
      sim.setTick(tick);
      sink += sim.rho_cached(0);
    }
  });
  const bool rebuilt = g_debug_events()["update_timecache"] != buildsBefore;
  const double oneExp = bare / kPeriods;
  const double oneQuery = queries / kQueries;

  std::printf("periods: %d, 8x8 exponentials: bare %.3f ms, cache build %.3f ms\n", kPeriods, bare * 1e3, cache * 1e3);
  std::printf("cache / bare exponentials ratio: %.3f (target below 1.5)\n", cache / bare);
  // A query computes one exponential (plus a few 8x8 products); it never rebuilds the cache.
  std::printf("state query inside a period: %.2f us = %.2f times one exponential; cache rebuilt during playback: %s\n",
              oneQuery * 1e6, oneQuery / oneExp, rebuilt ? "yes" : "no");
  std::printf("(checksum %g)\n", std::abs(sink.sum()));
  return cache / bare < 1.5 && !rebuilt ? 0 : 2;
}
