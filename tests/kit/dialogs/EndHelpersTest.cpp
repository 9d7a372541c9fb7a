#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/dialogs.h"
#include "dialogs/dlg_process.h"
#include "dialogs/dlg_zenity.h"
#include "support/HangGuard.h"
#include "support/RunningProcess.h"
#include "support/TempDir.h"

namespace {

// A helper's run, with what a thread of the test did while it stood.
struct GuardedRun {
  dialogs::ProcessResult result;
  pid_t helper = 0;   // the process id the helper wrote
  bool hung = false;  // the run went on until the hang guard killed that process
};

// Every test starts and ends with helpers allowed, whatever it did.
class ProgramEnding : public ::testing::Test {
 protected:
  void SetUp() override { dialogs::AllowHelpers(); }
  void TearDown() override { dialogs::AllowHelpers(); }

  // Runs the shell `script`, which writes a process id into the file "$1" and then
  // stands; once that id is there, another thread calls `meanwhile`. A run that
  // goes on long after that is a hang: the process of that id is killed to end it.
  GuardedRun RunWhile(
      const std::string& script, const std::function<void()>& meanwhile,
      const std::function<dialogs::ProcessResult(const std::vector<std::string>&)>& run = dialogs::RunProcess) const {
    GuardedRun guarded;
    std::atomic<bool> returned{false};
    std::thread other([&] {
      const auto written = [&] { return testsupport::PidInFile(pid_file) > 0 || returned; };
      if (!testsupport::WaitUntil(written, testsupport::HangGuard(std::chrono::seconds(1))) || returned) return;
      meanwhile();
      if (testsupport::WaitUntil([&] { return returned.load(); }, testsupport::HangGuard(std::chrono::seconds(1))))
        return;
      guarded.hung = true;
      ::kill(testsupport::PidInFile(pid_file), SIGKILL);
    });
    guarded.result = run({"sh", "-c", script, "sh", pid_file});
    returned = true;
    other.join();
    guarded.helper = testsupport::PidInFile(pid_file);
    return guarded;
  }

  testsupport::TempDir dir;
  std::string pid_file = dir / "helper.pid";
};

// The id goes into the file whole, by a rename.
const std::string kWritePid = R"(echo $$ > "$1.part" && mv "$1.part" "$1" && )";

struct StandingHelper {
  const char* name;
  std::string script;
};

void PrintTo(const StandingHelper& helper, std::ostream* out) { *out << helper.name; }

class EachStandingHelper : public ProgramEnding, public ::testing::WithParamInterface<StandingHelper> {};

// The wait ends with the helper, which is gone; the dialog it stood for has no answer.
TEST_P(EachStandingHelper, EndHelpersEndsItAndTheWait) {
  const GuardedRun run = RunWhile(GetParam().script, dialogs::EndHelpers);
  ASSERT_GT(run.helper, 0) << "the helper never stood";
  EXPECT_FALSE(run.hung) << "the wait went on after EndHelpers";
  EXPECT_TRUE(run.result.started);
  EXPECT_TRUE(run.result.cut_short);
  EXPECT_EQ(run.result.exit_status, -1) << "it was killed";
  EXPECT_FALSE(testsupport::ProcessRunning(run.helper));
}

INSTANTIATE_TEST_SUITE_P(Helpers, EachStandingHelper,
                         ::testing::Values(StandingHelper{"EndsWhenAsked", kWritePid + "exec sleep 1000"},
                                           // The ignored request outlives the exec: only a kill ends it.
                                           StandingHelper{"IgnoresTheRequest",
                                                          "trap '' TERM; " + kWritePid + "exec sleep 1000"}),
                         [](const ::testing::TestParamInfo<StandingHelper>& info) { return info.param.name; });

// A helper that answers the request to end still answers nothing: the program is ending.
TEST_F(ProgramEnding, AnAnswerGivenWhileEndingIsNoAnswer) {
  // Its child cannot take a request to end before it has become the sleep, nor miss a kill.
  const std::string answers_when_asked =
      "trap 'kill -KILL $!; echo /tmp/chosen; exit 0' TERM; sleep 1000 & " + kWritePid + "wait";
  const GuardedRun run = RunWhile(answers_when_asked, dialogs::EndHelpers);
  ASSERT_GT(run.helper, 0) << "the helper never stood";
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_EQ(run.result.output, "/tmp/chosen\n");
  EXPECT_TRUE(run.result.cut_short);

  dialogs::AllowHelpers();
  std::filesystem::remove(pid_file);
  std::optional<std::string> answer = "not asked";
  const GuardedRun asked = RunWhile(answers_when_asked, dialogs::EndHelpers, [&](const std::vector<std::string>& args) {
    answer = dialogs::zenity::Ask(args);
    return dialogs::ProcessResult{};
  });
  EXPECT_FALSE(asked.hung);
  EXPECT_EQ(answer, std::nullopt);
}

TEST_F(ProgramEnding, NoHelperStartsUntilAllowedAgain) {
  const std::string marker = dir / "started";
  const std::vector<std::string> touch{"touch", marker};
  dialogs::EndHelpers();
  const dialogs::ProcessResult refused = dialogs::RunProcess(touch);
  EXPECT_FALSE(refused.started);
  EXPECT_TRUE(refused.cut_short);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(dialogs::zenity::Ask({"echo", "answer"}), std::nullopt);

  dialogs::AllowHelpers();
  const dialogs::ProcessResult allowed = dialogs::RunProcess(touch);
  EXPECT_TRUE(allowed.started);
  EXPECT_FALSE(allowed.cut_short);
  EXPECT_EQ(allowed.exit_status, 0);
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_EQ(dialogs::zenity::Ask({"echo", "answer"}), "answer");
}

// A child the helper leaves behind may hold its output open for long: the answer
// comes once the helper itself has ended.
TEST_F(ProgramEnding, TheAnswerDoesNotWaitForWhatTheHelperLeftRunning) {
  const GuardedRun run = RunWhile(R"(sleep 1000 & echo $! > "$1.part" && mv "$1.part" "$1" && echo answer)", [] {});
  ASSERT_GT(run.helper, 0);
  EXPECT_FALSE(run.hung) << "the wait went on until what the helper left ended";
  EXPECT_EQ(run.result.output, "answer\n");
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_FALSE(run.result.cut_short);
  if (!run.hung) ::kill(run.helper, SIGKILL);
}

}  // namespace
