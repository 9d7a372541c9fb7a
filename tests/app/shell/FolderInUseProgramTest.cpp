// Two copies of the built program on one preferences folder (an icon clicked twice):
// the first holds the folder; the second says so in its window and writes nothing
// there, so it can never undo the first's saves with the stale library it read. The
// hold ends with the program however it ends, and --nosave runs beside it as before.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "app/ScriptedActions.h"
#include "app/StoredUserFiles.h"
#include "foundation/BoundedText.h"
#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/LogCapture.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"
#include "support/TypedProgram.h"
#include "support/XTestKeyboard.h"

#ifdef QV_PROGRAM_PATH

namespace {

using testsupport::FolderContents;

const std::string kOpenDefault = R"({"action":"MainFrame","Project":"User/Default"})";
const std::string kShow = R"({"action":"show"})";
const std::string kQuit = R"({"action":"quit"})";

// Default shown, then File > New Workspace..., the name "W" typed, Ok, and quit.
const std::vector<std::string> kMakeWorkspaceW{kOpenDefault,
                                               kShow,
                                               apptest::EventAction("e:CLICK,id:menu_file"),
                                               apptest::EventAction("e:CLICK,id:menu_file_popup,ri:New Workspace..."),
                                               apptest::EventAction("e:KDOWN,id:GetNameWindow.edit,k:87"),
                                               apptest::EventAction("e:CLICK,id:GetNameWindow.ok"),
                                               kQuit};

// A program that runs until the test ends it, from the moment its first picture is written.
class RunningProgram {
 public:
  RunningProgram(const boundedchild::ProgramRun& run, const boundedchild::Limits& limits, const std::string& shot) {
    outcome_ = std::async(std::launch::async, [this, run, limits] {
      return boundedchild::RunProgramInChild(run, limits, [this](pid_t pid) { started_.set_value(pid); });
    });
    pid_ = started_.get_future().get();
    testsupport::WaitUntil([&] { return std::filesystem::exists(shot) || !Running(); }, limits.watchdog);
  }
  // A test that stops early does not wait for the hang guard.
  ~RunningProgram() {
    if (outcome_.valid()) End(SIGKILL);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Running() { return outcome_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout; }
  boundedchild::Outcome End(int signal_number) {
    if (pid_ > 0 && Running()) ::kill(pid_, signal_number);
    return outcome_.get();
  }

 private:
  std::promise<pid_t> started_;
  std::future<boundedchild::Outcome> outcome_;
  pid_t pid_ = -1;
};

class FolderInUse : public ::testing::Test {
 protected:
  void SetUp() override {
    if (first_server.Display().empty() || second_server.Display().empty()) QV_SKIP_OR_FAIL("no Xvfb to start");
    std::filesystem::create_directories(prefs);
  }

  boundedchild::ProgramRun Run(const testsupport::OwnXServer& server, const std::vector<std::string>& actions,
                               const std::vector<std::string>& extra = {}) const {
    boundedchild::ProgramRun run = apptest::BuiltProgramOn(dir, server.Display(), prefs, "800x600", actions);
    run.argv.insert(run.argv.end(), extra.begin(), extra.end());
    return run;
  }

  // The first program: Default shown, its picture written, then it runs on.
  RunningProgram StartFirst() {
    std::filesystem::remove(shot);
    return RunningProgram(Run(first_server, {kOpenDefault, kShow, apptest::SavePngAction(shot)}), kLimits, shot);
  }

  // A second program on the second display; once it has drawn, SIGTERM ends it.
  boundedchild::Outcome StartSecondThenEnd(const std::vector<std::string>& actions,
                                           const std::vector<std::string>& extra = {}) {
    EXPECT_TRUE(testsupport::WaitUntil([this] { return second_server.PixelsDrawn() == 0; }, kLimits.watchdog));
    return apptest::RunUntilThenEnd(
        Run(second_server, actions, extra), kLimits, [this] { return second_server.PixelsDrawn() > 0; },
        [](pid_t pid) { ::kill(pid, SIGTERM); });
  }

  // A start as a user starts it (no script), after the case: it opens what the
  // folder holds without a word of a folder in use, a missing workspace or an error.
  void ExpectAPlainStart() {
    const boundedchild::Outcome start = StartSecondThenEnd({});
    EXPECT_TRUE(start.ExitedWith(0)) << start.Describe() << "\n" << start.output;
    for (const char* untrue : {"uses the preferences folder", "is not in the library", "ERROR"})
      EXPECT_EQ(start.output.find(untrue), std::string::npos) << untrue << "\n" << start.output;
  }

  std::string InUseMessage(bool reset) const {
    return "Another Quorvane that is running uses the preferences folder " + bounded_text::QuotedName(prefs + "/") +
           ". Use the window that is open, or start Quorvane with another folder (-p FOLDER). This one " +
           (reset ? "resets nothing, saves nothing" : "saves nothing") + " and ends when this message is closed.";
  }

