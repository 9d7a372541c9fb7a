// Loop passes, and the jump back to a label inside an earlier loop.
#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sequence/ppgComposite.h"
#include "sequence/ppgControl.h"

namespace ppg {

std::vector<LoopNode::JumpLevel> LoopNode::pathToLabel(const SeriesNode& series, const LoopNode* loop,
                                                       const std::string& label, int depth) {
  // Deeper than any tree the parse lets through: not searched, not recursed into.
  if (depth > Bseq::kMaxDepth) return {};
  const auto& children = series.children();
  for (size_t index = children.size(); index-- > 0;) {
    const PPGNode& child = *children[index];
    std::vector<JumpLevel> inner;
    if (const auto* list = child.safe_cast<const SeriesNode>()) {
      if (list->labelText() == label) return {JumpLevel{&series, index, loop}};
      inner = pathToLabel(*list, nullptr, label, depth + 1);
    } else if (const auto* enclosing = child.safe_cast<const LoopNode>(); enclosing && enclosing->body) {
      inner = pathToLabel(*enclosing->body, enclosing, label, depth + 1);
    }
    if (!inner.empty()) {
      inner.push_back(JumpLevel{&series, index + 1, loop});
      return inner;
    }
  }
  return {};
}

int32_t LoopNode::compileJumpBack(Bseq& seq, Timeline& tl) const {
  for (const JumpLevel& level : jumpPath) {
    if (const int32_t status = level.series->compileFrom(level.resume, seq, tl); status != 0) return status;
    if (!level.loop) continue;
    const int32_t further = level.loop->passCount(seq) - 1;
    if (further <= 0) continue;
    if (const int32_t status = level.loop->compilePasses(seq, tl, further, true); status != 0) return status;
  }
  return 0;
}

uint64_t LoopNode::jumpBackDuration(const Bseq& seq) const {
  uint64_t total = 0;
  for (const JumpLevel& level : jumpPath) {
    total += level.series->durationFrom(level.resume, seq);
    if (!level.loop) continue;
    const int32_t further = level.loop->passCount(seq) - 1;
    if (further > 0) total += level.loop->passesDuration(seq, static_cast<uint64_t>(further), true);
  }
  return total;
}

// The first pass of a loop that jumps back arrives from the statements before
// it, which have run already; further passes of an enclosing loop, after a jump
// into it, all start at its label.
int32_t LoopNode::compilePasses(Bseq& seq, Timeline& tl, int32_t passes, bool jumpFirst) const {
  for (int32_t i = 0; i < passes; ++i) {
    if (jumpsBack() && (i > 0 || jumpFirst))
      if (const int32_t status = compileJumpBack(seq, tl); status != 0) return status;
    if (body)
      if (const int32_t status = body->compile(seq, tl); status != 0) return status;
  }
  return 0;
}

uint64_t LoopNode::passesDuration(const Bseq& seq, uint64_t passes, bool jumpFirst) const {
  if (passes == 0) return 0;
  const uint64_t once = body ? body->duration(seq) : 0;
  if (!jumpsBack()) return passes * once;
  return passes * once + (jumpFirst ? passes : passes - 1) * jumpBackDuration(seq);
}

}  // namespace ppg
