#include "sim/Propagation.h"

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

}  // namespace

bool switchesFreeEvolutionOff(Channel ch) {
  return CH_isRF(ch) || ch == CH_RFONLY || (ch >= CH_USERn(0) && ch <= CH_USERn(CH_NUMRF - 1));
}

void buildTimeCache(const PropagationInputs& in, TimeCache& cache) {
  // The previous entries are reused as storage, so a rebuild of a cache of the
  // same shape allocates nothing for its matrices.
  TimeCache spare;
  spare.swap(cache);
  const Timeline& tl = in.timeline;
  const Eigen::Index n = in.rho0.rows();
  const uint64_t total = tl.totalTicks();
  const bool rfOnlyActive = tl.periodsOf(CH_RFONLY) != nullptr;

  std::vector<ChannelCursor> cursors;
  for (const Channel ch : tl.activeChannels()) {
    const auto control = in.controls.find(ch);
    cursors.emplace_back(ch, *tl.periodsOf(ch), control != in.controls.end() ? control->second : nullptr);
  }
  std::vector<double> values(cursors.size());
  const auto initial = std::make_shared<const Eigen::MatrixXcd>(in.rho0);
  Eigen::MatrixXcd U(n, n), V(n, n), H(n, n), product(n, n);

  for (size_t f = 0; f < tl.numFrames(); ++f) {
    std::shared_ptr<const Eigen::MatrixXcd> base = initial;
    bool filtered = false;  // a filter acted in this frame: V differs from U
    U.setIdentity();
    const uint64_t frameEnd = tl.frameEnd(f);
    QVLOG(INFO2, "build_cache() [", tl.frameStart(f), "-", frameEnd, "] dur=", tl.frameTicks(f), "\n");
    for (uint64_t t = tl.frameStart(f); t < frameEnd;) {
      uint64_t d = frameEnd - t;
      H.setZero();
      bool drivenOff = false;
      double rfOnlyValue = 0;
      for (size_t c = 0; c < cursors.size(); ++c) {
        uint64_t remaining = 0;
        const double v = cursors[c].valueAt(t, total, remaining);
        values[c] = v;
        const Channel ch = cursors[c].channel();
        if (v != 0 && switchesFreeEvolutionOff(ch)) drivenOff = true;
        if (ch == CH_RFONLY) rfOnlyValue = v;
        if (cursors[c].control()) H += v * *cursors[c].control();
        d = std::min(d, remaining);
        if (remaining == 0) QVLOG(INFO, "zero dur event # ", t, " ch=", ch, "\n");
      }
      const bool addFree = in.idealPulses ? !drivenOff : !(rfOnlyActive && rfOnlyValue != 0);
      if (addFree) H += in.Hfree;
      if (d == 0) {
        ++t;
        continue;
      }
      RhoHam* stored = nullptr;
      if (!cache.count(t)) {
        auto node = spare.empty() ? TimeCache::node_type() : spare.extract(spare.begin());
        if (node.empty()) {
          TimeCache fresh;
          fresh.emplace(t, RhoHam());
          node = fresh.extract(fresh.begin());
        }
        node.key() = t;
        stored = &node.mapped();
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
      t += d;
    }
  }
}
