// The built program asked to end by a signal while a file panel of the desktop
// helper stands: the helper is ended, and the program ends as the same signal
// ends it without a panel, keeping the change to the shipped workspace it shows.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "app/ScriptedActions.h"
#include "app/StoredUserFiles.h"
#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/OwnXServer.h"
#include "support/RunningProcess.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

constexpr char kShipped[] = "Standard/Workspace-2Spin-WeakHomo";
constexpr char kKeptAs[] = "User/Workspace-2Spin-WeakHomo";

struct QuitSignal {
  const char* name;
  int number;
};

void PrintTo(const QuitSignal& signal, std::ostream* out) { *out << signal.name; }

// "zenity" first in the program's PATH: it says which panel it was asked for,
// writes its process id next to its folder, and then stands as a panel does until
// it is ended.
constexpr char kStandInHelper[] = R"(#!/bin/sh
beside="$(dirname "$0")/.."
printf '%s\n' "$@" > "$beside/helper.args"
echo $$ > "$beside/helper.pid.part" && mv "$beside/helper.pid.part" "$beside/helper.pid"
exec sleep 1000
)";

class SignalDuringFileDialog : public ::testing::TestWithParam<QuitSignal> {
 protected:
  void SetUp() override {
    if (server.Display().empty()) QV_SKIP_OR_FAIL("no Xvfb to start");
    std::filesystem::create_directories(prefs);
    MakeStandInHelper();
  }

  // A run that failed may leave the stand-in behind; it is ended only while it is
  // still the stand-in, never a process that took over its id.
  void TearDown() override {
    const pid_t helper = testsupport::PidInFile(helper_pid_file);
    std::string command = testsupport::ReadAll("/proc/" + std::to_string(helper) + "/cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    if (testsupport::ProcessRunning(helper) && command == "sleep 1000 ") ::kill(helper, SIGKILL);
  }

  void MakeStandInHelper() {
    const std::string zenity = helper_folder + "/zenity";
    ASSERT_TRUE(testsupport::WriteAll(zenity, kStandInHelper));
    ASSERT_EQ(::chmod(zenity.c_str(), 0755), 0);
  }

  // The shipped workspace opened and changed, then File > Export Workspace...
  boundedchild::ProgramRun ChangeThenExport() const {
    boundedchild::ProgramRun run = apptest::BuiltProgramOn(
        dir, server.Display(), prefs, "1024x700",
        {R"({"action":"MainFrame","Project":")" + std::string(kShipped) + "\"}", R"({"action":"show"})",
         apptest::EventAction("e:CLICK,id:menu_initial_state"),
         apptest::EventAction("e:CLICK,id:menu_initial_state_popup,ri:I1x"),
         apptest::EventAction("e:CMENU,id:frame-cols"), apptest::EventAction("e:CLICK,id:menu_file"),
         apptest::EventAction("e:CLICK,id:menu_file_popup,ri:Export Workspace...")});
    const char* path = std::getenv("PATH");
    run.env.push_back("PATH=" + helper_folder + ":" + (path ? path : "/usr/bin:/bin"));
    // Empty is no answer file: the panels go to the helper.
    run.env.push_back("QV_DIALOGS_SCRIPT=");
    return run;
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string helper_folder = dir / "bin";
  std::string helper_pid_file = dir / "helper.pid";
  std::string helper_args_file = dir / "helper.args";
  testsupport::OwnXServer server;
};

TEST_P(SignalDuringFileDialog, EndsTheHelperAndKeepsTheChange) {
  bool sent = false;
  const boundedchild::Outcome outcome = apptest::RunUntilThenEnd(
      ChangeThenExport(), apptest::kEndedProgramLimits, [this] { return testsupport::PidInFile(helper_pid_file) > 0; },
      [&](pid_t pid) { sent = ::kill(pid, GetParam().number) == 0; });
  const pid_t helper = testsupport::PidInFile(helper_pid_file);
  ASSERT_GT(helper, 0) << "the panel never stood\n" << outcome.Describe() << "\n" << outcome.output;
  EXPECT_NE(testsupport::ReadAll(helper_args_file).find("--title=Export Workspace\n"), std::string::npos)
      << testsupport::ReadAll(helper_args_file);
  ASSERT_TRUE(sent) << outcome.Describe() << "\n" << outcome.output;

  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_FALSE(testsupport::ProcessRunning(helper)) << "the helper outlived the program";
  EXPECT_EQ(testsupport::CountOf(outcome.output, "Nobody could be asked about the changes to workspace '" +
                                                     std::string(kShipped) + "'; they are kept as '" + kKeptAs + "'"),
            1)
      << outcome.output;
  const nlohmann::json kept = apptest::StoredWorkspace(prefs, "Workspace-2Spin-WeakHomo");
  ASSERT_TRUE(kept.is_object()) << outcome.output;
  EXPECT_EQ(kept.value("Initial State", ""), "I1x") << kept.dump();
  EXPECT_EQ(apptest::StoredProjectPreference(prefs), std::string(kKeptAs)) << outcome.output;
}

// A signal that the program cannot catch, right after a hang-up (so the two race)
// or alone: the helper goes with the program.
TEST_F(SignalDuringFileDialog, AKillTakesTheHelperAlong) {
  for (const bool hang_up_first : {false, true}) {
    SCOPED_TRACE(hang_up_first ? "hang-up then kill" : "kill");
    std::filesystem::remove(helper_pid_file);
    bool killed = false;
    const boundedchild::Outcome outcome = apptest::RunUntilThenEnd(
        ChangeThenExport(), apptest::kEndedProgramLimits,
        [this] { return testsupport::PidInFile(helper_pid_file) > 0; },
        [&](pid_t pid) {
          if (hang_up_first) ::kill(pid, SIGHUP);
          killed = ::kill(pid, SIGKILL) == 0;
        });
    const pid_t helper = testsupport::PidInFile(helper_pid_file);
    ASSERT_GT(helper, 0) << "the panel never stood\n" << outcome.Describe() << "\n" << outcome.output;
    ASSERT_TRUE(killed) << outcome.Describe() << "\n" << outcome.output;
    EXPECT_TRUE(testsupport::WaitUntil([helper] { return !testsupport::ProcessRunning(helper); },
                                       apptest::kEndedProgramLimits.watchdog))
        << "the helper outlived the program";
    TearDown();
  }
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, SignalDuringFileDialog,
                         ::testing::Values(QuitSignal{"Terminate", SIGTERM}, QuitSignal{"HangUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<QuitSignal>& info) { return info.param.name; });

}  // namespace

#endif  // QV_PROGRAM_PATH
