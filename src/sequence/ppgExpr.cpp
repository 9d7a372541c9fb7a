#include "sequence/ppgExpr.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sequence/ppgPhaseProg.h"

namespace ppg {

ExprNode::ExprNode(const FileLoc& loc) : PPGNode(loc) {}

double ExprNode::value(const Bseq&) const { throw Loc_Error(loc(), "compile value()"); }

std::string ExprNode::String(const Bseq&) const { throw Loc_Error(loc(), "compile String()"); }

// ---- variables --------------------------------------------------------------

ExprVariable::ExprVariable(const FileLoc& loc, SharedText name_, VarType type_)
    : ExprNode(loc), type(type_), name(std::move(name_)) {}

namespace {

// Runs `use` on the argument bound to a subroutine parameter, in the binding
// frames of the call; returns false when the name is no bound parameter.
template <class Use>
bool withBinding(const Bseq& seq, const std::string& name, const FileLoc& where, Use&& use) {
  const Bseq::Binding* binding = seq.find_binding(name);
  if (!binding || !binding->arg) return false;
  Bseq::DepthGuard guard(seq, where);
  Bseq::BindingScope scope(seq, binding->frame);
  use(*binding->arg);
  return true;
}

}  // namespace

double ExprVariable::value(const Bseq& seq) const {
  double result = 0;
  if (withBinding(seq, name, loc(), [&](const ExprNode& arg) { result = arg.value(seq); })) return result;
  try {
    uint32_t index = 0;
    const std::string label = seq.symbol_label(name, index);
    return seq.vars().getDouble(label, index);
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
}

std::string ExprVariable::String(const Bseq& seq) const {
  std::string result;
  if (withBinding(seq, name, loc(), [&](const ExprNode& arg) { result = arg.String(seq); })) return result;
  try {
    uint32_t index = 0;
    const std::string label = seq.symbol_label(name, index);
    return seq.vars().getString(label, index);
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
}

namespace {
const ExprVariable& assignableArgument(const ExprNode& arg, const FileLoc& where) {
  const auto* var = arg.safe_cast<const ExprVariable>();
  if (!var) throw Loc_Error(where, "subroutine argument is not a variable");
  return *var;
}
}  // namespace

void ExprVariable::setValue(Bseq& seq, double number) const {
  if (withBinding(seq, name, loc(), [&](const ExprNode& arg) { assignableArgument(arg, loc()).setValue(seq, number); }))
    return;
  QVLOG(INFO, bounded_text::ShownName(name.str()), " = ", number, "\n");
  try {
    uint32_t index = 0;
    const std::string label = seq.symbol_label(name, index);
    seq.vars().setDouble(label, number, index, !label.empty() && label[0] == '$');
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
}

void ExprVariable::setString(Bseq& seq, const std::string& text) const {
  if (withBinding(seq, name, loc(), [&](const ExprNode& arg) { assignableArgument(arg, loc()).setString(seq, text); }))
    return;
  QVLOG(INFO, bounded_text::ShownName(name.str()), " = ", bounded_text::QuotedName(text), "\n");
  try {
    uint32_t index = 0;
    const std::string label = seq.symbol_label(name, index);
    seq.vars().setString(label, text, index, !label.empty() && label[0] == '$');
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
}

std::ostream& ExprVariable::tostream(std::ostream& os, int) const { return os << name; }

// ---- constants --------------------------------------------------------------

ExprString::ExprString(const FileLoc& loc, const std::string& text_) : ExprNode(loc), text(text_) {}

std::string ExprString::String(const Bseq&) const { return text; }

std::ostream& ExprString::tostream(std::ostream& os, int) const { return os << "'" << text << "'"; }

ExprReal::ExprReal(const FileLoc& loc, double number_) : ExprNode(loc), number(number_) {}

double ExprReal::value(const Bseq&) const { return number; }

void ExprReal::setValue(double number_) { number = number_; }

std::ostream& ExprReal::tostream(std::ostream& os, int) const { return os << number; }

// ---- lists ------------------------------------------------------------------

ExprList::ExprList(const FileLoc& loc, ExprNode* first) : PPGNode(loc) {
  if (first) addChild(first, ADD_BACK);
}

double ExprList::value(const Bseq& seq, unsigned idx) const {
  const ExprNode* element = getExprIndex(idx);
  if (!element) throw Loc_Error(loc(), "invalid index");
  return element->value(seq);
}

uint64_t ExprList::size() const { return children().size(); }

void ExprList::prepare(const Bseq&) const {}

ExprNode* ExprList::getExprIndex(unsigned idx) const {
  if (idx >= children().size()) return nullptr;
  return children()[idx]->safe_cast<ExprNode>();
}

void ExprList::addExpr(ExprNode* expr) {
  if (expr) addChild(expr, ADD_BACK);
}

std::ostream& ExprList::tostream(std::ostream& os, int indent) const {
  bool first = true;
  for (const auto& child : children()) {
    if (!first) os << ", ";
    first = false;
    child->tostream(os, indent);
  }
  return os;
}

ListFile::ListFile(const FileLoc& loc, ExprNode* fileExpr_) : ExprList(loc, fileExpr_), fileExpr(fileExpr_) {}

namespace {

// A list-file name must stay inside the lists directory: relative, without "..".
bool safeListName(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  const std::filesystem::path path(name);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

bool isInside(const std::filesystem::path& base, const std::filesystem::path& target) {
  auto b = base.begin();
  auto t = target.begin();
  for (; b != base.end(); ++b, ++t) {
    if (b->empty()) continue;  // trailing separator
    if (t == target.end() || *b != *t) return false;
  }
  return true;
}

}  // namespace

void ListFile::prepare(const Bseq& seq) const {
  if (!values.empty()) return;
  if (!fileExpr) throw Loc_Error(loc(), "list file without a name");
  const std::string name = fileExpr->String(seq);
  namespace fs = std::filesystem;
  // a name taken from a parameter the program's set does not hold
  if (name.empty()) throw Loc_Error(loc(), "list file name is empty");
  if (!safeListName(name)) throw Loc_Error(loc(), "invalid list file name:" + bounded_text::ShownName(name));
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::path(seq.list_files_base()), ec);
  const fs::path file = fs::weakly_canonical(base / name, ec);
  if (ec || !isInside(base, file)) throw Loc_Error(loc(), "unable to open list file:" + bounded_text::ShownName(name));
  if (!fs::exists(file, ec)) throw Loc_Error(loc(), "unable to open list file:" + bounded_text::ShownName(name));
  if (!fs::is_regular_file(file, ec))
    throw Loc_Error(loc(), "list file is not a regular file:" + bounded_text::ShownName(name));
  const auto bytes = fs::file_size(file, ec);
  if (ec || bytes > kMaxFileBytes) throw Loc_Error(loc(), "list file too large:" + bounded_text::ShownName(name));
  std::ifstream in(file);
  if (!in) throw Loc_Error(loc(), "unable to open list file:" + bounded_text::ShownName(name));
  std::vector<double> read;
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const double number = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') break;
    read.push_back(number);
  }
  if (read.empty()) throw Loc_Error(loc(), "list file holds no number:" + bounded_text::ShownName(name));
  values = std::move(read);
}

double ListFile::value(const Bseq& seq, unsigned idx) const {
  prepare(seq);
  return values[idx % values.size()];
}

uint64_t ListFile::size() const { return values.size(); }

std::ostream& ListFile::tostream(std::ostream& os, int indent) const {
  os << "<";
  if (fileExpr) fileExpr->tostream(os, indent);
  return os << ">";
}

// ---- functions --------------------------------------------------------------

ExprFunction::ExprFunction(const FileLoc& loc, ExprList* args_, std::string name_)
    : ExprNode(loc), args(args_), name(std::move(name_)) {
  if (args) addChild(args, ADD_BACK);
}

double ExprFunction::value(const Bseq& seq) const {
  Bseq::DepthGuard guard(seq, loc());
  if (!args || args->size() == 0) throw Loc_Error(loc(), "function " + name + "() needs arguments");
  const double x = args->value(seq, 0);
  const auto count = [&](uint64_t wanted, const char* message) {
    if (args->size() != wanted) throw Loc_Error(loc(), message);
  };
  double result = 0;
  if (name == "sin")
    result = std::sin(x);
  else if (name == "cos")
    result = std::cos(x);
  else if (name == "tan")
    result = std::tan(x);
  else if (name == "asin")
    result = std::asin(x);
  else if (name == "acos")
    result = std::acos(x);
  else if (name == "atan")
    result = std::atan(x);
  else if (name == "abs")
    result = std::fabs(x);
  else if (name == "exp")
    result = std::exp(x);
  else if (name == "sqrt")
    result = std::sqrt(x);
  else if (name == "log")
    result = std::log(x);
  else if (name == "log10")
    result = std::log10(x);
  else if (name == "tdmax") {
    count(3, "tdmax bad arguments");
    const double a = args->value(seq, 0), b = args->value(seq, 1), c = args->value(seq, 2);
    result = std::min(a, b / c);
  } else if (name == "larger" || name == "max") {
    count(2, "larger/max bad arguments");
    const double a = args->value(seq, 0), b = args->value(seq, 1);
    result = a > b ? a : b;
  } else if (name == "pow") {
    count(2, "pow bad arguments");
    const double a = args->value(seq, 0), b = args->value(seq, 1);
    result = std::pow(a, b);
  } else if (name == "random") {
    count(2, "random bad arguments");
    const double a = args->value(seq, 0), p = args->value(seq, 1);
    const double k = static_cast<double>(std::rand() % 1000000);
    result = a - p * a / 100 + p * a * k / 5e7;
  } else if (name == "trunc") {
    if (args->size() > 2) throw Loc_Error(loc(), "bad trunc arguments");
    const double a = args->value(seq, 0);
    const double m = args->size() == 2 ? args->value(seq, 1) : 1.0;
    result = a - std::fmod(a, m);
  } else {
    throw Loc_Error(loc(), "unimplemented function:" + bounded_text::ShownName(name));
  }
  QVLOG(INFO2, bounded_text::ShownName(name), "(", x, ")=", result, "\n");
  return result;
}

std::ostream& ExprFunction::tostream(std::ostream& os, int indent) const {
  os << name << "(";
  if (args) args->tostream(os, indent);
  return os << ")";
}

// ---- list properties ----------------------------------------------------------

ExprUnimpl::ExprUnimpl(const FileLoc& loc) : ExprNode(loc) {}

double ExprUnimpl::value(const Bseq&) const { throw Loc_Error(loc(), "Unimplemented sequence command."); }

std::ostream& ExprUnimpl::tostream(std::ostream& os, int) const { return os << loc().text; }

ExprListProp::ExprListProp(const FileLoc& loc, const std::string& name_, unsigned long long prop_)
    : ExprNode(loc), name(name_), prop(prop_) {}

double ExprListProp::value(const Bseq& seq) const {
  try {
    return listValue(seq);
  } catch (const Loc_Error&) {
    throw;
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
}

double ExprListProp::listValue(const Bseq& seq) const {
  seq.require_list(name, loc());
  uint32_t index = 0;
  const std::string label = seq.symbol_label(name, index);
  switch (prop) {
    case tok::LIST_IDX:
      return seq.list_get_index(name);
    case tok::LIST_LEN:
      return static_cast<double>(seq.vars().getLdr(label).size());
    case tok::LIST_MAX: {
      const jcampdx::Ldr& record = seq.vars().getLdr(label);
      double largest = record.num(0);
      for (uint64_t k = 0; k < record.size(); ++k)
        if (record.num(k) > largest) largest = record.num(k);
      return largest;
    }
    default:
      throw Loc_Error(loc(), "unimplemented listprop");
  }
}

std::ostream& ExprListProp::tostream(std::ostream& os, int) const {
  os << name;
  switch (prop) {
    case tok::LIST_LEN:
      return os << ".len";
    case tok::LIST_IDX:
      return os << ".idx";
    case tok::LIST_MAX:
      return os << ".max";
    default:
      throw Loc_Error(loc(), "unimplemented listprop");
  }
}

// ---- operators ----------------------------------------------------------------

ExprUnaryOp::ExprUnaryOp(const FileLoc& loc, ExprNode* operand_, int op_) : ExprNode(loc), operand(operand_), op(op_) {
  if (operand) addChild(operand, ADD_BACK);
}

double ExprUnaryOp::value(const Bseq& seq) const {
  Bseq::DepthGuard guard(seq, loc());
  const double x = operand->value(seq);
  if (op == '-') return -x;
  if (op == '!') return x == 0 ? 1.0 : 0.0;
  throw Loc_Error(loc(), "unknown unop");
}

std::ostream& ExprUnaryOp::tostream(std::ostream& os, int indent) const {
  os << static_cast<char>(op);
  return operand->tostream(os, indent);
}

ExprBinaryOp::ExprBinaryOp(const FileLoc& loc, ExprNode* lhs_, int op_, ExprNode* rhs_)
    : ExprNode(loc), lhs(lhs_), op(op_), rhs(rhs_) {
  if (lhs) addChild(lhs, ADD_BACK);
  if (rhs) addChild(rhs, ADD_BACK);
}

double ExprBinaryOp::value(const Bseq& seq) const {
  Bseq::DepthGuard guard(seq, loc());
  const double l = lhs->value(seq);
  const double r = rhs->value(seq);
  switch (op) {
    case '+':
      return l + r;
    case '-':
      return l - r;
    case '*':
      return l * r;
    case '/':
      if (r == 0) throw Loc_Error(loc(), "Divide by zero");
      return l / r;
    case '%':
      return std::fmod(l, r);
    case '<':
      return l < r ? 1 : 0;
    case '>':
      return l > r ? 1 : 0;
    case tok::GREATEREQ:
      return l >= r ? 1 : 0;
    case tok::LESSEQ:
      return l <= r ? 1 : 0;
    case tok::EQUAL:
      return l == r ? 1 : 0;
    case tok::NOTEQUAL:
      return l == r ? 0 : 1;
    case tok::LOGAND:
      return (l != 0 && r != 0) ? 1 : 0;
    case tok::LOGOR:
      return (l != 0 || r != 0) ? 1 : 0;
    default:
      throw Loc_Error(loc(), "unknown binop");
  }
}

std::ostream& ExprBinaryOp::tostream(std::ostream& os, int indent) const {
  os << "(";
  lhs->tostream(os, indent);
  switch (op) {
    case tok::EQUAL:
      os << " == ";
      break;
    case tok::NOTEQUAL:
      os << " != ";
      break;
    case tok::GREATEREQ:
      os << " >= ";
      break;
    case tok::LESSEQ:
      os << " <= ";
      break;
    case tok::LOGAND:
      os << " && ";
      break;
    case tok::LOGOR:
      os << " || ";
      break;
    default:
      os << " " << static_cast<char>(op) << " ";
  }
  rhs->tostream(os, indent);
  return os << ")";
}

// ---- powers in dB ---------------------------------------------------------------

ExprDecibel::ExprDecibel(const FileLoc& loc, ExprNode* decibels_) : ExprNode(loc), decibels(decibels_) {
  if (decibels) addChild(decibels, ADD_BACK);
}

double ExprDecibel::value(const Bseq& seq) const {
  const double db = decibels->value(seq);
  if (!seq.vars().labelExists(kReferenceLabel))
    throw Loc_Error(loc(), std::string("power in dB needs a reference power (") + kReferenceLabel + ")");
  double reference = 0;
  try {
    reference = seq.vars().getDouble(kReferenceLabel, 0);
  } catch (const std::exception& e) {
    throw Loc_Error(loc(), e);
  }
  return reference * std::pow(10.0, -db / 20.0);
}

std::ostream& ExprDecibel::tostream(std::ostream& os, int indent) const {
  decibels->tostream(os, indent);
  return os << "dB";
}

// ---- phase references ---------------------------------------------------------

PhaseCallNode::PhaseCallNode(const FileLoc& loc, std::string name_, unsigned long long)
    : ExprNode(loc), name(std::move(name_)) {}

PhaseCallNode::PhaseCallNode(const FileLoc& loc, ExprNode* expr_) : ExprNode(loc), expr(expr_) {
  if (expr) addChild(expr, ADD_BACK);
}

double PhaseCallNode::value(const Bseq& seq) const {
  if (expr) return expr->value(seq);
  std::string program = name;
  // A phase parameter of a subroutine reads the phase its argument names.
  double bound = 0;
  bool fixed = false;
  const bool isBound = withBinding(seq, name, loc(), [&](const ExprNode& arg) {
    if (const auto* var = arg.safe_cast<const ExprVariable>()) {
      program = var->varname();
    } else {
      bound = arg.value(seq);
      fixed = true;
    }
  });
  if (isBound && fixed) return bound;
  const auto found = seq.phase_programs.find(program);
  if (found == seq.phase_programs.end()) throw Loc_Error(loc(), "Undefined phase program:" + program);
  return found->second->value(seq);
}

std::ostream& PhaseCallNode::tostream(std::ostream& os, int indent) const {
  if (expr) {
    os << "ph(";
    expr->tostream(os, indent);
    return os << ")";
  }
  return os << name;
}

}  // namespace ppg
