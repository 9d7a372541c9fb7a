#include "sim/Timeline.h"

#include <cmath>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

namespace {

void requireShortEnough(uint64_t ticks, const char* what) {
  if (ticks >= MAX_EVENT_TICKS)
    throw std::out_of_range(
        fmt("%s of %llu ticks lasts seven days or more", what, static_cast<unsigned long long>(ticks)));
}

// Values within 20 epsilon of an integer are snapped to it, so that sums of
// fractional amplitudes compare equal to their intended whole values.
double snapToInteger(double value) {
  const double nearest = std::round(value);
  return isApprox(value - nearest, 0) ? nearest : value;
}

}  // namespace

Timeline::Timeline() { clear(); }

void Timeline::clear() {
  _curtime.clear();
  _time.clear();
  _chan_labels.clear();
  _chan_ham.clear();
  _frame_starts.assign(1, 0);
  _frame_phase.assign(1, std::complex<double>(1, 0));
  _frame_acq.assign(1, 0);
  _acq_frames.clear();
  _pulse_notes.clear();
  _valid = false;
}

void Timeline::requireAllocated(Channel ch, const char* operation) const {
  if (!_curtime.count(ch))
    throw std::out_of_range(std::string(operation) + ": channel " + chname(ch) + " is not allocated");
}

void Timeline::allocChannels(std::set<Channel> chans) {
  QVLOG(INFO2, "allocChannels:", chans, "\n");
  clear();
  for (const Channel ch : chans) _curtime[ch] = 0;
}

void Timeline::setChannelLabel(Channel ch, std::string label) { _chan_labels.emplace(ch, std::move(label)); }

std::string Timeline::getChannelLabel(Channel ch) const {
  const auto found = _chan_labels.find(ch);
  return found != _chan_labels.end() ? found->second : chname(ch);
}

void Timeline::setChannelHam(Channel ch, std::string expr) {
  QVLOG(INFO2, chname(ch), "=", bounded_text::ShownName(expr), "\n");
  _chan_ham.emplace(ch, std::move(expr));
}

std::string Timeline::getChannelHam(Channel ch) const {
  requireAllocated(ch, "getChannelHam");
  const auto found = _chan_ham.find(ch);
  return found != _chan_ham.end() ? found->second : std::string();
}

void Timeline::addEvent(uint64_t ticks, Channel ch, double value, std::string label) {
  requireShortEnough(ticks, "event");
  if (!_curtime.count(ch)) {
    QVLOG(WARN, "adding event to unallocated channel ", chname(ch), ":", bounded_text::ShownName(label), "\n");
    uint64_t latest = 0;
    for (const auto& [other, end] : _curtime) latest = std::max(latest, end);
    _curtime[ch] = latest;
  }
  uint64_t& end = _curtime[ch];
  auto& periods = _time[ch];
  if (periods.empty()) periods.emplace_back(end, 0.0);
  period event(ticks, snapToInteger(value), std::move(label));
  if (periods.back().ticks != 0) {
    requireRoomFor(ch, periods.size() + 1);
    periods.push_back(std::move(event));
  } else {
    periods.back() = std::move(event);
  }
  end += ticks;
}

uint64_t Timeline::sync(std::set<Channel> chans) {
  uint64_t latest = 0;
  for (const Channel ch : chans) {
    requireAllocated(ch, "sync");
    latest = std::max(latest, _curtime.at(ch));
  }
  for (const Channel ch : chans) {
    uint64_t& end = _curtime.at(ch);
    if (end >= latest) continue;
    const auto periods = _time.find(ch);
    if (periods != _time.end()) periods->second.back().ticks += latest - end;
    end = latest;
  }
  return latest;
}

uint64_t Timeline::sync() {
  std::set<Channel> all;
  for (const auto& [ch, end] : _curtime) all.insert(ch);
  return sync(all);
}

void Timeline::delay(std::set<Channel> chans, uint64_t ticks, std::string label) {
  requireShortEnough(ticks, "delay");
  sync(chans);  // also checks that every channel is allocated
  for (const Channel ch : chans) {
    uint64_t& end = _curtime.at(ch);
    end += ticks;
    const auto found = _time.find(ch);
    if (found != _time.end()) {
      period& last = found->second.back();
      last.ticks += ticks;
      if (last.label != label) last.label += "_" + label;
    } else {
      _time[ch].emplace_back(end, 0.0, label);
    }
  }
}

void Timeline::requireRoomFor(Channel ch, size_t periods) const {
  // One more than the limit: a channel's list ends with an idle entry of no length.
  if (periods - 1 <= _period_limit) return;
  throw std::length_error(
      fmt("The sequence needs more than %zu periods on channel %s, the most that its "
          "propagation can hold in memory.",
          _period_limit, getChannelLabel(ch).c_str()));
}

void Timeline::notePulse(uint64_t start, uint64_t ticks, std::string what) {
  _pulse_notes.push_back({start, ticks, std::move(what)});
}

void Timeline::finishFrame(std::complex<double> phase, unsigned acq) {
  const size_t frame = _frame_starts.size() - 1;
  const uint64_t end = sync();
  _frame_starts.push_back(end);
  _frame_phase[frame] = phase;
  _frame_phase.emplace_back(1, 0);
  _frame_acq[frame] = acq;
  _frame_acq.push_back(0);
  _acq_frames[acq].insert(frame);
}

void Timeline::finalize() {
  const uint64_t end = sync();
  if (_frame_starts.size() >= 2 && _frame_starts.back() == end) {
    _frame_starts.pop_back();
    _frame_phase.pop_back();
    _frame_acq.pop_back();
  }
  _valid = true;
}