  static inline const boundedchild::Limits& kLimits = apptest::kEndedProgramLimits;

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string shot = dir / "first.png";
  testsupport::TempDir first_screen;
  testsupport::TempDir second_screen;
  testsupport::OwnXServer first_server{first_screen.path()};
  testsupport::OwnXServer second_server{second_screen.path()};
};

// Whatever the second start is asked to do (a new workspace and a quit, a reset of
// the preferences, with or without saves), it shows one message that names the
// folder, touches nothing there, and ends with status 1; the first program's end
// then writes what it holds. Files that a start would move aside as unreadable
// (hand-edited while the first runs) stay where they are, and are not even read.
TEST_F(FolderInUse, ASecondProgramSaysSoAndWritesNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> actions;
    std::vector<std::string> extra;
    bool unreadable_files;
  };
  const Case cases[] = {
      {"new workspace", kMakeWorkspaceW, {}, false},
      {"reset", {}, {"--reset"}, false},
      {"reset without saves", {}, {"--nosave", "--reset"}, false},
      {"unreadable files", kMakeWorkspaceW, {}, true},
      {"unreadable files and a reset without saves", {}, {"--nosave", "--reset"}, true},
  };
  const boundedchild::Outcome earlier =
      boundedchild::RunProgramInChild(Run(first_server, {kOpenDefault, kShow, kQuit}), kLimits);
  ASSERT_TRUE(earlier.ExitedWith(0)) << earlier.Describe() << "\n" << earlier.output;
  RunningProgram first = StartFirst();
  ASSERT_TRUE(first.Running());
  const std::map<std::string, std::string> readable = FolderContents(prefs);
  ASSERT_TRUE(readable.count("sequences.json") && readable.count("prefs.json"));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : {"prefs.json", "sequences.json"})
      testsupport::WriteAll(prefs + "/" + file, c.unreadable_files ? "{\"edited by hand" : readable.at(file));
    const std::map<std::string, std::string> before = FolderContents(prefs);
    const bool reset = std::find(c.extra.begin(), c.extra.end(), "--reset") != c.extra.end();
    const boundedchild::Outcome second = StartSecondThenEnd(c.actions, c.extra);
    EXPECT_TRUE(second.ExitedWith(1)) << second.Describe() << "\n" << second.output;
    EXPECT_EQ(testsupport::CountOf(second.output, InUseMessage(reset)), 1) << second.output;
    for (const char* untrue : {"loading project", "ERROR", "have been reset", "were reset", "moved"})
      EXPECT_EQ(second.output.find(untrue), std::string::npos) << untrue << "\n" << second.output;
    EXPECT_EQ(FolderContents(prefs), before);
  }

  // The first program's end replaces the hand-edited files with what it holds.
  const boundedchild::Outcome first_end = first.End(SIGTERM);
  EXPECT_TRUE(first_end.ExitedWith(0)) << first_end.Describe() << "\n" << first_end.output;
  EXPECT_TRUE(apptest::StoredWorkspace(prefs, "W").is_null());
  EXPECT_EQ(apptest::StoredProjectPreference(prefs), "User/Default");
  ExpectAPlainStart();
}

// The refused start's one window closes as any window does: its close button and
// Ctrl+Q end the program as OK and a quit signal do, with status 1, its one message
// shown and the folder untouched (files it would move aside as unreadable stay).
TEST_F(FolderInUse, TheRefusedStartEndsByItsCloseButtonOrTheQuitKey) {
  struct Case {
    const char* name;
    bool close_button;  // else Ctrl+Q
  };
  using Keys = testsupport::XTestKeyboard;
  RunningProgram first = StartFirst();
  ASSERT_TRUE(first.Running());
  for (const char* file : {"prefs.json", "sequences.json"})
    testsupport::WriteAll(prefs + "/" + file, "{\"edited by hand");
  const std::map<std::string, std::string> before = FolderContents(prefs);

  for (const Case& c : {Case{"close button", true}, Case{"Ctrl+Q", false}}) {
    SCOPED_TRACE(c.name);
    Keys keyboard(second_server.Display());
    if (!keyboard.Failure().empty()) QV_SKIP_OR_FAIL(keyboard.Failure());
    ASSERT_TRUE(testsupport::WaitUntil([this] { return second_server.PixelsDrawn() == 0; }, kLimits.watchdog));
    const testsupport::TypedOutcome typed = testsupport::RunThenType(
        Run(second_server, {}), kLimits, [this] { return second_server.PixelsDrawn() > 0; },
        [&](const testsupport::TypedProgram& program) -> std::string {
          const std::string why = program.Await("the keyboard focus on the program's window", [&] {
            return keyboard.FocusWindowOf(program.Pid()) || !keyboard.Failure().empty();
          });
          if (!why.empty()) return why;
          const bool sent = c.close_button ? keyboard.PressCloseButton() : keyboard.Press('q', Keys::kControl);
          return sent ? "" : keyboard.Failure();
        });
    const boundedchild::Outcome& second = typed.outcome;
    EXPECT_TRUE(typed.failure.empty()) << typed.failure << "\n" << second.Describe() << "\n" << second.output;
    EXPECT_TRUE(second.ExitedWith(1)) << second.Describe() << "\n" << second.output;
    EXPECT_EQ(testsupport::CountOf(second.output, InUseMessage(false)), 1) << second.output;
    EXPECT_EQ(second.output.find("ERROR"), std::string::npos) << second.output;
    EXPECT_EQ(FolderContents(prefs), before);
  }

  const boundedchild::Outcome first_end = first.End(SIGTERM);
  EXPECT_TRUE(first_end.ExitedWith(0)) << first_end.Describe() << "\n" << first_end.output;
  ExpectAPlainStart();
}

