// The built program after a quit the user gave up: its preferences could not be
// written (a folder stands where the file goes, as a full disk refuses it), so the
// quit asked "Not saved"; Try Again failed too, and the user answered Cancel. Then
// the disk takes the file again and the shipped workspace shown is changed. The next
// end treats that change as if no quit had been tried: Ctrl+Q asks about it, and an
// end that cannot ask keeps it under User. Each key goes to the program's window once
// the program shows what is to take it, and must reach the window; a key that did
// not, or a state that never came, ends the run at once.
#include <gtest/gtest.h>

#include <signal.h>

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
#include "support/Image.h"
#include "support/LogCapture.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"
#include "support/TypedProgram.h"
#include "support/XTestKeyboard.h"
#include "support/XvfbScreen.h"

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
    // The save at the end fails on the preferences; the library stays writable for the
    // saves the user asks for.
    apptest::MakeUnwritablePreferences(preferences_file);
  }

  static std::vector<std::string> ShowTheShippedWorkspace() {
    return {apptest::OpenWorkspaceAction(kShipped), apptest::ShowAction()};
  }

  static std::vector<std::string> ChangeIt() { return apptest::ChooseFromMenuActions("menu_initial_state", "I1x"); }

  // The shipped workspace, a quit whose save fails, Try Again failing as well,
  // Cancel, and the message about the failure read; then a change, and a picture
  // once that is drawn.
  boundedchild::ProgramRun CancelQuitThenChange() const {
    std::vector<std::string> actions = ShowTheShippedWorkspace();
    for (const std::string& action : {apptest::EventAction("e:SHORTCUT,ri:quit,id:MainFrame"),
                                      apptest::EventAction("e:CLICK,id:TBMessageWindow.yes"),
                                      apptest::EventAction("e:CLICK,id:TBMessageWindow.cancel"),
                                      apptest::EventAction("e:CLICK,id:TBMessageWindow.ok")})
      actions.push_back(action);
    for (const std::string& action : ChangeIt()) actions.push_back(action);
    actions.push_back(apptest::SavePngAction(shot));
    return Run(prefs, actions);
  }

  // The shipped workspace changed, in preferences of its own that take every save,
  // and its quit asked by the script: pictures of the question about the change and
  // of the Save As prompt its Yes opens, as the keys are to find them. It tries no
  // quit before, so that the pictures do not hang on what a cancelled quit leaves.
  boundedchild::Outcome PictureTheQuitQuestions() const {
    std::filesystem::create_directories(pictures_prefs);
    std::vector<std::string> actions = ShowTheShippedWorkspace();
    for (const std::string& action : ChangeIt()) actions.push_back(action);
    for (const std::string& action :
         {apptest::EventAction("e:SHORTCUT,ri:quit,id:MainFrame"), apptest::SavePngAction(question_shot),
          apptest::EventAction("e:CLICK,id:TBMessageWindow.yes"), apptest::SavePngAction(save_as_shot)})
      actions.push_back(action);
    return apptest::RunUntilDrawnThenEnd(Run(pictures_prefs, actions), apptest::kEndedProgramLimits, save_as_shot,
                                         [](pid_t pid) { ::kill(pid, SIGKILL); });
  }

  // The screen is the window's size, so that the window fills it as its pictures do.
  boundedchild::ProgramRun Run(const std::string& preferences, const std::vector<std::string>& actions) const {
    return apptest::BuiltProgramOn(dir, server.Display(), preferences, "800x600", actions);
  }

  // Ctrl+Q, then Return for the question's Yes and for the name its Save As prompt
  // proposes. "" once each reached the program's window; else why not.
  std::string QuitByKeys(const testsupport::TypedProgram& program, testsupport::XTestKeyboard& keyboard) const {
    using Keys = testsupport::XTestKeyboard;
    const std::optional<testsupport::Image> changed = testsupport::LoadPng(shot);
    const std::optional<testsupport::Image> question = testsupport::LoadPng(question_shot);
    const std::optional<testsupport::Image> save_as = testsupport::LoadPng(save_as_shot);
    if (!changed || !question || !save_as) return "cannot read the program's pictures";
    const auto shows = [this](const testsupport::Image& picture) {
      return [this, &picture] { return testsupport::ScreenShows(screen.path(), picture); };
    };
    std::string why = program.Await("the changed workspace with no question over it", shows(*changed));
    if (why.empty())
      why = program.Await("the keyboard focus on the program's window",
                          [&] { return keyboard.FocusWindowOf(program.Pid()) || !keyboard.Failure().empty(); });
    if (!why.empty()) return why;
    std::filesystem::remove_all(preferences_file);  // the disk takes the preferences again
    if (!keyboard.Press('q', Keys::kControl)) return keyboard.Failure();
    why = program.Await("the question whether to save the change", shows(*question));
    if (!why.empty()) return why;
    if (!keyboard.Press(Keys::kReturn)) return keyboard.Failure();
    why = program.Await("the Save As prompt", shows(*save_as));
    if (!why.empty()) return why;
    return keyboard.Press(Keys::kReturn) ? "" : keyboard.Failure();
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string preferences_file = prefs + "/prefs.json";
  std::string shot = dir / "changed.png";
  std::string pictures_prefs = dir / "pictures-prefs";
  std::string question_shot = dir / "question.png";
  std::string save_as_shot = dir / "save-as.png";
  // The screen in a file, so that each key waits until the program shows what takes it.
  testsupport::TempDir screen;
  testsupport::OwnXServer server{screen.path()};
};

TEST_P(CancelledQuit, TheNextEndAsksOrKeepsAsIfNoQuitHadBeenTried) {
  const EndAfterCancelledQuit& end = GetParam();
  std::optional<testsupport::XTestKeyboard> keyboard;
  if (end.by_keys) {
    keyboard.emplace(server.Display());
    if (!keyboard->Failure().empty()) QV_SKIP_OR_FAIL(keyboard->Failure());
    const boundedchild::Outcome pictured = PictureTheQuitQuestions();
    ASSERT_TRUE(std::filesystem::exists(question_shot) && std::filesystem::exists(save_as_shot))
        << "a quit did not ask about the change\n"
        << pictured.Describe() << "\n"
        << pictured.output;
  }
  const testsupport::TypedOutcome typed = testsupport::RunThenType(
      CancelQuitThenChange(), apptest::kEndedProgramLimits, [&] { return std::filesystem::exists(shot); },
      [&](const testsupport::TypedProgram& program) -> std::string {
        if (!end.by_keys) {
          std::filesystem::remove_all(preferences_file);  // the disk takes the preferences again
          return ::kill(program.Pid(), end.signal) == 0 ? "" : "cannot send the signal";
        }
        return QuitByKeys(program, *keyboard);
      });
  const boundedchild::Outcome& outcome = typed.outcome;
  ASSERT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
  ASSERT_TRUE(typed.failure.empty()) << typed.failure << "\n" << outcome.Describe() << "\n" << outcome.output;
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
