// Pulse programs in the corpus report: told apart by content, preprocessed as the
// import does when they hold directives, then parsed and compiled.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "PulseProgramOutcomes.h"
#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "library/ProgramPreprocessor.h"
#include "sequence/Bseq.h"
#include "sequence/ppgNode.h"
#include "sim/Simulation.h"
#include "sim/Timeline.h"

namespace corpus {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxPreprocessed = size_t{16} << 20;
const std::string kUnimplemented = "Unimplemented sequence command.";

bool isLocated(const std::string& message) { return message.rfind("Line ", 0) == 0; }

// A directory of empty stand-ins for include files the corpus lacks, removed
// when the report is done with the program. Made fresh and private, so that no
// one else's folder or link of the same name is written through.
class StandInDir {
 public:
  StandInDir() {
    std::string pattern = (fs::temp_directory_path() / "corpus_report-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
  }
  ~StandInDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  StandInDir(const StandInDir&) = delete;
  StandInDir& operator=(const StandInDir&) = delete;
  const fs::path& path() const { return path_; }

  // Whether the include `name` stays inside the folder: not an absolute name, nor
  // one whose ".." climbs out of it.
  bool holds(const std::string& name) const {
    if (name.find('\0') != std::string::npos) return false;  // the system would cut the name short there
    const fs::path root = path_.lexically_normal();
    const fs::path relative = (root / name).lexically_normal().lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
  }
  // Makes an empty file for an include the folder holds; false where it cannot
  // (a name too long, or its folder a file already), which cpp then calls missing.
  bool standIn(const std::string& name) const {
    // Inside a folder holding nothing but what is made here, a name resolves as it reads.
    const fs::path file = path_ / name;
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    return static_cast<bool>(std::ofstream{file});
  }

 private:
  fs::path path_;
};

// Include files named by the text that are not beside it; an absolute name never is.
std::set<std::string> missingIncludes(const std::string& text, const fs::path& dir) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::set<std::string> missing;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string name = match[1].str();
    std::error_code unreadable;  // a name too long for the system is not there either
    if (fs::path(name).is_absolute() || !fs::exists(dir / name, unreadable)) missing.insert(name);
  }
  return missing;
}

// A refusal of the preprocessing names its line as the import shows it: "line 6: ..."
// in the program, "Grad.incl line 4: ..." in a file it includes.
bool isLocatedPreprocessing(const std::string& failure) {
  static const std::regex located(R"(^(\S+ )?line \d+: )");
  return std::regex_search(failure, located);
}

// A stop at a statement the simulation does not carry out, rather than a fault.
bool isStop(const std::string& message) {
  return message.find(kUnimplemented) != std::string::npos ||
         message.find("(Compile stopped abnormally:") != std::string::npos;
}

Outcome compileOutcome(const std::string& text, const std::string& name, const std::string& note) {
  ppg::Bseq seq;
  try {
    seq.parseString(text, name);
  } catch (const std::exception& e) {
    const std::string message = e.what();
    return {isLocated(message) ? Status::Refused : Status::Unlocated, "", message};
  }
  Outcome parsed{Status::Loaded, "", "", true, false};
  if (!seq.root || seq.root->children().empty()) {
    parsed.detail = "parsed; no statements" + note;
    return parsed;
  }
  Simulation sim(3);
  try {
    seq.compile(sim);
  } catch (const std::exception& e) {
    const std::string message = e.what();
    parsed.status = !isLocated(message) ? Status::Unlocated : isStop(message) ? Status::Stopped : Status::Refused;
    parsed.first_error = message + note;
    return parsed;
  }
  parsed.compiled = true;
  parsed.detail = fmt("compiled, %llu ns", static_cast<unsigned long long>(sim.mutable_timeline().totalTicks())) + note;
  return parsed;
}

}  // namespace

bool looksLikePulseProgram(const std::string& text) {
  static const std::regex statement(
      R"((^|\n)\s*(\d+\s+)?(ze|go=|gosc|rcyc=|lo\s+to|exit\b|mc\s+#|#\s*include|#\s*define|define\s+(delay|pulse|list)|ph\d+\s*=))");
  return std::regex_search(text, statement);
}

Outcome readPulseProgram(const std::string& path) {
  std::string text;
  if (!readFileString(path, text)) return {Status::Unlocated, "", "unreadable"};
  if (!needsPreprocessing(text)) return compileOutcome(text, path, "");
  const fs::path file = path;
  StandInDir standIns;
  std::string note;
  std::string outside;
  for (const std::string& name : missingIncludes(text, file.parent_path())) {
    if (!standIns.holds(name))
      outside += " [include outside the program's folders not stood in: " + bounded_text::Capped(name) + "]";
    else if (standIns.standIn(name))
      note += (note.empty() ? " [missing includes read as empty: " : ", ") + name;
  }
  if (!note.empty()) note += "]";
  note += outside;
  // As the import preprocesses, the stand-ins being one more include folder.
  const std::string dir = file.parent_path().string();
  PreprocessedProgram result =
      preprocessProgram(text, path, IncludeFolders{dir, {dir, standIns.path().string()}}, kMaxPreprocessed);
  if (!result.ok)
    return {isLocatedPreprocessing(result.failure) ? Status::Refused : Status::Unlocated, "",
            "preprocessing failed: " + result.failure + note};
  return compileOutcome(result.text, path, note);
}

}  // namespace corpus
