#include "sequence/Bseq.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "jcampdx/Ldr.h"
#include "library/ObjectLibraryThing.h"
#include "sequence/ppgControl.h"
#include "sequence/ppgExpr.h"
#include "sequence/ppgNode.h"
#include "sequence/ppgSystemValues.h"

// The generated scanner and parser (src/parsers), declared here so that this
// file does not depend on the generated headers.
struct yy_buffer_state;
int bseq_yylex_init(void** scanner);
int bseq_yylex_destroy(void* scanner);
void bseq_yyset_debug(int flag, void* scanner);
void bseq_yyset_in(FILE* in, void* scanner);
void bseq_yyset_lineno(int line, void* scanner);
void bseq_yyset_column(int column, void* scanner);
yy_buffer_state* bseq_yy_scan_string(const char* text, void* scanner);
int bseq_yyparse(ppg::Bseq& seq, void* scanner);
extern int bseq_yydebug;

namespace ppg {

namespace {

constexpr char kPpgKey[] = "ppg";

bool debugRequested() { return std::getenv("DEBUG") != nullptr; }

// Owns a reentrant scanner for the length of one parse.
class Scanner {
 public:
  Scanner() {
    if (bseq_yylex_init(&_scanner) != 0) throw std::runtime_error("unable to create pulse-program scanner");
  }
  ~Scanner() {
    if (_scanner) bseq_yylex_destroy(_scanner);
  }
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;
  void* get() const { return _scanner; }

