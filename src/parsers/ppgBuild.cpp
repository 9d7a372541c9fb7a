#include "parsers/ppgBuild.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

ppg::ActionNode* ActionList::release(const FileLoc& loc) {
  if (items.size() == 1) {
    ppg::ActionNode* only = items.front();
    items.clear();
    return only;
  }
  auto* series = new ppg::SeriesNode(loc, items.front(), false, "");
  for (size_t i = 1; i < items.size(); ++i) series->addChild(items[i], ppg::PPGNode::ADD_BACK);
  items.clear();
  return series;
}

namespace ppg::build {

namespace {

constexpr size_t kMaxLocationText = 256;
constexpr size_t kMaxPhaseElements = 1u << 20;

void checkPhaseSize(const std::vector<int32_t>& elems, const FileLoc& loc) {
  if (elems.size() > kMaxPhaseElements) throw Loc_Error(loc, "phase program too long");
}

}  // namespace

void joinLocations(FileLoc& current, const FileLoc* parts, int count, Bseq& seq) {
  if (count <= 0) {
    current.first_line = current.last_line = parts[0].last_line;
    current.first_column = current.last_column = parts[0].last_column;
    current.file = seq.source_name;
    current.file_line = 0;
    current.text.clear();
    return;
  }
  current.first_line = parts[1].first_line;
  current.first_column = parts[1].first_column;
  current.last_line = parts[count].last_line;
  current.last_column = parts[count].last_column;
  // A construct's text serves messages; capped, so that the growing line list
  // of a long program is not copied at every line (quadratic work).
  std::string text;
  for (int i = 1; i <= count && text.size() < kMaxLocationText; ++i) {
    if (parts[i].text == "\n") continue;
    text += parts[i].text;
    if (i < count) text += ' ';
  }
  if (text.size() > kMaxLocationText) text.resize(kMaxLocationText);
  current.file = parts[1].file;
  current.file_line = parts[1].file_line;
  current.text = seq.texts.intern(text);
}

std::string takeText(char*& text) {
  std::string result = text ? text : "";
  std::free(text);
  text = nullptr;
  return result;
}

ExprNode* times(const FileLoc& loc, ExprNode* lhs, ExprNode* rhs) { return new ExprBinaryOp(loc, lhs, '*', rhs); }

namespace {

bool holdsLabelSeries(const SeriesNode& series, const std::string& label) {
  for (const auto& child : series.children())
    if (const auto* list = child->safe_cast<const SeriesNode>(); list && list->labelText() == label) return true;
  return false;
}

// Gives a loop its body: the statements after its label, or, for a label inside
// an earlier loop, those after that loop, with the way back to the label. False
// when the label exists but lies where no jump can reach it (a block, a group).
bool placeLoop(const Bseq& seq, SeriesNode& series, LoopNode& loop) {
  const std::string& label = loop.label();
  if (holdsLabelSeries(series, label)) {
    series.splice_at_label(label, &loop);
    return true;
  }
  auto& children = series.children();
  for (size_t index = children.size(); index-- > 0;) {
    const PPGNode& child = *children[index];
    std::vector<LoopNode::JumpLevel> path;
    if (const auto* earlier = child.safe_cast<const LoopNode>(); earlier && earlier->loopBody())
      path = LoopNode::pathToLabel(*earlier->loopBody(), earlier, label);
    else if (const auto* list = child.safe_cast<const SeriesNode>())
      path = LoopNode::pathToLabel(*list, nullptr, label);
    if (path.empty()) continue;
    // The statements after it, moved in one step (a long tail, one at a time, is quadratic).
    std::vector<std::unique_ptr<PPGNode>> moved(std::make_move_iterator(children.begin() + index + 1),
                                                std::make_move_iterator(children.end()));
    children.truncate(index + 1);
    loop.prependBody(std::move(moved));
    loop.jumpBackThrough(std::move(path));
    return true;
  }
  if (seq.symbol_isdefined(label) && seq.symbol_token(label) == tok::LABELID) return false;
  series.splice_at_label(label, &loop);  // an unknown label: the located error
  return true;
}

}  // namespace

namespace {

// Deeper simple statements are kept whole in an outline parse.
constexpr size_t kOutlineDepthLimit = 32;

// The depth of a simple statement (a pulse, a delay or a setting, with its
// expressions), which no later line can refer to or reach into; 0 for any other
// statement, and for one nested deeper than the limit.
size_t simpleStatementDepth(const PPGNode& node, size_t level = 1) {
  if (level > kOutlineDepthLimit) return 0;
  const bool statement = node.is_instance<PulseNode>() || node.is_instance<DelayNode>() ||
                         node.is_instance<GradNode>() || node.is_instance<DecoupleNode>() ||
                         node.is_instance<PowerLevelNode>() || node.is_instance<SetFreqNode>() ||
                         node.is_instance<ParallelNode>();
  const bool expression =
      node.is_instance<ExprNode>() || (node.is_instance<ExprList>() && !node.is_instance<ListFile>());
  if (!statement && !(level > 1 && expression)) return 0;
  size_t depth = 1;
  for (const auto& child : node.children()) {
    if (!child) continue;
    const size_t below = simpleStatementDepth(*child, level + 1);
    if (below == 0) return 0;
    depth = std::max(depth, below + 1);
  }
  return depth;
}

// In an outline parse a run of simple statements keeps one: the deepest, the
// later of equals, which is the one the nesting check names. False when the
// statement is dropped.
bool keepInOutline(SeriesNode& series, const ActionNode& statement) {
  if (series.children().empty() || !series.children().back()) return true;
  const size_t depth = simpleStatementDepth(statement);
  if (depth == 0) return true;
  const size_t previous = simpleStatementDepth(*series.children().back());
  if (previous == 0) return true;
  if (depth < previous) return false;
  series.children().pop_back();
  return true;
}

}  // namespace

void appendStatement(const Bseq& seq, std::unique_ptr<SeriesNode>& series, std::unique_ptr<ActionNode> statement,
                     const FileLoc& loc) {
  if (!series) series = std::make_unique<SeriesNode>(loc, false, "");
  if (seq.outlineOnly() && !keepInOutline(*series, *statement)) return;
  LoopNode* loop = statement->safe_cast<LoopNode>();
  // A loop with closing statements ("finally") comes first in its inline series.
  if (auto* closing = statement->safe_cast<SeriesNode>();
      closing && closing->isInline() && !closing->children().empty())
    loop = closing->children().front()->safe_cast<LoopNode>();
  if (loop && !placeLoop(seq, *series, *loop)) statement = std::make_unique<UnimplNode>(statement->loc(), nullptr);
  series->addChild(statement.release(), PPGNode::ADD_BACK);
}

void appendLabel(Bseq& seq, std::unique_ptr<SeriesNode>& series, const std::string& label, const FileLoc& loc) {
  seq.symbol_define(label, tok::LABELID, loc);
  if (!series) series = std::make_unique<SeriesNode>(loc, false, "");
  series->addChild(new SeriesNode(loc, false, label), PPGNode::ADD_BACK);
}

std::unique_ptr<ExprVariable> channelVar(const FileLoc& loc, const std::string& name) {
  return std::make_unique<ExprVariable>(loc, name, VAR_CHANNEL);
}

namespace {

// A delay's side effects take the group's channel unless they name their own;
// decoupling keeps none.
void bindItemChannel(ActionNode* item, const FileLoc& loc, const std::string& name, bool sideEffect) {
  if (item->safe_cast<DecoupleNode>()) return;
  if (auto* bound = item->safe_cast<HasChannels>()) {
    if (!sideEffect || bound->isDefaultChan()) bound->setChannel(channelVar(loc, name));
    return;
  }
  if (auto* effects = item->safe_cast<ParallelNode>())
    for (const auto& child : effects->children())
      if (auto* member = child->safe_cast<ActionNode>())
        bindItemChannel(member, loc, name, member != effects->children().front().get());
}

}  // namespace

void bindGroupChannel(ActionNode* group, const FileLoc& loc, const std::string& name) {
  auto* series = group->safe_cast<SeriesNode>();
  if (!series) {
    bindItemChannel(group, loc, name, false);
    return;
  }
  for (const auto& child : series->children())
    if (auto* item = child->safe_cast<ActionNode>()) bindItemChannel(item, loc, name, false);
}

ActionNode* appendDelay(const FileLoc& loc, ActionNode* line, ActionNode* delay) {
  auto* series = line->safe_cast<SeriesNode>();
  if (!series || !series->isInline()) series = new SeriesNode(loc, line, true, "");
  series->addChild(delay, PPGNode::ADD_BACK);
  return series;
}

ActionNode* appendSideEffect(const FileLoc& loc, ActionNode* line, ActionNode* effect) {
  auto* series = line->safe_cast<SeriesNode>();
  ActionNode* last = line;
  if (series && series->isInline()) last = series->children().back()->safe_cast<ActionNode>();
  if (auto* group = last->safe_cast<ParallelNode>()) {
    group->addChild(effect, PPGNode::ADD_BACK);
    return line;
  }
  auto* group = new ParallelNode(loc, effect);
  if (last == line) {
    group->addChild(line, PPGNode::ADD_FRONT);
    return group;
  }
  std::unique_ptr<PPGNode> delay = std::move(series->children().back());
  series->children().pop_back();
  group->addChild(std::move(delay), PPGNode::ADD_FRONT);
  series->addChild(group, PPGNode::ADD_BACK);
  return series;
}

void setAlignments(ParallelNode* group, uint64_t alignment) {
  group->setAlignment(alignment);
  for (const auto& child : group->children())
    if (auto* member = child->safe_cast<ActionNode>()) member->setAlignment(alignment);
}

SeriesNode* programWithPhases(std::unique_ptr<SeriesNode> lines, const PhaseDrafts& drafts) {
  auto* root = new SeriesNode(drafts.front().loc, false, "");
  for (const PhaseDraft& draft : drafts) {
    if (draft.elems.unsimulated)
      root->addChild(new UnimplNode(draft.loc, nullptr), PPGNode::ADD_BACK);
    else
      root->addChild(new PhaseProgNode(draft.loc, draft.name, draft.base, draft.elems.elems), PPGNode::ADD_BACK);
  }
  if (lines)
    for (auto& child : lines->children()) root->addChild(std::move(child), PPGNode::ADD_BACK);
  return root;
}

std::unique_ptr<GoNode> goNode(const FileLoc& loc, bool np, std::unique_ptr<PhaseCallNode> phase) {
  auto go = std::make_unique<GoNode>(loc, phase.release());
  go->setnp(np);
  return go;
}

LoopNode* scanLoop(const FileLoc& loc, std::unique_ptr<GoNode> go, std::string label,
                   std::unique_ptr<ParallelNode> effects) {
  const FileLoc& goLoc = go->loc();
  auto* loop = new LoopNode(loc, std::move(label), new ExprVariable(goLoc, "ns", VAR_LOOPCOUNTER), go.release());
  if (effects) loop->addBody(std::unique_ptr<PPGNode>(effects.release()), PPGNode::ADD_BACK);
  return loop;
}

ActionNode* defineScalar(Bseq& seq, const FileLoc& loc, const std::string& name, const FileLoc& nameLoc,
                         SymbolKind kind, std::unique_ptr<ExprNode> value) {
  seq.symbol_define(name, kind.token, nameLoc);
  return new DefineNode(loc, name, kind.type, value.release());
}

ActionNode* defineList(Bseq& seq, const FileLoc& loc, const std::string& name, const FileLoc& nameLoc, SymbolKind kind,
                       std::unique_ptr<ExprList> values) {
  seq.symbol_define(name, kind.token, nameLoc, Bseq::SYM_LIST);
  return new DefineNode(loc, name, kind.type, values.release());
}

ActionNode* defineList(Bseq& seq, const FileLoc& loc, const std::string& name, const FileLoc& nameLoc, SymbolKind kind,
                       std::unique_ptr<ExprNode> value) {
  seq.symbol_define(name, kind.token, nameLoc, Bseq::SYM_LIST);
  return new DefineNode(loc, name, kind.type, value.release());
}

ActionNode* defineChannel(Bseq& seq, const FileLoc& loc, const std::string& name, const FileLoc& nameLoc, VarType type,
                          const std::string& text, const FileLoc& textLoc) {
  seq.channel_define(name, {}, &nameLoc, Bseq::SYM_NONE);
  auto* node = new DefineNode(loc, name, type, new ExprString(textLoc, text));
  node->setChannel(channelVar(nameLoc, name));
  return node;
}

ActionNode* defineUnknownList(Bseq& seq, const FileLoc& loc, const std::string& kind, const std::string& name,
                              const FileLoc& nameLoc, std::unique_ptr<ExprList> values) {
  seq.symbol_define(name, kind.rfind("grad", 0) == 0 ? tok::GRADID : tok::CNSTID, nameLoc, Bseq::SYM_LIST);
  values.reset();
  return new UnimplNode(loc, nullptr);
}

ExprVariable* declareParameter(Bseq& seq, const std::string& name, const FileLoc& nameLoc, SymbolKind kind) {
  seq.symbol_define(name, kind.token, nameLoc);
  return new ExprVariable(nameLoc, name, kind.type);
}

int32_t phaseElement(double number, const FileLoc& loc) {
  if (!(number >= -1e9 && number <= 1e9)) throw Loc_Error(loc, "phase element out of range");
  return static_cast<int32_t>(number);
}

void addPhaseProgram(PhaseDrafts& drafts, std::string name, int32_t base, PhaseList elems, const FileLoc& loc) {
  drafts.push_back(PhaseDraft{std::move(name), base, std::move(elems), loc});
}

void appendPhaseElements(PhaseList& elems, const PhaseList& more, const FileLoc& loc) {
  elems.elems.insert(elems.elems.end(), more.elems.begin(), more.elems.end());
  elems.unsimulated = elems.unsimulated || more.unsimulated;
  checkPhaseSize(elems.elems, loc);
}

void appendPhaseElements(PhaseDraft& draft, const PhaseList& more, const FileLoc& loc) {
  appendPhaseElements(draft.elems, more, loc);
}

void repeatPhaseGroup(std::vector<int32_t>& elems, double times, const FileLoc& loc) {
  if (times < 1 || static_cast<double>(elems.size()) * times > kMaxPhaseElements)
    throw Loc_Error(loc, "phase program too long");
  const std::vector<int32_t> once = elems;
  for (long i = 1; i < static_cast<long>(times); ++i) elems.insert(elems.end(), once.begin(), once.end());
}

}  // namespace ppg::build
