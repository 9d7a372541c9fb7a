// Compilation of a table sequence into one frame of the simulation's timeline.
#include <cmath>
#include <complex>
#include <map>
#include <stdexcept>

#include "foundation/cxx_utils.h"
#include "foundation/BoundedText.h"
#include "foundation/JsonIntegers.h"
#include "foundation/debugx.h"
#include "jcampdx/Ldrset.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "sim/Timeline.h"

namespace {

template <typename T>
T sign(T x) {
  if (std::isnan(x)) return 0;
  return x >= 0 ? 1 : -1;
}

// Seconds to ticks by truncation; lengths the timeline cannot hold end the compile.
uint64_t truncatedTicks(double ns) {
  if (!(ns >= 0) || ns >= static_cast<double>(MAX_EVENT_TICKS))
    throw std::runtime_error(
        fmt("Time slot of %g seconds is out of range (it must be shorter than 7 days).\n", ns * 1e-9));
  return static_cast<uint64_t>(ns);
}

uint64_t ticks(double seconds) { return truncatedTicks(seconds * 1e9); }

// A length stretched by a shape's 1/|integral|, truncated again.
uint64_t scaledTicks(uint64_t t, double factor) { return truncatedTicks(static_cast<double>(t) * factor); }

bool isPulseKey(const std::string& key) { return !key.empty() && key[0] == 'f'; }
bool isZKey(const std::string& key) { return key.size() > 2 && key[1] == 'z'; }

double divide_by_coupling(const jcampdx::Ldrset& vars, double seconds, const std::string& name) {
  if (!vars.labelExists(name))
    throw std::runtime_error(name +
                             " is not defined for this system. Please choose a different pulse sequence or "
                             "select a larger spin system in the 'Spin System' menu.\n");
  const double J = vars.getDouble(name, 0);
  if (isApprox(J, 0))
    throw std::runtime_error("A delay in the pulse sequence requires division by " + name +
                             ", which is currently 0!  Set " + name + " to a non-zero value, or edit the pulse " +
                             "sequence to remove the " + name +
                             "-dependent delay, or select another  pulse sequence.\n");
  return seconds / J;
}

double duration_seconds(const jcampdx::Ldrset& vars, const json& value) {
  if (!value.is_object() || !value.contains("duration")) throw std::runtime_error("Time element missing duration\n");
  const double x = value.at("duration").get<double>();
  const int unit = value.contains("unit") ? jsonInteger<int>(value.at("unit"), "delay unit") : 0;
  switch (unit) {
    case SETDELAY_MSEC:
      return 0.001 * x;
    case SETDELAY_USEC:
      return 0.000001 * x;
    case SETDELAY_J12:
      return divide_by_coupling(vars, x, "J12");
    case SETDELAY_J13:
      return divide_by_coupling(vars, x, "J13");
    case SETDELAY_J23:
      return divide_by_coupling(vars, x, "J23");
    default:
      return x;
  }
}

// The filter channel of a set of coherence orders, or CH_NONE when no filter covers it.
Channel filterChannel(const json& orders) {
  std::set<int> set;
  for (const auto& order : orders) set.insert(jsonInteger<int>(order, "coherence order"));
  static const std::map<std::set<int>, Channel> filters = {
      {{0}, CH_QF0},  {{-1}, CH_QFm1},     {{1}, CH_QFp1},  {{-1, 1}, CH_QFpm1}, {{-2}, CH_QFm2},
      {{2}, CH_QFp2}, {{-2, 2}, CH_QFpm2}, {{-3}, CH_QFm3}, {{3}, CH_QFp3},      {{-3, 3}, CH_QFpm3}};
  const auto found = filters.find(set);
  return found == filters.end() ? CH_NONE : found->second;
}

Channel qfilterOfSlot(const json& value) {
  const json orders = value.is_object() && value.contains("order") ? value.at("order") : json::array();
  const Channel ch = filterChannel(orders);
  if (ch == CH_NONE)
    throw std::runtime_error("Coherence filter orders " + bounded_text::CappedDump(orders) +
                             " are not supported: choose one order, or a pair of opposite orders, from -3 to 3.\n");
  return ch;
}

struct PulseSpec {
  bool zaxis;
  int channel;
};

PulseSpec decodePulseKey(const std::string& key) {
  const bool zaxis = isZKey(key);
  const size_t digit = zaxis ? 2 : 1;
  const int n = key.size() > digit ? key[digit] - '0' : -1;
  if (n < 0 || n >= CH_NUMRF) throw std::runtime_error("Invalid spin type: " + key + "\n");
  return {zaxis, n};
}

class TableCompiler {
 public:
  TableCompiler(Simulation& sim, const json& document) : _sim(sim), _doc(document), _tl(sim.mutable_timeline()) {
    _sim.exportSystemVars(_vars);
  }

