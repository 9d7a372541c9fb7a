#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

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

// The bit of `signal_number` in a mask line of /proc/<pid>/status ("SigIgn:\t0000000000001000").
bool InStatusMask(const std::string& status, const std::string& mask_name, int signal_number) {
  const size_t line = status.find("\n" + mask_name + ":");
  if (line == std::string::npos) return false;
  const unsigned long long mask = std::stoull(status.substr(line + mask_name.size() + 2), nullptr, 16);
  return (mask >> (signal_number - 1) & 1) != 0;
}

// A caller that ignores a broken pipe (or blocks a signal) keeps that to itself.
TEST(RunProcess, HelperStartsWithEverySignalAtItsDefault) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before = {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  sigset_t blocked;
  sigset_t mask_before;
  ::sigemptyset(&blocked);
  ::sigaddset(&blocked, SIGUSR1);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &mask_before), 0);
  const auto status = dialogs::RunProcess({"cat", "/proc/self/status"});
  ::pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  ::sigaction(SIGPIPE, &before, nullptr);

  ASSERT_EQ(status.exit_status, 0) << status.output;
  ASSERT_NE(status.output.find("\nSigIgn:"), std::string::npos) << status.output;
  EXPECT_FALSE(InStatusMask(status.output, "SigIgn", SIGPIPE)) << status.output;
  EXPECT_FALSE(InStatusMask(status.output, "SigBlk", SIGUSR1)) << status.output;
}

// The program's files and connections stay its own, also one it left inheritable.
TEST(RunProcess, HelperHoldsNoneOfTheProgramsDescriptors) {
  const int inheritable = ::fcntl(STDERR_FILENO, F_DUPFD, 100);
  ASSERT_GE(inheritable, 0);
  const auto listing = dialogs::RunProcess({"ls", "/proc/self/fd"});
  ::close(inheritable);

  ASSERT_EQ(listing.exit_status, 0) << listing.output;
  std::istringstream lines(listing.output);
  std::set<std::string> listed;
  for (std::string line; std::getline(lines, line);) listed.insert(line);
  EXPECT_EQ(listed.count("0") + listed.count("1") + listed.count("2"), 3u) << listing.output;
  EXPECT_EQ(listed.count(std::to_string(inheritable)), 0u) << listing.output;
}

TEST(RunProcess, MissingProgramIsNotStarted) {
  EXPECT_FALSE(dialogs::RunProcess({"quorvane-no-such-helper"}).started);
  EXPECT_FALSE(dialogs::RunProcess({}).started);
  EXPECT_FALSE(dialogs::ProgramInPath("quorvane-no-such-helper"));
  EXPECT_TRUE(dialogs::ProgramInPath("printf"));
}

}  // namespace
