#include "sequence/ppgControl.h"

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sequence/ppgComposite.h"
#include "sequence/ppgExpr.h"

namespace ppg {

namespace {

void indentBy(std::ostream& os, int indent) {
  for (int i = 0; i < indent; ++i) os << "  ";
}

// Beyond this a compile would not end in reasonable time (or memory).
constexpr int32_t kMaxRepeatCount = 1000000;

// Repeat count of a loop: truncated toward zero; negative, huge or NaN refused.
int32_t repeatCount(double value) {
  if (std::isnan(value) || value >= 2147483648.0 || value <= -2147483649.0)
    throw std::out_of_range("Loop repeat count is out of range: " + std::to_string(value));
  const auto n = static_cast<int32_t>(std::trunc(value));
  if (n < 0) throw std::out_of_range("Loop repeat count is negative: " + std::to_string(n));
  if (n > kMaxRepeatCount) throw std::out_of_range("Loop repeat count is too large: " + std::to_string(n));
  return n;
}

}  // namespace

// ---- loops --------------------------------------------------------------------

LoopNode::LoopNode(const FileLoc& loc, std::string label, ExprNode* count_, ActionNode* body_)
    : ActionNode(loc), labelName(std::move(label)), count(count_) {
  addChild(count, ADD_BACK);
  if (body_) addBody(std::unique_ptr<PPGNode>(body_), ADD_BACK);
}

void LoopNode::addBody(std::unique_ptr<PPGNode> node, add_where_t where) {
  if (!node) return;
  if (body) {
    body->addChild(std::move(node), where);
    return;
  }
  if (auto* series = node->safe_cast<SeriesNode>()) {
    body = series;
    addChild(std::move(node), ADD_BACK);
    return;
  }
  FileLoc wrapLoc = loc();
  wrapLoc.text = "wrap:" + loc().text + ":" + node->type_name();
  auto wrapper = std::make_unique<SeriesNode>(wrapLoc, false, std::string());
  wrapper->addChild(std::move(node), ADD_BACK);
  body = wrapper.get();
  addChild(std::move(wrapper), ADD_BACK);
}

void LoopNode::prependBody(std::vector<std::unique_ptr<PPGNode>> nodes) {
  if (nodes.empty()) return;
  if (!body) {
    // The first node added makes the body, as addBody would.
    addBody(std::move(nodes.back()), ADD_FRONT);
    nodes.pop_back();
  }
  body->prependChildren(std::move(nodes));
}

int32_t LoopNode::passCount(const Bseq& seq) const {
  try {
    return repeatCount(count->value(seq));
  } catch (const Loc_Error&) {
    throw;
  } catch (const std::out_of_range& e) {
    throw Loc_Error(loc(), e);
  }
}

int32_t LoopNode::compile(Bseq& seq, Timeline& tl) const {
  if (!body && !jumpsBack()) {
    QVLOG(WARN, "empty loop to ", bounded_text::ShownName(labelName), "\n");
    return 0;
  }
  return compilePasses(seq, tl, passCount(seq), false);
}

uint64_t LoopNode::duration(const Bseq& seq) const {
  if (!body && !jumpsBack()) return 0;
  const double value = count->value(seq);
  if (!(value >= 0) || value >= 2147483648.0) return 0;
  return passesDuration(seq, static_cast<uint64_t>(std::trunc(value)), false);
}

std::ostream& LoopNode::tostream(std::ostream& os, int indent) const {
  os << "; loop-block:\n";
  if (body) body->tostream(os, indent);
  indentBy(os, indent);
  os << "lo to " << labelName << " times ";
  count->tostream(os, indent);
  return os << "\n";
}

// ---- conditions -----------------------------------------------------------------

IfElseNode::IfElseNode(const FileLoc& loc, ExprNode* condition_, ActionNode* thenPart_, ActionNode* elsePart_)
    : ActionNode(loc), condition(condition_), thenPart(thenPart_), elsePart(elsePart_) {
  addChild(condition, ADD_BACK);
  addChild(thenPart, ADD_BACK);
  if (elsePart) addChild(elsePart, ADD_BACK);
}

int32_t IfElseNode::compile(Bseq& seq, Timeline& tl) const {
  if (condition->value(seq) != 0) return thenPart->compile(seq, tl);
  return elsePart ? elsePart->compile(seq, tl) : 0;
}

uint64_t IfElseNode::duration(const Bseq& seq) const {
  if (condition->value(seq) != 0) return thenPart->duration(seq);
  return elsePart ? elsePart->duration(seq) : 0;
}

std::ostream& IfElseNode::tostream(std::ostream& os, int indent) const {
  os << "if (";
  condition->tostream(os, 0);
  os << ") {\n";
  thenPart->tostream(os, indent + 1);
  os << "\n";
  indentBy(os, indent);
  os << "}\n";
  if (elsePart) {
    indentBy(os, indent);
    os << "else {\n";
    elsePart->tostream(os, indent + 1);
    os << "\n";
    indentBy(os, indent);
    os << "}\n";
  }
  return os;
}

// ---- subroutines ----------------------------------------------------------------

SubrDefNode::SubrDefNode(const FileLoc& loc, std::string name_, ExprList* params_, ActionNode* body_)
    : ActionNode(loc), name(std::move(name_)), params(params_), body(body_) {
  addChild(params, ADD_BACK);
  addChild(body, ADD_BACK);
}

std::vector<std::string> SubrDefNode::parameterNames() const {
  std::vector<std::string> names;
  if (!params) return names;
  for (const auto& child : params->children())
    if (const auto* var = child->safe_cast<const ExprVariable>())
      if (var->varname() != "__EMPTY__") names.push_back(var->varname());
  return names;
}

int32_t SubrDefNode::compile(Bseq& seq, Timeline&) const {
  if (seq.subroutines.count(name)) throw std::out_of_range("SubrDefNode already defined: " + name);
  seq.subroutines[name] = this;
  return 0;
}

std::ostream& SubrDefNode::tostream(std::ostream& os, int indent) const {
  os << "subroutine " << name << "(";
  params->tostream(os, indent);
  os << ") {\n";
  body->tostream(os, indent);
  return os << "}\n";
}

SubrCallNode::SubrCallNode(const FileLoc& loc, std::string name_, ExprList* args_)
    : ActionNode(loc), name(std::move(name_)), args(args_) {
  addChild(args, ADD_BACK);
}

namespace {

// Binds a call's arguments to the definition's parameters while alive.
class CallFrame {
 public:
  CallFrame(const Bseq& seq, const SubrDefNode& def, const ExprList* args, const FileLoc& where)
      : _seq(seq), _guard(seq, where) {
    const std::vector<std::string> names = def.parameterNames();
    std::vector<const ExprNode*> values;
    if (args)
      for (const auto& child : args->children()) {
        const auto* expr = child->safe_cast<const ExprNode>();
        const auto* var = child->safe_cast<const ExprVariable>();
        if (expr && !(var && var->varname() == "__EMPTY__")) values.push_back(expr);
      }
    if (values.size() != names.size())
      throw Loc_Error(where, "subroutine " + def.subrName() + " expects " + std::to_string(names.size()) +
                                 " arguments, got " + std::to_string(values.size()));
    std::map<std::string, Bseq::Binding> frame;
    for (size_t i = 0; i < names.size(); ++i) frame[names[i]] = Bseq::Binding{values[i], seq.visible_binding_frames()};
    _seq.push_bindings(std::move(frame));
  }
  ~CallFrame() { _seq.pop_bindings(); }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

