#pragma once
// What File > Import makes of a file: the kind it takes the file for and the
// refusal it gives, from the very functions the import calls.
#include <string>

#include "library/ImportKind.h"

namespace corpus {

struct ImportOutcome {
  ImportClassification kind;
  bool offered = false;
  std::string refusal;  // why it was refused; empty when offered
};

// Registers the sequence kinds and the pulse class the import needs; once per run.
void prepareImport();
ImportOutcome importOutcome(const std::string& path, const std::string& text);
// The report's short name of a kind.
const char* kindName(ImportKind kind);

}  // namespace corpus
