// A sequence whose compile is a function writing the timeline directly, so a
// diagram test states its periods in a few lines.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "library/Sequence.h"
#include "sim/Simulation.h"

namespace seqwidgettest {

class TimelineSequence : public Sequence {
 public:
  using Writer = std::function<void(Timeline&)>;
  explicit TimelineSequence(Writer writer) : writer_(std::move(writer)) {}
  ObjectType type() const override { return OBJ_TABLE; }
  void to_json(json& target) const override { _to_json(target); }
  void from_json(const json& record) override { _from_json(record); }
  void compile(Simulation& sim) override { writer_(sim.mutable_timeline()); }
  std::set<std::string> dependent_vars() const override { return {}; }

 private:
  Writer writer_;
};

inline void play(Simulation& sim, TimelineSequence::Writer writer) {
  sim.setSequence(std::make_shared<TimelineSequence>(std::move(writer)), false);
}

// One event of `ticks` on `ch`, closed so the next event starts after it.
inline void pulse(Timeline& tl, Channel ch, uint64_t ticks, double value) {
  tl.addEvent(ticks, ch, value, "p");
  tl.addEvent(0, ch, 0, "/");
  tl.sync();
}

inline Channel code(int value) { return static_cast<Channel>(value); }

}  // namespace seqwidgettest
