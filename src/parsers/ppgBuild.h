#pragma once
// How the pulse-program grammar builds its tree: each grammar action hands its
// values to one of these functions, which own node construction, ownership and
// the placing of statements. Symbol-table failures are thrown (ppg::Loc_Error or
// std::exception) for the parser to report at the construct's place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sequence/ppgNodes.h"

// Phase-program elements as written. Unsimulated: a form whose expansion is
// not known here (a group stepped on with ^n, arithmetic on other programs); the
// program then stops the compile at its line.
struct PhaseList {
  std::vector<int32_t> elems;
  bool unsimulated = false;
};

// A phase program while its lines are read.
struct PhaseDraft {
  std::string name;
  int32_t base = 4;
  PhaseList elems;
  FileLoc loc;
};
using PhaseDrafts = std::vector<PhaseDraft>;

// Statements between double quotes, wrapped in a series only when there are two or more.
struct ActionList {
  std::vector<ppg::ActionNode*> items;
  ActionList() = default;
  ActionList(const ActionList&) = delete;
  ActionList& operator=(const ActionList&) = delete;
  ~ActionList() {
    for (ppg::ActionNode* item : items) delete item;
  }
  ppg::ActionNode* release(const FileLoc& loc);
};

// What a declaration makes of a name: the symbol code the scanner returns for it
// from then on, and the type of its variable. Plain, so that it fits the parser's
// value union.
struct SymbolKind {
  int32_t token;
  ppg::VarType type;
};

namespace ppg::build {

// The place of a construct from the places of its parts: from the first to the
// last, their texts joined by one blank (a line end adds nothing); an empty
// construct stands where the part before it ends.
void joinLocations(FileLoc& current, const FileLoc* parts, int count, Bseq& seq);

// Parser stack values taken over: the stack slot is cleared, so that nothing is
// released twice.
template <class T>
T* own(T*& pointer) {
  T* taken = pointer;
  pointer = nullptr;
  return taken;
}

// A stack value moved into an owner, so that an action that fails part way (and
// leaves the parser through YYABORT, which does not release the rule's own
// values) still releases it.
template <class T>
std::unique_ptr<T> hold(T*& pointer) {
  return std::unique_ptr<T>(own(pointer));
}

// The scanner's text of a name (allocated with malloc), taken over.
std::string takeText(char*& text);

ExprNode* times(const FileLoc& loc, ExprNode* lhs, ExprNode* rhs);

// The statement list of a program or a block, made with its first line.
// A loop line takes its body here (the statements after its label).
void appendStatement(const Bseq& seq, std::unique_ptr<SeriesNode>& series, std::unique_ptr<ActionNode> statement,
                     const FileLoc& loc);
void appendLabel(Bseq& seq, std::unique_ptr<SeriesNode>& series, const std::string& label, const FileLoc& loc);

std::unique_ptr<ExprVariable> channelVar(const FileLoc& loc, const std::string& name);
// A channel written after a parenthesised group binds each item directly inside.
void bindGroupChannel(ActionNode* group, const FileLoc& loc, const std::string& name);
// A further delay on a delay line: the line becomes an inline series.
ActionNode* appendDelay(const FileLoc& loc, ActionNode* line, ActionNode* delay);
// A side effect joins the last delay of the line: delay first, effects after it.
ActionNode* appendSideEffect(const FileLoc& loc, ActionNode* line, ActionNode* effect);
void setAlignments(ParallelNode* group, uint64_t alignment);

// The root of a program with phase programs: those first, then its lines.
SeriesNode* programWithPhases(std::unique_ptr<SeriesNode> lines, const PhaseDrafts& drafts);

// An acquisition; np: the form that does not step the phase programs.
std::unique_ptr<GoNode> goNode(const FileLoc& loc, bool np, std::unique_ptr<PhaseCallNode> phase);
// "go=label" and "rcyc=label": from the label, ns times, ending in the
// acquisition and the side effects written after it.
LoopNode* scanLoop(const FileLoc& loc, std::unique_ptr<GoNode> go, std::string label,
                   std::unique_ptr<ParallelNode> effects);

// "define pulse|delay|frequency|loopcounter name [= {$NAME}]".
ActionNode* defineScalar(Bseq& seq, const FileLoc& loc, const std::string& name, const FileLoc& nameLoc,
                         SymbolKind kind, std::unique_ptr<ExprNode> value);
// "define list<kind> name = {...}" and "lgrad name = ...".
ActionNode* defineList(Bseq& seq, const FileLoc& loc, const std::string& name, const FileLoc& nameLoc, SymbolKind kind,
                       std::unique_ptr<ExprList> values);
ActionNode* defineList(Bseq& seq, const FileLoc& loc, const std::string& name, const FileLoc& nameLoc, SymbolKind kind,
                       std::unique_ptr<ExprNode> value);
// "define channel|propagator name = "text"": a name bound to its own channel.
ActionNode* defineChannel(Bseq& seq, const FileLoc& loc, const std::string& name, const FileLoc& nameLoc, VarType type,
                          const std::string& text, const FileLoc& textLoc);
// "define list<grad_scalar, 384> name": a list kind the simulation does not
// know; the name is declared, the statement stops the compile.
ActionNode* defineUnknownList(Bseq& seq, const FileLoc& loc, const std::string& kind, const std::string& name,
                              const FileLoc& nameLoc, std::unique_ptr<ExprList> values);
// A subroutine parameter: declared in the subroutine's symbol context.
ExprVariable* declareParameter(Bseq& seq, const std::string& name, const FileLoc& nameLoc, SymbolKind kind);

// Phase programs: the number written as an element or a base, a program begun
// or continued, and "{...}*n".
int32_t phaseElement(double number, const FileLoc& loc);
void addPhaseProgram(PhaseDrafts& drafts, std::string name, int32_t base, PhaseList elems, const FileLoc& loc);
void appendPhaseElements(PhaseList& elems, const PhaseList& more, const FileLoc& loc);
void appendPhaseElements(PhaseDraft& draft, const PhaseList& more, const FileLoc& loc);
void repeatPhaseGroup(std::vector<int32_t>& elems, double times, const FileLoc& loc);

}  // namespace ppg::build
