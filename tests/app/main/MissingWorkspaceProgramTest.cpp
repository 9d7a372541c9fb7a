// The built program started as a user starts it (no script) while "Project" names
// a workspace that the user's library file does not hold: the workspace was deleted
// and the program killed before its end saved the preferences, or the end could
// not write the library. The start opens Default with its sequence and one message
// that says so, and no error; its end makes "Project" name Default. An end killed
// between its writes never leaves "Project" naming such a workspace.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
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
#include "support/FolderWatch.h"
#include "support/HangGuard.h"
#include "support/LogCapture.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

constexpr char kToldAboutW[] =
    "The workspace 'User/W' that the preferences name is not in the library; Default is open instead";

std::string Open(const std::string& workspace) { return R"({"action":"MainFrame","Project":")" + workspace + "\"}"; }

// Default opened and shown, then File > New Workspace..., the name "W" typed, Ok.
const std::vector<std::string> kNewWorkspaceW{Open("User/Default"),
                                              R"({"action":"show"})",
                                              apptest::EventAction("e:CLICK,id:menu_file"),
                                              apptest::EventAction("e:CLICK,id:menu_file_popup,ri:New Workspace..."),
                                              apptest::EventAction("e:KDOWN,id:GetNameWindow.edit,k:87"),
                                              apptest::EventAction("e:CLICK,id:GetNameWindow.ok")};

class MissingWorkspace : public ::testing::Test, protected apptest::OwnScreenProgram {
 protected:
  MissingWorkspace() : OwnScreenProgram("800x600") {}
  void SetUp() override { PrepareFolders(); }

  // Runs `actions`, then a picture; once that is written, `end` ends the program.
  boundedchild::Outcome RunThenEnd(std::vector<std::string> actions, const std::function<void(pid_t)>& end) {
    std::filesystem::remove(shot);
    actions.push_back(apptest::SavePngAction(shot));
    const boundedchild::Outcome outcome = apptest::RunUntilDrawnThenEnd(ProgramWith(actions), kLimits, shot, end);
    EXPECT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
    return outcome;
  }

  nlohmann::json StoredProjectPreference() const { return apptest::StoredProjectPreference(prefs); }
  nlohmann::json StoredWorkspace(const std::string& name) const { return apptest::StoredWorkspace(prefs, name); }

  // The start opened Default with its sequence, said so once, and nothing failed.
  void ExpectDefaultOpenedInstead(const boundedchild::Outcome& start) {
    EXPECT_TRUE(start.ExitedWith(0)) << start.Describe() << "\n" << start.output;
    EXPECT_EQ(testsupport::CountOf(start.output, kToldAboutW), 1) << start.output;
    EXPECT_NE(start.output.find("loading project 'User/Default'"), std::string::npos) << start.output;
    EXPECT_EQ(start.output.find("ERROR"), std::string::npos) << start.output;
    EXPECT_EQ(StoredProjectPreference(), "User/Default");
    EXPECT_TRUE(StoredWorkspace("Default").contains("Sequence")) << StoredWorkspace("Default").dump();

    const boundedchild::Outcome next = StartAsAUser(kLimits);
    EXPECT_TRUE(next.ExitedWith(0)) << next.Describe() << "\n" << next.output;
    EXPECT_EQ(next.output.find("is not in the library"), std::string::npos) << next.output;
    EXPECT_EQ(next.output.find("ERROR"), std::string::npos) << next.output;
  }

  static inline const boundedchild::Limits& kLimits = apptest::kEndedProgramLimits;

  std::string shot = dir / "shown.png";
};

const auto kTerminate = [](pid_t pid) { ::kill(pid, SIGTERM); };

// The open workspace deleted, the library written without it when the sequence
// editor closed, then a crash: the preferences on disk still name it.
TEST_F(MissingWorkspace, DeletedAndKilledBeforeTheEnd) {
  const boundedchild::Outcome making = RunThenEnd(kNewWorkspaceW, kTerminate);
  ASSERT_TRUE(making.ExitedWith(0)) << making.Describe() << "\n" << making.output;
  ASSERT_EQ(StoredProjectPreference(), "User/W") << making.output;

  const boundedchild::Outcome deleting = RunThenEnd(
      {Open("User/W"), R"({"action":"show"})", apptest::EventAction("e:CLICK,id:menu_file"),
       apptest::EventAction("e:CLICK,id:menu_file_popup,ri:Delete Workspace..."),
       apptest::EventAction("e:CLICK,id:TBMessageWindow.ok"), R"({"action":"OpenWindow","window":"SequenceEditTable"})",
       apptest::EventAction("e:SHORTCUT,ri:close,id:SequenceEditTable")},
      [](pid_t pid) { ::kill(pid, SIGKILL); });
  ASSERT_EQ(deleting.signal, SIGKILL) << deleting.Describe() << "\n" << deleting.output;
  ASSERT_TRUE(StoredWorkspace("W").is_null()) << deleting.output;
  ASSERT_EQ(StoredProjectPreference(), "User/W");

  ExpectDefaultOpenedInstead(StartAsAUser(kLimits));
}

