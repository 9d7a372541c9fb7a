// The values that reach Drop::setCoeff, against closed forms and against overlaps
// computed here from the basis tables with full matrix products.
#include <cmath>
#include <utility>

#include <gtest/gtest.h>
#include <unsupported/Eigen/KroneckerProduct>

#include "DropMapTestSupport.h"
#include "math/OperatorTables.h"
#include "math/RuruIndex.h"
#include "render/AArrow.h"
#include "render/DropMapRuRUBlochArrows.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

using dropmaptest::DropMapFixture;
using dropmaptest::RecordingDrop;
using M = Eigen::MatrixXcd;
using cd = std::complex<double>;
constexpr double kTol = 1e-12;
// The basis tables hold nine-digit constants (1/sqrt 2 is 0.707106781): closed forms
// of their overlaps hold to about 1e-9 of their size.
constexpr double kNineDigits = 5e-9;
constexpr double kInvSqrt2 = 0.707106781;  // as the one- and two-spin tables store it

using dropmaptest::kron;

class DropMapCoefficientTest : public DropMapFixture {
 protected:
  void show(unsigned spins, M const& op, bool normalize, int separation = 0) {
    sim.setNumSpins(spins);
    g_prefs.SetValue("Current Separation", separation, false);
    map->updateDisplay(sim, &op, normalize);
  }
  // Every coefficient held by the recorded droplets, in units of the layout scale.
  std::vector<std::tuple<unsigned, int, cd>> all() const {
    std::vector<std::tuple<unsigned, int, cd>> out;
    for (auto const& spec : map->specs())
      if (auto* drop = dynamic_cast<RecordingDrop*>(map->drops()[spec.index].get()))
        for (auto const& [lm, c] : drop->coefficients) out.emplace_back(spec.id, lm, c / map->scale());
    return out;
  }
  cd of(unsigned id, int lm) const { return dropletsOf(id).at(0)->at(lm) / map->scale(); }
};

TEST_F(DropMapCoefficientTest, NormalisedIzOfOneSpin) {
  show(1, 5.0 * Iz(), true);
  EXPECT_NEAR(map->scale(), 3.8, 0);
  EXPECT_NEAR(std::abs(of(1, 2) - cd(2, 0)), 0, kNineDigits);
  EXPECT_NEAR(std::abs(of(1, 1)), 0, kTol);
  EXPECT_NEAR(std::abs(of(1, 3)), 0, kTol);
  // Without normalisation: the overlap with the unit-norm element sqrt(2) Iz.
  show(1, Iz(), false);
  EXPECT_NEAR(std::abs(of(1, 2) - cd(kInvSqrt2, 0)), 0, kTol);
}

TEST_F(DropMapCoefficientTest, I1xOfTwoSpinsLiesOnSpinOneAlone) {
  g_prefs.SetValue("Show Id Droplet", true, false);
  show(2, kron(Ix(), E2()), false);
  for (auto const& [id, lm, c] : all()) {
    const cd expected = id == 1 && lm == 3 ? cd(1, 0) : cd(0, 0);
    EXPECT_NEAR(std::abs(c - expected), 0, kTol) << id << " " << lm;
  }
}

TEST_F(DropMapCoefficientTest, BilinearTermSplitsEquallyIntoRanksOneAndTwo) {
  // 2 I1x I2z = symmetric (rank 2, xz: m = +1) + antisymmetric (rank 1, y: m = -1), each of norm 1/sqrt(2).
  show(2, 2.0 * kron(Ix(), Iz()), false);
  for (auto const& [id, lm, c] : all()) {
    // 2 x 1/4 x 1/(2 sqrt 2) four times, as the pair tables store 1/(2 sqrt 2).
    const double expected = id == 4 && (lm == 1 || lm == 7) ? 2 * 0.353553391 : 0.0;
    EXPECT_NEAR(std::abs(c), expected, kTol) << id << " " << lm;
  }
}

