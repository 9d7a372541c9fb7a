#pragma once
// A compiled pulse sequence: per channel a list of timed periods laid end to end
// from tick 0, the frames (one scan each) with receiver phases, and acquisitions
// that sum frames. Sequence compilers write it; the simulation and views read it.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/Channel.h"

// A tick is one nanosecond of simulated time.
constexpr uint64_t TICKS_PER_S = 1000000000ULL;
// No single event or delay may last this long (seven days) or more.
constexpr uint64_t MAX_EVENT_TICKS = 7ULL * 24 * 60 * 60 * TICKS_PER_S;

class Timeline {
 public:
  struct period {
    period(uint64_t ticks_, double value_, std::string label_ = "")
        : ticks(ticks_), value(value_), label(std::move(label_)) {}
    uint64_t ticks;
    double value;
    std::string label;
  };

  Timeline();

  // Building (called by the sequence compilers, in this order: allocChannels,
  // labels and Hamiltonian texts, events/delays/sync/finishFrame, finalize).
  // Caller errors (an unallocated channel for sync/delay, a length of seven days
  // or more) raise std::out_of_range before anything is changed.
  void clear();
  void allocChannels(std::set<Channel> chans);
  void setChannelLabel(Channel ch, std::string label);
  std::string getChannelLabel(Channel ch) const;
  void setChannelHam(Channel ch, std::string expr);
  std::string getChannelHam(Channel ch) const;
  void addEvent(uint64_t ticks, Channel ch, double value, std::string label);
  void delay(std::set<Channel> chans, uint64_t ticks, std::string label);
  uint64_t sync(std::set<Channel> chans);
  uint64_t sync();
  void finishFrame(std::complex<double> phase, unsigned acq);
  void finalize();
  // What the propagation names when it cannot follow a pulse whose periods carry
  // no label: `what` covers the ticks from `start` (absolute) for `ticks`.
  void notePulse(uint64_t start, uint64_t ticks, std::string what);

  // Most periods one channel may hold; an event past it raises std::length_error,
  // so that a compile stops before it takes more memory than its propagation may.
  // Kept by clear().
  void setPeriodLimit(size_t periods) { _period_limit = periods; }
  size_t periodLimit() const { return _period_limit; }

  // Queries: computed afresh on every call from the fields.
  size_t numFrames() const { return _frame_starts.size(); }
  uint64_t frameStart(size_t frame) const { return _frame_starts.at(frame); }
  uint64_t frameTicks(size_t frame) const;
  uint64_t frameEnd(size_t frame) const;
  uint64_t maxFrameTicks() const;
  std::complex<double> framePhase(size_t frame) const { return _frame_phase.at(frame); }
  uint32_t numAcqs() const { return static_cast<uint32_t>(_acq_frames.size()); }
  const std::set<size_t>& getAcqFrames(uint32_t acq) const { return _acq_frames.at(acq); }
  bool isValid() const { return _valid; }
  uint64_t totalTicks() const;
  uint64_t chanTime(Channel ch) const { return _curtime.at(ch); }
  std::set<Channel> activeChannels() const;
  std::set<Channel> allocatedChannels() const;
  double chanMin(Channel ch) const;
  double chanMax(Channel ch) const;
  int maxRFChannel() const;
  size_t numSteps() const;
  // Value of the channel at an absolute tick; `remaining` receives the ticks until
  // that value ends. A tick beyond totalTicks() is logged and raises out_of_range.
  double getValAtTick(Channel ch, uint64_t tick, uint64_t& remaining) const;

  // The period list of a channel, or null when it has none (for sequential walks
  // that would otherwise pay getValAtTick's walk from the start at every step).
  const std::vector<period>* periodsOf(Channel ch) const;
  // The last pulse noted over the absolute tick, or else the label of the first RF
  // channel's period that drives the spins there; "" when neither names one.
  std::string pulseAt(uint64_t tick) const;
  // The frame that holds the absolute tick (the last one for a tick past the end).
  size_t frameAt(uint64_t tick) const;

  friend std::ostream& operator<<(std::ostream& os, const Timeline& tl);

 private:
  void requireAllocated(Channel ch, const char* operation) const;
  void requireRoomFor(Channel ch, size_t periods) const;

  struct PulseNote {
    uint64_t start;
    uint64_t ticks;
    std::string what;
  };

  std::map<Channel, uint64_t> _curtime;
  std::map<Channel, std::vector<period>> _time;
  std::vector<uint64_t> _frame_starts;
  std::vector<std::complex<double>> _frame_phase;
  std::vector<uint32_t> _frame_acq;
  std::map<uint32_t, std::set<size_t>> _acq_frames;
  std::map<Channel, std::string> _chan_labels;
  std::map<Channel, std::string> _chan_ham;
  std::vector<PulseNote> _pulse_notes;
  size_t _period_limit = SIZE_MAX;
  bool _valid = false;
};

std::ostream& operator<<(std::ostream& os, const Timeline& tl);
