#pragma once
// Builders for pulse-program trees made without the parser, and a sequence
// with its predefined symbols ready for evaluation and compilation.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "sequence/ppgNodes.h"
#include "sim/Simulation.h"
#include "sim/Timeline.h"

namespace ppg_test {

using namespace ppg;

inline FileLoc at(int line, int column, const std::string& text = "*", int last_column = -1) {
  FileLoc loc;
  loc.first_line = loc.last_line = line;
  loc.first_column = column;
  loc.last_column = last_column < 0 ? column + static_cast<int>(text.size()) : last_column;
  loc.text = text;
  loc.file = "test";
  return loc;
}

inline ExprVariable* var(const std::string& name, VarType type = VAR_CONST) {
  return new ExprVariable(at(1, 0, name), name, type);
}
inline ExprReal* num(double value) { return new ExprReal(at(1, 0, "num"), value); }
inline ExprBinaryOp* bin(ExprNode* l, int op, ExprNode* r) { return new ExprBinaryOp(at(1, 0, "op"), l, op, r); }
inline ExprList* list(std::initializer_list<ExprNode*> items) {
  auto* out = new ExprList(at(1, 0, "list"));
  for (ExprNode* item : items) out->addExpr(item);
  return out;
}
inline ExprFunction* call(const std::string& name, std::initializer_list<ExprNode*> args) {
  return new ExprFunction(at(1, 0, name), list(args), name);
}
inline std::unique_ptr<ExprVariable> chan(const std::string& name) {
  return std::make_unique<ExprVariable>(at(1, 0, name), name, VAR_CHANNEL);
}

// A pulse of `length` seconds (a variable name or a number) on a channel.
inline PulseNode* pulse(ExprNode* length, const std::string& channel = "", int line = 1) {
  auto* node = new PulseNode(at(line, 0, "pulse"), length, nullptr, nullptr);
  if (!channel.empty()) node->setChannel(chan(channel));
  return node;
}
inline DelayNode* delay(ExprNode* length, const std::string& channel = "", int line = 1) {
  auto* node = new DelayNode(at(line, 0, "delay"), length, 0);
  if (!channel.empty()) node->setChannel(chan(channel));
  return node;
}
// A parallel group of one member: how the parser writes a lone pulse.
inline ParallelNode* line(ActionNode* member) { return new ParallelNode(at(1, 0, "line"), member); }

inline SeriesNode* series(std::initializer_list<ActionNode*> statements) {
  auto* out = new SeriesNode(at(1, 0, "series"), false, "");
  for (ActionNode* statement : statements) out->addChild(statement);
  return out;
}

// A sequence whose symbol table holds the predefined names, as after a parse.
struct Program {
  Program() { seq.symbol_init(); }
  // Makes `root` the program, finalizes it and compiles it into `sim`.
  void compile(SeriesNode* root) {
    seq.setRoot(root);
    seq.finalize();
    seq.compile(sim);
  }
  void set(const std::string& name, double value) { std::unique_ptr<ExprVariable>(var(name))->setValue(seq, value); }
  double get(const std::string& name) {
    std::unique_ptr<ExprVariable> v(var(name));
    return v->value(seq);
  }
  // The timeline as compiled (timeline() would recompile through the simulation).
  const Timeline& tl() { return sim.mutable_timeline(); }
  const std::vector<Timeline::period>& periods(Channel ch) {
    static const std::vector<Timeline::period> none;
    const auto* found = tl().periodsOf(ch);
    return found ? *found : none;
  }

  Bseq seq;
  Simulation sim{1};
};

template <class T>
std::string printed(const T& node) {
  std::ostringstream os;
  node.tostream(os, 0);
  return os.str();
}

}  // namespace ppg_test
