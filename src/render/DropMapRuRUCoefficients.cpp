// The per-update path: layout check, couplings, normalisation and the projection of
// the operator onto every RURU basis element a droplet shows.
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "foundation/debugx.h"
#include "math/Expectation.h"
#include "math/RuruIndex.h"
#include "render/Drop.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "sim/Simulation.h"

namespace {

// The basis tables are sparse (a single-spin element of three spins has 8 of 64
// entries): keeping only their non-zero entries makes a projection cheaper than
// one state query of the simulation, so playback is never held back by it.
struct SparseEntry {
  int k;          // flat index into the operator's storage
  double re, im;  // conj(B) at k
};
struct SparseElement {
  std::vector<SparseEntry> conjugated;
  bool present = false;
};
using SparseBasis = std::vector<std::array<SparseElement, 16>>;

SparseBasis makeSparse(RuruIndex const& index) {
  SparseBasis basis(index.size());
  for (size_t g = 0; g < index.size(); ++g)
    for (size_t lm = 0; lm < index[g].size() && lm < 16; ++lm) {
      const Eigen::MatrixXcd* table = index[g][lm];
      if (!table) continue;
      SparseElement& element = basis[g][lm];
      element.present = true;
      for (Eigen::Index k = 0; k < table->size(); ++k)
        if (table->data()[k] != std::complex<double>(0.0, 0.0))
          element.conjugated.push_back({static_cast<int>(k), table->data()[k].real(), -table->data()[k].imag()});
    }
  return basis;
}

template <int N>
SparseBasis const& sparseRuru() {
  static const SparseBasis basis = makeSparse(RURU<N>());
  return basis;
}

// trace(op * B^dagger) over B's non-zero entries; 0 for an element the group lacks.
std::complex<double> overlap(SparseBasis const& basis, unsigned group, int lm, Eigen::MatrixXcd const& op) {
  if (group >= basis.size() || lm < 0 || lm >= 16) return {};
  // Real arithmetic: the finite products need none of std::complex's NaN recovery.
  double re = 0.0, im = 0.0;
  const std::complex<double>* data = op.data();
  for (SparseEntry const& e : basis[group][static_cast<size_t>(lm)].conjugated) {
    const double a = data[e.k].real(), b = data[e.k].imag();
    re += a * e.re - b * e.im;
    im += a * e.im + b * e.re;
  }
  return {re, im};
}

}  // namespace

template <int N>
void DropMapRuRU::computeCoefficients(std::vector<DropletSpec> const& specs, Eigen::MatrixXcd const& op, double scale,
                                      std::vector<Coefficient>& out) {
  out.clear();
  if (op.rows() != N || op.cols() != N) return;
  SparseBasis const& basis = sparseRuru<N>();
  for (DropletSpec const& s : specs)
    for (const int j : s.ranks)
      for (const int p : s.orders) {
        if (std::abs(p) > j) continue;
        if (p == 0 || contains(s.orders, -p)) {
          const int lm = LMtoIndex(j, p);
          out.push_back({s.index, lm, overlap(basis, s.id, lm, op) * scale});
          continue;
        }
        // Only order p is listed: keep the part of coherence order p alone.
        const std::complex<double> c1 = overlap(basis, s.id, LMtoIndex(j, p), op) * scale;
        const std::complex<double> c2 = overlap(basis, s.id, LMtoIndex(j, -p), op) * scale;
        const std::complex<double> a((c1.real() + c2.imag()) / 2, (c1.imag() - c2.real()) / 2);
        out.push_back({s.index, LMtoIndex(j, p), a});
        out.push_back({s.index, LMtoIndex(j, -p), std::complex<double>(-a.imag(), a.real())});
      }
}

template void DropMapRuRU::computeCoefficients<2>(std::vector<DropletSpec> const&, Eigen::MatrixXcd const&, double,
                                                  std::vector<Coefficient>&);
