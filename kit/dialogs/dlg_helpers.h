// The helpers RunProcess has started and not yet reaped, and whether the program
// is ending: shared by the thread that waits for a helper and the thread that
// calls EndHelpers.
#pragma once
#include <sys/types.h>

#include <mutex>

namespace dialogs::helpers {

// Held while a helper starts, so that EndHelpers finds it either refused or
// registered, never started and unknown.
class StartPermit {
 public:
  StartPermit();
  StartPermit(const StartPermit&) = delete;
  StartPermit& operator=(const StartPermit&) = delete;

  // The program is ending: no helper may start.
  bool Refused() const { return refused_; }
  // The helper just started, reachable by EndHelpers from now on.
  void Register(pid_t pid);

 private:
  std::unique_lock<std::mutex> lock_;
  bool refused_ = false;
};

// True once EndHelpers has asked the helper to end.
bool AskedToEnd(pid_t pid);

// Forgets the helper, which has ended but is not reaped yet: until it is, its id
// names no other process, so EndHelpers never signals a stranger. True when it
// had been asked to end.
bool Unregister(pid_t pid);

}  // namespace dialogs::helpers
