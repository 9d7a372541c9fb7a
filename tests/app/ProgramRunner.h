// Runs the built program (no shell) with scripted actions, for tests that drive it
// under the X server of the test run.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/HangGuard.h"

namespace apptest {

struct ProgramResult {
  int exit_code = -1;
  std::string log;
};

struct RunOptions {
  // Then the program is killed: a hang guard over what a run normally takes.
  std::chrono::milliseconds hang_guard = testsupport::HangGuard(std::chrono::seconds(6));
  std::string workdir;  // empty: the test's own
  // Asked while the program runs; once true, the program is asked to quit
  // (SIGTERM, as a desktop asks) after `quit_grace_ms`.
  std::function<bool()> quit_when;
  int quit_grace_ms = 500;
  // A limit on the size of every file the program writes (RLIMIT_FSIZE); 0: none.
  long file_size_limit = 0;
};

// Runs `program` with `args`, its output in `log_path`.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& log_path,
                         const RunOptions& options = {});

// The action that saves the current frame as a PNG at `path`.
std::string SavePngAction(const std::string& path);

}  // namespace apptest