TEST_F(DropMapCoefficientTest, ThreeSpinZProductHasOnlyOrderZeroAndTwoFifthsRankThree) {
  // 4 I1z I2z I3z: invariant under z rotations, so m = 0 only; the rank-3 share of
  // z⊗z⊗z is 2/5 of its norm 2, the triple product (rank 0) vanishes.
  g_prefs.SetValue("Magnetization Vectors", false, false);
  show(3, 4.0 * kron(Iz(), Iz(), Iz()), false);
  double rank1 = 0, rank3 = 0, total = 0;
  for (auto const& [id, lm, c] : all()) {
    total += std::norm(c);
    if (lm != 0 && lm != 2 && lm != 6 && lm != 12) {
      EXPECT_NEAR(std::abs(c), 0, kTol) << id << " " << lm;
    }
    if (lm == 2) rank1 += std::norm(c);
    if (lm == 12) rank3 += std::norm(c);
  }
  EXPECT_NEAR(total, 2.0, kNineDigits);
  EXPECT_NEAR(rank3, 0.8, kNineDigits);
  EXPECT_NEAR(std::norm(of(7, 12)), 0.8, kNineDigits);
  EXPECT_NEAR(rank1, 1.2, kNineDigits);
}

TEST_F(DropMapCoefficientTest, EveryCoefficientIsTheOverlapAndTheyExhaustTheNorm) {
  g_prefs.SetValue("Show Id Droplet", true, false);
  g_prefs.SetValue("Magnetization Vectors", false, false);
  std::srand(7);
  const M random = M::Random(8, 8);
  const M op = random + random.adjoint();
  show(3, op, false);
  RuruIndex const& basis = RURU<8>();
  double weighted = 0;
  for (auto const& [id, lm, c] : all()) {
    M const& B = *basis[id][static_cast<size_t>(lm)];
    const cd direct = (op * B.adjoint()).trace();
    EXPECT_NEAR(std::abs(c - direct), 0, 1e-12) << id << " " << lm;
    weighted += std::norm(c) / (B.adjoint() * B).trace().real();
  }
  // The basis is complete and orthogonal: the squared overlaps give the whole norm back.
  const double norm = (op * op.adjoint()).trace().real();
  EXPECT_NEAR(weighted, norm, norm * kNineDigits);
}

TEST_F(DropMapCoefficientTest, SingleOrderDropletsKeepOnlyThatCoherence) {
  g_prefs.SetValue("Magnetization Vectors", false, false);
  const M raise = Ix() + cd(0, 1) * Iy();
  show(1, raise, false, DropMapRuRU::SEP_ORDER);
  const auto drops = dropletsOf(1);
  ASSERT_EQ(drops.size(), 3u);  // orders -1, 0, +1
  const double s = map->scale(), h = kInvSqrt2;
  EXPECT_NEAR(std::abs(drops[2]->at(3) / s - cd(h, 0)), 0, kTol);
  EXPECT_NEAR(std::abs(drops[2]->at(1) / s - cd(0, h)), 0, kTol);
  EXPECT_NEAR(std::abs(drops[0]->at(3)), 0, kTol);
  EXPECT_NEAR(std::abs(drops[0]->at(1)), 0, kTol);
  show(1, Ix() - cd(0, 1) * Iy(), false, DropMapRuRU::SEP_ORDER);
  EXPECT_NEAR(std::abs(drops[2]->at(3)), 0, kTol);
  EXPECT_NEAR(std::abs(drops[2]->at(1)), 0, kTol);
}

TEST_F(DropMapCoefficientTest, ZeroHamiltonianGivesEmptyFiniteDroplets) {
  g_prefs.SetValue("Show Id Droplet", true, false);
  show(3, M::Zero(8, 8), true);
  ASSERT_FALSE(all().empty());
  for (auto const& [id, lm, c] : all()) {
    EXPECT_TRUE(std::isfinite(c.real()) && std::isfinite(c.imag())) << id << " " << lm;
    EXPECT_EQ(c, cd(0, 0)) << id << " " << lm;
  }
  for (auto const& drop : map->drops())
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(drop->getModel()[k / 4][k % 4]));
}