 private:
  const Bseq& _seq;
  Bseq::DepthGuard _guard;
};

}  // namespace

int32_t SubrCallNode::compile(Bseq& seq, Timeline& tl) const {
  const auto found = seq.subroutines.find(name);
  if (found == seq.subroutines.end()) throw Loc_Error(loc(), "SubrCallNode::compile() undefined subr: " + name);
  CallFrame frame(seq, *found->second, args, loc());
  return found->second->subrBody()->compile(seq, tl);
}

uint64_t SubrCallNode::duration(const Bseq& seq) const {
  const auto found = seq.subroutines.find(name);
  if (found == seq.subroutines.end()) throw Loc_Error(loc(), "SubrCallNode::duration() undefined subr: " + name);
  CallFrame frame(seq, *found->second, args, loc());
  return found->second->subrBody()->duration(seq);
}

std::ostream& SubrCallNode::tostream(std::ostream& os, int indent) const {
  os << "subr " << name << "(";
  args->tostream(os, indent);
  return os << ")";
}

// ---- exit ---------------------------------------------------------------------

ExitNode::ExitNode(const FileLoc& loc) : ActionNode(loc) {}

int32_t ExitNode::compile(Bseq&, Timeline&) const { return 1; }

std::ostream& ExitNode::tostream(std::ostream& os, int) const { return os << "exit"; }

// ---- assignments --------------------------------------------------------------

AssignNode::AssignNode(const FileLoc& loc, ExprVariable* target_, int op_, ExprNode* expr_)
    : ActionNode(loc), target(target_), op(op_), expr(expr_) {
  addChild(target, ADD_BACK);
  addChild(expr, ADD_BACK);
}

int32_t AssignNode::compile(Bseq& seq, Timeline&) const {
  if (op == tok::PLUS_EQ || op == tok::MINUS_EQ) {
    const double change = expr->value(seq);
    const double current = target->value(seq);
    target->setValue(seq, op == tok::PLUS_EQ ? current + change : current - change);
    return 0;
  }
  // Text values (shape names, list names) are assigned as text; the error of a
  // number that cannot be computed is reported as itself.
  if (expr->is_instance<ExprString>()) {
    target->setString(seq, expr->String(seq));
    return 0;
  }
  double number = 0;
  try {
    number = expr->value(seq);
  } catch (const std::exception& numeric) {
    if (!expr->is_instance<ExprVariable>()) throw;
    std::string text;
    try {
      text = expr->String(seq);
    } catch (const std::exception&) {
      throw Loc_Error(loc(), numeric);
    }
    target->setString(seq, text);
    return 0;
  }
  target->setValue(seq, number);
  return 0;
}

std::ostream& AssignNode::tostream(std::ostream& os, int indent) const {
  os << "\"";
  target->tostream(os, indent);
  if (op == tok::PLUS_EQ)
    os << " += ";
  else if (op == tok::MINUS_EQ)
    os << " -= ";
  else
    os << " " << static_cast<char>(op) << " ";
  expr->tostream(os, indent);
  return os << "\"";
}

// ---- printing -----------------------------------------------------------------

PrintfNode::PrintfNode(const FileLoc& loc, ExprList* args_) : ActionNode(loc), args(args_) {
  if (args) addChild(args, ADD_BACK);
}

int32_t PrintfNode::compile(Bseq& seq, Timeline&) const {
  if (!args || args->size() == 0) return 0;
  try {
    const ExprNode* first = args->getExprIndex(0);
    if (!first) throw Loc_Error(loc(), "invalid index");
    std::string line = first->String(seq);
    if (g_debug_level >= 4) {
      for (unsigned k = 1; k < args->size(); ++k) {
        const ExprNode* element = args->getExprIndex(k);
        if (!element) continue;
        std::string text;
        try {
          text = element->String(seq);
        } catch (const std::exception&) {
          std::ostringstream number;
          number << element->value(seq);
          text = number.str();
        }
        line += " " + text;
      }
      QVLOG(INFO2, bounded_text::Capped(line), "\n");
    }
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
  return 0;
}

std::ostream& PrintfNode::tostream(std::ostream& os, int indent) const {
  if (!args) return os << "printf()\n";
  if (args->size() <= 1) {
    os << "print ";
    args->tostream(os, indent);
    return os << "\n";
  }
  os << "printf(";
  args->tostream(os, indent);
  return os << ")\n";
}

// ---- accepted but not simulated ------------------------------------------------

ProsolNode::ProsolNode(const FileLoc& loc, const std::string& relations_) : ActionNode(loc), relations(relations_) {}

int32_t ProsolNode::compile(Bseq&, Timeline&) const { throw Loc_Error(loc(), "Unimplemented sequence command."); }

std::ostream& ProsolNode::tostream(std::ostream& os, int) const {
  return os << "prosol relations = <" << relations << ">";
}

UnimplNode::UnimplNode(const FileLoc& loc, ActionNode* wrapped) : ActionNode(loc) {
  if (wrapped) addChild(wrapped, ADD_BACK);
}

int32_t UnimplNode::compile(Bseq&, Timeline&) const { throw Loc_Error(loc(), "Unimplemented sequence command."); }

std::ostream& UnimplNode::tostream(std::ostream& os, int) const { return os << "unimpl"; }

ListOpNode::ListOpNode(const FileLoc& loc, std::string name_, unsigned long long op_)
    : ActionNode(loc), name(std::move(name_)), op(op_) {}

int32_t ListOpNode::compile(Bseq& seq, Timeline&) const {
  seq.require_list(name, loc());
  try {
    switch (op) {
      case tok::INC:
        seq.list_set_index(name, seq.list_get_index(name) + 1);
        break;
      case tok::DEC:
        seq.list_set_index(name, seq.list_get_index(name) - 1);
        break;
      case tok::RES:
        seq.list_set_index(name, 0);
        break;
      default:
        throw Loc_Error(loc(), "unknown listop");
    }
  } catch (const Loc_Error&) {
    throw;
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
  return 0;
}

std::ostream& ListOpNode::tostream(std::ostream& os, int) const {
  switch (op) {
    case tok::INC:
      return os << name << ".inc";
    case tok::DEC:
      return os << name << ".dec";
    case tok::RES:
      return os << name << ".res";
    default:
      throw Loc_Error(loc(), "unknown listop");
  }
}

FileOpNode::FileOpNode(const FileLoc& loc, unsigned long long op_, unsigned long long number_)
    : ActionNode(loc), op(op_), number(number_) {}

int32_t FileOpNode::compile(Bseq&, Timeline&) const { return 0; }

std::ostream& FileOpNode::tostream(std::ostream& os, int) const {
  switch (op) {
    case tok::WR:
      return os << "wr #" << number;
    case tok::ZE:
      return os << "ze";
    case tok::ZD:
      return os << "zd";
    case tok::IFILE:
      return os << "ifile #" << number;
    case tok::SYNC:
      return os << "sync";
    default:
      return os << "?";
  }
}

// ---- channel statements without effect on the simulation ----------------------

namespace {
void printChannel(std::ostream& os, const HasChannels& node, int indent) {
  if (node.chanNameVar()) {
    os << ":";
    node.chanNameVar()->tostream(os, indent);
  }
}
}  // namespace

DecoupleNode::DecoupleNode(const FileLoc& loc, decouple_type type_, int number_)
    : HasChannels(loc), type(type_), number(number_) {}

// Decoupling is not simulated: the compile stops with its status, and the
// statement's place goes on the error list so that the user can find it.
int32_t DecoupleNode::compile(Bseq& seq, Timeline&) const {
  std::ostringstream word;
  tostream(word, 0);
  seq.note_compile_stop(loc(), "decoupling (" + word.str() + ") is not simulated: the compile stops at this statement");
  return 3;
}

std::ostream& DecoupleNode::tostream(std::ostream& os, int indent) const {
  switch (type) {
    case DEC_CPD:
      if (number == 0)
        os << "cw";
      else
        os << "cpd" << number;
      break;
    case DEC_HD:
      if (number == 0)
        os << "hd";
      else
        os << "cpdhd" << number;
      break;
    case DEC_CPDS:
      os << "cpds" << number;
      break;
    case DEC_DO:
      os << "do";
      break;
  }
  printChannel(os, *this, indent);
  return os;
}

PowerLevelNode::PowerLevelNode(const FileLoc& loc, ExprNode* power_) : HasChannels(loc), power(power_) {
  addChild(power, ADD_BACK);
}

int32_t PowerLevelNode::compile(Bseq&, Timeline&) const { return 0; }

std::ostream& PowerLevelNode::tostream(std::ostream& os, int indent) const {
  power->tostream(os, indent);
  os << ":";
  if (chanNameVar()) chanNameVar()->tostream(os, indent);
  return os;
}

SetFreqNode::SetFreqNode(const FileLoc& loc, ExprNode* freq_, int reference_, int unit_)
    : HasChannels(loc), freq(freq_), reference(reference_), unit(unit_) {
  addChild(freq, ADD_BACK);
}

int32_t SetFreqNode::compile(Bseq&, Timeline&) const { return 0; }

std::ostream& SetFreqNode::tostream(std::ostream& os, int indent) const {
  os << "fq=";
  freq->tostream(os, indent);
  if (reference != 0) {
    os << (reference == tok::BF ? "(bf " : "(sfo ");
    os << (unit == tok::PPM ? "ppm)" : "hz)");
  }
  printChannel(os, *this, indent);
  return os;
}

}  // namespace ppg
