// Pieces shared by the code that forks and executes another program: what the
// child does between fork and exec (async-signal-safe calls only), and how the
// parent learns whether the exec happened.
#pragma once
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace child_exec {

// Signals blocked or ignored here (a broken pipe, a file-size limit) would pass to the program.
inline void restoreDefaultSignals() {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) ::sigaction(signal_number, &standard, nullptr);
}

// Sends the errno that kept the child from executing the program, and ends the child.
[[noreturn]] inline void reportAndExit(int report_fd, int error) {
  [[maybe_unused]] const ssize_t written = ::write(report_fd, &error, sizeof error);
  ::_exit(127);
}

// 0 once the child has executed the program (the close-on-exec report pipe
// closed with the exec), or the errno it sent.
inline int readExecReport(int report_fd) {
  int child_error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report_fd, &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof child_error) ? child_error : 0;
}

}  // namespace child_exec