 private:
  void* _scanner = nullptr;
};

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Depth of the deepest node, walked without recursion: the path down to the node
// in hand, with the next child of each node on it, so that a long statement list
// costs no more than a short one. Children are visited last first, and the first
// node found at the greatest depth is the one named.
size_t treeDepth(const PPGNode& root, const PPGNode*& deepest) {
  std::vector<std::pair<const PPGNode*, size_t>> path{{&root, root.children().size()}};
  size_t depth = 1;
  deepest = &root;
  while (!path.empty()) {
    auto& [node, unvisited] = path.back();
    if (unvisited == 0) {
      path.pop_back();
      continue;
    }
    const PPGNode* child = node->children()[--unvisited].get();
    if (!child) continue;
    path.emplace_back(child, child->children().size());
    if (path.size() > depth) {
      depth = path.size();
      deepest = child;
    }
  }
  return depth;
}

// The exported record that the variable of this name reads, if any; a name
// that is no longer in the symbol table (a subroutine's parameter) reads none.
const SystemRecord* systemRecordRead(const Bseq& seq, const std::string& name) {
  try {
    uint32_t index = 0;
    const std::string label = seq.symbol_label(name, index);
    return systemSource(label, index);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Names that a statement between double quotes gives a value.
void collectAssigned(const PPGNode& node, std::set<std::string>& names) {
  if (const auto* assignment = node.safe_cast<const AssignNode>()) names.insert(assignment->assigned().varname());
  for (const auto& child : node.children())
    if (child) collectAssigned(*child, names);
}

std::set<std::string> assignedNames(const PPGNode& root) {
  std::set<std::string> names;
  collectAssigned(root, names);
  return names;
}

}  // namespace

Bseq::Bseq() = default;

Bseq::Bseq(const std::string& path) { parseFile(path); }

Bseq::~Bseq() { root.reset(); }

void Bseq::setRoot(PPGNode* node) { root.reset(node); }

void Bseq::runParser(void* scanner) {
  root.reset();
  symbol_init();
  scan_failure = nullptr;
  marked_origin = MarkedOrigin();
  const int status = bseq_yyparse(*this, scanner);
  if (status != 0) {
    // The definitions it recorded belong to a tree the parser has released.
    subroutines.clear();
    if (scan_failure) std::rethrow_exception(std::exchange(scan_failure, nullptr));
    throw Loc_Error(last_error);
  }
  // Every walk over the tree recurses; refuse a tree deeper than the stack allows.
  if (root) {
    const PPGNode* deepest = nullptr;
    if (treeDepth(*root, deepest) > static_cast<size_t>(kMaxDepth)) {
      const FileLoc where = deepest->loc();
      subroutines.clear();
      root.reset();
      throw Loc_Error(where, "program nested too deeply");
    }
  }
}

void Bseq::parseText(const std::string& text, const std::string& name) {
  finalized = false;
  if (!outline_only) source_text = text;
  source_name = name;
  skip_newlines = false;
  in_quotes = false;
  Scanner scanner;
  if (debugRequested()) bseq_yyset_debug(2, scanner.get());
  bseq_yy_scan_string(text.c_str(), scanner.get());
  bseq_yyset_lineno(1, scanner.get());
  bseq_yyset_column(0, scanner.get());
  runRecordingFailure(scanner.get());
}

void Bseq::parseString(const std::string& text, const std::string& name) {
  parseText(text, name);
  set_modified(true);
}

std::string Bseq::checkText(const std::string& text, const std::string& name) {
  Bseq outline;
  outline.outline_only = true;
  try {
    outline.parseText(text, name);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void Bseq::parseFile(const std::string& path) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
  if (!file) throw std::runtime_error(fmt("invalid input file %s :%s", path.c_str(), std::strerror(errno)));
  finalized = false;
  source_name = path;
  skip_newlines = false;
  in_quotes = false;
  Scanner scanner;
  if (debugRequested()) {
    bseq_yydebug = 1;
    bseq_yyset_debug(2, scanner.get());
  }
  bseq_yyset_in(file.get(), scanner.get());
  runRecordingFailure(scanner.get());
}

void Bseq::runRecordingFailure(void* scanner) {
  _parse_failure.clear();
  _parse_exception = nullptr;
  // Neither what the last compile wrote nor what the last parse stood in for
  // is a value of the program parsed now.
  _start_values.beginParse(parameters);
  try {
    runParser(scanner);
    texts.clear();
    finalize();
  } catch (const std::exception& e) {
    texts.clear();
    _parse_failure = e.what();
    _parse_exception = std::current_exception();
    throw;
  }
}

void Bseq::finalize() {
  _parse_warnings.clear();
  _system_reads.clear();
  _logged_system_warnings.clear();
  setNamedConstants(parameters);
  if (root) {
    const std::set<std::string> assigned = assignedNames(*root);
    // Every read comes before any write: giving one unset index a value grows
    // its array, and the padding would read as set.
    std::vector<const ExprVariable*> unset;
    std::map<std::string, bool> isSet;  // a name is read once, however often it is used
    forEachVariable(*root, [&](const ExprVariable& var) {
      // A subroutine parameter takes the value of its argument at each call.
      if (var.varname() == "__EMPTY__" || isSubroutineParameter(var, var.varname())) return;
      if (!isSet.count(var.varname())) {
        bool readable = true;
        try {
          var.value(*this);
        } catch (const std::exception&) {
          readable = false;
        }
        isSet.emplace(var.varname(), readable);
        if (!readable) unset.push_back(&var);
      }
    });
    for (const ExprVariable* var : unset) {
      // Channel names and lists get their own values as the program compiles:
      // theirs is only a stand-in until then, and not worth a warning.
      if (var->vartype() == VAR_CHANNEL ||
          (symbol_isdefined(var->varname()) && (symbol_flags(var->varname()) & SYM_LIST))) {
        try {
          var->setValue(*this, 1.0);
        } catch (const std::exception&) {
          // a name without a label of its own (a channel parameter) has nowhere to keep one
        }
        continue;
      }
      var->setValue(*this, 1.0);
      // A check of the text keeps no program to be told: the one that arrives later is.
      if (outline_only || assigned.count(var->varname())) continue;
      uint32_t index = 0;
      const std::string label = symbol_label(var->varname(), index);
      // Whether the simulation supplies it depends on the system it is compiled on.
      if (const SystemRecord* source = systemSource(label, index)) {
        _system_reads.emplace_back(var->varname(), source);
        continue;
      }
      const std::string warning = unsetWarning(source_name, var->varname());
      QVLOG(INFO, warning, "\n");
      _parse_warnings.push_back(warning);
    }
  }
  clear_errors();
  for (const std::string& warning : _parse_warnings) add_error(warning);
  _start_values.take(parameters);
  finalized = true;
}

void Bseq::to_json(json& target) const {
  _to_json(target);
  target[kPpgKey] = string_to_jsonarray(source_text);
}

void Bseq::from_json(const json& record) {
  const bool was_modified = record.value("modified", false);
  _from_json(record);
  parseText(jsonarray_to_string(record.at(kPpgKey)), fullname());
  // Reading a record changes nothing the user wrote.
  set_modified(was_modified);
}

void Bseq::serialize(std::ostream& out) const { out << source_text; }

void Bseq::deserialize(std::istream& in) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text != source_text) parseString(text, ":");
}

std::set<std::string> Bseq::dependent_vars() const {
  std::set<std::string> names;
  if (root) forEachVariable(*root, [&](const ExprVariable& var) { names.insert(var.varname()); });
  // A name that an offset or a coupling fills at every compile (o1, cnst2) follows it.
  std::set<std::string> followed;
  for (const std::string& name : names)
    if (const SystemRecord* source = systemRecordRead(*this, name); source && source->follows)
      followed.insert(source->follows);
  names.insert(followed.begin(), followed.end());
  return names;
}

void Bseq::dump(std::ostream& out) const {
  if (root) {
    out << *root << " " << std::string(43, '=') << "\n";
    root->treedump(out, *this, 0);
  } else {
    out << "empty sequence:\n";
    for (const std::string& error : get_errors()) out << error << "\n";
  }
  if (g_debug_level > 4) {
    symbol_dump(out);
    out << parameters;
  }
}

namespace {

std::unique_ptr<Sequence> makeFromRecord(const json& record) {
  auto seq = std::make_unique<Bseq>();
  // A program that does not parse is kept with its error, so that choosing it
  // shows where it stops instead of leaving no sequence at all.
  try {
    seq->from_json(record);
  } catch (const std::exception& e) {
    if (seq->parse_failure().empty()) throw;  // not the program's text: a malformed record
    seq->add_error(e.what());
  }
  return seq;
}

const bool kRegistered = (registerSequenceKind(), true);

}  // namespace

void registerSequenceKind() {
  (void)kRegistered;
  Sequence::registerKind(ObjectLibraryThing::OBJ_PPG, makeFromRecord);
  Sequence::registerTextKind([] { return std::make_unique<Bseq>(); },
                             [](Sequence& seq, const std::string& text, const std::string& source) {
                               static_cast<Bseq&>(seq).parseString(text, source);
                             },
                             Bseq::checkText);
}

}  // namespace ppg
