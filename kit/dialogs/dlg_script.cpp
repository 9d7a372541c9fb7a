#include "dialogs/dlg_script.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace dialogs::script {

namespace {

// The answers are read once; later calls take the following lines.
struct ScriptState {
  std::string path;
  std::vector<std::string> lines;
  size_t next = 0;
};

ScriptState& State() {
  static ScriptState state;
  return state;
}

void Load(ScriptState& state, const std::string& path) {
  state.path = path;
  state.lines.clear();
  state.next = 0;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    state.lines.push_back(line);
  }
}

}  // namespace

std::optional<std::string> ScriptPath() {
  const char* path = std::getenv("QV_DIALOGS_SCRIPT");
  if (!path || !*path) return std::nullopt;
  return std::string(path);
}

std::optional<std::string> NextAnswer(const std::string& kind, const std::string& title) {
  LogQuestion(kind, title);
  const auto path = ScriptPath();
  if (!path) return std::nullopt;
  ScriptState& state = State();
  if (state.path != *path) Load(state, *path);
  if (state.next >= state.lines.size()) return std::nullopt;
  const std::string answer = state.lines[state.next++];
  if (answer == "cancel") return std::nullopt;
  return answer;
}

void LogQuestion(const std::string& kind, const std::string& title) {
  const char* log = std::getenv("QV_DIALOGS_LOG");
  if (!log || !*log) return;
  std::ofstream out(log, std::ios::app);
  out << kind << '\t' << title << '\n';
}

}  // namespace dialogs::script
