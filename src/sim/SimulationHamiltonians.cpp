#include <cmath>
#include <utility>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "math/CoherenceMasks.h"
#include "math/Ieval.h"
#include "sim/Simulation.h"

namespace {

// Coherence masks per spin count, under the filter codes 513.. in code order.
std::vector<const Eigen::MatrixXcd*> coherenceMasks(unsigned nspins) {
  switch (nspins) {
    case 1:
      return {&QF1_0(), &QF1_m1(), &QF1_p1(), &QF1_pm1()};
    case 2:
      return {&QF2_0(), &QF2_m1(), &QF2_p1(), &QF2_pm1(), &QF2_m2(), &QF2_p2(), &QF2_pm2()};
    case 3:
      return {&QF3_0(),  &QF3_m1(),  &QF3_p1(), &QF3_pm1(), &QF3_m2(),
              &QF3_p2(), &QF3_pm2(), &QF3_m3(), &QF3_p3(),  &QF3_pm3()};
    default:
      throw std::runtime_error(fmt("Building Ham: bad system size %u", nspins));
  }
}

}  // namespace

void Simulation::update_HfreeExpr() const {
  QVLOG(INFO2, "update_HfreeExpr(", needs_update(HFREEEXPR) ? 1 : 0, ")\n");
  if (!needs_update(HFREEEXPR)) return;
  ++g_debug_events()["update_HfreeExpr"];
  const std::string previous = _Hfree_expr;
  switch (_nspins) {
    case 1:
      _Hfree_expr = "2*pi*v1*I1z";
      break;
    case 2:
      _Hfree_expr = "2*pi*(v1*I1z + v2*I2z + J12*I1zI2z)";
      break;
    default:
      _Hfree_expr = "2*pi*(v1*I1z + v2*I2z + v3*I3z) + 2*pi*(J12*I1zI2z + J13*I1zI3z + J23*I2zI3z)";
      break;
  }
  if (_nspins >= 2 && _strong[1]) _Hfree_expr += " + 2*pi*J12*(I1xI2x + I1yI2y)";
  if (_nspins >= 3 && _strong[2]) _Hfree_expr += " + 2*pi*J13*(I1xI3x + I1yI3y)";
  if (_nspins >= 3 && _strong[3]) _Hfree_expr += " + 2*pi*J23*(I2xI3x + I2yI3y)";
  mark_updated(HFREEEXPR);
  if (_Hfree_expr != previous) mark_dirty(HFREE);
}

void Simulation::update_Hfree() const {
  QVLOG(INFO2, "update_Hfree(", needs_update(HFREE) ? 1 : 0, ",", bounded_text::ShownName(_Hfree_expr), ")\n");
  if (!needs_update(HFREE)) return;
  update_HfreeExpr();
  ++g_debug_events()["update_Hfree"];
  MatrixXcd value;
  try {
    value = Ieval(_Hfree_expr, static_cast<int>(_nspins), false, std::as_const(_parser));
  } catch (const std::exception& e) {
    throw std::runtime_error("Building Ham(" + _Hfree_expr + ") failed:" + e.what() + "\n");
  }
  _Hfree = std::move(value);
  mark_updated(HFREE);
}

void Simulation::update_HuExpr() const {
  QVLOG(INFO2, "update_HuExpr(", needs_update(HUEXPR) ? 1 : 0, ")\n");
  if (!needs_update(HUEXPR)) return;
  update_timeline();
  ++g_debug_events()["update_HuExpr"];
  mark_updated(SPINTYPE);
  for (unsigned k = 1; k <= _nspins; ++k) {
    const int type = static_cast<int>(_spintypes[k - 1]);
    if (type < 0 || type >= CH_NUMRF) continue;  // no RF channel can drive it
    const std::pair<char, Channel> components[] = {{'x', CH_RFnx(type)}, {'y', CH_RFny(type)}, {'z', CH_RFnz(type)}};
    for (const auto& [letter, ch] : components) {
      const std::string term = fmt("I%u%c", k, letter);
      auto found = _Hu_expr.find(ch);
      if (found != _Hu_expr.end())
        found->second += " + " + term;
      else
        _Hu_expr.emplace(ch, term);
    }
  }
  for (auto& [ch, text] : _Hu_expr) {
    if (!CH_isRF(ch)) continue;
    text = text.find('+') != std::string::npos ? "2*pi*(" + text + ")" : "2*pi*" + text;
  }
  mark_updated(HUEXPR);
}