// A new workspace whose library writes fail, when it is made and at the end: the
// preferences are written naming it, while the file lacks it. The file as it was
// before the run stands for the first failure, and a folder in its place (as a
// full or read-only disk refuses it) makes the second.
TEST_F(MissingWorkspace, NewWorkspaceWhoseLibraryWriteFailedAtTheEnd) {
  const boundedchild::Outcome first = RunThenEnd({Open("User/Default"), R"({"action":"show"})"}, kTerminate);
  ASSERT_TRUE(first.ExitedWith(0)) << first.Describe() << "\n" << first.output;
  const std::string library = prefs + "/sequences.json";
  const std::string held = dir / "sequences.json.held";
  std::filesystem::copy_file(library, held);

  const boundedchild::Outcome failing = RunThenEnd(kNewWorkspaceW, [&](pid_t pid) {
    std::filesystem::remove(library);
    std::filesystem::create_directories(library + "/in the way");
    ::kill(pid, SIGTERM);
  });
  EXPECT_TRUE(failing.ExitedWith(1)) << failing.Describe() << "\n" << failing.output;
  ASSERT_EQ(StoredProjectPreference(), "User/W") << failing.output;
  std::filesystem::remove_all(library);
  std::filesystem::rename(held, library);
  ASSERT_TRUE(StoredWorkspace("W").is_null());

  ExpectDefaultOpenedInstead(StartAsAUser(kLimits));
}

// The end killed as it begins to write the library (SIGTERM, then SIGKILL once the
// library's temporary file appears): the preferences still name a workspace that
// the library file holds, so the next start opens it without a word.
TEST_F(MissingWorkspace, AnEndKilledAtItsLibraryWriteLeavesAWorkspaceTheLibraryHolds) {
  const boundedchild::Outcome first = RunThenEnd({Open("User/Default"), R"({"action":"show"})"}, kTerminate);
  ASSERT_TRUE(first.ExitedWith(0)) << first.Describe() << "\n" << first.output;
  // A large library takes long enough to write for the kill to land within it.
  nlohmann::json library = apptest::StoredFile(prefs, "sequences.json");
  ASSERT_TRUE(library.is_array()) << first.output;
  for (nlohmann::json& record : library)
    if (record.value("name", "") == "Default") record["notes"] = std::string(size_t(8) << 20, 'n');
  ASSERT_TRUE(testsupport::WriteAll(prefs + "/sequences.json", library.dump()));

  testsupport::FolderWatch created({prefs}, IN_CREATE);
  if (!created.Works()) GTEST_SKIP() << "inotify cannot watch the preferences folder here";
  bool killed = false;
  const boundedchild::Outcome killing = RunThenEnd(kNewWorkspaceW, [&](pid_t pid) {
    created.Names();  // what the run created before its end
    ::kill(pid, SIGTERM);
    const std::string library_temporary = std::string("sequences.json") + ".quorvane-tmp-";
    for (std::string name; !killed && !(name = created.NextName(kLimits.watchdog)).empty();)
      if (name.rfind(library_temporary, 0) == 0) killed = ::kill(pid, SIGKILL) == 0;
  });
  ASSERT_TRUE(killed) << killing.Describe() << "\n" << killing.output;
  ASSERT_EQ(killing.signal, SIGKILL) << killing.Describe() << "\n" << killing.output;
  const nlohmann::json named = StoredProjectPreference();
  ASSERT_TRUE(named.is_string()) << named.dump();
  const std::string workspace = named.get<std::string>();
  ASSERT_EQ(workspace.rfind("User/", 0), 0u) << workspace;
  EXPECT_TRUE(StoredWorkspace(workspace.substr(5)).is_object()) << "\"Project\" names " << workspace;

  const boundedchild::Outcome next = StartAsAUser(kLimits);
  EXPECT_TRUE(next.ExitedWith(0)) << next.Describe() << "\n" << next.output;
  EXPECT_NE(next.output.find("loading project '" + workspace + "'"), std::string::npos) << next.output;
  EXPECT_EQ(next.output.find("is not in the library"), std::string::npos) << next.output;
  EXPECT_EQ(next.output.find("ERROR"), std::string::npos) << next.output;
}

}  // namespace

#endif  // QV_PROGRAM_PATH
