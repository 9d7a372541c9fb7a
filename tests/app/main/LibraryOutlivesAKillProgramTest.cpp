// The built program killed outright (no save at the end can run) after a save,
// from the sequence editor or the main window, or after the main window holding
// the editor or the sequence explorer was rebuilt: the user's library file already
// holds what was stored, and the next start reads it without a word.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "app/StoredUserFiles.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

std::string EventAction(const std::string& event) { return R"({"action":"event","EventStr":")" + event + "\"}"; }

// The editor's new table of one pulse, saved under its own name.
const std::vector<std::string> kTableSaved{R"({"action":"OpenWindow","window":"SequenceEditTable"})",
                                           EventAction("e:CLICK,id:SETNew"), EventAction("e:CLICK,id:SETAddPulse"),
                                           EventAction("e:CLICK,id:SETSaveAs"),
                                           EventAction("e:CLICK,id:GetNameWindow.ok")};

const std::string kEditorClosed = EventAction("e:SHORTCUT,ri:close,id:SequenceEditTable");

// A table of two delays named `name`, made the current sequence.
std::string kTwoDelays(const std::string& name) {
  return R"({"action":"sequence_obj","Sequence Obj":{"name":")" + name +
         R"(","table":[{"delay":{"duration":5,"unit":1}},{"delay":{"duration":7,"unit":1}}]}})";
}

// What the user did before the kill, and what the library file then holds.
struct Session {
  const char* name;
  std::vector<std::string> actions;  // after kTableSaved, with the editor open
  const char* record;                // the record the file holds
  int rows;                          // its rows
};

void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

const Session kSessions[] = {
    {"SaveAsWithTheEditorOpen", {}, "New Table", 1},
    {"SaveAsThenTheEditorClosed", {EventAction("e:SHORTCUT,ri:close,id:SequenceEditTable")}, "New Table", 1},
    {"SaveInTheEditor",
     {EventAction("e:CLICK,id:SETAddDelay"), EventAction("e:SHORTCUT,ri:save,id:SequenceEditTable")},
     "New Table",
     2},
    // The main window's own save waits for a write; its rebuild (as a change of
    // display density does) takes the editor away.
    {"RebuiltWithTheEditorOpen",
     {EventAction("e:CLICK,id:SETAddDelay"), EventAction("e:SHORTCUT,ri:save,id:MainFrame"),
      R"({"action":"MainFrame"})"},
     "New Table",
     2},
    // The main window's saves with the editor closed, each written when it is made.
    {"SaveAsInTheMainWindow",
     {kEditorClosed, kTwoDelays("Mine"), EventAction("e:SHORTCUT,ri:save-as,id:MainFrame"),
      EventAction("e:CLICK,id:GetNameWindow.ok")},
     "Mine",
     2},
    {"SaveAsReplacingInTheMainWindow",
     {kEditorClosed, kTwoDelays("New Table"), EventAction("e:SHORTCUT,ri:save-as,id:MainFrame"),
      EventAction("e:CLICK,id:GetNameWindow.ok"), EventAction("e:CLICK,id:TBMessageWindow.ok")},
     "New Table",
     2},
    {"SaveInTheMainWindow",
     {EventAction("e:CLICK,id:SETAddDelay"), kEditorClosed, EventAction("e:SHORTCUT,ri:save,id:MainFrame")},
     "New Table",
     2},
    // Yes when another workspace is to open.
    {"YesAtTheSaveQuestion",
     {EventAction("e:CLICK,id:SETAddDelay"), kEditorClosed, EventAction("e:CLICK,id:menu_file"),
      EventAction("e:CLICK,id:menu_file_popup,ri:Standard/Workspace-1Spin-Echo"),
      EventAction("e:CLICK,id:TBMessageWindow.yes")},
     "New Table",
     2},
    // Without the editor: a table of two delays saved by the main window's Save As.
    {"RebuiltWithTheExplorerOpen",
     {EventAction("e:SHORTCUT,ri:close,id:SequenceEditTable"),
      R"({"action":"sequence_obj","Sequence Obj":{"name":"Explored","table":[)"
      R"({"delay":{"duration":5,"unit":1}},{"delay":{"duration":7,"unit":1}}]}})",
      EventAction("e:SHORTCUT,ri:save-as,id:MainFrame"), EventAction("e:CLICK,id:GetNameWindow.ok"),
      R"({"action":"OpenWindow","window":"SequenceExplWindow"})", R"({"action":"MainFrame"})"},
     "Explored",
     2},
};

class KilledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }

  // The rows of the table `name` in the user's library file; -1 while it holds none.
  int StoredRows(const std::string& name) const {
    const nlohmann::json library =
        nlohmann::json::parse(testsupport::ReadAll(prefs + "/sequences.json"), nullptr, false);
    if (library.is_array())
      for (const nlohmann::json& record : library)
        if (record.value("name", "") == name && record.contains("table"))
          return static_cast<int>(record.at("table").size());
    return -1;
  }

  // Runs the program with `actions`, then a picture, and kills it once that is drawn.
  boundedchild::Outcome RunThenKill(std::vector<std::string> actions) {
    actions.push_back(apptest::SavePngAction(shot));  // the run then waits to be killed
    std::vector<std::string> args{"-p", prefs, "--noaudio", "--size", "1024x700"};
    for (const std::string& action : actions) args.insert(args.end(), {"-a", action});
    // Each write is done before the next action runs, so the picture comes after it.
    bool killed = false;
    boundedchild::Outcome outcome =
        apptest::RunUntilDrawnThenEnd(apptest::BuiltProgram(dir, args), apptest::kProgramLimits, shot,
                                      [&killed](pid_t pid) { killed = ::kill(pid, SIGKILL) == 0; });
    EXPECT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
    EXPECT_TRUE(killed) << outcome.Describe() << "\n" << outcome.output;
    EXPECT_EQ(outcome.signal, SIGKILL) << outcome.Describe();
    return outcome;
  }

  // The next start reads what the kill left without a word of anything wrong.
  void ExpectACleanNextStart() {
    const boundedchild::Outcome next = boundedchild::RunProgramInChild(
        apptest::BuiltProgram(dir,
                              {"-p", prefs, "--noaudio", "--size", "1024x700", "-a",
                               R"({"action":"MainFrame","Project":"User/Default"})", "-a", R"({"action":"quit"})"}),
        apptest::kProgramLimits);
    EXPECT_TRUE(next.ExitedWith(0)) << next.Describe() << "\n" << next.output;
    EXPECT_EQ(next.output.find("Unable to read sequence"), std::string::npos) << next.output;
    EXPECT_EQ(next.output.find("ERROR"), std::string::npos) << next.output;
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string shot = dir / "saved.png";
};

class LibraryOutlivesAKill : public KilledProgram, public ::testing::WithParamInterface<Session> {};

TEST_P(LibraryOutlivesAKill, TheLibraryFileHoldsWhatWasStored) {
  const Session& session = GetParam();
  std::vector<std::string> actions{R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"show"})"};
  actions.insert(actions.end(), kTableSaved.begin(), kTableSaved.end());
  actions.insert(actions.end(), session.actions.begin(), session.actions.end());
  const boundedchild::Outcome outcome = RunThenKill(actions);
  EXPECT_EQ(StoredRows(session.record), session.rows) << testsupport::ReadAll(prefs + "/sequences.json") << "\n"
                                                      << outcome.output;
  ExpectACleanNextStart();
}

// The first start's default workspace, written when the editor closed, opens at
// the next start with its sequence.
TEST_F(KilledProgram, TheFirstStartsDefaultWorkspaceOpensAgain) {
  RunThenKill({R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"show"})",
               R"({"action":"OpenWindow","window":"SequenceEditTable"})",
               EventAction("e:SHORTCUT,ri:close,id:SequenceEditTable")});
  ExpectACleanNextStart();
}

// Opening another workspace stores the one left: the file holds it at once.
TEST_F(KilledProgram, TheWorkspaceLeftHoldsWhatWasChosenInIt) {
  RunThenKill({R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"show"})",
               EventAction("e:CLICK,id:menu_pulse_sequence"),
               EventAction("e:CLICK,id:menu_pulse_sequence_popup,ri:Standard/3Tri-SpinEcho"),
               EventAction("e:CLICK,id:menu_file"),
               EventAction("e:CLICK,id:menu_file_popup,ri:Standard/Workspace-2Spin-WeakHomo")});
  const nlohmann::json left = apptest::StoredWorkspace(prefs, "Default");
  ASSERT_TRUE(left.is_object()) << testsupport::ReadAll(prefs + "/sequences.json");
  EXPECT_EQ(left.value("Sequence", ""), "Standard/3Tri-SpinEcho") << left.dump();
  ExpectACleanNextStart();
}

// A workspace deleted is gone from the file at once, and a kill does not bring it back.
TEST_F(KilledProgram, ADeletedWorkspaceStaysDeleted) {
  const nlohmann::json shipped = nlohmann::json::parse(
      testsupport::ReadAll(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json"), nullptr, false);
  ASSERT_TRUE(shipped.is_array());
  nlohmann::json library = nlohmann::json::array();
  for (const nlohmann::json& record : shipped) {
    if (record.value("name", "") != "Workspace-2Spin-WeakHomo" || !record.contains("project")) continue;
    library.push_back(record);
    library.back()["name"] = "Gone";
    library.back()["menu_path"] = {"Gone"};
  }
  ASSERT_EQ(library.size(), 1u);
  testsupport::WriteAll(prefs + "/sequences.json", library.dump());
  RunThenKill({R"({"action":"MainFrame","Project":"User/Gone"})", R"({"action":"show"})",
               EventAction("e:CLICK,id:menu_file"), EventAction("e:CLICK,id:menu_file_popup,ri:Delete Workspace..."),
               EventAction("e:CLICK,id:TBMessageWindow.ok")});
  EXPECT_TRUE(apptest::StoredWorkspace(prefs, "Gone").is_null()) << testsupport::ReadAll(prefs + "/sequences.json");
  ExpectACleanNextStart();
  EXPECT_TRUE(apptest::StoredWorkspace(prefs, "Gone").is_null()) << testsupport::ReadAll(prefs + "/sequences.json");
}

INSTANTIATE_TEST_SUITE_P(Sessions, LibraryOutlivesAKill, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace

#endif  // QV_PROGRAM_PATH
