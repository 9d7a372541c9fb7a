#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "sim/Simulation.h"

Simulation::MatrixXcd Simulation::zeroMatrix() const {
  const Eigen::Index n = _rho0.rows();
  return MatrixXcd::Zero(n, n);
}

void Simulation::update_propagation_inputs() const {
  update_rho0();
  update_Hu();
  // Each rebuild drops at most one custom Hamiltonian that fails to evaluate.
  for (size_t attempts = _Hu_expr.size(); needs_update(HU) && attempts > 0; --attempts) update_Hu();
  update_timeline();
  update_Hfree();
}

void Simulation::update_timecache() const {
  QVLOG(INFO2, "update_timecache(", needs_update(TIMECACHE) ? 1 : 0, ")\n");
  if (!needs_update(TIMECACHE)) return;
  update_propagation_inputs();
  ++g_debug_events()["update_timecache"];
  _out_of_memory = false;
  _timecache.clear();
  const bool ideal = g_prefs.GetBool("Ideal Pulses", true, true);
  if (!_timeline.isValid()) return;

  std::map<Channel, const MatrixXcd*> controls;
  for (const auto& [ch, matrix] : _Hu) controls.emplace(ch, &matrix);
  // A filter that needs more spins than the system has cannot act: refuse the
  // whole propagation once, with one message, rather than fail every state query.
  for (const Channel ch : _timeline.activeChannels()) {
    if (!CH_isQF(ch) || controls.count(ch) || (_timeline.chanMin(ch) == 0 && _timeline.chanMax(ch) == 0)) continue;
    stopPropagation(
        fmt("Coherence filter %s needs more spins than the %u of this spin system; the sequence is not "
            "propagated.\n",
            chname(ch).c_str(), _nspins));
    return;
  }
  // Bounded before anything is built: the memory would otherwise run out with
  // the user's work unsaved.
  const size_t periods = countTimeCachePeriods(_timeline);
  if (periods > maxTimeCachePeriods()) {
    stopPropagation(
        fmt("The sequence has %zu periods to propagate, more than the %zu that fit in the memory "
            "set aside for them; the sequence is not propagated.\n",
            periods, maxTimeCachePeriods()));
    return;
  }
  try {
    buildTimeCache({_timeline, _rho0, _Hfree, controls, ideal}, _timecache);
  } catch (const LostPropagator& stop) {
    stopPropagation(lostPropagatorMessage(stop.tick));
    return;
  } catch (const std::bad_alloc&) {
    stopForLackOfMemory(
        fmt("Not enough memory to propagate the sequence's %zu periods; the sequence is not "
            "propagated.\n",
            periods));
    return;
  }
  QVLOG(INFO2, fmt("rebuilt cache: %d, maxFrameTicks:%ld\n", static_cast<int>(_timecache.size()),
                   static_cast<long>(_timeline.maxFrameTicks())));
  mark_updated(TIMECACHE);
  mark_dirty(RHOCACHE);
}

size_t Simulation::maxTimeCachePeriods() const {
  // From the spin count, not the initial state, which the compile may not have brought up to date.
  return _timecache_bytes / timeCacheEntryBytes(Eigen::Index(1) << _nspins);
}

void Simulation::setTimeCacheBytes(size_t bytes) {
  _timecache_bytes = bytes;
  mark_updated(SEQUENCE);  // the compile's own bound follows
}

namespace {

// Whether the part of H that is not Hermitian alone loses more of the norm over
// `seconds` than a propagator may: a one-tick filter of a table loses far less.
// Rounding leaves a sum of Hermitian terms Hermitian to far finer than its size;
// NaN and infinity count as Hermitian, so that they read as too large.
bool losesNormByItself(const Eigen::MatrixXcd& H, double seconds) {
  const double skew = (H - H.adjoint()).norm();
  return skew > 1e-12 * H.norm() && skew * seconds > kPropagatorTolerance;
}

}  // namespace

