#pragma once
// Reading pulse programs as the program does: data-set files (already
// preprocessed, with line markers) raw, sources through the C preprocessor.
#include <string>

#include "Outcome.h"

namespace corpus {

// True for text in the pulse-program language: statements or directives that
// only that language uses.
bool looksLikePulseProgram(const std::string& text);
// Parses and compiles the program on a three-spin system.
Outcome readPulseProgram(const std::string& path);

}  // namespace corpus
