#include "sequence/ppgPhaseProg.h"

#include <ostream>
#include <sstream>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "sequence/Bseq.h"

namespace ppg {

PhaseProgNode::PhaseProgNode(const FileLoc& loc, std::string name_, int32_t base_, std::vector<int32_t> elems_)
    : ActionNode(loc), name(std::move(name_)), base(base_), elems(std::move(elems_)) {}

int32_t PhaseProgNode::compile(Bseq& seq, Timeline&) const {
  if (seq.phase_programs.count(name)) throw std::out_of_range("PhaseProgNode already defined: " + name);
  if (base == 0) throw std::out_of_range("PhaseProgNode, base can not be zero: " + name);
  if (elems.empty()) throw Loc_Error(loc(), "phase program without elements: " + name);
  seq.phase_programs[name] = this;
  std::vector<int32_t> reduced = elems;
  for (int32_t& element : reduced) element %= base;
  seq.phase_index[name] = 0;
  if (g_debug_level >= 4) {
    std::ostringstream elements;
    ::operator<<(elements, reduced);
    QVLOG(INFO2, bounded_text::ShownName(name), " = (", base, ") ", elements.str(), "\n");
  }
  seq.phase_elements[name] = std::move(reduced);
  return 0;
}

double PhaseProgNode::value(const Bseq& seq) const {
  if (elems.empty()) throw Loc_Error(loc(), "phase program without elements: " + name);
  const auto found = seq.phase_index.find(name);
  const int64_t index = found == seq.phase_index.end() ? 0 : found->second;
  const int64_t count = static_cast<int64_t>(elems.size());
  const int64_t position = ((index % count) + count) % count;
  return 360.0 / base * elems[static_cast<size_t>(position)];
}

void PhaseProgNode::incr(Bseq& seq) const { ++seq.phase_index[name]; }

void PhaseProgNode::decr(Bseq& seq) const { --seq.phase_index[name]; }

void PhaseProgNode::reset(Bseq& seq) const { seq.phase_index[name] = 0; }

std::ostream& PhaseProgNode::tostream(std::ostream& os, int) const {
  os << name << " = ";
  for (const int32_t element : elems) os << element << " ";
  return os;
}

}  // namespace ppg
