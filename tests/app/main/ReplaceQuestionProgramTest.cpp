// The built program typed at with real keys: File > New Workspace..., the name of a
// workspace of the user's, then Return twice in quick succession. The first Return
// closes the name prompt; the second lands on the question whether to replace the
// workspace before anyone could read it, and must keep the workspace. Each key goes
// to the program's window once the program shows what is to take it, and must reach
// the window; a key that did not, or a state that never came, ends the run at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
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
#include "support/OwnXServer.h"
#include "support/TempDir.h"
#include "support/TypedProgram.h"
#include "support/XTestKeyboard.h"
#include "support/XvfbScreen.h"

#ifdef QV_PROGRAM_PATH

namespace {

class ReplaceQuestionByKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server.Display().empty()) QV_SKIP_OR_FAIL("no Xvfb to start");
    if (!keyboard.Failure().empty()) QV_SKIP_OR_FAIL(keyboard.Failure());
    std::filesystem::create_directories(prefs);
  }

  // The screen is the window's size, so that the window fills it as its pictures do.
  boundedchild::ProgramRun Run(const std::vector<std::string>& actions) const {
    return apptest::BuiltProgramOn(dir, server.Display(), prefs, "800x600", actions);
  }

  // Default opened and given the initial state `state`.
  static std::vector<std::string> DefaultWithState(const std::string& state) {
    std::vector<std::string> actions{apptest::OpenWorkspaceAction("User/Default"), apptest::ShowAction()};
    for (const std::string& action : apptest::ChooseFromMenuActions("menu_initial_state", state))
      actions.push_back(action);
    return actions;
  }

  static std::vector<std::string> OpenNewWorkspacePrompt() {
    return {apptest::EventAction("e:CLICK,id:menu_file"),
            apptest::EventAction("e:CLICK,id:menu_file_popup,ri:New Workspace...")};
  }

  std::string StoredState(const std::string& workspace) const {
    const nlohmann::json stored = apptest::StoredWorkspace(prefs, workspace);
    return stored.is_object() ? stored.value("Initial State", "") : "<no workspace " + workspace + ">";
  }

  // The names of the user's workspaces as stored.
  std::set<std::string> StoredWorkspaceNames() const {
    std::set<std::string> names;
    const nlohmann::json library = apptest::StoredFile(prefs, "sequences.json");
    if (library.is_array())
      for (const nlohmann::json& record : library)
        if (record.contains("project")) names.insert(record.value("name", ""));
    return names;
  }

  // The keys: the name, Return, Return, and Ctrl+Q, which ends the program once no
  // question stands. "" once each reached the program's window; else why not.
  std::string TypeTheNameThenQuit(const testsupport::TypedProgram& program) {
    using Keys = testsupport::XTestKeyboard;
    const std::optional<testsupport::Image> main_window = testsupport::LoadPng(main_shot);
    const std::optional<testsupport::Image> prompt = testsupport::LoadPng(shot);
    if (!main_window || !prompt) return "cannot read the program's pictures " + main_shot + " and " + shot;
    std::string why =
        program.Await("the name prompt", [&] { return testsupport::ScreenShows(screen.path(), *prompt); });
    if (why.empty())
      why = program.Await("the keyboard focus on the program's window",
                          [&] { return keyboard.FocusWindowOf(program.Pid()) || !keyboard.Failure().empty(); });
    if (!why.empty()) return why;
    // The second Return follows the first as closely as a quick typist's does, so that
    // it may land on the question the first one opens.
    constexpr std::chrono::milliseconds kKeystroke(40);
    if (!keyboard.Type("mine") || !keyboard.Press(Keys::kReturn) || !keyboard.Press(Keys::kReturn, 0, kKeystroke))
      return keyboard.Failure();
    // The main window takes the keyboard back as it draws again once the question has
    // gone; a Ctrl+Q before that would reach no widget.
    why = program.Await("the main window with neither the prompt nor the question",
                        [&] { return testsupport::ScreenShows(screen.path(), *main_window); });
    if (!why.empty()) return why;
    return keyboard.Press('q', Keys::kControl) ? "" : keyboard.Failure();
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string main_shot = dir / "main.png";
  std::string shot = dir / "prompt.png";
  // The screen in a file, so that each key waits until the program shows what takes it.
  testsupport::TempDir screen;
  testsupport::OwnXServer server{screen.path()};
  testsupport::XTestKeyboard keyboard{server.Display()};
};

TEST_F(ReplaceQuestionByKeys, AReturnMeantForTheNamePromptKeepsTheWorkspace) {
  // "mine", made by a scripted New Workspace while it showed I1y.
  std::vector<std::string> making = DefaultWithState("I1y");
  for (const std::string& action : OpenNewWorkspacePrompt()) making.push_back(action);
  for (const char letter : std::string("mine"))
    making.push_back(apptest::EventAction("e:KDOWN,id:GetNameWindow.edit,k:" + std::to_string(int(letter))));
  making.push_back(apptest::EventAction("e:CLICK,id:GetNameWindow.ok"));
  making.push_back(R"({"action":"quit"})");
  const boundedchild::Outcome made = boundedchild::RunProgramInChild(Run(making), apptest::kProgramLimits);
  ASSERT_TRUE(made.ExitedWith(0)) << made.Describe() << "\n" << made.output;
  ASSERT_EQ(StoredState("mine"), "I1y") << made.output;

  // Default with I1x, pictured as it looks holding the keyboard once a prompt has
  // gone; then the name prompt standing, its field holding the keyboard; then the keys.
  std::vector<std::string> typing = DefaultWithState("I1x");
  for (const std::string& action : OpenNewWorkspacePrompt()) typing.push_back(action);
  typing.push_back(apptest::EventAction("e:CLICK,id:GetNameWindow.cancel"));
  typing.push_back(apptest::SavePngAction(main_shot));
  for (const std::string& action : OpenNewWorkspacePrompt()) typing.push_back(action);
  typing.push_back(apptest::SavePngAction(shot));
  const testsupport::TypedOutcome typed = testsupport::RunThenType(
      Run(typing), apptest::kEndedProgramLimits, [&] { return std::filesystem::exists(shot); },
      [&](const testsupport::TypedProgram& program) { return TypeTheNameThenQuit(program); });
  const boundedchild::Outcome& outcome = typed.outcome;
  ASSERT_TRUE(typed.failure.empty()) << typed.failure << "\n" << outcome.Describe() << "\n" << outcome.output;
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
  // The name typed was "mine" whole: neither refused as empty nor a workspace of another name.
  EXPECT_EQ(outcome.output.find("ERROR"), std::string::npos) << outcome.output;
  EXPECT_EQ(StoredWorkspaceNames(), (std::set<std::string>{"Default", "mine"})) << outcome.output;
  EXPECT_EQ(StoredState("mine"), "I1y") << outcome.output;
  EXPECT_EQ(StoredState("Default"), "I1x") << outcome.output;
  EXPECT_EQ(apptest::StoredProjectPreference(prefs), "User/Default") << outcome.output;
}

}  // namespace

#endif  // QV_PROGRAM_PATH
