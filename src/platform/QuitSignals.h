// A hang-up (the terminal or session that started the program went away), the
// desktop's request to terminate and an interrupt from the terminal all end the
// program the way its quit does: through SDL's quit event, so the shut-down saves
// the user's work. A signal the starter chose to ignore (nohup, the interrupt of
// a background job) stays ignored.
#pragma once
#include <atomic>
#include <functional>
#include <thread>

// While one lives, SIGHUP, SIGTERM and SIGINT each post SDL's quit event, and
// posting an event wakes the main loop's wait. SDL's own handler only leaves a
// flag for the next pump: a signal taken just after the pump looked, or by
// another thread, left the wait asleep until some other event came. Here the
// handlers post a semaphore, which keeps the request whenever it comes, and a
// thread of this object turns each post into the event. Make it after SDL_Init
// (which installs SDL's handlers), one at a time. The handlers stay installed
// afterwards, and do nothing once it is gone.
//
// `on_request` runs on that thread for each request, before its event is posted:
// for what must stop before the main thread can see the event (a dialog that
// blocks it). It may lock, but must not wait for the main thread.
class QuitOnSignals {
 public:
  explicit QuitOnSignals(std::function<void()> on_request = {});
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  void PostQuitEvents();

  const std::function<void()> _on_request;
  std::atomic<bool> _stopping{false};
  std::thread _poster;
};

// True once a hang-up has arrived while the present QuitOnSignals lives.
bool HangUpReceived();
