// Runs a piece of work, or a whole program, in a forked child under an address-space
// limit and a watchdog, so that a test can show that hostile input stays bounded in
// memory and time without taking the test program down with it. The one way the tests
// run a program.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/HangGuard.h"

namespace boundedchild {

struct Limits {
  // RLIMIT_AS of the child, on top of what a forked child inherits mapped (a program
  // started by RunProgramInChild inherits nothing); allocations past it fail.
  size_t address_space_bytes = size_t(2) << 30;
  // RLIMIT_FSIZE: the largest file (its log among them) the child may write.
  size_t file_bytes = size_t(64) << 20;
  // The child is killed once this has passed: a hang guard, never a judge of speed.
  std::chrono::milliseconds watchdog = testsupport::HangGuard(std::chrono::seconds(3));
  // RLIMIT_DATA of the child when not 0: its heap and other private memory, all of
  // it (meant for a program it starts, which inherits nothing). Not applied under
  // AddressSanitizer, whose shadow memory counts as data.
  size_t data_bytes = 0;
};

struct Outcome {
  bool exited = false;  // ended by exit, with `exit_code`
  int exit_code = -1;
  int signal = 0;          // the signal that ended it, 0 when it exited
  bool timed_out = false;  // the watchdog killed it
  std::string run_error;   // why it could not be started or waited for; how it ended is then unknown
  long peak_rss_kb = 0;    // the child's peak resident size
  std::chrono::milliseconds elapsed{0};
  std::string output;  // what it wrote to stdout and stderr (at most `file_bytes`)

  bool ExitedWith(int code) const { return exited && exit_code == code; }
  // One line for a test's failure message.
  std::string Describe() const;
};

// False under AddressSanitizer, whose shadow memory cannot live under RLIMIT_AS:
// the child then runs without that limit and its peak is not comparable.
bool AddressLimitApplies();

// Runs `body` in a forked child; its result is the child's exit status. An exception
// that leaves `body` ends the child with status 125.
Outcome RunInChild(const std::function<int()>& body, const Limits& limits = {});

struct ProgramRun {
  std::vector<std::string> argv;  // argv[0] is the program's path; no shell is involved
  std::string workdir;            // empty: the test's own
  std::vector<std::string> env;   // extra NAME=value entries
  // Where the program's stdout and stderr go when not -1 (a pipe of the test's),
  // instead of into the outcome's `output`, which then stays empty.
  int output_fd = -1;
};

// Runs a program in a child under the same limits.
Outcome RunProgramInChild(const ProgramRun& run, const Limits& limits = {});
// The same; `started` is called in the parent with the child's process id once
// it is forked (-1 when it could not be), for a test that signals the program
// while it runs.
Outcome RunProgramInChild(const ProgramRun& run, const Limits& limits, const std::function<void(pid_t)>& started);
// The same; `quit_when` is asked with the output so far while the program runs, and
// once it answers true the program is asked to quit (SIGTERM, as a desktop asks) and
// the run waits for it to end.
using QuitWhen = std::function<bool(const std::string& output)>;
Outcome RunProgramInChild(const ProgramRun& run, const Limits& limits, const QuitWhen& quit_when);

}  // namespace boundedchild
