#pragma once
// A pulse program as a library sequence: its text, the syntax tree the parser
// builds from it, the symbol table the scanner consults, the parameter set every
// variable lives in, channel names and amplitudes, and the per-compile registries.
#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jcampdx/Ldrset.h"
#include "library/Sequence.h"
#include "sequence/FileLoc.h"
#include "sequence/ppgStartValues.h"
#include "sequence/ppgTokens.h"
#include "sim/Channel.h"

class Timeline;

namespace ppg {

class PPGNode;
class ExprNode;
class SubrDefNode;
class PhaseProgNode;
struct SystemRecord;

class Bseq : public Sequence {
 public:
  enum SymbolFlags : uint32_t {
    SYM_NONE = 0,
    SYM_TRAILIDX = 1,  // trailing digits are the value index: p1 is index 1 of $p
    SYM_LIST = 2,      // a list the program defines
  };

  struct Symbol {
    int32_t toktype = 0;
    SymbolFlags flags = SYM_NONE;
    std::string str() const;  // "(601) SYM_TRAILIDX"
  };

  Bseq();
  explicit Bseq(const std::string& path);  // parses the file
  ~Bseq() override;
  Bseq(const Bseq&) = delete;
  Bseq& operator=(const Bseq&) = delete;

  // Library object.
  ObjectType type() const override { return OBJ_PPG; }
  void to_json(json& target) const override;
  void from_json(const json& record) override;
  void serialize(std::ostream& out) const override;
  void deserialize(std::istream& in) override;
  void compile(Simulation& sim) override;
  std::set<std::string> dependent_vars() const override;
  void dump(std::ostream& out) const override;

  // Parse entries; both throw Loc_Error (or a runtime error) on failure.
  void parseString(const std::string& text, const std::string& name);
  void parseFile(const std::string& path);
  // Gives variables without value the value 1 and marks the sequence parsed.
  // The values it leaves are those every compile starts from; values set from
  // outside afterwards are kept for the compiles that follow.
  void finalize();
  bool is_finalized() const { return finalized; }
  // The located error of the last parse that failed; empty after one that succeeded.
  std::string parse_failure() const override { return _parse_failure; }
  // Whether the text parses, without keeping it: the located error, or "" when
  // it parses as parseString would. Only the program's outline is kept (a run of
  // simple statements keeps one of them), so a long program is checked in
  // memory that grows with its labels and blocks, not with its lines.
  static std::string checkText(const std::string& text, const std::string& name);
  // True while checkText parses: the grammar then keeps only the outline.
  bool outlineOnly() const { return outline_only; }
  const std::string& text() const { return source_text; }

  // Symbol table.
  void symbol_init();
  void symbol_define(const std::string& name, int32_t toktype, const FileLoc& loc, SymbolFlags flags = SYM_NONE);
  bool symbol_isdefined(const std::string& name) const;
  int32_t symbol_token(const std::string& name) const;
  SymbolFlags symbol_flags(const std::string& name) const;
  std::string symbol_label(const std::string& name, uint32_t& index) const;
  void symbol_pushcontext();
  void symbol_popcontext();
  void symbol_dump(std::ostream& out) const;
  size_t symbol_context_count() const { return symbol_contexts.size(); }

  // Lists.
  void list_create(const std::string& name);
  // Refuses, at `where`, a list operation on a name that is no list the compile has defined.
  void require_list(const std::string& name, const FileLoc& where) const;
  int32_t list_get_index(const std::string& name) const;
  void list_set_index(const std::string& name, int32_t index);
  std::string lists_dir() const;
  // Directory that list files are resolved under (lists_dir, or the program's
  // directory when its path has no lists directory, or "." without a path).
  std::string list_files_base() const;

  jcampdx::Ldrset& vars() { return parameters; }
  const jcampdx::Ldrset& vars() const { return parameters; }

  // Channel names and amplitudes.
  std::pair<std::map<std::string, std::set<Channel>>::iterator, bool> channel_define(const std::string& name,
                                                                                     std::set<Channel> chans,
                                                                                     const FileLoc* loc,
                                                                                     SymbolFlags flags);
  const std::set<Channel>& channel_name2set(const std::string& name) const;
  const std::string& channel_name(Channel ch) const;
  const std::set<Channel>& channel_set(Channel ch) const;
  void setChanAmp(Channel ch, double amp);
  double getChanAmp(Channel ch) const;