  void run() {
    collectChannels();
    _tl.allocChannels(_channels);
    labelChannels();
    _pl = _vars.getDouble("$PL", 1);
    if (!(_pl > 0)) throw std::runtime_error(fmt("Pulse amplitude must be positive (it is %g Hz).\n", _pl));
    for (const json& slot : _doc.at("table")) {
      ++_slot;
      emitSlot(slot);
    }
    _tl.finalize();
  }

 private:
  void collectChannels() {
    _channels.insert(CH_RFnx(1));
    for (const json& slot : _doc.at("table")) {
      for (const auto& [key, value] : slot.items()) {
        if (key.empty()) throw std::runtime_error("Empty time element key.");
        if (isPulseKey(key)) {
          const int n = decodePulseKey(key).channel;
          _channels.insert({CH_RFnx(n), CH_RFny(n), CH_RFnz(n)});
        } else if (key == "delay") {
        } else if (key == "qfilter") {
          _channels.insert(qfilterOfSlot(value));
        } else if (key == "no-drift") {
          _channels.insert(CH_RFONLY);
          _user["no-drift"] = CH_RFONLY;
        } else if (!_user.count(key)) {
          if (_labels.size() >= static_cast<size_t>(CH_NUMRF))
            throw std::runtime_error(fmt("Too many user channels: at most %d names are possible.\n", CH_NUMRF));
          const Channel ch = CH_USERn(static_cast<int>(_labels.size()));
          _channels.insert(ch);
          _labels[ch] = key;
          _user[key] = ch;
          if (!_doc.contains("channels") || !_doc.at("channels").contains(key))
            throw std::runtime_error("user channel: '" + key + "' missing channel hamiltonian");
        }
      }
    }
    const auto spins = _doc.find("Spin System");
    if (spins != _doc.end() && spins->is_string() && spins->get<std::string>() == "Heteronuclear")
      for (int n = 1; n <= static_cast<int>(_sim.getNumSpins()); ++n)
        _channels.insert({CH_RFnx(n), CH_RFny(n), CH_RFnz(n)});
  }

  void labelChannels() {
    for (const Channel ch : _channels) {
      if (CH_isRF(ch)) {
        _tl.setChannelLabel(ch, "f" + std::to_string(CH_RFidx(ch)));
        continue;
      }
      if (CH_isQF(ch)) continue;  // the simulation knows its masks
      const std::string label = _labels.count(ch) ? _labels.at(ch) : std::string();
      _tl.setChannelLabel(ch, label);
      if (_doc.contains("channels") && _doc.at("channels").contains(label))
        _tl.setChannelHam(ch, _doc.at("channels").at(label).get<std::string>());
      else
        QVLOG(WARN, "unknown chan: ", bounded_text::ShownName(label), "\n");
    }
  }

  uint64_t pulseTicks(const json& value) const {
    uint64_t d = ticks(std::fabs(value.at("angle").get<double>()) / 360 / _pl);
    if (value.contains("shape") && value.at("shape").is_string()) {
      const std::string shape = value.at("shape").get<std::string>();
      if (!shape.empty())
        if (const auto pulse = g_library.GetPulse(shape)) d = scaledTicks(d, pulse->getRelHz());
    }
    return d;
  }

  void emitSlot(const json& slot) {
    uint64_t L = 0;
    uint64_t span = 0;  // what a "no-drift" marker covers: the whole slot
    for (const auto& [key, value] : slot.items()) {
      uint64_t d = 0;
      if (key == "delay") {
        d = ticks(std::fabs(duration_seconds(_vars, value)));
        span = std::max(span, d);
        continue;
      }
      if (key == "qfilter") {
        d = 1;
      } else if (isPulseKey(key)) {
        d = pulseTicks(value);
      } else if (key != "no-drift") {
        span = std::max(span, ticks(std::fabs(duration_seconds(_vars, value))));
        continue;
      }
      L = std::max(L, d);
    }
    span = std::max(span, L);

    const bool noDrift = slot.contains("no-drift");
    if (noDrift) {
      _tl.addEvent(span, CH_RFONLY, 1, "");
      _tl.addEvent(0, CH_RFONLY, 0, "");
    }
    for (const auto& [key, value] : slot.items()) {
      if (isPulseKey(key)) {
        emitPulse(key, value, L);
      } else if (key == "qfilter") {
        const Channel ch = qfilterOfSlot(value);
        _tl.addEvent(1, ch, 1, "");
        _tl.addEvent(0, ch, 0, "");
      } else if (key == "delay") {
        std::set<Channel> chans = _channels;
        if (noDrift) chans.erase(CH_RFONLY);  // the marker already spans the delay
        _tl.delay(chans, ticks(std::fabs(duration_seconds(_vars, value))), "");
      } else if (key != "no-drift") {
        const uint64_t D = ticks(std::fabs(duration_seconds(_vars, value)));
        const Channel ch = _user.at(key);
        _tl.addEvent(D, ch, 1, "");
        _tl.addEvent(0, ch, 0, "");
      }
    }
    _tl.sync();
  }

