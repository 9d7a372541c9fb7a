#pragma once
// Runs an external program from an argument vector, never through a shell, so
// no file name handed to it can change what is run.
#include <cstddef>
#include <string>
#include <vector>

struct ProcessResult {
  bool started = false;    // false: the program could not be run at all
  int exit_status = -1;    // the exit code when it exited normally
  int signal = 0;          // the signal that ended it, or 0
  bool truncated = false;  // output passed the limit; the program was stopped
  std::string output;      // its standard output
  std::string errors;      // its standard error, when captured (the start of it)
  std::string error;       // why it could not be started or read

  bool succeeded() const { return started && signal == 0 && exit_status == 0 && !truncated; }
  std::string describe() const;
};

struct ProcessOptions {
  std::string input;            // its standard input (empty: nothing to read)
  bool capture_errors = false;  // keep its standard error instead of sharing ours
};

// Why argv cannot be handed to exec (empty, or an argument with a NUL), or "" when it can.
std::string argvProblem(const std::vector<std::string>& argv);

// argv[0] is looked up in PATH. Standard input is empty; standard error is
// inherited. Output beyond maxOutput bytes stops the program.
ProcessResult runProgram(const std::vector<std::string>& argv, size_t maxOutput);
ProcessResult runProgram(const std::vector<std::string>& argv, size_t maxOutput, const ProcessOptions& options);
