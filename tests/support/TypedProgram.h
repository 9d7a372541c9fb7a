// A program run that a test types at, each key once the program shows the state that
// takes it, and that the keys are to end. The run never waits for its watchdog on a
// key: one that did not reach the program ends the run at once; a state that does not
// come and a program still running after its last key end it within a hang guard.
// Each failure is told in words.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <utility>

#include "support/BoundedChild.h"
#include "support/HangGuard.h"

namespace testsupport {

// The program as the typing sees it.
class TypedProgram {
 public:
  TypedProgram(pid_t pid, std::function<bool()> running) : pid_(pid), running_(std::move(running)) {}

  pid_t Pid() const { return pid_; }
  bool Running() const { return running_(); }

  // Waits until `shows` holds: "" then, else why not, naming `state`. A step takes
  // moments; `normal` is its time on a quiet machine, and the hang guard many times that.
  std::string Await(const std::string& state, const std::function<bool()>& shows,
                    std::chrono::milliseconds normal = std::chrono::seconds(1)) const {
    const std::chrono::milliseconds limit = HangGuard(normal);
    if (WaitUntil([&] { return shows() || !Running(); }, limit) && Running()) return "";
    if (shows()) return "";
    return Running() ? state + " did not show within " + std::to_string(limit.count()) + " ms"
                     : "the program ended before " + state + " showed";
  }

 private:
  pid_t pid_;
  std::function<bool()> running_;
};

struct TypedOutcome {
  boundedchild::Outcome outcome;
  // Empty when the program got ready, every key reached it and the keys ended it.
  std::string failure;
};

// Runs `run` until `ready` holds, then calls `type`, which sends the keys and answers
// why it could not (a key that went nowhere, a state that did not show), or "" once
// all reached the program. The program is killed when `type` fails, and when it has
// not ended a hang guard after its last key.
inline TypedOutcome RunThenType(const boundedchild::ProgramRun& run, const boundedchild::Limits& limits,
                                const std::function<bool()>& ready,
                                const std::function<std::string(const TypedProgram&)>& type) {
  std::promise<pid_t> started;
  std::future<boundedchild::Outcome> program = std::async(std::launch::async, [&] {
    return boundedchild::RunProgramInChild(run, limits, [&started](pid_t pid) { started.set_value(pid); });
  });
  const pid_t pid = started.get_future().get();
  // Until the run has its outcome, the process id is still the program's.
  const TypedProgram typed_at(
      pid, [&program] { return program.wait_for(std::chrono::seconds(0)) == std::future_status::timeout; });
  TypedOutcome typed;
  const auto end_with = [&](const std::string& why) {
    typed.failure = why;
    if (typed_at.Running()) ::kill(pid, SIGKILL);
  };
  if (pid <= 0) {
    typed.failure = "the program could not be started";
  } else if (!WaitUntil([&] { return ready() || !typed_at.Running(); }, limits.watchdog) || !typed_at.Running()) {
    typed.failure =
        typed_at.Running() ? "the program never got ready for the keys" : "the program ended before the keys";
  } else if (const std::string why = type(typed_at); !why.empty()) {
    end_with(why);
  } else if (const auto limit = HangGuard(std::chrono::seconds(1));
             !WaitUntil([&] { return !typed_at.Running(); }, limit)) {
    end_with("the program still ran " + std::to_string(limit.count()) + " ms after its last key");
  }
  typed.outcome = program.get();
  return typed;
}

}  // namespace testsupport
