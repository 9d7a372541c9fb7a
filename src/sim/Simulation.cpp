#include "sim/Simulation.h"

#include <cmath>
#include <utility>
#include <cstdlib>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "math/Ieval.h"
#include "math/MatrixText.h"
#include "math/OpGlobals.h"

namespace {

constexpr double kParameterResolution = 1e-6;  // Hz; values are assigned with "%f"

double firstElement(const Eigen::MatrixXcd& value, const std::string& name) {
  if (value.size() == 0) throw std::runtime_error("'" + name + "' has no value");
  return value(0, 0).real();
}

}  // namespace

Simulation g_sim(3);

Simulation::Simulation(unsigned nspins) : _nspins(nspins), _rho0_expr("I1m") {
  _parser = op_globals();
  for (const char* assignment : {"v1 = 1", "v2 = -1", "v3 = 2"}) Ieval(assignment, 0, false, _parser);
  setJCoupling(0, 1, 1.1);
  setJCoupling(0, 2, -0.8);
  setJCoupling(1, 2, 1.2);
  for (unsigned i = 0; i < 3; ++i) _spintypes[i] = i + 1;
  mark_updated(NSPIN);
}

Simulation::Simulation(const Simulation& other) : PrefWatcher(other), SimulationEntities() {
  _rho0_expr = other._rho0_expr;
  _parser = other._parser;
  _spintypes = other._spintypes;
  _seq = other._seq;  // shared; the copy does not follow the sequence's signal
  _curtick = other._curtick;
  for (int e = 0; e < NUM_ENTS; ++e) {
    _dirty.insert(static_cast<Ent>(e));
    _changed.insert(static_cast<Ent>(e));
  }
  _couplings = other._couplings;
  _strong = other._strong;
  _labels = other._labels;
  _timecache_bytes = other._timecache_bytes;
  setNumSpins(other._nspins);
}

Simulation::~Simulation() = default;

void Simulation::setNumSpins(unsigned n) {
  QVLOG(INFO, "setNumSpins(", _nspins, " -> ", n, ")\n");
  if (n == 0 || n > 3) {
    QVLOG(ERROR, "setNumSpins bad nspin=", n, "/", _nspins, "\n");
    return;
  }
  if (n == _nspins) return;
  _nspins = n;
  for (unsigned i = 0; i < n; ++i)
    if (_labels[i].empty()) _labels[i] = fmt("I%d", i + 1);
  mark_updated(NSPIN);
  // A compile is given the pulse lengths, power levels, offsets and couplings of
  // the spins there are.
  if (_seq) mark_dirty(TIMELINE);
  if (_rho0.rows() != (1 << n)) {
    // Re-set the text so that views of it refresh; the matrix follows lazily.
    try {
      setRhoInitialExpr(std::string(_rho0_expr));
    } catch (...) {
      setRhoInitialExpr("I1z");
    }
  }
}

void Simulation::setSpinType(unsigned spin, int type) {
  if (spin >= _nspins) {
    QVLOG(ERROR, "setSpinType bad spin number = ", spin, "\n");
    return;
  }
  if (type < 0 || type >= CH_NUMRF) {
    QVLOG(ERROR, "setSpinType bad spin type = ", type, " for spin ", spin + 1, ", RF channels are 0..", CH_NUMRF - 1,
          "\n");
    return;
  }
  QVLOG(INFO2, "spin ", spin, " => ", " spintype ", type, "\n");
  _spintypes[spin] = static_cast<unsigned>(type);
  mark_dirty(SPINTYPE);
}

bool Simulation::isStrictlyHomoNuc() const {
  for (unsigned i = 0; i < _nspins; ++i)
    if (_spintypes[i] != 1) return false;
  return true;
}

bool Simulation::isStrictlyHetNuc() const {
  for (unsigned i = 0; i < _nspins; ++i)
    if (_spintypes[i] != i + 1) return false;
  return true;
}

std::string Simulation::getSpinLabel(unsigned spin) const {
  if (spin < _nspins) return _labels[spin];
  QVLOG(ERROR, "requested invalid spin label\n");
  return std::string();
}

void Simulation::setRhoInitialExpr(const std::string& text) {
  QVLOG(INFO, "setRhoInitialExpr ", bounded_text::QuotedName(text), "\n");
  _rho0_expr = text;
  mark_updated(RHO0EXPR);
}

void Simulation::prefChanged(const std::string& name) {
  if (name == "Apply RX Phase")
    mark_dirty(RHOCACHE);
  else if (name == "Ideal Pulses")
    mark_dirty(TIMECACHE);
  else if (name == "Pulse Amplitude (Hz)")
    mark_dirty(TIMELINE);
}

// ---- Offsets and couplings ----

bool Simulation::isCouplingPair(unsigned a, unsigned b) { return a != b && a < 3 && b < 3; }

std::string Simulation::couplingName(unsigned a, unsigned b) {
  return fmt("J%u%u", std::min(a, b) + 1, std::max(a, b) + 1);
}

