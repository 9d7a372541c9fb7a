#pragma once
// Change tracking of a simulation: sixteen entities in a fixed dependency graph,
// a "changed" set that views poll and a "dirty" set that the lazy updates test.
// Marking is const: reading a simulation brings it up to date and marks.
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>

class SimulationEntities {
 public:
  enum Ent : uint8_t {
    NSPIN = 0,
    SYSPARAM = 1,
    RHO0 = 2,
    RHO0EXPR = 3,
    HFREEEXPR = 4,
    HFREE = 5,
    SPINTYPE = 6,
    HU = 7,
    HUEXPR = 8,
    SEQUENCE = 9,
    CHANHAM = 10,
    TIMELINE = 11,
    TIMECACHE = 12,
    CURTIME = 13,
    RHOCACHE = 14,
    ACQCACHE = 15,
  };
  static constexpr int NUM_ENTS = 16;

  // A set of entities in one 16-bit word. Entity numbers of 16 or more raise
  // std::out_of_range.
  class ent_set {
   public:
    ent_set() = default;
    ent_set(std::initializer_list<Ent> ents);
    bool contains(Ent e) const { return _bits.test(e); }
    void insert(Ent e) { _bits.set(e); }
    void erase(Ent e) { _bits.reset(e); }
    bool empty() const { return _bits.none(); }
    bool intersects(const ent_set& other) const { return (_bits & other._bits).any(); }
    ent_set& operator|=(const ent_set& other) {
      _bits |= other._bits;
      return *this;
    }
    bool operator==(const ent_set& other) const = default;

   private:
    std::bitset<NUM_ENTS> _bits;
  };

  ent_set get_dependants(Ent e, bool recursive) const;
  void get_all_dependants(ent_set& set) const;
  void get_all_dependencies(ent_set& set) const;

  void mark_dirty(Ent e) const;
  void mark_updated(Ent e) const;
  bool needs_update(Ent e) const { return _dirty.contains(e); }
  bool has_changed(ent_set set) const { return set.intersects(_changed); }
  void reset_changed() const { _changed = ent_set(); }

 protected:
  SimulationEntities() = default;
  mutable ent_set _changed;
  mutable ent_set _dirty;
};

std::string ent_names(SimulationEntities::Ent e);
std::ostream& operator<<(std::ostream& os, const SimulationEntities::Ent& e);
std::ostream& operator<<(std::ostream& os, const SimulationEntities::ent_set& set);
