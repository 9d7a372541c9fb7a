#pragma once
// Parsing helpers shared by the grammar tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "PpgTestSupport.h"
#include "foundation/debugx.h"

namespace ppg_parse_test {

using namespace ppg;

// Parses a program text; the error message, or "" on success.
inline std::string parseError(Bseq& seq, const std::string& text) {
  try {
    seq.parseString(text, "prog");
  } catch (const Loc_Error& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("unlocated: ") + e.what();
  }
  return "";
}

// Where a parse failed; throws when it did not fail with a located error.
inline FileLoc errorLoc(const std::string& text) {
  Bseq seq;
  try {
    seq.parseString(text, "prog");
  } catch (const Loc_Error& e) {
    return e.loc();
  }
  ADD_FAILURE() << "no located error for:\n" << text;
  return FileLoc();
}

inline void setVar(Bseq& seq, const std::string& name, VarType type, double value) {
  ExprVariable var(FileLoc(), name, type);
  var.setValue(seq, value);
}
inline double getVar(const Bseq& seq, const std::string& name, VarType type) {
  ExprVariable var(FileLoc(), name, type);
  return var.value(seq);
}

// A program parsed, its loop counters set, and compiled on a one-spin system, with
// the log quiet below ERROR; each step's error message, or "" when it went through.
struct CompiledProgram {
  Bseq seq;
  Simulation sim{1};
  std::string parseError;
  std::string compileError;
  explicit CompiledProgram(const std::string& text,
                           std::initializer_list<std::pair<const char*, double>> counters = {}) {
    const DebugLevel saved = g_debug_level;
    g_debug_level = ERROR;
    try {
      seq.parseString(text, "prog");
      for (const auto& [name, value] : counters) setVar(seq, name, VAR_LOOPCOUNTER, value);
      try {
        seq.compile(sim);
      } catch (const std::exception& e) {
        compileError = e.what();
      }
    } catch (const std::exception& e) {
      parseError = e.what();
    }
    g_debug_level = saved;
  }
  // The first step's error, or "".
  const std::string& error() const { return parseError.empty() ? compileError : parseError; }
  const Timeline& timeline() { return sim.mutable_timeline(); }
};

// Node of the root series, by position.
template <class T>
T* child(const PPGNode& node, size_t index) {
  if (index >= node.children().size()) return nullptr;
  return node.children()[index]->safe_cast<T>();
}

}  // namespace ppg_parse_test