template void DropMapRuRU::computeCoefficients<4>(std::vector<DropletSpec> const&, Eigen::MatrixXcd const&, double,
                                                  std::vector<Coefficient>&);
template void DropMapRuRU::computeCoefficients<8>(std::vector<DropletSpec> const&, Eigen::MatrixXcd const&, double,
                                                  std::vector<Coefficient>&);

void DropMapRuRU::updateDisplay(Simulation const& sim, Eigen::MatrixXcd const* op, bool normalize) {
  const unsigned n = sim.getNumSpins();
  const bool fits = (_layout == LAYOUT_1SPIN && n == 1) || (_layout == LAYOUT_2SPIN && n == 2) ||
                    ((_layout == LAYOUT_3CHAIN || _layout == LAYOUT_3TRIANGLE) && n == 3);
  bool built = false;
  if (!fits) {
    if (n == 1)
      setLayout(LAYOUT_1SPIN);
    else if (n == 2)
      setLayout(LAYOUT_2SPIN);
    else if (n == 3)
      setLayout(currentLayout() == LAYOUT_3CHAIN ? LAYOUT_3CHAIN : LAYOUT_3TRIANGLE);
    else {
      QVLOG(ERROR, "DROPS not able to draw, invalid number of spins.\n");
      return;
    }
    built = true;
  }
  if (built || sim.has_changed({Simulation::NSPIN, Simulation::SYSPARAM})) {
    paramsChanged(sim);
    _field.zoom(0.0f);
  }
  if (!op) return;

  Eigen::MatrixXcd normalized;
  const Eigen::MatrixXcd* shown = op;
  if (normalize) {
    const double norm = std::abs(expectation(*op, *op));
    // A zero Hamiltonian has no direction to normalise: show it as it is (empty).
    if (norm > 0.0 && std::isfinite(norm)) {
      normalized = *op * (2.0 / std::sqrt(norm));
      shown = &normalized;
    }
  }
  QVLOG(INFO2, "stateChanged\n");
  bool changed = false;
  switch (_layout) {
    case LAYOUT_1SPIN:
      changed = setStateHelper<2>(*shown);
      break;
    case LAYOUT_2SPIN:
      changed = setStateHelper<4>(*shown);
      break;
    case LAYOUT_3CHAIN:
    case LAYOUT_3TRIANGLE:
      changed = setStateHelper<8>(*shown);
      break;
    default:
      break;
  }
  // A Hamiltonian holds still through a period: its view is not drawn again every tick.
  if (changed) _field.zoom(0.0f);
}

template <int N>
bool DropMapRuRU::setStateHelper(Eigen::MatrixXcd const& op) {
  QVLOG(INFO2, "setState_", N, "_", static_cast<unsigned>(_layout), "\n");
  computeCoefficients<N>(_specs, op, _scale, _coefficients);
  if (!_shownCoefficients.empty() && _coefficients == _shownCoefficients) return false;
  for (Coefficient const& c : _coefficients) setDropletVal(c.index, c.lm, c.value.real(), c.value.imag());
  placeIdentityDroplets();
  _shownCoefficients = _coefficients;
  return true;
}

void DropMapRuRU::setDropletVal(unsigned index, int lm, double re, double im) {
  if (index < _drops.size()) _drops[index]->setCoeff(lm, re, im);
}

// The identity droplet hangs with its top at z = -1.5, under everything else,
// whatever its size; it keeps the x and y of its layout place.
void DropMapRuRU::placeIdentityDroplets() {
  static const double kY00 = 0.5 / std::sqrt(M_PI);
  for (Coefficient const& c : _coefficients) {
    if (c.index >= _specs.size() || _specs[c.index].id != 0 || c.lm != 0) continue;
    const auto& drop = _drops[c.index];
    const glm::vec3 place(drop->getModel()[3]);
    const float r = static_cast<float>(std::abs(c.value) * kY00);
    drop->setModel(glm::translate(glm::mat4(1.0f), glm::vec3(place.x, place.y, -1.5f - r)));
  }
}
