#include "library/ProgramPreprocessor.h"

#include <cctype>
#include <sstream>
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "foundation/ProcessRunner.h"
#include "foundation/cxx_utils.h"

namespace {

constexpr const char* kMacroForms[] = {"F%dI(...)=", "F%dQF(a)=", "F%dEA(a,b)=", "F%dPH(a,b)="};

bool isDirectiveLine(std::string_view line) {
  size_t pos = line.find_first_not_of(" \t");
  if (pos == std::string_view::npos || line[pos] != '#') return false;
  pos = line.find_first_not_of(" \t", pos + 1);
  // "# 12 "file"" is a line marker, which the pulse-program scanner reads itself.
  return pos != std::string_view::npos && std::isalpha(static_cast<unsigned char>(line[pos]));
}

// "<stdin>:3:10: fatal error: Grad.incl: No such file or directory" becomes
// "line 3: Grad.incl: No such file or directory"; other text is kept as it is.
std::string locatedFailure(const std::string& errors) {
  std::istringstream lines(errors);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t error = line.find("error: ");
    if (error == std::string::npos) continue;
    const std::string message = line.substr(error + 7);
    constexpr std::string_view kStdin = "<stdin>:";
    if (line.compare(0, kStdin.size(), kStdin) == 0) {
      const size_t digits = line.find_first_not_of("0123456789", kStdin.size());
      if (digits != kStdin.size() && digits != std::string::npos)
        return "line " + line.substr(kStdin.size(), digits - kStdin.size()) + ": " + message;
    }
    return message;
  }
  const size_t end = errors.find('\n');
  return errors.substr(0, end);
}

// cpp names its standard input "<stdin>"; the markers are what errors quote, so
// they name the program's own file. The scanner reads a marker's name up to the
// next quote, so the name holds none.
std::string renameStdin(std::string text, std::string name) {
  for (char& c : name)
    if (c == '"' || c == '\\' || c == '\n' || c == '\r') c = '_';
  const std::string from = "\"<stdin>\"";
  const std::string to = "\"" + name + "\"";
  std::string renamed;
  renamed.reserve(text.size());
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    std::string_view line(text.data() + begin, end - begin);
    const size_t at = line.find(from);
    if (!line.empty() && line.front() == '#' && at != std::string_view::npos) {
      renamed.append(line.substr(0, at)).append(to).append(line.substr(at + from.size()));
    } else {
      renamed.append(line);
    }
    if (end < text.size()) renamed += '\n';
    begin = end + 1;
  }
  return renamed;
}

}  // namespace

std::vector<std::string> preprocessorCommand(const IncludeFolders& folders, const std::string& file) {
  std::vector<std::string> argv = {"cpp", "-undef", "-nostdinc", "-w"};
  // Absolute, and never empty, so no folder is taken from the next argument.
  for (const std::string& folder : folders.search) argv.push_back("-I" + std::filesystem::absolute(folder).string());
  argv.push_back("-DF0(x)=");
  for (int n = 1; n <= 2; ++n)
    for (const char* form : kMacroForms) argv.push_back("-D" + fmt(form, n));
  argv.push_back(file);  // absolute or "-", so never taken for an option
  return argv;
}

bool needsPreprocessing(const std::string& text) {
  if (text.find("F0(") != std::string::npos) return true;
  for (int n = 1; n <= 2; ++n)
    for (const char* form : kMacroForms) {
      const std::string call = fmt(form, n);
      if (text.find(call.substr(0, call.find('(') + 1)) != std::string::npos) return true;
    }
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    if (isDirectiveLine(std::string_view(text).substr(begin, end - begin))) return true;
    begin = end + 1;
  }
  return false;
}

PreprocessedProgram preprocessProgram(const std::string& text, const std::string& sourceName,
                                      const IncludeFolders& folders, size_t maxOutput) {
  PreprocessedProgram result;
  if (folders.own.empty()) {
    result.failure = "the program's folder is not known";
    return result;
  }
  result.failure = checkIncludes(text, folders, maxOutput);
  if (!result.failure.empty()) return result;
  ProcessOptions options;
  options.input = text;
  options.capture_errors = true;
  options.time_limit = kPreprocessorTimeLimit;
  options.address_space_bytes = kPreprocessorAddressSpace;
  // Quoted includes of the program, read from standard input, are looked up here.
  options.workdir = std::filesystem::absolute(folders.own).string();
  ProcessResult run = runProgram(preprocessorCommand(folders, "-"), maxOutput, options);
  result.ran = run.started;
  if (!run.started) {
    result.failure = "the C preprocessor (cpp) could not be run: " + run.error;
  } else if (run.timed_out) {
    result.failure = "the C preprocessor did not finish within " +
                     std::to_string(kPreprocessorTimeLimit.count() / 1000) +
                     " seconds (an include that never ends, or macros that expand without end)";
  } else if (run.succeeded()) {
    result.failure = checkEnteredFiles(run.output, folders);
    if (result.failure.empty()) {
      result.ok = true;
      result.text = renameStdin(std::move(run.output), sourceName);
    }
  } else if (run.truncated) {
    result.failure = "the preprocessed program is larger than " + std::to_string(maxOutput >> 20) + " MB";
  } else if (run.errors.find("out of memory") != std::string::npos ||
             run.errors.find("memory exhausted") != std::string::npos) {
    result.failure = "the C preprocessor needed more than " + std::to_string(kPreprocessorAddressSpace >> 20) +
                     " MB of memory (macros that expand without end?)";
  } else {
    const std::string why = locatedFailure(run.errors);
    result.failure = why.empty() ? "the C preprocessor failed (" + run.describe() + ")" : why;
  }
  return result;
}

PreprocessedProgram preprocessProgram(const std::string& text, const std::string& sourceName,
                                      const std::string& includeDir, size_t maxOutput) {
  return preprocessProgram(text, sourceName, IncludeFolders{includeDir, {includeDir}}, maxOutput);
}
