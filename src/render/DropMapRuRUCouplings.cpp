// Coupling actors between the spins' droplets: thickness grows with |J| and
// saturates, colour tells the coherence order of the block and, at order 0, the sign.
#include <cmath>

#include "foundation/debugx.h"
#include "render/AArrow.h"
#include "render/ASpline.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "sim/Simulation.h"

namespace {

const glm::vec4 kHighlight = glm::vec4(252, 236, 7, 255) / 255.0f;

std::shared_ptr<AArrow> cylinder(glm::vec3 from, glm::vec3 to) {
  auto actor = std::make_shared<AArrow>(10);
  actor->addCylinder(from, to, 1.0f, glm::vec4(1.0f), true, true);
  return actor;
}

glm::vec4 orderColor(int p, glm::vec4 const& fg) {
  switch (p) {
    case -3:
      return {0.29f, 1.0f, 0.67f, 1.0f};
    case -2:
      return {0.0f, 0.85f, 1.0f, 1.0f};
    case -1:
      return {0.0f, 0.53f, 1.0f, 1.0f};
    case 1:
      return {1.0f, 0.15f, 0.0f, 1.0f};
    case 2:
      return {1.0f, 0.41f, 0.0f, 1.0f};
    case 3:
      return {1.0f, 0.69f, 0.0f, 1.0f};
    default:
      return fg;
  }
}

}  // namespace

void DropMapRuRU::buildCouplings(Layout layout, std::vector<std::vector<glm::vec3>> const& table) {
  if (!g_prefs.GetBool("Hide Couplings", false, true) && layout >= LAYOUT_2SPIN) {
    auto at = [&](size_t id) { return table.size() > id && !table[id].empty() ? table[id][0] : glm::vec3(0.0f); };
    const glm::vec3 P1 = at(1), P2 = at(2), P3 = at(3), P5 = at(5);
    for (int p = _orderRange.first; p <= _orderRange.second; ++p) {
      const glm::vec3 off = static_cast<float>(p) * glm::vec3(0.0f, 0.0f, kOrderStep);
      std::vector<std::shared_ptr<Actor>> block{cylinder(P1 + off, P2 + off)};
      if (layout == LAYOUT_3TRIANGLE) block.push_back(cylinder(P1 + off, P3 + off));
      if (layout == LAYOUT_3CHAIN)
        block.push_back(std::make_shared<ASpline>(std::vector<glm::vec3>{P1 + off, P5 + off, P3 + off}));
      if (layout >= LAYOUT_3CHAIN) block.push_back(cylinder(P2 + off, P3 + off));
      for (auto const& actor : block) {
        _couplings.push_back(actor);
        _field.addActor(actor);
      }
    }
  }
  _layout = layout;
}

void DropMapRuRU::setJCoupling(int i, int j, double J) {
  if (i == j || g_prefs.GetBool("Hide Couplings", false, true)) return;
  const int sum = i + j;
  if (sum < 1 || sum > 3) return;
  const auto k = static_cast<size_t>(sum - 1);
  const auto nOrders = static_cast<size_t>(_orderRange.second - _orderRange.first + 1);
  const size_t nPairs = _couplings.size() / nOrders;
  if (k >= nPairs) return;
  glm::vec4 const& fg = _field.fg();
  const float size = static_cast<float>(std::abs(3.0 * std::atan(J / 10.0))) * 0.05f;
  for (size_t t = 0; t < nOrders; ++t) {
    const int p = _orderRange.first + static_cast<int>(t);
    Actor& actor = *_couplings[nPairs * t + k];
    actor.setSize(size);
    actor.setColor(p != 0 || J > 0 ? orderColor(p, fg) : kHighlight);
  }
}

void DropMapRuRU::paramsChanged(Simulation const& sim) {
  QVLOG(INFO2, "paramsChanged\n");
  ++g_debug_events()["DROPS paramsChanged"];
  const unsigned n = sim.getNumSpins();
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = i + 1; j < n; ++j) setJCoupling(static_cast<int>(i), static_cast<int>(j), sim.getJCoupling(i, j));
}
