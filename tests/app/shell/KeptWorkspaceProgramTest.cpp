// The built program ended from outside while the shipped workspace it shows has a
// change: its session hangs up, a signal asks it to end or its display goes away,
// with the quit question standing or not. Nobody can be asked, so the change is
// kept in the user's library as a workspace of the user's, and the next start
// opens it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "app/OwnScreenProgram.h"
#include "app/ScriptedActions.h"
#include "app/StoredUserFiles.h"
#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/LogCapture.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

constexpr char kKept[] = "User/Workspace-1Spin-Echo";

// How the program is ended, and the exit status that end has when all is saved.
struct Ending {
  const char* name;
  int signal;  // 0: the display goes away
  int exit_status;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

const Ending kEndings[] = {
    {"HangUp", SIGHUP, 0}, {"Terminate", SIGTERM, 0}, {"Interrupt", SIGINT, 0}, {"LostDisplay", 0, 1}};

class ShippedWorkspaceEnd : public ::testing::Test, protected apptest::OwnScreenProgram {
 protected:
  ShippedWorkspaceEnd() : OwnScreenProgram("1024x700") {}
  void SetUp() override { PrepareFolders(); }

  // The user's way to end the program: the signal, or the display taken away.
  void EndBy(const Ending& ending, pid_t pid) {
    if (ending.signal != 0) {
      ended = ::kill(pid, ending.signal) == 0;
    } else {
      server.End();
      ended = true;
    }
  }

  // Opens the shipped workspace, adds a pulse in the sequence editor and, with
  // `ask_to_quit`, asks to quit (the question stays); once that is drawn the program
  // is ended as `ending` says.
  boundedchild::Outcome AddPulseThenEnd(const Ending& ending, bool ask_to_quit) {
    std::vector<std::string> actions{R"({"action":"MainFrame","Project":"Standard/Workspace-1Spin-Echo"})",
                                     R"({"action":"show"})", R"({"action":"OpenWindow","window":"SequenceEditTable"})",
                                     apptest::EventAction("e:CLICK,id:SETAddPulse")};
    if (ask_to_quit) actions.push_back(apptest::EventAction("e:SHORTCUT,ri:quit,id:MainFrame"));
    actions.push_back(apptest::SavePngAction(shot));
    return apptest::RunUntilDrawnThenEnd(ProgramWith(actions), kLimits, shot, [&](pid_t pid) { EndBy(ending, pid); });
  }

  nlohmann::json StoredLibrary() const { return apptest::StoredFile(prefs, "sequences.json"); }
  nlohmann::json StoredWorkspace(const std::string& name) const { return apptest::StoredWorkspace(prefs, name); }
  nlohmann::json StoredProjectPreference() const { return apptest::StoredProjectPreference(prefs); }
  // What the shipped workspace shows, with the added pulse: its four rows and one more.
  static void ExpectHoldsTheChangedWorkspace(const nlohmann::json& workspace, const std::string& output) {
    ASSERT_TRUE(workspace.is_object()) << output;
    EXPECT_EQ(workspace.value("/Sequence Obj/table"_json_pointer, nlohmann::json()).size(), 5u) << workspace.dump();
    EXPECT_EQ(workspace.value("/Spin System/Offsets (Hz)"_json_pointer, nlohmann::json()), nlohmann::json({10.0}))
        << workspace.dump();
    EXPECT_EQ(workspace.value("Initial State", ""), "I1z") << workspace.dump();
    EXPECT_EQ(workspace.value("/Prefs/Current Layout"_json_pointer, nlohmann::json()), 1) << workspace.dump();
  }

  static inline const boundedchild::Limits& kLimits = apptest::kEndedProgramLimits;

  std::string shot = dir / "changed.png";
  bool ended = false;
};

class EachUnaskedEnd : public ShippedWorkspaceEnd, public ::testing::WithParamInterface<std::tuple<Ending, bool>> {};

TEST_P(EachUnaskedEnd, KeepsTheChangeAsAWorkspaceOfTheUsers) {
  const auto& [ending, ask_to_quit] = GetParam();
  const boundedchild::Outcome outcome = AddPulseThenEnd(ending, ask_to_quit);
  ASSERT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
  ASSERT_TRUE(ended) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_TRUE(outcome.ExitedWith(ending.exit_status)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_EQ(testsupport::CountOf(outcome.output, "are kept as '" + std::string(kKept) + "'"), 1) << outcome.output;
  ExpectHoldsTheChangedWorkspace(StoredWorkspace("Workspace-1Spin-Echo"), outcome.output);
  EXPECT_EQ(StoredProjectPreference(), std::string(kKept)) << outcome.output;
}

std::string EndName(const ::testing::TestParamInfo<std::tuple<Ending, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WhileAsked" : "");
}

INSTANTIATE_TEST_SUITE_P(Ends, EachUnaskedEnd, ::testing::Combine(::testing::ValuesIn(kEndings), ::testing::Bool()),
                         EndName);

// A start with no script opens the workspace "Project" names, with the pulse; ended
// again, it is saved in place and nothing more is added.
TEST_F(ShippedWorkspaceEnd, TheNextStartOpensTheKeptWorkspace) {
  const Ending& terminate = kEndings[1];
  const boundedchild::Outcome kept = AddPulseThenEnd(terminate, false);
  ASSERT_TRUE(kept.ExitedWith(0)) << kept.Describe() << "\n" << kept.output;
  ASSERT_EQ(StoredProjectPreference(), std::string(kKept)) << kept.output;

  // The start's script opens the workspace, then shows the window: a drawn screen
  // comes after the workspace is open, once the first run's window is gone.
  ASSERT_TRUE(testsupport::WaitUntil([this] { return server.PixelsDrawn() == 0; }, kLimits.watchdog));
  ended = false;
  const boundedchild::Outcome next = apptest::RunUntilThenEnd(
      ProgramWith({}), kLimits, [this] { return server.PixelsDrawn() > 0; }, [&](pid_t pid) { EndBy(terminate, pid); });
  ASSERT_TRUE(ended) << next.Describe() << "\n" << next.output;
  EXPECT_TRUE(next.ExitedWith(0)) << next.Describe() << "\n" << next.output;
  EXPECT_NE(next.output.find("loading project '" + std::string(kKept) + "'"), std::string::npos) << next.output;
  EXPECT_EQ(next.output.find("are kept as"), std::string::npos) << next.output;
  // What the end saved is what the start showed.
  ExpectHoldsTheChangedWorkspace(StoredWorkspace("Workspace-1Spin-Echo"), next.output);
  EXPECT_EQ(StoredProjectPreference(), std::string(kKept)) << next.output;
  size_t workspaces = 0;
  for (const nlohmann::json& record : StoredLibrary()) workspaces += record.contains("project");
  EXPECT_EQ(workspaces, 1u) << StoredLibrary().dump();
}

}  // namespace

#endif  // QV_PROGRAM_PATH