bool Simulation::controlExprMentions(const std::string& name) const {
  for (const auto& [ch, expr] : _Hu_expr)
    if (expr.find(name) != std::string::npos) return true;
  return false;
}

double Simulation::getSpinOffset(unsigned spin) const {
  const std::string name = fmt("v%u", spin + 1);
  try {
    return firstElement(Ieval(name, 0, false, _parser), name);
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to get spin offset #", spin, ":", bounded_text::Capped(e.what()), "\n");
    return 0;
  }
}

void Simulation::setSpinOffset(unsigned spin, double offset) {
  if (std::fabs(offset - getSpinOffset(spin)) < kParameterResolution) return;
  ++g_debug_events()["setSpinOffset"];
  const std::string name = fmt("v%u", spin + 1);
  try {
    Ieval(name + " = " + fmt("%f", offset), 0, false, _parser);
    if (controlExprMentions(name)) mark_dirty(HU);
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to set spin offset #", spin, ":", bounded_text::Capped(e.what()), "\n");
  }
  mark_dirty(SYSPARAM);
  // A sequence names an offset it reads by the label the export gives it (O1).
  if (_seq && _seq->dependent_vars().count(fmt("O%u", spin + 1))) mark_dirty(TIMELINE);
}

double Simulation::getJCoupling(unsigned a, unsigned b) const {
  if (isCouplingPair(a, b)) return _couplings[a + b];
  const std::string name = couplingName(a, b);
  try {
    return firstElement(Ieval(name, 0, false, _parser), name);
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to get J coupling ", a + 1, "-", b + 1, " ", bounded_text::Capped(e.what()), "\n");
    return 0;
  }
}

void Simulation::setJCoupling(unsigned a, unsigned b, double J) {
  QVLOG(INFO2, "setJCoupling(", a, ",", b, " = ", J, ")\n");
  if (std::fabs(J - getJCoupling(a, b)) < kParameterResolution) return;
  ++g_debug_events()["setJCoupling"];
  if (isCouplingPair(a, b)) _couplings[a + b] = J;
  const std::string name = couplingName(a, b);
  try {
    Ieval(name + " = " + fmt("%f", J), 0, false, _parser);
    mark_updated(SYSPARAM);
    if (controlExprMentions(name)) mark_dirty(HU);
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to set coupling #", a + 1, ":", b + 1, " ", bounded_text::Capped(e.what()), "\n");
  }
  if (_seq && _seq->dependent_vars().count(name)) mark_dirty(TIMELINE);
}

bool Simulation::getJCouplingStrength(unsigned a, unsigned b) const {
  if (isCouplingPair(a, b)) return _strong[a + b];
  QVLOG(WARN, "Bad spin numbers\n");
  return false;
}

void Simulation::setJCouplingStrength(unsigned a, unsigned b, bool strong) {
  QVLOG(INFO2, "setJCouplingStrength(", a, ",", b, " = ", strong ? 1 : 0, ")\n");
  if (!isCouplingPair(a, b)) {
    QVLOG(WARN, "Bad spin numbers\n");
    return;
  }
  if (_strong[a + b] != strong) {
    _strong[a + b] = strong;
    mark_dirty(HFREEEXPR);
  }
}

// ---- Initial state ----

const Simulation::MatrixXcd& Simulation::getRhoInitial() const {
  update_rho0();
  return _rho0;
}

void Simulation::update_rho0() const {
  QVLOG(INFO2, "update_rho0(", needs_update(RHO0) ? 1 : 0, ")");
  if (!needs_update(RHO0)) return;
  ++g_debug_events()["update_rho0"];
  const Eigen::Index N = Eigen::Index(1) << _nspins;
  if (_rho0_expr == "random") {
    MatrixXcd random(N, N);
    for (Eigen::Index c = 0; c < N; ++c)
      for (Eigen::Index r = 0; r < N; ++r) {
        const double re = drand48();
        const double im = drand48();
        random(r, c) = 0.5 * std::complex<double>(re - 0.5, im - 0.5);
      }
    _rho0 = std::move(random);
  } else {
    try {
      // A private copy: the text may not assign the simulation's own v1 or J12.
      MatrixXcd value = Ieval(_rho0_expr, static_cast<int>(_nspins), true, std::as_const(_parser));
      QVLOG(INFO2, " Ieval => ", value);
      if (value.cols() != value.rows() || value.cols() != N)
        throw std::runtime_error("rho matrix not the right shape for spin system");
      _rho0 = std::move(value);
    } catch (const std::exception& e) {
      QVLOG(ERROR, "Invalid initial state '", bounded_text::Capped(_rho0_expr), "' :", bounded_text::Capped(e.what()),
            ", falling back to 'I1z'.\n");
      _rho0_expr = "I1z";
      mark_updated(RHO0EXPR);
      try {
        _rho0 = Ieval("I1z", static_cast<int>(_nspins), true, std::as_const(_parser));
      } catch (const std::exception& inner) {
        QVLOG(ERROR, "Critical Internal Error, can't evaluate I1z: ", inner.what(), "\n");
        _rho0 = MatrixXcd::Zero(N, N);
      }
    }
  }
  mark_updated(RHO0);
}
