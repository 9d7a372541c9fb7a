#include <algorithm>
#include <ostream>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "sim/Timeline.h"

const std::vector<Timeline::period>* Timeline::periodsOf(Channel ch) const {
  const auto found = _time.find(ch);
  return found != _time.end() ? &found->second : nullptr;
}

uint64_t Timeline::totalTicks() const {
  uint64_t total = 0;
  for (const auto& [ch, end] : _curtime) total = std::max(total, end);
  return total;
}

uint64_t Timeline::frameTicks(size_t frame) const {
  const uint64_t start = _frame_starts.at(frame);
  const uint64_t end = frame + 1 == _frame_starts.size() ? totalTicks() : _frame_starts[frame + 1];
  return end - start;
}

uint64_t Timeline::frameEnd(size_t frame) const {
  const uint64_t start = frameStart(frame);
  return start + frameTicks(frame);
}

uint64_t Timeline::maxFrameTicks() const {
  uint64_t longest = 0;
  for (size_t f = 0; f < numFrames(); ++f) longest = std::max(longest, frameTicks(f));
  return longest;
}

std::set<Channel> Timeline::activeChannels() const {
  std::set<Channel> chans;
  for (const auto& [ch, periods] : _time) chans.insert(ch);
  return chans;
}

std::set<Channel> Timeline::allocatedChannels() const {
  std::set<Channel> chans;
  for (const auto& [ch, end] : _curtime) chans.insert(ch);
  return chans;
}

double Timeline::chanMin(Channel ch) const {
  requireAllocated(ch, "chanMin");
  const auto* periods = periodsOf(ch);
  if (!periods) return 0;
  double lowest = periods->front().value;
  for (const period& p : *periods) lowest = std::min(lowest, p.value);
  return lowest;
}

double Timeline::chanMax(Channel ch) const {
  requireAllocated(ch, "chanMax");
  const auto* periods = periodsOf(ch);
  if (!periods) return 0;
  double highest = periods->front().value;
  for (const period& p : *periods) highest = std::max(highest, p.value);
  return highest;
}

int Timeline::maxRFChannel() const {
  const std::set<Channel> active = activeChannels();
  int highest = 0;
  for (int n = 0; n < CH_NUMRF; ++n)
    if (active.count(CH_RFnx(n)) || active.count(CH_RFny(n)) || active.count(CH_RFnz(n))) highest = n;
  return highest;
}

size_t Timeline::numSteps() const {
  size_t steps = 0;
  for (const auto& [ch, periods] : _time) steps += periods.size();
  return steps;
}

double Timeline::getValAtTick(Channel ch, uint64_t tick, uint64_t& remaining) const {
  requireAllocated(ch, "getValAtTick");
  const auto* periods = periodsOf(ch);
  if (!periods) throw std::out_of_range("getValAtTick no _time ch" + chname(ch));
  uint64_t end = 0;
  for (const period& p : *periods) {
    end += p.ticks;
    if (tick < end) {
      remaining = end - tick;
      return p.value;
    }
  }
  const uint64_t total = totalTicks();
  if (tick > total) {
    QVLOG(ERROR, "channel ", chname(ch), " ends before requested tick #", tick, "! tot=#", total, "\n");
    throw std::out_of_range(
        fmt("getValAtTick: tick %llu beyond the end of the timeline", static_cast<unsigned long long>(tick)));
  }
  remaining = total - tick;
  return 0;
}

namespace {

constexpr int kDumpColumns = 80;

// One row of marks for a channel across a frame: the average value of each
// column relative to the channel's range over the whole timeline.
std::string channelMarks(const Timeline& tl, Channel ch, size_t frame, uint64_t frameTicks) {
  const uint64_t step = frameTicks / (kDumpColumns - 1);
  const uint64_t start = tl.frameStart(frame);
  const double lo = tl.chanMin(ch);
  const double hi = tl.chanMax(ch);
  const double mid = hi - (hi - lo) / 2;
  std::string marks;
  for (int column = 0; column < kDumpColumns; ++column) {
    double sum = 0;
    int count = 0;
    const uint64_t columnEnd = step * (column + 1);
    for (uint64_t t = step * column; t < columnEnd && t < frameTicks;) {
      uint64_t remaining = 0;
      sum += tl.getValAtTick(ch, start + t, remaining);
      ++count;
      t += remaining ? remaining : 1;
    }
    const double average = sum / (count ? count : 1);
    if (hi - lo < 1e-15)
      marks += '.';
    else if (average > mid)
      marks += 'T';
    else if (average > lo)
      marks += '~';
    else
      marks += '_';
  }
  return marks;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Timeline& tl) {
  os << "active   : " << tl.activeChannels() << "\n";
  os << "allocated: " << tl.allocatedChannels() << "\n";
  for (const auto& [ch, expr] : tl._chan_ham) os << chname(ch) << " -> " << bounded_text::ShownName(expr) << "\n";
  for (const auto& [ch, label] : tl._chan_labels) os << chname(ch) << " -> " << bounded_text::ShownName(label) << "\n";
  for (size_t f = 0; f < tl.numFrames(); ++f) {
    const uint64_t n = tl.frameTicks(f);
    os << "------------ frame " << f << " --------------- ticks=" << n << " = " << n * 1e-9 << " s\n";
    if (n == 0) continue;
    for (const auto& [ch, periods] : tl._time) {
      os << fmt("%10s|%10s|", bounded_text::ShownName(tl.getChannelLabel(ch)).c_str(), chname(ch).c_str())
         << channelMarks(tl, ch, f, n) << "|" << tl.chanTime(ch) << "\n";
    }
  }
  for (const auto& [ch, periods] : tl._time) {
    os << chname(ch) << ": ";
    for (const Timeline::period& p : periods) {
      os << p.value << "/#" << p.ticks << ":";
      if (g_debug_level > 2) os << bounded_text::ShownName(p.label);
      os << ", ";
    }
    os << "\n";
  }
  return os;
}

std::string Timeline::pulseAt(uint64_t tick) const {
  for (auto note = _pulse_notes.rbegin(); note != _pulse_notes.rend(); ++note)
    if (tick >= note->start && tick - note->start < note->ticks) return note->what;
  for (const auto& [ch, periods] : _time) {
    if (!CH_isRF(ch)) continue;
    uint64_t end = 0;
    for (const period& p : periods) {
      end += p.ticks;
      if (tick >= end) continue;
      if (p.value != 0 && !p.label.empty()) return "the pulse at " + p.label;
      break;
    }
  }
  return {};
}

size_t Timeline::frameAt(uint64_t tick) const {
  const auto after = std::upper_bound(_frame_starts.begin(), _frame_starts.end(), tick);
  return after == _frame_starts.begin() ? 0 : static_cast<size_t>(after - _frame_starts.begin()) - 1;
}
