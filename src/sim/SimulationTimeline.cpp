#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"

std::shared_ptr<Sequence> Simulation::setSequence(const std::string& fullname, bool applySpinSystem) {
  std::shared_ptr<Sequence> result;
  try {
    if (!fullname.empty()) {
      result = g_library.GetSequence(fullname);
      // A name the library does not know is a failed lookup, which keeps the
      // sequence attached now; a known object that makes no sequence detaches.
      if (!result && g_library.GetObjectType(fullname) == ObjectLibraryThing::OBJ_NONE)
        throw std::runtime_error("no such object " + bounded_text::ShownName(fullname));
    }
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to load sequence ", bounded_text::QuotedName(fullname), " : ", bounded_text::Capped(e.what()),
          "\n");
    return nullptr;
  }
  try {
    setSequence(result, applySpinSystem);
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to load sequence ", bounded_text::QuotedName(fullname), " : ", bounded_text::Capped(e.what()),
          "\n");
    return nullptr;
  }
  return result;
}

void Simulation::setSequence(std::shared_ptr<Sequence> sequence, bool applySpinSystem) {
  _seq = std::move(sequence);
  // Marked on every path, a failing spin system included, so no stale timeline stays.
  struct MarkOnExit {
    const Simulation& sim;
    ~MarkOnExit() { sim.mark_updated(SEQUENCE); }
  } mark{*this};
  if (_seq) {
    _seq_connection = _seq->changed.connect(this, &Simulation::sequence_changed);
    if (applySpinSystem) {
      const json spinSystem = _seq->spin_system();  // a copy: applying may replace the sequence
      from_json(spinSystem);
    }
  } else {
    _seq_connection.disconnect();
  }
}

void Simulation::sequence_changed() { mark_updated(SEQUENCE); }

uint64_t Simulation::maxTick() const {
  const uint64_t longest = _timeline.maxFrameTicks();
  return longest ? longest - 1 : 0;
}

void Simulation::update_timeline() const {
  QVLOG(INFO2, "update_timeline(", needs_update(TIMELINE) ? 1 : 0, ")\n");
  if (!needs_update(TIMELINE) || _compiling) return;
  ++g_debug_events()["update_timeline"];
  const uint64_t oldMax = maxTick();
  const double fraction = oldMax ? static_cast<double>(_curtick) / static_cast<double>(oldMax) : 0.0;
  _timeline.clear();
  _timeline.setPeriodLimit(maxTimeCachePeriods());
  if (_seq) {
    _compiling = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{_compiling};
    // What a compile took before memory ran out is given back, or nothing else could run.
    if (!_seq->compile_nothrow(const_cast<Simulation&>(*this)) && _seq->ran_out_of_memory()) _timeline.clear();
  }
  if (fraction != 0) {
    _curtick = static_cast<uint64_t>(fraction * static_cast<double>(maxTick()));
    mark_updated(CURTIME);
  }
  if (_curtick > maxTick()) {
    _curtick = maxTick();
    mark_updated(CURTIME);
  }
  mark_updated(TIMELINE);
}

const Timeline& Simulation::timeline() const {
  update_timeline();
  return _timeline;
}

uint64_t Simulation::totalTicks() const { return timeline().totalTicks(); }

uint64_t Simulation::setTick(uint64_t tick) {
  QVLOG(INFO2, "setTick(", _curtick, " -> ", tick, ")\n");
  update_timeline();
  const uint64_t clamped = std::min(tick, maxTick());
  if (clamped != _curtick) {
    _curtick = clamped;
    mark_updated(CURTIME);
  }
  return _curtick;
}

uint64_t Simulation::getTick() const {
  update_timeline();
  return _curtick;
}

uint64_t Simulation::getEvoTicks(uint64_t tick) const {
  update_timeline();
  return tick;
}
