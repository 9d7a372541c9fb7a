// The built program ended from outside once it has shown what a test waits for
// (a picture its script saved, a drawn screen): by a signal, or by its display
// going away.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "support/BoundedChild.h"
#include "support/HangGuard.h"

namespace apptest {

// The limits of a run ended from outside: a hang guard only, as a run takes a few seconds.
inline const boundedchild::Limits kEndedProgramLimits{size_t(8) << 30, size_t(64) << 20,
                                                      testsupport::HangGuard(std::chrono::seconds(10))};

// Runs `run` until `ready` holds, then calls `end` with its process id; the outcome
// once it has ended. A run that ends first is not ended, and `end` is not called.
inline boundedchild::Outcome RunUntilThenEnd(const boundedchild::ProgramRun& run, const boundedchild::Limits& limits,
                                             const std::function<bool()>& ready,
                                             const std::function<void(pid_t)>& end) {
  std::promise<pid_t> started;
  std::future<boundedchild::Outcome> program = std::async(std::launch::async, [&] {
    return boundedchild::RunProgramInChild(run, limits, [&started](pid_t pid) { started.set_value(pid); });
  });
  const pid_t pid = started.get_future().get();
  const auto running = [&program] { return program.wait_for(std::chrono::seconds(0)) == std::future_status::timeout; };
  // The watchdog ends a run that never gets ready.
  testsupport::WaitUntil([&] { return ready() || !running(); }, limits.watchdog);
  if (pid > 0 && running()) end(pid);
  return program.get();
}

// The same, ready once the run has written the picture `shot`: a "savepng" action
// writes it by a rename, whole, once what the script changed is drawn.
inline boundedchild::Outcome RunUntilDrawnThenEnd(const boundedchild::ProgramRun& run,
                                                  const boundedchild::Limits& limits, const std::string& shot,
                                                  const std::function<void(pid_t)>& end) {
  return RunUntilThenEnd(
      run, limits, [&shot] { return std::filesystem::exists(shot); }, end);
}

}  // namespace apptest
