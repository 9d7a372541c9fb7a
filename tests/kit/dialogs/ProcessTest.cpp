#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "dialogs/dlg_process.h"
#include "support/TempDir.h"

namespace {

TEST(RunProcess, CapturesOutputAndExitStatus) {
  const auto echo = dialogs::RunProcess({"printf", "%s|%s", "a b", "c"});
  EXPECT_TRUE(echo.started);
  EXPECT_EQ(echo.exit_status, 0);
  EXPECT_EQ(echo.output, "a b|c");

  const auto failing = dialogs::RunProcess({"false"});
  EXPECT_TRUE(failing.started);
  EXPECT_EQ(failing.exit_status, 1);
}

TEST(RunProcess, ArgumentsNeverReachAShell) {
  const testsupport::TempDir dir;
  const std::filesystem::path marker = dir / "made";
  const std::string hostile = "$(touch " + marker.string() + "); `touch " + marker.string() + "`";
  const auto echo = dialogs::RunProcess({"printf", "%s", hostile});
  EXPECT_EQ(echo.output, hostile);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(RunProcess, MissingProgramIsNotStarted) {
  EXPECT_FALSE(dialogs::RunProcess({"quorvane-no-such-helper"}).started);
  EXPECT_FALSE(dialogs::RunProcess({}).started);
  EXPECT_FALSE(dialogs::ProgramInPath("quorvane-no-such-helper"));
  EXPECT_TRUE(dialogs::ProgramInPath("printf"));
}

}  // namespace
