#pragma once
// Pulses, delays and gradients: the statements that put periods on channels.
#include <cstdint>

#include "sequence/ppgNode.h"

namespace ppg {

class ExprNode;
class ExprVariable;
class PhaseCallNode;

class PulseNode : public HasChannels {
  QV_OBJECT_TAG(PulseNode, HasChannels)

  // Any of length (s), flip (degrees) and power (Hz) may be null.
  PulseNode(const FileLoc& loc, ExprNode* length, ExprNode* flip, ExprNode* power);
  void setPhase(PhaseCallNode* phase);
  void setShape(ExprVariable* shape);
  // A second power is "pulse power overspecified".
  void setPower(ExprNode* power);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  const ExprNode* length() const;
  const ExprVariable* shape() const;
  const PhaseCallNode* phase() const;
  const ExprNode* flip() const;
  const ExprNode* power() const;

  // Positions among the children (a byte each: a program has a pulse per line).
  uint8_t lengthAt = kNoChild;
  uint8_t shapeAt = kNoChild;
  uint8_t phaseAt = kNoChild;
  uint8_t flipAt = kNoChild;
  uint8_t powerAt = kNoChild;
};

class DelayNode : public HasChannels {
  QV_OBJECT_TAG(DelayNode, HasChannels)

  DelayNode(const FileLoc& loc, ExprNode* delay, int32_t listpos);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  const ExprNode* delay() const;

  uint8_t delayAt = kNoChild;  // its position among the children
  int32_t listpos;
};

class GradNode : public ActionNode {
  QV_OBJECT_TAG(GradNode, ActionNode)

  // pulse, gradname and scale may be null (gron/groff have no pulse).
  GradNode(const FileLoc& loc, uint32_t gradnum, PulseNode* pulse, ExprVariable* gradname, ExprNode* scale);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  uint32_t gradnum;
  PulseNode* pulse;
  ExprVariable* gradname;
  ExprNode* scale;
};

}  // namespace ppg
