// Starting a helper program with an argument vector: no shell, so no argument
// can change which program runs or what it is told to do.
#pragma once
#include <string>
#include <vector>

namespace dialogs {

struct ProcessResult {
  bool started = false;    // the program could be found and started
  int exit_status = -1;    // its exit status; -1 when it was killed or not started
  std::string output;      // what it wrote to standard output
  bool cut_short = false;  // EndHelpers kept it from starting or asked it to end: no answer
};

// Runs argv[0] (searched in PATH) with the remaining arguments and waits for it to
// end, but not for others that keep its output open. Standard input is /dev/null;
// standard error is inherited; every signal starts at its default. Once the
// program is ending (EndHelpers), nothing is started. The program takes the
// helper along however it ends (killed, crashed or exited), from any thread.
ProcessResult RunProcess(const std::vector<std::string>& argv);

// True when an executable of that name is found in PATH.
bool ProgramInPath(const std::string& name);

}  // namespace dialogs