  void emitPulse(const std::string& key, const json& value, uint64_t L) {
    const auto [zaxis, n] = decodePulseKey(key);
    const double angle = value.at("angle").get<double>();
    const double phase = value.contains("phase") ? value.at("phase").get<double>() : 0.0;
    const std::string shape = value.contains("shape") ? value.at("shape").get<std::string>() : std::string();
    const double a = _pl * sign<double>(angle);
    uint64_t T = angle == 0 ? 0 : ticks(angle / 360 / a);
    const std::complex<double> c = a * std::exp(std::complex<double>(0, M_PI * phase / 180));

    std::vector<std::complex<double>> points{1.0};
    if (!shape.empty()) {
      const auto pulse = g_library.GetPulse(shape);
      if (!pulse) throw std::runtime_error("Shaped pulse '" + shape + "' missing or invalid.\n");
      pulse->setDataFormat(ShapedPulse::SHAPE_COMPLEX);
      T = scaledTicks(T, pulse->getRelHz());
      points.assign(pulse->data().begin(), pulse->data().end());
      if (points.empty()) throw std::runtime_error("Shaped pulse '" + shape + "' missing or invalid.\n");
    }

    const Channel x = zaxis ? CH_RFnz(n) : CH_RFnx(n);
    const Channel y = CH_RFny(n);
    if (T < L) {
      const uint64_t P = (L - T) / 2;
      _tl.addEvent(P, x, 0, "");
      if (!zaxis) _tl.addEvent(P, y, 0, "");
    }
    const std::string pulse = (shape.empty() ? "the pulse " + key : "the shaped pulse '" + shape + "' (" + key + ")") +
                              " of time slot " + std::to_string(_slot);
    _tl.notePulse(_tl.chanTime(x), T, pulse);
    const double N = static_cast<double>(points.size());
    uint64_t E = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const uint64_t t =
          static_cast<uint64_t>((static_cast<double>(i) + 1) / N * static_cast<double>(T) - static_cast<double>(E));
      E += t;
      std::complex<double> v = c * points[i];
      if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) {
        // A slice of no length acts on nothing, so only one with length is refused.
        if (t > 0) throw std::runtime_error("The amplitude of " + pulse + " is not a finite number.\n");
        v = 0;
      }
      _tl.addEvent(t, x, v.real(), "");
      if (!zaxis) _tl.addEvent(t, y, v.imag(), "");
    }
    _tl.addEvent(0, x, 0, "");
    if (!zaxis) _tl.addEvent(0, y, 0, "");
  }

  Simulation& _sim;
  const json& _doc;
  Timeline& _tl;
  jcampdx::Ldrset _vars;
  std::set<Channel> _channels;
  std::map<std::string, Channel> _user;
  std::map<Channel, std::string> _labels;
  double _pl = 0;
  size_t _slot = 0;  // the time slot being written, counted from 1
};

}  // namespace

void SequenceTable::compile(Simulation& sim) {
  clear_errors();
  if (g_debug_level >= INFO2) QVLOG(INFO2, "CompileTableSeq: ", bounded_text::CappedDump(_document), "\n");
  to_json(_document);
  TableCompiler(sim, _document).run();
  if (g_debug_level >= INFO2) QVLOG(INFO2, "CompileTableSeq done: ", sim.mutable_timeline(), "\n");
}

std::set<std::string> SequenceTable::dependent_vars() const {
  std::set<std::string> vars;
  for (const json& slot : _document.at("table")) {
    for (const auto& [key, value] : slot.items()) {
      if (!value.is_object() || !value.contains("duration") || !value.contains("unit")) continue;
      switch (jsonInteger<int>(value.at("unit"), "delay unit")) {
        case SETDELAY_J12:
          vars.insert("J12");
          break;
        case SETDELAY_J13:
          vars.insert("J13");
          break;
        case SETDELAY_J23:
          vars.insert("J23");
          break;
        default:
          break;
      }
    }
  }
  return vars;
}
