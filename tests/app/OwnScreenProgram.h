// The built program on an X server of the test's own, for fixtures that run it more
// than once on one preferences folder: a temporary folder holding that preferences
// folder, and the screen in a file, so that a start without a script shows when it
// has drawn.
#pragma once
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/HangGuard.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace apptest {

class OwnScreenProgram {
 protected:
  // `size` is the window's, "WxH".
  explicit OwnScreenProgram(std::string size) : size_(std::move(size)) {}

  // For the fixture's SetUp: skips the test (fails it where a display is required)
  // when no X server could be started.
  void PrepareFolders() const {
    if (server.Display().empty()) QV_SKIP_OR_FAIL("no Xvfb to start");
    std::filesystem::create_directories(prefs);
  }

  // The built program on this server with this folder, running `actions` in turn.
  boundedchild::ProgramRun ProgramWith(const std::vector<std::string>& actions) const {
    return BuiltProgramOn(dir, server.Display(), prefs, size_, actions);
  }

  // No script, as a user starts it: the program opens what the preferences name and
  // shows its window; once that is drawn, SIGTERM ends it.
  boundedchild::Outcome StartAsAUser(const boundedchild::Limits& limits) const {
    EXPECT_TRUE(testsupport::WaitUntil([this] { return server.PixelsDrawn() == 0; }, limits.watchdog));
    bool ended = false;
    const boundedchild::Outcome outcome = RunUntilThenEnd(
        ProgramWith({}), limits, [this] { return server.PixelsDrawn() > 0; },
        [&ended](pid_t pid) { ended = ::kill(pid, SIGTERM) == 0; });
    EXPECT_TRUE(ended) << outcome.Describe() << "\n" << outcome.output;
    return outcome;
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  testsupport::TempDir screen;
  testsupport::OwnXServer server{screen.path()};

 private:
  std::string size_;
};

}  // namespace apptest

#endif  // QV_PROGRAM_PATH