TEST_F(DropMapCoefficientTest, MagnetizationArrowsPointAlongTheRealVector) {
  show(1, Ix(), false);  // rank-1 coefficient at lm 3 (x), real and positive
  auto* arrows = dynamic_cast<BlochArrows*>(map->drops().at(0).get());
  ASSERT_NE(arrows, nullptr);
  const double c = of(1, 3).real() * map->scale();
  const float k = 0.48860252f;
  const glm::vec4 tip = arrows->reArrow()->getModel() * glm::vec4(0, 0, 1, 0);
  EXPECT_NEAR(tip.x, k * c, 1e-5);
  EXPECT_NEAR(tip.y, 0, 1e-6);
  EXPECT_NEAR(tip.z, 0, 1e-6);
  // No imaginary part: the yellow arrow is hidden, its model finite.
  EXPECT_TRUE(arrows->imArrow()->hidden());
  const glm::mat4 model = arrows->imArrow()->getModel();
  for (int k2 = 0; k2 < 16; ++k2) EXPECT_TRUE(std::isfinite(model[k2 / 4][k2 % 4]));
  EXPECT_TRUE(std::isfinite(arrows->imArrow()->getEyeDistance(glm::mat4(1.0f))));
  // Negative z: the red arrow turns to -z.
  show(1, -1.0 * Iz(), false);
  const glm::vec4 down = arrows->reArrow()->getModel() * glm::vec4(0, 0, 1, 0);
  EXPECT_NEAR(down.z, -k * std::sqrt(0.5) * map->scale(), 1e-5);
}

TEST_F(DropMapCoefficientTest, IdentityDropletHangsBelowTheScene) {
  g_prefs.SetValue("Show Id Droplet", true, false);
  show(2, E4(), false);
  const auto ids = dropletsOf(0);
  ASSERT_EQ(ids.size(), 1u);
  const double c = std::abs(ids[0]->at(0));
  EXPECT_GT(c, 0);
  EXPECT_NEAR(ids[0]->getModel()[3].z, -1.5 - c * 0.5 / std::sqrt(M_PI), 1e-5);
}

TEST_F(DropMapCoefficientTest, FirstUpdateBuildsOnceAndFollowsParametersOnlyWhenTheyChange) {
  sim.setNumSpins(1);
  const M op = Iz();
  const uint64_t builds = g_debug_events()["DROPS setLayout"];
  const uint64_t params = g_debug_events()["DROPS paramsChanged"];
  map->updateDisplay(sim, &op, false);
  EXPECT_EQ(map->layout(), DropMapRuRU::LAYOUT_1SPIN);
  EXPECT_EQ(g_debug_events()["DROPS setLayout"], builds + 1);
  EXPECT_EQ(g_debug_events()["DROPS paramsChanged"], params + 1);
  sim.reset_changed();
  map->updateDisplay(sim, &op, false);
  EXPECT_EQ(g_debug_events()["DROPS setLayout"], builds + 1);
  EXPECT_EQ(g_debug_events()["DROPS paramsChanged"], params + 1);
  // Two spins no longer fit the one-spin layout.
  sim.setNumSpins(2);
  const M op2 = M::Zero(4, 4);
  map->updateDisplay(sim, &op2, false);
  EXPECT_EQ(map->layout(), DropMapRuRU::LAYOUT_2SPIN);
  EXPECT_EQ(g_debug_events()["DROPS setLayout"], builds + 2);
}

// A Hamiltonian holds still through a period: the view is drawn again only for new
// values, a rebuilt layout or new spin-system parameters.
TEST_F(DropMapCoefficientTest, ViewIsDrawnAgainOnlyWhenWhatItShowsChanges) {
  tb::TBRendererGL renderer;
  tb::TBRenderer* const saved = std::exchange(tb::g_renderer, &renderer);
  field->resizeGL(32, 32);
  const auto drawnAfter = [&](auto&& change) {
    field->paintGL();
    EXPECT_FALSE(field->needs_paint());
    sim.reset_changed();
    change();
    return field->needs_paint();
  };
  show(2, kron(Ix(), Iz()), false);
  EXPECT_FALSE(drawnAfter([&] { show(2, kron(Ix(), Iz()), false); }));
  EXPECT_TRUE(drawnAfter([&] { show(2, kron(Ix(), Iz()) * 1.5, false); }));
  EXPECT_TRUE(drawnAfter([&] {
    map->setLayout(DropMapRuRU::LAYOUT_2SPIN);
    show(2, kron(Ix(), Iz()) * 1.5, false);
  }));
  EXPECT_TRUE(drawnAfter([&] {
    sim.setJCoupling(0, 1, 7.0);
    show(2, kron(Ix(), Iz()) * 1.5, false);
  }));
  EXPECT_FALSE(drawnAfter([&] { show(2, kron(Ix(), Iz()) * 1.5, false); }));
  // The droplets of the rebuilt layout were given the values again.
  double largest = 0.0;
  for (auto const& [id, lm, c] : all()) largest = std::max(largest, std::abs(c));
  EXPECT_GT(largest, 0.1);
  field->releaseGL();
  tb::g_renderer = saved;
}

}  // namespace
