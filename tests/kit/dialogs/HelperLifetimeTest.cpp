#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "dialogs/dialogs.h"
#include "dialogs/dlg_process.h"
#include "support/BoundedChild.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/RunningProcess.h"
#include "support/TempDir.h"

namespace {

// Shell words that write the shell's process id into the file `file` (a shell word)
// names, whole by a rename, and go on with what follows.
std::string WritesPidInto(const std::string& file) {
  return "echo $$ > \"" + file + ".part\" && mv \"" + file + ".part\" \"" + file + "\" && ";
}

bool WaitForPid(const std::string& pid_file) {
  return testsupport::WaitUntil([&] { return testsupport::PidInFile(pid_file) > 0; },
                                testsupport::HangGuard(std::chrono::seconds(1)));
}

// A helper lives as long as its dialog, and never longer than the program.
class HelperLifetime : public ::testing::Test {
 protected:
  void SetUp() override { dialogs::AllowHelpers(); }
  void TearDown() override { dialogs::AllowHelpers(); }

  testsupport::TempDir dir;
  std::string pid_file = dir / "helper.pid";
};

// How a program ends without a word to its dialogs; run on a thread of the program
// while a dialog stands on another.
struct ProgramEnd {
  const char* name;
  void (*end)();
};

void PrintTo(const ProgramEnd& end, std::ostream* out) { *out << end.name; }

class EachProgramEnd : public HelperLifetime, public ::testing::WithParamInterface<ProgramEnd> {};

// The child's status when its dialog answered after all, or no helper was asked.
constexpr int kDialogAnswered = 3;
constexpr int kNoHelperBackend = 4;

TEST_P(EachProgramEnd, TakesTheStandingHelperAlong) {
  // A stand-in for zenity that stands until it is ended; the exec keeps the id it wrote.
  const std::string bin = dir / "bin";
  const std::string stand_in = bin + "/zenity";
  ASSERT_TRUE(
      testsupport::WriteAll(stand_in, "#!/bin/sh\n" + WritesPidInto("$STAND_IN_PID_FILE") + "exec sleep 1000\n"));
  std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);

  const ProgramEnd ending = GetParam();
  const boundedchild::Outcome outcome = boundedchild::RunInChild([&] {
    // The environment is the child's own: the helper back-end, with the stand-in as zenity.
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    ::setenv("DISPLAY", ":99", 1);
    ::unsetenv("QV_DIALOGS_SCRIPT");
    ::setenv("STAND_IN_PID_FILE", pid_file.c_str(), 1);
    if (dialogs::ActiveBackend() != dialogs::Backend::Helper) return kNoHelperBackend;
    std::thread([file = pid_file, ending] {
      if (WaitForPid(file)) ending.end();
    }).detach();
    dialogs::OpenFile("Select file to import...", "");
    return kDialogAnswered;
  });

  const pid_t helper = testsupport::PidInFile(pid_file);
  ASSERT_GT(helper, 0) << "the helper never stood; the program: " << outcome.Describe() << "\n" << outcome.output;
  EXPECT_FALSE(outcome.ExitedWith(kDialogAnswered) || outcome.timed_out) << outcome.Describe();
  const bool gone = testsupport::WaitUntil([helper] { return !testsupport::ProcessRunning(helper); },
                                           testsupport::HangGuard(std::chrono::seconds(1)));
  EXPECT_TRUE(gone) << "the helper outlived the program";
  if (!gone) ::kill(helper, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EachProgramEnd,
    ::testing::Values(ProgramEnd{"Killed", [] { ::kill(::getpid(), SIGKILL); }},
                      // A failed check or an uncaught exception; undumpable, so no core file is written.
                      ProgramEnd{"Crashed",
                                 [] {
                                   ::prctl(PR_SET_DUMPABLE, 0);
                                   std::abort();
                                 }},
                      // As the display's library does when the display is lost.
                      ProgramEnd{"ExitedFromAnotherThread", [] { ::_exit(1); }}),
    [](const ::testing::TestParamInfo<ProgramEnd>& info) { return info.param.name; });

// Runs a dialog that answers at once on a thread that then ends.
dialogs::ProcessResult AnswerOnAThreadThatEnds() {
  dialogs::ProcessResult result;
  std::thread([&result] { result = dialogs::RunProcess({"echo", "other"}); }).join();
  return result;
}

// A helper that dies with a thread other than its dialog's would end the dialog early.
TEST_F(HelperLifetime, StandsWhileTheThreadsOfOtherDialogsEnd) {
  const std::string go_file = dir / "go";
  EXPECT_EQ(AnswerOnAThreadThatEnds().output, "other\n");

  dialogs::ProcessResult standing;
  std::thread dialog([&] {
    standing =
        dialogs::RunProcess({"sh", "-c", WritesPidInto("$1") + R"(until [ -e "$2" ]; do sleep 0.01; done; echo answer)",
                             "sh", pid_file, go_file});
  });
  const bool stood = WaitForPid(pid_file);
  const dialogs::ProcessResult after = AnswerOnAThreadThatEnds();
  const bool still_standing = testsupport::ProcessRunning(testsupport::PidInFile(pid_file));
  // Without the go-ahead it would stand for good.
  if (!testsupport::WriteAll(go_file, "")) ::kill(testsupport::PidInFile(pid_file), SIGKILL);
  dialog.join();

  ASSERT_TRUE(stood) << "the helper never stood";
  EXPECT_EQ(after.output, "other\n");
  EXPECT_TRUE(still_standing);
  EXPECT_EQ(standing.exit_status, 0) << "the helper was ended before it answered";
  EXPECT_EQ(standing.output, "answer\n");
}

}  // namespace