  // Subroutine arguments bound while a call compiles: parameter name -> argument,
  // evaluated in the binding frame that was active at the call.
  struct Binding {
    const ExprNode* arg = nullptr;
    size_t frame = 0;  // frames visible when the argument is evaluated
  };
  void push_bindings(std::map<std::string, Binding> frame) const;
  void pop_bindings() const;
  // The binding of a name in the innermost visible frame, or null.
  const Binding* find_binding(const std::string& name) const;
  // Makes only the first `frames` binding frames visible while alive.
  class BindingScope {
   public:
    BindingScope(const Bseq& seq, size_t frames);
    ~BindingScope();
    BindingScope(const BindingScope&) = delete;
    BindingScope& operator=(const BindingScope&) = delete;

   private:
    const Bseq& _seq;
    size_t _saved;
  };
  size_t visible_binding_frames() const { return _visible_frames; }

  // Guards recursion (nested evaluation, subroutine calls) against the C++ stack.
  class DepthGuard {
   public:
    DepthGuard(const Bseq& seq, const FileLoc& where);
    ~DepthGuard();
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

   private:
    const Bseq& _seq;
  };
  static constexpr int kMaxDepth = 2000;

  // Compile work is bounded as a whole: every statement a compile runs (each
  // pass of each loop included) counts, and past kCompileWorkBudget the compile
  // stops with a located error instead of running for minutes.
  static constexpr uint64_t kCompileWorkBudget = 200'000;
  void charge_compile_work(const FileLoc& where) const;

  // A statement that ends the compile with a status of its own (decoupling)
  // leaves its place and a plain reason here for the compile's error.
  void note_compile_stop(const FileLoc& where, std::string reason);

  // Warnings of the last parse (unset variables), kept on the error list.
  const std::vector<std::string>& parse_warnings() const { return _parse_warnings; }

  // Shared with the scanner and parser while a parse runs.
  SharedText source_name;
  // One copy of each text the places and names of a parse repeat; emptied once it ends.
  TextPool texts;
  std::shared_ptr<PPGNode> root;
  bool skip_newlines = false;
  bool in_quotes = false;
  // The file and line that the last line marker ("# 12 "file"") gives the lines
  // after it; inactive until the first marker of a parse.
  struct MarkedOrigin {
    bool active = false;
    SharedText file;
    int32_t line_offset = 0;  // marked line minus physical line
    int32_t fixed_line = 0;   // an expansion of one source line: every line maps to it
  } marked_origin;
  Loc_Error last_error{FileLoc(), ""};
  // A scanner failure (a read error), rethrown once the parser has released its stack.
  std::exception_ptr scan_failure;
  std::map<std::string, const SubrDefNode*> subroutines;
  void setRoot(PPGNode* node);

  // Per-compile registries of phase programs.
  std::map<std::string, const PhaseProgNode*> phase_programs;
  std::map<std::string, std::vector<int32_t>> phase_elements;
  std::map<std::string, int32_t> phase_index;

  std::map<Channel, double> channel_amps;

 private:
  void parseText(const std::string& text, const std::string& name);
  void runParser(void* scanner);
  void compileFromStartValues(Simulation& sim);
  // Warns of system values the program reads that this simulation does not export.
  void warnUnexportedSystemValues(const jcampdx::Ldrset& exported);
  // runParser and finalize, keeping the failure for parse_failure and compile.
  void runRecordingFailure(void* scanner);

  bool finalized = false;
  bool outline_only = false;
  std::list<std::map<std::string, Symbol>> symbol_contexts;
  jcampdx::Ldrset parameters;
  std::map<std::string, std::set<Channel>> channel_sets;
  std::map<std::string, int32_t> list_index;
  std::string source_text;
  std::vector<std::string> _parse_warnings;
  StartValues _start_values;
  // Unset variables read that the simulation supplies on a system that has
  // them (p3 on two spins or more): the program's name and the exported record.
  std::vector<std::pair<std::string, const SystemRecord*>> _system_reads;
  std::set<std::string> _logged_system_warnings;
  // A failed parse, rethrown by compile so that the place it stopped is what the user sees.
  std::string _parse_failure;
  std::exception_ptr _parse_exception;

  mutable std::vector<std::map<std::string, Binding>> _bindings;
  mutable size_t _visible_frames = 0;
  mutable int _depth = 0;
  mutable uint64_t _compile_work = 0;
  struct CompileStop {
    FileLoc where;
    std::string reason;
  };
  std::vector<CompileStop> _compile_stops;
};

// Registers pulse programs with Sequence::factory (records of kind ppg and plain
// program text). Safe to call more than once; Bseq.cpp also calls it at start-up.
void registerSequenceKind();

}  // namespace ppg
