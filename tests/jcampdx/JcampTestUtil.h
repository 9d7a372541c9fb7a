#pragma once
// Helpers shared by the JCAMP-DX reader tests.
#include <algorithm>
#include <string>
#include <vector>

#include "jcampdx/Ldrset.h"
#include "jcampdx/ParserJcampDx.h"

namespace jcamptest {

struct Loaded {
  bool ok = false;
  jcampdx::Ldrset set;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;

  bool hasError(const std::string& part) const { return contains(errors, part); }
  bool hasWarning(const std::string& part) const { return contains(warnings, part); }

  static bool contains(const std::vector<std::string>& list, const std::string& part) {
    return std::any_of(list.begin(), list.end(),
                       [&part](const std::string& entry) { return entry.find(part) != std::string::npos; });
  }
};

inline void load(Loaded& out, const std::string& text) {
  jcampdx::ParserJcampDx parser;
  out.ok = parser.loadString(out.set, text, "test");
  out.errors = parser.get_errors().strings();
  out.warnings = parser.get_warnings().strings();
}

// A file of the given records between a title and the end.
inline std::string block(const std::string& records) { return "##TITLE= t\n" + records + "##END=\n"; }

inline Loaded loaded(const std::string& text) {
  Loaded r;
  load(r, text);
  return r;
}

inline std::vector<std::string> labelOrder(const jcampdx::Ldrset& set) {
  std::vector<std::string> labels;
  for (const auto& label : set.getLabels()) labels.push_back(label);
  return labels;
}

// Message text behind the position part ("Line:l:c^o error: cp='x'(n) ").
inline std::string messageOf(const std::string& entry) {
  const size_t close = entry.find(") ");
  return close == std::string::npos ? entry : entry.substr(close + 2);
}

}  // namespace jcamptest
