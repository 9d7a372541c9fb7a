#pragma once
// Statements in sequence (line lists, blocks, loop bodies, label anchors, inline
// pulse series) and side by side (pulse lines, aligned and side-effect groups).
#include <string>

#include "sequence/ppgNode.h"

namespace ppg {

class LoopNode;

class SeriesNode : public ActionNode {
  QV_OBJECT_TAG(SeriesNode, ActionNode)

  SeriesNode(const FileLoc& loc, ActionNode* first, bool inlineForm, std::string label);
  SeriesNode(const FileLoc& loc, bool inlineForm, std::string label);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
  virtual void setLabel(const std::string& label);
  virtual std::string& label();
  const std::string& labelText() const { return labelName; }

  // The statements from the given position on, as compile runs them (a jump
  // into the middle of the series).
  int32_t compileFrom(size_t first, Bseq& seq, Timeline& tl) const;
  uint64_t durationFrom(size_t first, const Bseq& seq) const;

  // Moves the statements after the label series into the loop's body.
  void splice_at_label(const std::string& label, LoopNode* loop);
  bool isInline() const { return inlineForm; }

 private:
  bool inlineForm;
  std::string labelName;
};

class ParallelNode : public ActionNode {
  QV_OBJECT_TAG(ParallelNode, ActionNode)

  ParallelNode(const FileLoc& loc, ActionNode* first);
  int32_t compile(Bseq& seq, Timeline& tl) const override;
  uint64_t duration(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
};

}  // namespace ppg
