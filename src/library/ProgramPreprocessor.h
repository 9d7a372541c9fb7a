#pragma once
// The C preprocessor as the spectrometer's pulse programs expect it: include
// files resolved, and the calls of its acquisition macros removed.
#include <chrono>
#include <string>
#include <vector>

#include "library/PreprocessorIncludes.h"

// What one run of cpp may take. Past them it is killed with everything it
// started: an include of a device or of its own output, or macros that expand
// without end, stop here.
inline constexpr std::chrono::milliseconds kPreprocessorTimeLimit{5000};
inline constexpr size_t kPreprocessorAddressSpace = size_t(512) << 20;

// The command for cpp over `file` ("-" reads standard input), includes searched in the search folders.
std::vector<std::string> preprocessorCommand(const IncludeFolders& folders, const std::string& file);

// True when text holds a preprocessor directive or a call of one of the macros
// cpp removes: the text must be preprocessed before it parses.
bool needsPreprocessing(const std::string& text);

struct PreprocessedProgram {
  bool ran = false;     // false: cpp could not be run at all (why holds the reason)
  bool ok = false;      // true: text holds cpp's output
  std::string text;     // the preprocessed program, its line markers kept
  std::string failure;  // why not, located ("line 3: ...") where cpp says where
};

// Runs cpp over the program text, given on its standard input, so that the text
// already read is the text preprocessed; its line markers name it sourceName.
// Includes must stay inside the folders; output beyond maxOutput bytes is refused.
PreprocessedProgram preprocessProgram(const std::string& text, const std::string& sourceName,
                                      const IncludeFolders& folders, size_t maxOutput);
// A program whose own folder is also its include folder.
PreprocessedProgram preprocessProgram(const std::string& text, const std::string& sourceName,
                                      const std::string& includeDir, size_t maxOutput);
