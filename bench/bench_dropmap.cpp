// Cost of mapping a three-spin density operator onto droplets (the projection up to
// the values handed to Drop::setCoeff, no drawing) as a ratio to one 8x8 state
// query of the simulation during playback. Target: ratio at most 2.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "render/Drop.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "sim/Simulation.h"

namespace {

constexpr int kPeriods = 50;
constexpr uint64_t kPeriodTicks = 100000;  // 100 us

// Periods of x and y RF on spin 1 with free evolution between them.
class PulseTrain : public Sequence {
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
      tl.addEvent(kPeriodTicks, x, 2000.0 * std::cos(0.3 * k), "");
      tl.addEvent(kPeriodTicks, y, 2000.0 * std::sin(0.3 * k), "");
    }
    tl.finalize();
  }
};

// Keeps what it is handed, as a droplet does, and draws nothing.
class KeptCoefficients : public Drop {
 public:
  explicit KeptCoefficients(std::list<int> const& ranks) : Drop(ranks) {}
  void setCoeff(int lm, double re, double im) override {
    checkHarmonic(lm, "KeptCoefficients");
    kept.re[static_cast<size_t>(lm)] = static_cast<float>(re);
    kept.im[static_cast<size_t>(lm)] = static_cast<float>(im);
  }
  void initGL() override {}
  void paintGL(glm::mat4 const&, glm::mat3 const&) override {}
  void cleanupGL() override {}
  DropCoefficients kept;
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
  // No labels or axes: the mapping alone, without a GL context.
  g_prefs.SetValue("Show Axes", false, false);
  g_prefs.SetValue("Show Droplet Labels", false, false);
  g_prefs.SetValue("Extra Droplet Labels", false, false);
  g_prefs.SetValue("Show Id Droplet", true, false);
  g_prefs.SetValue("Current Separation", 0, false);

  Simulation sim(3);
  sim.setSpinOffset(0, 120);
  sim.setSpinOffset(1, -340);
  sim.setSpinOffset(2, 560);
  sim.setJCoupling(0, 1, 7);
  sim.setJCoupling(0, 2, 3);
  sim.setJCoupling(1, 2, 11);
  sim.setRhoInitialExpr("I1z + I2z + I3z");
  sim.setSequence(std::make_shared<PulseTrain>(), false);
  sim.rho_cached(0);

  Field field;
  auto map = std::make_shared<DropMapRuRU>(
      field, sim, [](std::list<int> const& ranks) { return std::make_shared<KeptCoefficients>(ranks); });
  const Eigen::MatrixXcd first = sim.rho_cached(0);
  map->updateDisplay(sim, &first, false);
  sim.reset_changed();

  constexpr int kRounds = 2000;
  Eigen::MatrixXcd sink = Eigen::MatrixXcd::Zero(8, 8);
  uint64_t tick = kPeriodTicks / 3;
  std::vector<Eigen::MatrixXcd> states;
  auto queries = [&] {
    states.clear();
    for (int q = 0; q < kRounds; ++q) {
      tick = (tick + 7919) % (kPeriods * 2 * kPeriodTicks - 1);
      if (tick % kPeriodTicks == 0) ++tick;  // inside a period: one exponential
      sim.setTick(tick);
      states.push_back(sim.rho_cached(0));
    }
  };
  auto mappings = [&] {
    for (Eigen::MatrixXcd const& rho : states) map->updateDisplay(sim, &rho, false);
  };
  double query = 1e300, mapping = 1e300;
  for (int r = 0; r < 15; ++r) {
    query = std::min(query, bestSeconds(1, queries));
    mapping = std::min(mapping, bestSeconds(1, mappings));
  }
  for (auto const& s : states) sink += s;
  const double oneQuery = query / kRounds, oneMapping = mapping / kRounds;
  std::printf("three spins, triangle layout with identity: state query %.2f us, mapping %.2f us (%zu droplets)\n",
              oneQuery * 1e6, oneMapping * 1e6, map->drops().size());
  std::printf("ratio: %.3f (target at most 2)\n", oneMapping / oneQuery);
  std::printf("(checksum %g)\n", std::abs(sink.sum()));
  return oneMapping / oneQuery <= 2.0 ? 0 : 2;
}
