// Starting a helper program so that it cannot outlive the program: however the
// program ends (a kill, a crash, an exit), the system kills the helper with it.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace dialogs::spawn {

// The child's exit status when it could not run the program.
constexpr int kCannotRun = 127;

// Where a program of that name may be, in the order PATH gives (PATH unset:
// /usr/bin, then /bin); a name with a "/" is the one place itself.
std::vector<std::string> PathCandidates(const std::string& name);

// Starts argv[0] (the first of its PathCandidates that runs) with the other
// arguments. Standard input is /dev/null, standard output `output_fd`, standard
// error inherited; every other descriptor closes at the exec; every signal starts
// at its default and none blocked. A program that cannot be run shows only as the
// child's exit status kCannotRun. Returns the child's id, or -1 when there is none.
//
// The child is killed when the calling *thread* ends (the parent-death signal
// follows the thread that forked), so that thread must outlive it: wait for the
// child before it ends.
pid_t Start(const std::vector<std::string>& argv, int output_fd);

}  // namespace dialogs::spawn
