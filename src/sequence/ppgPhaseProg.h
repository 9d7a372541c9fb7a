#pragma once
// A phase program (phN = ...): a named cycle of phases read by pulses and
// acquisitions and advanced by every acquisition.
#include <cstdint>
#include <string>
#include <vector>

#include "sequence/ppgNode.h"

namespace ppg {

class PhaseProgNode : public ActionNode {
  QV_OBJECT_TAG(PhaseProgNode, ActionNode)

  PhaseProgNode(const FileLoc& loc, std::string name, int32_t base, std::vector<int32_t> elems);
  // Registers the program with the sequence for this compile.
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  // Current phase in degrees.
  virtual double value(const Bseq& seq) const;
  void incr(Bseq& seq) const;
  void decr(Bseq& seq) const;
  void reset(Bseq& seq) const;
  std::ostream& tostream(std::ostream& os, int indent) const override;

  const std::string& phaseName() const { return name; }
  int32_t phaseBase() const { return base; }
  const std::vector<int32_t>& elements() const { return elems; }

 private:
  std::string name;
  int32_t base;
  std::vector<int32_t> elems;
};

}  // namespace ppg
