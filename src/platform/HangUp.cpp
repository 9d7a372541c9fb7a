#include "platform/HangUp.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// Written by the signal handler, so of the one type it may write.
volatile std::sig_atomic_t hang_up_received = 0;

// Only async-signal-safe calls: the hang-up is passed on as the SIGTERM that SDL
// turns into its quit event (and that interrupts the main loop's wait).
void OnHangUp(int) {
  const int saved_errno = errno;
  hang_up_received = 1;
  ::kill(::getpid(), SIGTERM);
  errno = saved_errno;
}

}  // namespace

void QuitOnHangUp() {
  struct sigaction current {};
  if (::sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction handler {};
  handler.sa_handler = OnHangUp;
  sigemptyset(&handler.sa_mask);
  ::sigaction(SIGHUP, &handler, nullptr);
}

bool HangUpReceived() { return hang_up_received != 0; }
