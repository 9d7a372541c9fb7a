#include "sequence/ppgNode.h"

#include <iterator>

#include <cassert>
#include <ostream>

#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sequence/ppgControl.h"
#include "sequence/ppgExpr.h"

namespace ppg {

PPGNode::PPGNode(const FileLoc& loc) : location(loc) {}

// Children are released without recursion, so that a very deep tree (a long
// chain of operators) cannot exhaust the stack when it is deleted. Each is taken
// from the back of its list, and only the path down to the node in hand is
// held: a copy of a long statement list would raise the memory a long program
// takes just as it is given back.
PPGNode::~PPGNode() {
  std::vector<std::unique_ptr<PPGNode>> path;  // each node a child of the one before it
  ChildList* list = &childNodes;
  for (;;) {
    if (!list->empty()) {
      std::unique_ptr<PPGNode> child = std::move(list->back());
      list->pop_back();
      if (child) {
        path.push_back(std::move(child));
        list = &path.back()->childNodes;
      }
      continue;
    }
    if (path.empty()) return;
    path.pop_back();  // no children left: its deletion goes no deeper
    list = path.empty() ? &childNodes : &path.back()->childNodes;
  }
}

void PPGNode::addChild(std::unique_ptr<PPGNode> child, add_where_t where) {
  assert(child && "PPGNode::addChild of an empty child");
  if (!child) return;
  // A child put in front would move the positions of the ones a statement names.
  QV_CONTRACT((where == ADD_BACK || !is_instance<HasChannels>()) && "named children moved");
  child->setParent(this);
  if (where == ADD_BACK)
    childNodes.push_back(std::move(child));
  else
    childNodes.push_front(std::move(child));
}

void PPGNode::prependChildren(std::vector<std::unique_ptr<PPGNode>> nodes) {
  QV_CONTRACT((nodes.empty() || !is_instance<HasChannels>()) && "named children moved");
  for (const auto& node : nodes) node->setParent(this);
  childNodes.prepend(std::move(nodes));
}

void PPGNode::addChild(PPGNode* child, add_where_t where) { addChild(std::unique_ptr<PPGNode>(child), where); }

uint8_t PPGNode::addNamedChild(PPGNode* child) {
  if (!child) return kNoChild;
  QV_CONTRACT(childNodes.size() < kNoChild && "too many children to name");
  addChild(child, ADD_BACK);
  return static_cast<uint8_t>(childNodes.size() - 1);
}

void PPGNode::treedump(std::ostream& os, const Bseq& seq, int indent) const {
  for (int i = 0; i < indent; ++i) os << "  ";
  os << type_name();
  if (g_debug_level > 2) os << " " << loc();
  if (const auto* bound = safe_cast<const HasChannels>()) {
    os << " :";
    if (bound->chanNameVar())
      os << bound->chanNameVar()->varname();
    else
      os << "(f1)";
  }
  if (const auto* action = safe_cast<const ActionNode>()) {
    // A length that only a call's argument gives has no value outside the call.
    try {
      os << " #" << action->duration(seq);
    } catch (const std::exception&) {
      os << "?";
    }
  }
  os << "\n";
  for (const auto& child : children())
    if (child) child->treedump(os, seq, indent + 1);
}

std::ostream& operator<<(std::ostream& os, const PPGNode& node) { return node.tostream(os, 0); }

ActionNode::ActionNode(const FileLoc& loc) : PPGNode(loc) {}

uint64_t ActionNode::duration(const Bseq&) const { return 0; }

HasChannels::HasChannels(const FileLoc& loc) : ActionNode(loc) {}

void HasChannels::setChannel(std::unique_ptr<ExprVariable> var) {
  if (!isDefaultChan()) throw Loc_Error(var ? var->loc() : loc(), "Channel already specified");
  if (!var) return;
  channelAt = addNamedChild(var.release());
}

ExprVariable* HasChannels::chanNameVar() const { return static_cast<ExprVariable*>(childAt(channelAt)); }

std::string HasChannels::channelName(const Bseq& seq) const {
  const ExprVariable* channelVar = chanNameVar();
  std::string name = channelVar ? channelVar->varname() : std::string("f1");
  // A subroutine parameter stands for the channel its argument names, which may
  // itself be a parameter of the calling subroutine.
  size_t frames = seq.visible_binding_frames();
  for (int hops = 0; hops < Bseq::kMaxDepth; ++hops) {
    Bseq::BindingScope scope(seq, frames);
    const Bseq::Binding* binding = seq.find_binding(name);
    const auto* arg = binding && binding->arg ? binding->arg->safe_cast<const ExprVariable>() : nullptr;
    if (!arg) break;
    name = arg->varname();
    frames = binding->frame;
  }
  return name;
}

std::set<Channel> HasChannels::channels(const Bseq& seq) const { return seq.channel_name2set(channelName(seq)); }

namespace {

void collectChannels(const PPGNode& node, const Bseq& seq, std::set<Channel>& out) {
  if (const auto* bound = node.safe_cast<const HasChannels>()) {
    // A statement inside a subroutine that names one of its parameters has no
    // channels of its own outside a call: the calls bring their arguments' channels.
    const ExprVariable* var = bound->chanNameVar();
    const bool unboundParameter =
        var && bound->channelName(seq) == var->varname() && isSubroutineParameter(*bound, var->varname());
    if (!unboundParameter) {
      const std::set<Channel> own = bound->channels(seq);
      out.insert(own.begin(), own.end());
    }
  }
  if (const auto* call = node.safe_cast<const SubrCallNode>()) {
    // Arguments that name channels bring those channels into the program.
    if (const ExprList* args = call->arguments())
      for (const auto& child : args->children())
        if (const auto* var = child ? child->safe_cast<const ExprVariable>() : nullptr) {
          const std::string& name = var->varname();
          // Parameters of an enclosing subroutine are not channel names themselves.
          if (!seq.symbol_isdefined(name) || seq.symbol_token(name) != tok::CHANNELID) continue;
          if (isSubroutineParameter(*call, name)) continue;
          const std::set<Channel>& set = seq.channel_name2set(name);
          out.insert(set.begin(), set.end());
        }
  }
  for (const auto& child : node.children())
    if (child) collectChannels(*child, seq, out);
}

}  // namespace

bool isSubroutineParameter(const PPGNode& node, const std::string& name) {
  for (const PPGNode* up = &node; up; up = up->parent())
    if (const auto* def = up->safe_cast<const SubrDefNode>())
      for (const std::string& param : def->parameterNames())
        if (param == name) return true;
  return false;
}

std::set<Channel> channels(const PPGNode& node, const Bseq& seq) {
  std::set<Channel> out;
  collectChannels(node, seq, out);
  return out;
}

namespace {

void visitVariables(const PPGNode& node, const std::function<void(const ExprVariable&)>& visit) {
  if (const auto* var = node.safe_cast<const ExprVariable>()) visit(*var);
  for (const auto& child : node.children()) {
    if (child.get() == &node) throw Loc_Error(node.loc(), "is own child");
    if (child) visitVariables(*child, visit);
  }
}

}  // namespace

std::vector<const ExprVariable*> variables(const PPGNode* node) {
  std::vector<const ExprVariable*> out;
  if (node) visitVariables(*node, [&](const ExprVariable& var) { out.push_back(&var); });
  return out;
}

void forEachVariable(const PPGNode& node, const std::function<void(const ExprVariable&)>& visit) {
  visitVariables(node, visit);
}

}  // namespace ppg

std::ostream& operator<<(std::ostream& os, const std::vector<int>& values) {
  for (size_t i = 0; i < values.size(); ++i) os << (i ? "," : "") << values[i];
  return os;
}
