#include "sequence/ppgComposite.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <sstream>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sequence/ppgControl.h"
#include "sim/Timeline.h"

namespace ppg {

namespace {

// A composite whose members ran past the end its duration promised: the
// timeline and the ticks go to the log, the located error to the caller.
[[noreturn]] void timingError(const Timeline& tl, const char* heading, uint64_t stick, uint64_t etick, uint64_t wantend,
                              const FileLoc& where, const char* message) {
  std::ostringstream timeline;
  timeline << tl;
  QVLOG(WARN, heading, timeline.str());
  QVLOG(WARN, "stick  =", stick, "\n");
  QVLOG(WARN, "etick  =", etick, "\n");
  QVLOG(WARN, "wantend=", wantend, "\n");
  throw Loc_Error(where, message);
}

// Tick differences are taken as signed numbers (alignment, frame lengths), so a
// program may run for as many ticks as a signed count holds: about 292 years.
constexpr uint64_t kMaxProgramTicks = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// Idle time of a composite: refused with a located error at seven days or more.
void padChannels(Timeline& tl, const std::set<Channel>& chans, uint64_t ticks, const FileLoc& where) {
  if (ticks >= MAX_EVENT_TICKS) throw Loc_Error(where, "idle time longer than 7 days, insanity!");
  tl.delay(chans, ticks, where.str());
}

const char* alignmentWord(uint64_t alignment) {
  switch (alignment) {
    case tok::CENTER:
      return "center ";
    case tok::RALIGN:
      return "ralign ";
    case tok::LALIGN:
      return "lalign ";
    case tok::REFALIGN:
      return "refalign ";
    default:
      return "";
  }
}

int64_t floorHalf(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
int64_t ceilHalf(int64_t v) { return -floorHalf(-v); }

}  // namespace

// ---- series -------------------------------------------------------------------

SeriesNode::SeriesNode(const FileLoc& loc, ActionNode* first, bool inlineForm_, std::string label)
    : ActionNode(loc), inlineForm(inlineForm_), labelName(std::move(label)) {
  if (first) addChild(first, ADD_BACK);
}

SeriesNode::SeriesNode(const FileLoc& loc, bool inlineForm_, std::string label)
    : ActionNode(loc), inlineForm(inlineForm_), labelName(std::move(label)) {}

namespace {

// Loops, blocks, conditions and calls may change the delays they use while they
// compile (a relation in a loop body), so their length is what they wrote; the
// statements inside them are measured one by one.
bool measuredByWhatItWrites(const ActionNode& statement) {
  return statement.safe_cast<const LoopNode>() || statement.safe_cast<const SeriesNode>() ||
         statement.safe_cast<const IfElseNode>() || statement.safe_cast<const SubrCallNode>();
}

}  // namespace

int32_t SeriesNode::compile(Bseq& seq, Timeline& tl) const { return compileFrom(0, seq, tl); }

int32_t SeriesNode::compileFrom(size_t first, Bseq& seq, Timeline& tl) const {
  if (first >= children().size()) return 0;
  Bseq::DepthGuard guard(seq, loc());
  const std::set<Channel> chans = channels(*this, seq);
  for (size_t index = first; index < children().size(); ++index) {
    const auto* statement = children()[index]->safe_cast<const ActionNode>();
    if (!statement) continue;
    seq.charge_compile_work(statement->loc());
    const uint64_t stick = tl.sync(chans);
    const int32_t status = statement->compile(seq, tl);
    if (status != 0) return status;
    const uint64_t etick = tl.sync(chans);
    // One statement lasts less than seven days, so the count cannot wrap before this stops it.
    if (etick > kMaxProgramTicks)
      throw Loc_Error(statement->loc(), "the program runs longer than a timeline can hold (about 292 years)");
    if (measuredByWhatItWrites(*statement)) continue;
    const uint64_t wantend = stick + statement->duration(seq);
    if (etick > wantend) timingError(tl, "timeline  =\n", stick, etick, wantend, loc(), "series node timing error");
    if (etick < wantend) padChannels(tl, chans, wantend - etick, loc());
  }
  return 0;
}

uint64_t SeriesNode::duration(const Bseq& seq) const { return durationFrom(0, seq); }

uint64_t SeriesNode::durationFrom(size_t first, const Bseq& seq) const {
  Bseq::DepthGuard guard(seq, loc());
  uint64_t total = 0;
  for (size_t index = first; index < children().size(); ++index)
    if (const auto* statement = children()[index]->safe_cast<const ActionNode>()) total += statement->duration(seq);
  return total;
}

std::ostream& SeriesNode::tostream(std::ostream& os, int indent) const {
  if (!labelName.empty()) {
    os << labelName << ",";
    if (!children().empty()) os << "\n";
  }
  for (const auto& child : children()) {
    if (!inlineForm) {
      for (int i = 0; i < indent; ++i) os << "  ";
      child->tostream(os, indent + 1);
      os << "\n";
    } else {
      child->tostream(os, 0);
      os << " ";
    }
  }
  return os;
}

void SeriesNode::setLabel(const std::string& label) { labelName = label; }

std::string& SeriesNode::label() { return labelName; }

void SeriesNode::splice_at_label(const std::string& label, LoopNode* loop) {
  // Taken from the back and put into the loop's body in their order at the end,
  // so that a long loop body moves once instead of once per statement.
  std::vector<std::unique_ptr<PPGNode>> taken;  // from the back, so in reverse order
  const auto intoLoop = [&](std::vector<std::unique_ptr<PPGNode>> front) {
    front.reserve(front.size() + taken.size());
    for (auto node = taken.rbegin(); node != taken.rend(); ++node) front.push_back(std::move(*node));
    loop->prependBody(std::move(front));
  };
  while (!children().empty()) {
    auto* series = children().back()->safe_cast<SeriesNode>();
    if (series && series->labelName == label) {
      intoLoop(series->children().takeAll());
      return;
    }
    taken.push_back(std::move(children().back()));
    children().pop_back();
  }
  intoLoop({});
  QVLOG(WARN, "splice_at_label couldn't find label: ", bounded_text::ShownName(label), "\n");
  // The loop names the label, so the error is reported there.
  throw Loc_Error(loop->loc(), "Unknown label:" + label);
}

// ---- parallel groups ------------------------------------------------------------

ParallelNode::ParallelNode(const FileLoc& loc, ActionNode* first) : ActionNode(loc) { addChild(first, ADD_BACK); }

uint64_t ParallelNode::duration(const Bseq& seq) const {
  Bseq::DepthGuard guard(seq, loc());
  int64_t span = 0, lead = 0, tail = 0, ref = 0;
  bool referenced = false;
  for (const auto& child : children()) {
    const auto* member = child->safe_cast<const ActionNode>();
    if (!member) continue;
    const int64_t d = static_cast<int64_t>(member->duration(seq));
    const uint64_t alignment = member->getAlignment();
    if (!referenced && alignment != tok::REFALIGN) {
      span = std::max(span, d);
      continue;
    }
    switch (alignment) {
      case tok::REFALIGN:
        referenced = true;
        span = ref = d;
        break;
      case tok::CENTER:
        lead = std::max(lead, floorHalf(d) - floorHalf(ref));
        tail = std::max(tail, ceilHalf(d) - ceilHalf(ref));
        break;
      case tok::RALIGN:
        lead = std::max(lead, d - ref);
        break;
      case tok::LALIGN:
        tail = std::max(tail, d - ref);
        break;
      case 0:
        throw Loc_Error(loc(), "no alignment specified!");
      default:
        break;
    }
  }
  const uint64_t total = static_cast<uint64_t>(lead + span + tail);
  if (total == 0) QVLOG(WARN, "Parallel pulses all zero-time: ", loc(), "\n");
  return total;
}

int32_t ParallelNode::compile(Bseq& seq, Timeline& tl) const {
  Bseq::DepthGuard guard(seq, loc());
  const uint64_t stick = tl.sync();
  const uint64_t total = duration(seq);
  if (total >= MAX_EVENT_TICKS) throw Loc_Error(loc(), "Sequence element longer than 7 days, insanity!");
  int64_t lead = 0;
  int64_t ref = static_cast<int64_t>(total);
  std::set<Channel> used;
  int32_t status = 0;
  for (const auto& child : children()) {
    const auto* member = child->safe_cast<const ActionNode>();
    if (!member) continue;
    const std::set<Channel> mine = channels(*member, seq);
    const bool shared = std::any_of(mine.begin(), mine.end(), [&](Channel ch) { return used.count(ch) > 0; });
    if (shared) QVLOG(WARN, loc(), ": multiple parallel statments on single channel\n");
    used.insert(mine.begin(), mine.end());
    const int64_t d = static_cast<int64_t>(member->duration(seq));
    int64_t offset = 0;
    if (d != 0) {
      switch (member->getAlignment()) {
        case 0:
        case tok::LALIGN:
          offset = lead;
          break;
        case tok::CENTER:
          offset = lead + floorHalf(ref) - floorHalf(d);
          break;
        case tok::RALIGN:
          offset = lead + ref - d;
          break;
        case tok::REFALIGN:
          ref = d;
          for (const auto& other : children()) {
            const auto* peer = other->safe_cast<const ActionNode>();
            if (!peer) continue;
            const int64_t db = static_cast<int64_t>(peer->duration(seq));
            if (peer->getAlignment() == tok::CENTER) lead = std::max(lead, floorHalf(db) - floorHalf(ref));
            if (peer->getAlignment() == tok::RALIGN) lead = std::max(lead, db - ref);
          }
          offset = lead;
          break;
        default:
          throw Loc_Error(loc(), "unknown alignment:" + std::to_string(member->getAlignment()));
      }
    }
    if (offset > 0) padChannels(tl, mine, static_cast<uint64_t>(offset), loc());
    status = member->compile(seq, tl);
    if (status != 0) break;
  }
  const uint64_t etick = tl.sync();
  const uint64_t wantend = stick + duration(seq);
  if (etick > wantend)
    timingError(tl, "ERROR state: *********************\n", stick, etick, wantend, loc(), "parallel node error");
  if (etick < wantend) padChannels(tl, tl.activeChannels(), wantend - etick, loc());
  return status;
}

std::ostream& ParallelNode::tostream(std::ostream& os, int indent) const {
  const uint64_t alignment = getAlignment();
  if (alignment != 0) {
    os << "(";
    if (alignment == tok::REFALIGN)
      os << "\n";
    else
      os << alignmentWord(alignment);
  }
  bool first = true;
  for (const auto& child : children()) {
    const auto* member = child->safe_cast<const ActionNode>();
    if (alignment == tok::REFALIGN) {
      for (int i = 0; i < indent; ++i) os << "  ";
      os << alignmentWord(member ? member->getAlignment() : 0) << "(";
      child->tostream(os, 0);
      os << ")\n";
    } else {
      if (!first) os << " ";
      os << "(";
      child->tostream(os, 0);
      os << ")";
    }
    first = false;
  }
  if (alignment == tok::REFALIGN) {
    for (int i = 0; i < indent; ++i) os << "  ";
    os << ")";
  } else if (alignment != 0) {
    os << ")";
  }
  return os;
}

}  // namespace ppg
