#include "sim/SimulationEntities.h"

#include <array>
#include <ostream>

#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

using Ent = SimulationEntities::Ent;
using ent_set = SimulationEntities::ent_set;

namespace {

const std::array<ent_set, SimulationEntities::NUM_ENTS>& dependency_table() {
  using S = SimulationEntities;
  static const std::array<ent_set, S::NUM_ENTS> table = {
      ent_set{S::RHO0, S::HFREEEXPR, S::SPINTYPE, S::TIMECACHE},  // NSPIN
      ent_set{S::HFREE},                                          // SYSPARAM
      ent_set{S::TIMECACHE, S::HU},                               // RHO0
      ent_set{S::RHO0},                                           // RHO0EXPR
      ent_set{S::HFREE},                                          // HFREEEXPR
      ent_set{S::TIMECACHE},                                      // HFREE
      ent_set{S::HUEXPR},                                         // SPINTYPE
      ent_set{S::TIMECACHE},                                      // HU
      ent_set{S::CHANHAM},                                        // HUEXPR
      ent_set{S::TIMELINE, S::CURTIME},                           // SEQUENCE
      ent_set{S::HU},                                             // CHANHAM
      ent_set{S::SPINTYPE, S::CHANHAM, S::TIMECACHE},             // TIMELINE
      ent_set{S::RHOCACHE, S::ACQCACHE},                          // TIMECACHE
      ent_set{S::RHOCACHE, S::ACQCACHE},                          // CURTIME
      ent_set{},                                                  // RHOCACHE
      ent_set{},                                                  // ACQCACHE
  };
  return table;
}

const std::array<const char*, SimulationEntities::NUM_ENTS>& name_table() {
  static const std::array<const char*, SimulationEntities::NUM_ENTS> names = {
      "NSPIN",  "SYSPARAM", "RHO0",    "RHO0EXPR", "HFREEEXPR", "HFREE",   "SPINTYPE", "HU",
      "HUEXPR", "SEQUENCE", "CHANHAM", "TIMELINE", "TIMECACHE", "CURTIME", "RHOCACHE", "ACQCACHE"};
  return names;
}

Ent ent(int number) { return static_cast<Ent>(number); }

}  // namespace

SimulationEntities::ent_set::ent_set(std::initializer_list<Ent> ents) {
  for (const Ent e : ents) insert(e);
}

ent_set SimulationEntities::get_dependants(Ent e, bool /*recursive*/) const {
  if (e >= NUM_ENTS) throw std::out_of_range(fmt("no entity %d", static_cast<int>(e)));
  return dependency_table()[e];
}

void SimulationEntities::get_all_dependants(ent_set& set) const {
  // The graph is small and acyclic: grow the set until nothing new is reachable.
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < NUM_ENTS; ++i) {
      if (!set.contains(ent(i))) continue;
      const ent_set direct = dependency_table()[i];
      for (int j = 0; j < NUM_ENTS; ++j)
        if (direct.contains(ent(j)) && !set.contains(ent(j))) {
          set.insert(ent(j));
          grew = true;
        }
    }
  }
}

void SimulationEntities::get_all_dependencies(ent_set& set) const {
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < NUM_ENTS; ++i) {
      if (!set.contains(ent(i))) continue;
      for (int j = 0; j < NUM_ENTS; ++j)
        if (dependency_table()[j].contains(ent(i)) && !set.contains(ent(j))) {
          set.insert(ent(j));
          grew = true;
        }
    }
  }
}

void SimulationEntities::mark_dirty(Ent e) const {
  ent_set set{e};
  get_all_dependants(set);
  QVLOG(INFO2, "mark ", ent_names(e), " dirty:", set, "\n");
  _changed |= set;
  _dirty |= set;
}

void SimulationEntities::mark_updated(Ent e) const {
  mark_dirty(e);
  _dirty.erase(e);
  QVLOG(INFO2, "mark ", ent_names(e), " updated, remaining: ", _dirty, "\n");
}

std::string ent_names(SimulationEntities::Ent e) {
  if (e < SimulationEntities::NUM_ENTS) return name_table()[e];
  return fmt("Ent:%d", static_cast<int>(e));
}

std::ostream& operator<<(std::ostream& os, const SimulationEntities::Ent& e) { return os << ent_names(e); }

std::ostream& operator<<(std::ostream& os, const SimulationEntities::ent_set& set) {
  os << "{";
  for (int i = 0; i < SimulationEntities::NUM_ENTS; ++i)
    if (set.contains(ent(i))) os << ent_names(ent(i)) << ", ";
  return os << "}";
}
