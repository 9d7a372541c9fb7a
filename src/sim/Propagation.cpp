#include "sim/Propagation.h"

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/debugx.h"

namespace {

// Walks one channel's periods forward; equivalent to Timeline::getValAtTick for
// ticks that never decrease, without restarting from tick 0 at every step.
class ChannelCursor {
 public:
  ChannelCursor(Channel ch, const std::vector<Timeline::period>& periods, const Eigen::MatrixXcd* control)
      : ch_(ch), periods_(&periods), control_(control) {}

  double valueAt(uint64_t tick, uint64_t total, uint64_t& remaining) {
    while (next_ < periods_->size() && tick >= end_) end_ += (*periods_)[next_++].ticks;
    if (tick < end_) {
      remaining = end_ - tick;
      return (*periods_)[next_ - 1].value;
    }
    remaining = total - tick;
    return 0;
  }

  Channel channel() const { return ch_; }
  const Eigen::MatrixXcd* control() const { return control_; }

 private:
  Channel ch_;
  const std::vector<Timeline::period>* periods_;
  const Eigen::MatrixXcd* control_;
  size_t next_ = 0;
  uint64_t end_ = 0;  // end tick of period next_ - 1
};

// The channels' cursors of a timeline, each with its control matrix when it has one.
std::vector<ChannelCursor> channelCursors(const Timeline& tl,
                                          const std::map<Channel, const Eigen::MatrixXcd*>& controls) {
  std::vector<ChannelCursor> cursors;
  for (const Channel ch : tl.activeChannels()) {
    const auto control = controls.find(ch);
    cursors.emplace_back(ch, *tl.periodsOf(ch), control != controls.end() ? control->second : nullptr);
  }
  return cursors;
}

// Walks the periods of every frame: a period ends where any channel's value ends or
// its frame does. At each period start `values` holds every channel's value there.
template <typename OnFrame, typename OnPeriod>
void walkPeriods(const Timeline& tl, std::vector<ChannelCursor>& cursors, std::vector<double>& values, bool traced,
                 OnFrame onFrame, OnPeriod onPeriod) {
  const uint64_t total = tl.totalTicks();
  values.resize(cursors.size());
  for (size_t f = 0; f < tl.numFrames(); ++f) {
    const uint64_t frameEnd = tl.frameEnd(f);
    onFrame(f);
    for (uint64_t t = tl.frameStart(f); t < frameEnd;) {
      uint64_t d = frameEnd - t;
      for (size_t c = 0; c < cursors.size(); ++c) {
        uint64_t remaining = 0;
        values[c] = cursors[c].valueAt(t, total, remaining);
        d = std::min(d, remaining);
        if (traced && remaining == 0) QVLOG(INFO, "zero dur event # ", t, " ch=", cursors[c].channel(), "\n");
      }
      if (d == 0) {
        ++t;  // nothing to cache, and the state does not change
        continue;
      }
      onPeriod(t, d);
      t += d;
    }
  }
}

// The start of the period whose propagator was lost, among the entries from `start`
// to `end`: the one before the first entry that starts with a lost propagator, or
// the last one.
uint64_t firstLostPeriod(const TimeCache& cache, uint64_t start, uint64_t end) {
  uint64_t previous = start;
  for (auto entry = cache.lower_bound(start); entry != cache.end() && entry->first < end; ++entry) {
    if (!isPropagator(entry->second.U)) return previous;
    previous = entry->first;
  }
  return previous;
}

}  // namespace

LostPropagator::LostPropagator(uint64_t start_tick) : std::runtime_error("the propagator is lost"), tick(start_tick) {}

bool switchesFreeEvolutionOff(Channel ch) {
  return CH_isRF(ch) || ch == CH_RFONLY || (ch >= CH_USERn(0) && ch <= CH_USERn(CH_NUMRF - 1));
}

size_t countTimeCachePeriods(const Timeline& tl) {
  std::vector<ChannelCursor> cursors = channelCursors(tl, {});
  std::vector<double> values;
  size_t periods = 0;
  walkPeriods(
      tl, cursors, values, false, [](size_t) {}, [&](uint64_t, uint64_t) { ++periods; });
  return periods;
}

