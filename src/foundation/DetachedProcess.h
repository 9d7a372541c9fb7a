// Starting a program that outlives the call and never holds up the caller: a
// desktop opener that may wait for the browser it launches, for instance.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct DetachedStart {
  bool started = false;    // the program was executed
  bool not_found = false;  // no executable of that name in PATH
  std::string error;       // why it was not started
};

// Runs argv[0] (looked up in PATH) with the other arguments, never through a
// shell, in a session of its own with /dev/null as its standard streams and no
// other descriptor of ours. Returns as soon as the program was executed (or
// failed to be); it is never waited for and leaves no zombie behind.
DetachedStart startDetached(const std::vector<std::string>& argv);

// The executable that argv[0] = `name` would run, or none.
std::optional<std::string> findProgramInPath(const std::string& name);
