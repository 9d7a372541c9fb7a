#pragma once
// Acquisitions (go=, rcyc=, gosc) and definitions (define ..., lgrad).
#include <string>

#include "sequence/ppgNode.h"

namespace ppg {

class ExprNode;
class ExprList;
class PhaseCallNode;

class GoNode : public HasChannels {
  QV_OBJECT_TAG(GoNode, HasChannels)

  GoNode(const FileLoc& loc, PhaseCallNode* phase);
  void setnp(bool flag) { np = flag; }
  bool isnp() const { return np; }
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::set<Channel> channels(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  bool np = false;
  PhaseCallNode* phase;
};

class DefineNode : public HasChannels {
  QV_OBJECT_TAG(DefineNode, HasChannels)

  // value may be null; it is wrapped in a one-element list.
  DefineNode(const FileLoc& loc, std::string name, VarType vartype, ExprNode* value);
  // values may be null, a plain list or a ListFile.
  DefineNode(const FileLoc& loc, std::string name, VarType vartype, ExprList* values);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  std::string name;
  VarType vartype;
  ExprList* values = nullptr;
};

}  // namespace ppg
