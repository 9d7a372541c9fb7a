// The built program after a quit the user gave up: its preferences could not be
// written (a folder stands where the file goes, as a full disk refuses it), so the
// quit asked "Not saved"; Try Again failed too, and the user answered Cancel. Then
// the disk takes the file again and the shipped workspace shown is changed. The next
// end treats that change as if no quit had been tried: Ctrl+Q asks about it, and an
// end that cannot ask keeps it under User.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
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
#include "support/LogCapture.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"
#include "support/XTestKeyboard.h"

#ifdef QV_PROGRAM_PATH

namespace {

// How the program is ended once the disk takes the preferences again.
struct EndAfterCancelledQuit {
  const char* name;
  // Ctrl+Q on the keyboard, then Return for the workspace question's Yes and for the
  // name its Save As prompt proposes.
  bool by_keys;
  int signal;  // without keys
};

void PrintTo(const EndAfterCancelledQuit& end, std::ostream* out) { *out << end.name; }

const EndAfterCancelledQuit kEndsAfterCancelledQuit[] = {{"CtrlQ", true, 0}, {"Terminate", false, SIGTERM}};

class CancelledQuit : public ::testing::TestWithParam<EndAfterCancelledQuit> {
 protected:
  static constexpr char kShipped[] = "Standard/Workspace-1Spin-Echo";
  static constexpr char kUsers[] = "User/Workspace-1Spin-Echo";

  void SetUp() override {
    if (server.Display().empty()) QV_SKIP_OR_FAIL("no Xvfb to start");
    // The preferences rather than the library: a start moves a library file it
    // cannot read aside, and would then write a new one.
    std::filesystem::create_directories(preferences_file + "/in the way");
  }

  // The shipped workspace, a quit whose save fails, Try Again failing as well,
  // Cancel; then a change, and a picture once that is drawn.
  boundedchild::ProgramRun CancelQuitThenChange() const {
    std::vector<std::string> actions{apptest::OpenWorkspaceAction(kShipped), apptest::ShowAction(),
                                     apptest::EventAction("e:SHORTCUT,ri:quit,id:MainFrame"),
                                     apptest::EventAction("e:CLICK,id:TBMessageWindow.yes"),
                                     apptest::EventAction("e:CLICK,id:TBMessageWindow.cancel")};
    for (const std::string& action : apptest::ChooseFromMenuActions("menu_initial_state", "I1x"))
      actions.push_back(action);
    actions.push_back(apptest::SavePngAction(shot));
    // The screen is the window's size, so that the pointer at its centre is over the window.
    return apptest::BuiltProgramOn(dir, server.Display(), prefs, "800x600", actions);
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string preferences_file = prefs + "/prefs.json";
  std::string shot = dir / "changed.png";
  testsupport::OwnXServer server;
};

TEST_P(CancelledQuit, TheNextEndAsksOrKeepsAsIfNoQuitHadBeenTried) {
  const EndAfterCancelledQuit& end = GetParam();
  std::optional<testsupport::XTestKeyboard> keyboard;
  if (end.by_keys) {
    keyboard.emplace(server.Display());
    if (!keyboard->Failure().empty()) QV_SKIP_OR_FAIL(keyboard->Failure());
  }
  bool ended = false;
  const boundedchild::Outcome outcome =
      apptest::RunUntilDrawnThenEnd(CancelQuitThenChange(), apptest::kEndedProgramLimits, shot, [&](pid_t pid) {
        std::filesystem::remove_all(preferences_file);  // the disk takes the preferences again
        if (!end.by_keys) {
          ended = ::kill(pid, end.signal) == 0;
          return;
        }
        constexpr std::chrono::milliseconds kKeystroke(40);
        ended = keyboard->MovePointer(400, 300) && keyboard->Press('q', testsupport::XTestKeyboard::kControl) &&
                keyboard->Press(testsupport::XTestKeyboard::kReturn, 0, kKeystroke) &&
                keyboard->Press(testsupport::XTestKeyboard::kReturn, 0, kKeystroke);
      });
  ASSERT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
  ASSERT_TRUE(ended) << (keyboard ? keyboard->Failure() : "") << "\n" << outcome.Describe() << "\n" << outcome.output;
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
  // Asked, the user saved it under the proposed name; unasked, it is kept under that name.
  EXPECT_EQ(testsupport::CountOf(outcome.output, "are kept as '" + std::string(kUsers) + "'"), end.by_keys ? 0 : 1)
      << outcome.output;
  const nlohmann::json changed = apptest::StoredWorkspace(prefs, "Workspace-1Spin-Echo");
  ASSERT_TRUE(changed.is_object()) << "the change was dropped\n" << outcome.output;
  EXPECT_EQ(changed.value("Initial State", ""), "I1x") << changed.dump();
  EXPECT_EQ(apptest::StoredProjectPreference(prefs), kUsers) << outcome.output;
}

std::string EndAfterCancelledQuitName(const ::testing::TestParamInfo<EndAfterCancelledQuit>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ends, CancelledQuit, ::testing::ValuesIn(kEndsAfterCancelledQuit), EndAfterCancelledQuitName);

}  // namespace

#endif  // QV_PROGRAM_PATH
