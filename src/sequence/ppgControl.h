#pragma once
// Statements that steer the compile or keep books: loops, conditions,
// subroutines, exit, assignments, printing, and the accepted but inactive ones.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sequence/ppgNode.h"

namespace ppg {

class ExprNode;
class ExprList;
class ExprVariable;
class SeriesNode;

class LoopNode : public ActionNode {
  QV_OBJECT_TAG(LoopNode, ActionNode)

  // count must not be null; body may be.
  LoopNode(const FileLoc& loc, std::string label, ExprNode* count, ActionNode* body);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
  virtual void addBody(std::unique_ptr<PPGNode> node, add_where_t where);
  // The same as adding each node to the front, last node first.
  void prependBody(std::vector<std::unique_ptr<PPGNode>> nodes);
  virtual const std::string& label() const { return labelName; }
  const SeriesNode* loopBody() const { return body; }

  // The repeat count as compile takes it; a bad count is a located error.
  int32_t passCount(const Bseq& seq) const;

  // A label inside an earlier loop, as the acquisition expansions of
  // multi-dimensional programs write it ("lo to LBLF1 times td1" back into the
  // body of "lo to LBLSTS1 times 2"). The body holds what follows that earlier
  // loop; every pass after the first jumps back to the label: the rest of each
  // enclosing list from there and each enclosing loop's further passes (its
  // counter reloaded), then the body again. Defined in ppgReentry.cpp.
  struct JumpLevel {
    const SeriesNode* series = nullptr;  // a list on the way to the label, innermost first
    size_t resume = 0;                   // where the jump continues in it
    const LoopNode* loop = nullptr;      // the loop whose body it is, if any
  };
  // The way from a list to a label series inside it, through loop bodies and
  // lists only; empty when the label cannot be reached that way.
  static std::vector<JumpLevel> pathToLabel(const SeriesNode& series, const LoopNode* loop, const std::string& label,
                                            int depth = 0);
  void jumpBackThrough(std::vector<JumpLevel> path) { jumpPath = std::move(path); }
  bool jumpsBack() const { return !jumpPath.empty(); }

 private:
  // Passes after the loop end is reached with its counter loaded.
  int32_t compilePasses(Bseq& seq, Timeline& tl, int32_t passes, bool jumpFirst) const;
  uint64_t passesDuration(const Bseq& seq, uint64_t passes, bool jumpFirst) const;
  int32_t compileJumpBack(Bseq& seq, Timeline& tl) const;
  uint64_t jumpBackDuration(const Bseq& seq) const;

  std::string labelName;
  ExprNode* count;
  SeriesNode* body = nullptr;
  std::vector<JumpLevel> jumpPath;
};

class IfElseNode : public ActionNode {
  QV_OBJECT_TAG(IfElseNode, ActionNode)

  IfElseNode(const FileLoc& loc, ExprNode* condition, ActionNode* thenPart, ActionNode* elsePart);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprNode* condition;
  ActionNode* thenPart;
  ActionNode* elsePart;
};

class SubrDefNode : public ActionNode {
  QV_OBJECT_TAG(SubrDefNode, ActionNode)

  // params holds one ExprVariable per parameter ("__EMPTY__" for none).
  SubrDefNode(const FileLoc& loc, std::string name, ExprList* params, ActionNode* body);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
  const std::string& subrName() const { return name; }
  const ExprList* parameters() const { return params; }
  const ActionNode* subrBody() const { return body; }
  // Parameter names in order, without the "__EMPTY__" placeholder.
  std::vector<std::string> parameterNames() const;

 private:
  std::string name;
  ExprList* params;
  ActionNode* body;
};

class SubrCallNode : public ActionNode {
  QV_OBJECT_TAG(SubrCallNode, ActionNode)

  SubrCallNode(const FileLoc& loc, std::string name, ExprList* args);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
  const std::string& subrName() const { return name; }
  const ExprList* arguments() const { return args; }

 private:
  std::string name;
  ExprList* args;
};

class ExitNode : public ActionNode {
  QV_OBJECT_TAG(ExitNode, ActionNode)

  explicit ExitNode(const FileLoc& loc);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
};

class AssignNode : public ActionNode {
  QV_OBJECT_TAG(AssignNode, ActionNode)

  // op: '=', tok::PLUS_EQ or tok::MINUS_EQ.
  AssignNode(const FileLoc& loc, ExprVariable* target, int op, ExprNode* expr);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  const ExprVariable& assigned() const { return *target; }
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprVariable* target;
  int32_t op;
  ExprNode* expr;
};

class PrintfNode : public ActionNode {
  QV_OBJECT_TAG(PrintfNode, ActionNode)

  // args may be null (printf with empty parentheses).
  PrintfNode(const FileLoc& loc, ExprList* args);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprList* args;
};

class ProsolNode : public ActionNode {
  QV_OBJECT_TAG(ProsolNode, ActionNode)

  ProsolNode(const FileLoc& loc, const std::string& relations);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  std::string relations;
};

class UnimplNode : public ActionNode {
  QV_OBJECT_TAG(UnimplNode, ActionNode)

  UnimplNode(const FileLoc& loc, ActionNode* wrapped);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
};

class ListOpNode : public ActionNode {
  QV_OBJECT_TAG(ListOpNode, ActionNode)

  // op: tok::INC, tok::DEC or tok::RES.
  ListOpNode(const FileLoc& loc, std::string name, unsigned long long op);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  std::string name;
  uint64_t op;
};

class FileOpNode : public ActionNode {
  QV_OBJECT_TAG(FileOpNode, ActionNode)

  FileOpNode(const FileLoc& loc, unsigned long long op, unsigned long long number);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  uint64_t op;
  uint64_t number;
};

class DecoupleNode : public HasChannels {
  QV_OBJECT_TAG(DecoupleNode, HasChannels)

  enum decouple_type : int32_t { DEC_CPD = 0, DEC_HD = 1, DEC_CPDS = 2, DEC_DO = 3 };
  DecoupleNode(const FileLoc& loc, decouple_type type, int number);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  decouple_type type;
  int32_t number;
};

class PowerLevelNode : public HasChannels {
  QV_OBJECT_TAG(PowerLevelNode, HasChannels)

  PowerLevelNode(const FileLoc& loc, ExprNode* power);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprNode* power;
};

class SetFreqNode : public HasChannels {
  QV_OBJECT_TAG(SetFreqNode, HasChannels)

  // reference: tok::SFO, tok::BF or 0; unit: tok::PPM, tok::HZ or 0.
  SetFreqNode(const FileLoc& loc, ExprNode* freq, int reference, int unit);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprNode* freq;
  int32_t reference;
  int32_t unit;
};

}  // namespace ppg