size_t timeCacheEntryBytes(Eigen::Index n) {
  // A matrix's elements and the head of its allocation.
  const size_t matrix = static_cast<size_t>(n) * static_cast<size_t>(n) * sizeof(std::complex<double>) + 16;
  // A map node (its record and the tree's links), then H, U, the state formed on
  // reading, and V once a filter acted.
  return sizeof(TimeCache::value_type) + 4 * sizeof(void*) + 4 * matrix;
}

void buildTimeCache(const PropagationInputs& in, TimeCache& cache) {
  // The previous entries are reused as storage, so a rebuild of a cache of the
  // same shape allocates nothing for its matrices.
  TimeCache spare;
  spare.swap(cache);
  const Timeline& tl = in.timeline;
  const Eigen::Index n = in.rho0.rows();
  const bool rfOnlyActive = tl.periodsOf(CH_RFONLY) != nullptr;

  std::vector<ChannelCursor> cursors = channelCursors(tl, in.controls);
  std::vector<double> values;
  const auto initial = std::make_shared<const Eigen::MatrixXcd>(in.rho0);
  Eigen::MatrixXcd U(n, n), V(n, n), H(n, n), product(n, n);
  std::shared_ptr<const Eigen::MatrixXcd> base;
  bool filtered = false;  // a filter acted in this frame: V differs from U

  // Checked once a frame, at its end: a lost period propagator leaves every later
  // product of the frame lost too (not finite, all zeros, or far from unit norm).
  const auto checkFrame = [&](size_t f) {
    if (!isPropagator(U)) throw LostPropagator(firstLostPeriod(cache, tl.frameStart(f), tl.frameEnd(f)));
  };
  const auto startFrame = [&](size_t f) {
    if (f > 0) checkFrame(f - 1);
    base = initial;
    filtered = false;
    U.setIdentity();
    QVLOG(INFO2, "build_cache() [", tl.frameStart(f), "-", tl.frameEnd(f), "] dur=", tl.frameTicks(f), "\n");
  };
  const auto propagatePeriod = [&](uint64_t t, uint64_t d) {
    H.setZero();
    bool drivenOff = false;
    double rfOnlyValue = 0;
    for (size_t c = 0; c < cursors.size(); ++c) {
      const double v = values[c];
      const Channel ch = cursors[c].channel();
      if (v != 0 && switchesFreeEvolutionOff(ch)) drivenOff = true;
      if (ch == CH_RFONLY) rfOnlyValue = v;
      if (cursors[c].control()) H += v * *cursors[c].control();
    }
    const bool addFree = in.idealPulses ? !drivenOff : !(rfOnlyActive && rfOnlyValue != 0);
    if (addFree) H += in.Hfree;
    if (!cache.count(t)) {
      auto node = spare.empty() ? TimeCache::node_type() : spare.extract(spare.begin());
      if (node.empty()) {
        TimeCache fresh;
        fresh.emplace(t, RhoHam());
        node = fresh.extract(fresh.begin());
      }
      node.key() = t;
      RhoHam* stored = &node.mapped();
      cache.insert(cache.end(), std::move(node));
      stored->dur = d;
      stored->H = H;
      stored->U = U;
      stored->base = base;
      if (filtered)
        stored->V = V;
      else
        stored->V.resize(0, 0);
      stored->forgetRho();
    }
    for (size_t c = 0; c < cursors.size(); ++c) {
      const Channel ch = cursors[c].channel();
      if (!CH_isQF(ch) || values[c] == 0) continue;
      QVLOG(INFO2, "Q filt: ", ch, "\n");
      if (!cursors[c].control()) throw std::out_of_range("no coherence mask for " + chname(ch));
      const Eigen::MatrixXcd& W = filtered ? V : U;
      const Eigen::MatrixXcd state = (W * *base) * W.adjoint();
      base = std::make_shared<const Eigen::MatrixXcd>(state.cwiseProduct(*cursors[c].control()));
      V.setIdentity();
      filtered = true;
    }
    const Eigen::MatrixXcd P = makeU(H, static_cast<double>(d) * 1e-9);
    product.noalias() = P * U;
    U.swap(product);
    if (filtered) {
      product.noalias() = P * V;
      V.swap(product);
    }
  };
  walkPeriods(tl, cursors, values, true, startFrame, propagatePeriod);
  if (tl.numFrames() > 0) checkFrame(tl.numFrames() - 1);
}
