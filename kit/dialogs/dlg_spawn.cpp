#include "dialogs/dlg_spawn.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace dialogs::spawn {

namespace {

// Every signal blocked on the forking thread until the fork is done: the child
// starts with them blocked, so no handler of the program runs in it before it has
// set them all to their default.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Makes `fd` the child's descriptor `target`, open across the exec.
bool MoveTo(int fd, int target) {
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;
  return dup2(fd, target) == target;
}

// In the child, between the fork and the exec: only async-signal-safe calls, as
// another thread of the program may have held any lock when it forked.
[[noreturn]] void BecomeHelper(pid_t parent, int output_fd, const std::vector<std::string>& candidates,
                               char* const* args) {
  // Killed with the program however it ends, not only when it ends the helper
  // itself. A program that ended before this was set has handed the child on
  // already: then nothing would kill it, so it ends here.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(kCannotRun);

  // Standard output first: the pipe may be descriptor 0 when the program has no input.
  if (!MoveTo(output_fd, STDOUT_FILENO)) _exit(kCannotRun);
  const int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd < 0 || !MoveTo(null_fd, STDIN_FILENO)) _exit(kCannotRun);
  if (null_fd != STDIN_FILENO) close(null_fd);
  // The program's other files and connections are not the helper's to hold open;
  // a kernel without close_range leaves them to their own close-on-exec flags.
  close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);

  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  for (const std::string& candidate : candidates) execve(candidate.c_str(), args, environ);
  _exit(kCannotRun);
}

}  // namespace

std::vector<std::string> PathCandidates(const std::string& name) {
  if (name.find('/') != std::string::npos) return {name};
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::vector<std::string> candidates;
  std::string dir;
  while (std::getline(dirs, dir, ':')) candidates.push_back((dir.empty() ? std::string(".") : dir) + "/" + name);
  return candidates;
}

pid_t Start(const std::vector<std::string>& argv, int output_fd) {
  if (argv.empty() || argv.front().empty()) return -1;
  // Made before the fork: the child may not allocate.
  const std::vector<std::string> candidates = PathCandidates(argv.front());
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const pid_t parent = getpid();
  const SignalsHeld held;
  const pid_t pid = fork();
  if (pid == 0) BecomeHelper(parent, output_fd, candidates, args.data());
  return pid;
}

}  // namespace dialogs::spawn