void Simulation::update_chanham() const {
  QVLOG(INFO2, "update_chanham(", needs_update(CHANHAM) ? 1 : 0, ")\n");
  if (!needs_update(CHANHAM)) return;
  _Hu_expr.clear();
  // Every mark that reaches CHANHAM reaches HUEXPR, but rebuild the RF entries
  // anyway so the map can never lose them.
  mark_dirty(HUEXPR);
  update_HuExpr();
  update_timeline();
  ++g_debug_events()["update_chanham"];
  for (const Channel ch : _timeline.allocatedChannels()) {
    if (CH_isRF(ch)) continue;
    const std::string text = _timeline.getChannelHam(ch);
    if (text.empty()) continue;
    _Hu_expr[ch] = text;
    QVLOG(INFO, chname(ch), " := ", bounded_text::ShownName(text), "\n");
  }
  mark_updated(CHANHAM);
}

void Simulation::update_Hu() const {
  QVLOG(INFO2, "update_Hu(", needs_update(HU) ? 1 : 0, ")\n");
  if (!needs_update(HU)) return;
  update_chanham();
  update_rho0();
  ++g_debug_events()["update_Hu"];
  _Hu.clear();
  const std::vector<const MatrixXcd*> masks = coherenceMasks(_nspins);
  for (size_t k = 0; k < masks.size(); ++k) _Hu.emplace(static_cast<Channel>(CH_QF0 + k), *masks[k]);
  const std::set<Channel> active = _timeline.activeChannels();
  for (auto entry = _Hu_expr.begin(); entry != _Hu_expr.end(); ++entry) {
    const auto& [ch, text] = *entry;
    try {
      // A private copy: a channel's text may not assign the simulation's variables.
      MatrixXcd value = Ieval(text, static_cast<int>(_nspins), false, std::as_const(_parser));
      _Hu.emplace(ch, std::move(value));
      if (active.count(ch)) {
        const MatrixXcd& held = _Hu.at(ch);
        if (held.rows() != _rho0.cols() || held.cols() != _rho0.cols()) {
          _Hu.erase(ch);
          throw std::runtime_error("Wrong-sized Hamiltonian for this spin system.");
        }
      }
    } catch (const std::exception& e) {
      QVLOG(ERROR, "Unable to build the custom Hamiltonian '", bounded_text::Capped(text),
            "' :", bounded_text::Capped(e.what()), "\n");
      _Hu_expr.erase(entry);
      return;
    }
  }
  mark_updated(HU);
}

bool Simulation::addControlHam(Channel ch, double value, MatrixXcd& H) const {
  update_Hu();
  const auto found = _Hu.find(ch);
  if (found == _Hu.end()) return false;
  H += value * found->second;
  return true;
}

const Simulation::MatrixXcd& Simulation::getHu(Channel ch) const {
  update_Hu();
  const auto found = _Hu.find(ch);
  if (found == _Hu.end()) {
    QVLOG(ERROR, "Hamiltonian unknown for channel: ", chname(ch), "\n");
    return _Hu.at(ch);
  }
  return found->second;
}

std::string Simulation::getHuExpr(Channel ch) const {
  update_chanham();
  const auto found = _Hu_expr.find(ch);
  if (found != _Hu_expr.end()) return found->second;
  return "{" + chname(ch) + " not assigned to spin}";
}

std::string Simulation::getHamExprAt(uint64_t tick) const {
  update_chanham();
  update_HfreeExpr();
  update_timeline();
  const std::set<Channel> active = _timeline.activeChannels();
  const bool rfOnlyActive = active.count(CH_RFONLY) > 0;
  tick = std::min(tick, _timeline.totalTicks());
  std::string channels;
  bool drivenOff = false;
  for (const Channel ch : active) {
    if (ch == CH_RFONLY) continue;
    uint64_t remaining = 0;
    const double v = _timeline.getValAtTick(ch, tick, remaining);
    if (v == 0 || std::fabs(v) < 1e-14) continue;
    if (switchesFreeEvolutionOff(ch)) drivenOff = true;
    // A receiver, a filter or a channel of no spin of the system adds nothing to H.
    const auto expression = _Hu_expr.find(ch);
    if (expression == _Hu_expr.end()) continue;
    std::string text = expression->second;
    if (!(v == 1)) text = fmt("%g*(%s)", v, text.c_str());
    if (!channels.empty()) channels += " + ";
    channels += text;
  }
  bool rfOnlyOn = false;
  if (rfOnlyActive) {
    uint64_t remaining = 0;
    rfOnlyOn = _timeline.getValAtTick(CH_RFONLY, tick, remaining) != 0;
  }
  const bool ideal = g_prefs.GetBool("Ideal Pulses", true, true);
  const bool addFree = ideal ? !drivenOff && !rfOnlyOn : !rfOnlyOn;
  if (!addFree) return channels;
  return channels.empty() ? _Hfree_expr : _Hfree_expr + " + " + channels;
}
