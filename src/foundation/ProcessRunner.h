#pragma once
// Runs an external program from an argument vector, never through a shell, so
// no file name handed to it can change what is run.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct ProcessResult {
  bool started = false;    // false: the program could not be run at all
  int exit_status = -1;    // the exit code when it exited normally
  int signal = 0;          // the signal that ended it, or 0
  bool truncated = false;  // output passed the limit; the program was stopped
  bool timed_out = false;  // it ran past its time limit and was stopped
  std::string output;      // its standard output
  std::string errors;      // its standard error, when captured (the start of it)
  std::string error;       // why it could not be started or read

  bool succeeded() const { return started && signal == 0 && exit_status == 0 && !truncated && !timed_out; }
  std::string describe() const;
};

struct ProcessOptions {
  std::string input;            // its standard input (empty: nothing to read)
  bool capture_errors = false;  // keep its standard error instead of sharing ours
  // Wall time after which the program and every process it started are killed; 0: none.
  std::chrono::milliseconds time_limit{0};
  // Address space of the program and of what it starts (RLIMIT_AS); 0: ours.
  size_t address_space_bytes = 0;
  std::string workdir;  // its working directory; empty: ours
};

// Why argv cannot be handed to exec (empty, or an argument with a NUL), or "" when it can.
std::string argvProblem(const std::vector<std::string>& argv);

// argv[0] is looked up in PATH. The program runs in a process group of its own,
// which is killed whole when it passes a limit (and, when limits were given, once
// it has ended), so no helper it started stays behind. Standard input is empty;
// standard error is inherited. Output beyond maxOutput bytes stops the program.
ProcessResult runProgram(const std::vector<std::string>& argv, size_t maxOutput);
ProcessResult runProgram(const std::vector<std::string>& argv, size_t maxOutput, const ProcessOptions& options);
