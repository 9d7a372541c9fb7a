#include "dialogs/dlg_helpers.h"

#include <signal.h>

#include <algorithm>
#include <vector>

#include "dialogs/dialogs.h"

namespace dialogs {

namespace {

struct Helper {
  pid_t pid;
  bool asked_to_end;
};

struct Helpers {
  std::mutex mutex;
  bool ending = false;
  std::vector<Helper> running;

  std::vector<Helper>::iterator Find(pid_t pid) {
    return std::find_if(running.begin(), running.end(), [pid](const Helper& helper) { return helper.pid == pid; });
  }
};

Helpers& TheHelpers() {
  static Helpers helpers;
  return helpers;
}

}  // namespace

void EndHelpers() {
  Helpers& helpers = TheHelpers();
  const std::lock_guard lock(helpers.mutex);
  helpers.ending = true;
  for (Helper& helper : helpers.running) {
    ::kill(helper.pid, SIGTERM);
    helper.asked_to_end = true;
  }
}

void AllowHelpers() {
  Helpers& helpers = TheHelpers();
  const std::lock_guard lock(helpers.mutex);
  helpers.ending = false;
}

namespace helpers {

StartPermit::StartPermit() : lock_(TheHelpers().mutex), refused_(TheHelpers().ending) {}

void StartPermit::Register(pid_t pid) { TheHelpers().running.push_back({pid, false}); }

bool AskedToEnd(pid_t pid) {
  Helpers& helpers = TheHelpers();
  const std::lock_guard lock(helpers.mutex);
  const auto helper = helpers.Find(pid);
  return helper != helpers.running.end() && helper->asked_to_end;
}

bool Unregister(pid_t pid) {
  Helpers& helpers = TheHelpers();
  const std::lock_guard lock(helpers.mutex);
  const auto helper = helpers.Find(pid);
  if (helper == helpers.running.end()) return false;
  const bool asked_to_end = helper->asked_to_end;
  helpers.running.erase(helper);
  return asked_to_end;
}

}  // namespace helpers

}  // namespace dialogs
