#include "platform/QuitSignals.h"

#include <SDL.h>
#include <semaphore.h>
#include <signal.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace {

// Written by the signal handler, so of the one type it may write.
volatile std::sig_atomic_t hang_up_received = 0;

// Posted by the handlers (sem_post is async-signal-safe), waited on by the poster.
sem_t quit_requests;

void OnQuitSignal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGHUP) hang_up_received = 1;
  ::sem_post(&quit_requests);
  errno = saved_errno;
}

void TakeOverUnlessIgnored(int signal_number) {
  struct sigaction current {};
  if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction handler {};
  handler.sa_handler = OnQuitSignal;
  sigemptyset(&handler.sa_mask);
  ::sigaction(signal_number, &handler, nullptr);
}

}  // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> on_request) : _on_request(std::move(on_request)) {
  static const bool made = ::sem_init(&quit_requests, 0, 0) == 0;
  if (!made) return;
  // Requests left from an earlier one (its own stop among them) are not this one's.
  while (::sem_trywait(&quit_requests) == 0) {}
  hang_up_received = 0;
  _poster = std::thread([this] { PostQuitEvents(); });
  for (const int signal_number : {SIGHUP, SIGTERM, SIGINT}) TakeOverUnlessIgnored(signal_number);
}

QuitOnSignals::~QuitOnSignals() {
  if (!_poster.joinable()) return;
  _stopping = true;
  ::sem_post(&quit_requests);
  _poster.join();
  hang_up_received = 0;
}

void QuitOnSignals::PostQuitEvents() {
  for (;;) {
    if (::sem_wait(&quit_requests) != 0) {
      if (errno == EINTR) continue;  // a signal handled on this thread
      return;
    }
    if (_stopping) return;
    if (_on_request) _on_request();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

bool HangUpReceived() { return hang_up_received != 0; }