std::string Simulation::lostPropagatorMessage(uint64_t tick) const {
  // A Hamiltonian that is not Hermitian loses the state's norm at any size: the
  // first such period of the frame is the cause, wherever the loss was noticed.
  const size_t frame = _timeline.frameAt(tick);
  for (auto entry = _timecache.lower_bound(_timeline.frameStart(frame));
       entry != _timecache.end() && entry->first <= tick; ++entry)
    if (losesNormByItself(entry->second.H, static_cast<double>(entry->second.dur) * 1e-9))
      return stateNotComputedMessage(entry->first, nonHermitianCause(entry->first, entry->second.dur));
  return stateNotComputedMessage(tick, "the Hamiltonian there is too large to follow");
}

std::string Simulation::nonHermitianCause(uint64_t tick, uint64_t ticks) const {
  const std::string lost = "so it does not keep the state's norm";
  for (const Channel ch : _timeline.activeChannels()) {
    uint64_t remaining = 0;
    if (!CH_isOneSidedQF(ch) || _timeline.getValAtTick(ch, tick, remaining) == 0) continue;
    return fmt("the one-sided coherence filter %s is held there over %.9g s, which makes the Hamiltonian not "
               "Hermitian, ",
               chname(ch).c_str(), static_cast<double>(ticks) * 1e-9) +
           lost;
  }
  return "the Hamiltonian there is not Hermitian, " + lost;
}

std::string Simulation::stateNotComputedMessage(uint64_t tick, const std::string& why) const {
  const size_t frame = _timeline.frameAt(tick);
  const double seconds = static_cast<double>(tick - _timeline.frameStart(frame)) * 1e-9;
  // A program line or a shape name: the user's text, shown only in part when long.
  const std::string pulse = bounded_text::Capped(_timeline.pulseAt(tick));
  std::string where = fmt("at %.9g s", seconds);
  if (_timeline.numFrames() > 1) where += fmt(" of frame %zu", frame);
  return "The state " + (pulse.empty() ? std::string() : "under " + pulse + " ") + where +
         " cannot be computed: " + why + "; the sequence is not propagated.\n";
}

void Simulation::stopPropagation(const std::string& why) const {
  ++_propagation_stops;
  QVLOG(ERROR, why);
  TimeCache().swap(_timecache);  // frees what a failed build took
  mark_updated(TIMECACHE);
  mark_dirty(RHOCACHE);
}

void Simulation::stopForLackOfMemory(const std::string& why) const {
  // Inputs brought up to date later would mark the cache out of date and end the stop at once.
  update_propagation_inputs();
  std::vector<MatrixXcd>().swap(_rho_cache);
  std::vector<MatrixXcd>().swap(_acq_cache);
  stopPropagation(why);
  _out_of_memory = true;
}

bool Simulation::isStoppedForLackOfMemory() const { return _out_of_memory && !needs_update(TIMECACHE); }

TimeCache::const_iterator Simulation::lookup_cache(uint64_t tick) const {
  update_timecache();
  if (_timecache.empty()) return _timecache.end();
  auto after = _timecache.upper_bound(tick);
  if (after == _timecache.begin())
    throw std::out_of_range(fmt("getRhoAt unknown time #%llu", static_cast<unsigned long long>(tick)));
  return std::prev(after);
}

const Simulation::MatrixXcd& Simulation::getHamAt(uint64_t tick) const {
  const auto entry = lookup_cache(tick);
  if (entry != _timecache.end()) return entry->second.H;
  _empty_ham = zeroMatrix();
  return _empty_ham;
}

Simulation::MatrixXcd Simulation::getRhoAt(uint64_t tick) const {
  const auto entry = lookup_cache(tick);
  if (entry == _timecache.end()) return _rho0;
  const RhoHam& period = entry->second;
  // arrow() written out, so that its propagator can be checked.
  const double seconds = static_cast<double>(tick - entry->first) * 1e-9;
  const MatrixXcd P = makeU(period.H, seconds);
  if (isPropagatorOf(period.H, seconds, P)) return (P * period.rho()) * P.adjoint();
  stopPropagation(lostPropagatorMessage(entry->first));
  return _rho0;
}

Simulation::MatrixXcd Simulation::getUAt(uint64_t tick) const {
  const auto entry = lookup_cache(tick);
  if (entry == _timecache.end()) return MatrixXcd::Identity(_rho0.rows(), _rho0.rows());
  const RhoHam& period = entry->second;
  const double seconds = static_cast<double>(tick - entry->first) * 1e-9;
  const MatrixXcd P = makeU(period.H, seconds);
  if (isPropagatorOf(period.H, seconds, P)) return P * period.U;
  stopPropagation(lostPropagatorMessage(entry->first));
  return MatrixXcd::Identity(_rho0.rows(), _rho0.rows());
}