// A program killed outright leaves nothing that holds the folder: the next start
// saves as usual. A program with --nosave writes nothing, so it runs beside another.
TEST_F(FolderInUse, TheHoldEndsWithItsProgramAndNosaveRunsBeside) {
  RunningProgram killed = StartFirst();
  ASSERT_TRUE(killed.Running());
  const boundedchild::Outcome kill_end = killed.End(SIGKILL);
  ASSERT_EQ(kill_end.signal, SIGKILL) << kill_end.Describe() << "\n" << kill_end.output;

  RunningProgram first = StartFirst();
  ASSERT_TRUE(first.Running());
  const boundedchild::Outcome beside = boundedchild::RunProgramInChild(
      Run(second_server, {kOpenDefault, kShow, apptest::SavePngAction(dir / "beside.png"), kQuit}, {"--nosave"}),
      kLimits);
  EXPECT_TRUE(beside.ExitedWith(0)) << beside.Describe() << "\n" << beside.output;
  EXPECT_EQ(beside.output.find("uses the preferences folder"), std::string::npos) << beside.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "beside.png"));
  const boundedchild::Outcome first_end = first.End(SIGTERM);
  ASSERT_TRUE(first_end.ExitedWith(0)) << first_end.Describe() << "\n" << first_end.output;

  const boundedchild::Outcome making = boundedchild::RunProgramInChild(Run(first_server, kMakeWorkspaceW), kLimits);
  EXPECT_TRUE(making.ExitedWith(0)) << making.Describe() << "\n" << making.output;
  EXPECT_EQ(making.output.find("uses the preferences folder"), std::string::npos) << making.output;
  EXPECT_TRUE(apptest::StoredWorkspace(prefs, "W").is_object()) << making.output;
  EXPECT_EQ(apptest::StoredProjectPreference(prefs), "User/W");
  ExpectAPlainStart();
}

// A start with --nosave reads what it can and changes nothing in the folder: an
// unreadable file stays where it is, which it says once for each file, whether
// or not another program holds the folder.
TEST_F(FolderInUse, ANosaveStartLeavesUnreadableFilesWhereTheyAre) {
  const auto start_without_saves = [this](const testsupport::OwnXServer& server) {
    for (const char* file : {"prefs.json", "sequences.json"}) testsupport::WriteAll(prefs + "/" + file, "{broken");
    const std::map<std::string, std::string> before = FolderContents(prefs);
    const boundedchild::Outcome run =
        boundedchild::RunProgramInChild(Run(server, {kOpenDefault, kShow, kQuit}, {"--nosave"}), kLimits);
    EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
    EXPECT_EQ(testsupport::CountOf(run.output, "Loading prefs file " + bounded_text::QuotedName(prefs + "/prefs.json") +
                                                   " failed. The file is left as it is."),
              1)
        << run.output;
    EXPECT_EQ(testsupport::CountOf(run.output, "Library file " + bounded_text::QuotedName(prefs + "/sequences.json") +
                                                   " could not be read; it is left as it is"),
              1)
        << run.output;
    for (const char* untrue : {"were reset", "moved", "kept as"})
      EXPECT_EQ(run.output.find(untrue), std::string::npos) << untrue << "\n" << run.output;
    EXPECT_EQ(FolderContents(prefs), before);
  };
  {
    SCOPED_TRACE("a folder nobody holds");
    start_without_saves(first_server);
  }
  for (const char* file : {"prefs.json", "sequences.json"}) std::filesystem::remove(prefs + "/" + file);
  RunningProgram first = StartFirst();
  ASSERT_TRUE(first.Running());
  {
    SCOPED_TRACE("a folder another program holds");
    start_without_saves(second_server);
  }
  // The holder's end writes what it holds over the files it found unreadable.
  const boundedchild::Outcome first_end = first.End(SIGTERM);
  EXPECT_TRUE(first_end.ExitedWith(0)) << first_end.Describe() << "\n" << first_end.output;
  ExpectAPlainStart();
}

}  // namespace

#endif  // QV_PROGRAM_PATH
