// The test support's own bounded child: how it tells the way a program ended, and a
// wait that fails is a failure, never an "exit 0".
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/BoundedChild.h"

namespace {

struct EndingCase {
  const char* name;
  std::vector<std::string> argv;
  bool reaped_by_the_test;  // the test waits for the child first: the support's own wait fails
  bool exited_with_zero;
  std::string described;
};

TEST(BoundedChildEnding, IsToldTruly) {
  const EndingCase cases[] = {
      {"exit 0", {"/bin/sh", "-c", "exit 0"}, false, true, "exit 0, "},
      {"exit 3", {"/bin/sh", "-c", "exit 3"}, false, false, "exit 3, "},
      {"a signal", {"/bin/sh", "-c", "kill -TERM $$"}, false, false, "signal 15 ("},
      {"no such program", {"/nonexistent/program"}, false, false, "exit 127, "},
      {"a wait that fails", {"/bin/sh", "-c", "exit 0"}, true, false, "waiting for the child failed: "},
  };
  for (const EndingCase& c : cases) {
    const boundedchild::Outcome outcome = boundedchild::RunProgramInChild({c.argv, "", {}}, {}, [&c](pid_t pid) {
      if (c.reaped_by_the_test && pid > 0) ::waitpid(pid, nullptr, 0);
    });
    EXPECT_EQ(outcome.ExitedWith(0), c.exited_with_zero) << c.name << ": " << outcome.Describe();
    EXPECT_EQ(outcome.Describe().rfind(c.described, 0), 0u) << c.name << ": " << outcome.Describe();
    EXPECT_EQ(outcome.run_error.empty(), !c.reaped_by_the_test) << c.name << ": " << outcome.Describe();
    EXPECT_FALSE(outcome.timed_out) << c.name;
  }
}

}  // namespace