Simulation::MatrixXcd Simulation::frameQuery(int frame, bool propagator) const {
  update_timecache();
  if (frame < 0 && -1 - static_cast<int64_t>(frame) < static_cast<int64_t>(_timeline.numAcqs())) return zeroMatrix();
  if (frame >= 0 && static_cast<size_t>(frame) < _timeline.numFrames()) {
    const uint64_t tick = _timeline.frameStart(static_cast<size_t>(frame)) + _curtick;
    return propagator ? getUAt(tick) : MatrixXcd(getHamAt(tick));
  }
  QVLOG(ERROR, propagator ? "Invalid frame requested propagator\n" : "Invalid frame requested\n");
  return MatrixXcd::Ones(_rho0.rows(), _rho0.rows());
}

Simulation::MatrixXcd Simulation::getCurHam(int frame) const { return frameQuery(frame, false); }

Simulation::MatrixXcd Simulation::getCurU(int frame) const { return frameQuery(frame, true); }

void Simulation::update_rho_cache() const {
  if (!needs_update(RHOCACHE) && !needs_update(ACQCACHE)) return;
  update_timecache();
  ++g_debug_events()["update_rho"];
  const size_t frames = _timeline.numFrames();
  // Without the states, every frame and acquisition answers the initial state.
  if (!isStoppedForLackOfMemory()) {
    try {
      fill_rho_cache();
    } catch (const std::bad_alloc&) {
      stopForLackOfMemory(fmt(
          "Not enough memory for the states of the sequence's %zu frames; the sequence is not propagated.\n", frames));
    }
  }
  mark_updated(RHOCACHE);
  mark_updated(ACQCACHE);
}

void Simulation::fill_rho_cache() const {
  const bool applyRxPhase = g_prefs.GetBool("Apply RX Phase", false, true);
  const size_t frames = _timeline.numFrames();
  if (_rho_cache.size() != frames) _rho_cache.resize(frames);
  // A propagator lost at the current tick stops the propagation; every frame then shows the initial state.
  const size_t stopsBefore = _propagation_stops;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t f = 0; f < frames; ++f) {
      _rho_cache[f] = getRhoAt(_timeline.frameStart(f) + _curtick);
      if (applyRxPhase) _rho_cache[f] *= _timeline.framePhase(f);
    }
    if (_propagation_stops == stopsBefore) break;
  }
  const uint32_t acqs = _timeline.numAcqs();
  if (_acq_cache.size() != acqs) _acq_cache.resize(acqs);
  for (uint32_t a = 0; a < acqs; ++a) {
    _acq_cache[a] = MatrixXcd::Zero(_rho0.rows(), _rho0.cols());
    for (const size_t k : _timeline.getAcqFrames(a)) {
      QVLOG(INFO2, "acq(", a, " += ", k, ")\n");
      if (k >= frames) continue;  // an acquisition lists finished frames only
      std::complex<double> weight(1.0 / static_cast<double>(frames), 0);
      if (!applyRxPhase) weight *= _timeline.framePhase(k);
      _acq_cache[a] += weight * _rho_cache[k];
    }
  }
}

const Simulation::MatrixXcd& Simulation::rho_cached(unsigned frame) const {
  update_rho_cache();
  return frame < _rho_cache.size() ? _rho_cache[frame] : _rho0;
}

const Simulation::MatrixXcd& Simulation::acq_cached(unsigned acq) const {
  update_rho_cache();
  return acq < _acq_cache.size() ? _acq_cache[acq] : _rho0;
}

uint64_t Simulation::getNextPeriodTick(uint64_t tick) const {
  update_timecache();
  const auto after = _timecache.upper_bound(tick + 1);
  return after == _timecache.end() ? totalTicks() : after->first;
}

uint64_t Simulation::getPrevPeriodTick(uint64_t tick) const {
  update_timecache();
  if (_timecache.empty() || tick == 0) return 0;
  const auto after = _timecache.upper_bound(tick);
  return after == _timecache.begin() ? 0 : std::prev(after)->first;
}
