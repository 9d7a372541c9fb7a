// The built program started with a home it cannot write (a computer room's
// read-only home): it has no folder to keep the user's files in. It says so once,
// reads nothing of the folder it was started from (which holds files of the same
// names), says that a save could not be written, and ends with status 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/BuiltProgram.h"
#include "app/ScriptedActions.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

using testsupport::FolderContents;

const std::string kWanted = "/proc/nonexist/.local/share/quorvane/Quorvane/";

class NoStorageFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(work);
    // The user's file names, with contents a start would take for the user's own.
    std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", work + "/sequences.json");
    testsupport::WriteAll(work + "/prefs.json", "{\"version\": 16, \"Default\": {\"TimeWarp\": {\"value\": 7}}}");
    testsupport::WriteAll(work + "/prefs.json.quorvane-tmp-1-1", "left by nobody");
  }

  // The program started from `work` with a home that cannot hold its folder.
  boundedchild::Outcome Run(const std::vector<std::string>& options, const std::vector<std::string>& actions) {
    std::vector<std::string> args{"--noaudio", "--size", "1024x700", "-v"};
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& action : actions) args.insert(args.end(), {"-a", action});
    boundedchild::ProgramRun run = apptest::BuiltProgram(dir, args);
    run.env = {"HOME=/proc/nonexist", "XDG_DATA_HOME="};
    run.workdir = work;
    return boundedchild::RunProgramInChild(run, apptest::kProgramLimits);
  }

  testsupport::TempDir dir;
  std::string work = dir / "work";
};

// A Save As from the main window, then the end: both say the library could not be
// written, and the working folder is as it was.
TEST_F(NoStorageFolder, NothingIsReadFromTheWorkingFolderAndEverySaveSaysItFailed) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int exit_code;
  };
  // Without saves nothing was to be written, so nothing failed.
  const Case cases[] = {{"saves", {}, 1}, {"--nosave", {"--nosave"}, 0}, {"--reset", {"--reset"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<std::string, std::string> before = FolderContents(work);
    const boundedchild::Outcome run =
        Run(c.options, {R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"show"})",
                        R"({"action":"sequence_obj","Sequence Obj":{"name":"Mine","table":[)"
                        R"({"delay":{"duration":5,"unit":1}}]}})",
                        apptest::EventAction("e:SHORTCUT,ri:save-as,id:MainFrame"),
                        apptest::EventAction("e:CLICK,id:GetNameWindow.ok"), R"({"action":"quit"})"});
    EXPECT_TRUE(run.ExitedWith(c.exit_code)) << run.Describe() << "\n" << run.output;
    EXPECT_EQ(testsupport::CountOf(run.output,
                                   "The folder for your preferences and sequences cannot be used: the "
                                   "folder '" +
                                       kWanted + "' cannot be made: "),
              1)
        << run.output;
    EXPECT_NE(run.output.find("Nothing will be saved while Quorvane runs"), std::string::npos) << run.output;
    const int failed_writes = testsupport::CountOf(run.output,
                                                   "Not saving library 'User': there is no folder to keep "
                                                   "it in: the folder '" +
                                                       kWanted + "' cannot be made");
    // The Save As and the end, each.
    EXPECT_EQ(failed_writes, c.exit_code == 1 ? 2 : 0) << run.output;
    for (const char* untrue : {"owner='User'", "Loaded local prefs", "have been reset", "Removed"})
      EXPECT_EQ(run.output.find(untrue), std::string::npos) << untrue << "\n" << run.output;
    EXPECT_EQ(FolderContents(work), before);
  }
}

// The editor going away writes the library again: when that cannot be done and
// nothing changed since the user was told so, the close says nothing more.
TEST_F(NoStorageFolder, AWindowClosingRepeatsNoFailureTheUserWasToldOf) {
  const std::string opened = R"({"action":"OpenWindow","window":"SequenceEditTable"})";
  const std::string closed = apptest::EventAction("e:SHORTCUT,ri:close,id:SequenceEditTable");
  const boundedchild::Outcome run =
      Run({}, {R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"show"})", opened, closed, opened,
               closed, apptest::EventAction("e:SHORTCUT,ri:save-as,id:MainFrame"),
               apptest::EventAction("e:CLICK,id:GetNameWindow.ok"), opened, closed, R"({"action":"quit"})"});
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe() << "\n" << run.output;
  // The Save As and the end say it; no close does.
  EXPECT_EQ(testsupport::CountOf(run.output, "Not saving library 'User': there is no folder to keep it in"), 2)
      << run.output;
}

// A folder named with -p in which no file can be made is no folder either: saying
// so at every close of the editor would stack one box per close. The start says it
// once, as for a folder that cannot be made; a close adds nothing, and the Save As
// and the end each say the library was not written. /proc refuses new files even
// to root; a read-only folder of the user's files refuses them to anyone else, and
// its files stay as they were.
TEST_F(NoStorageFolder, AFolderThatCannotBeWrittenIsAsNoFolder) {
  const std::string readonly = dir / "readonly/";
  std::filesystem::create_directories(readonly);
  testsupport::WriteAll(readonly + "prefs.json", "{\"version\": 16}");
  std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", readonly + "sequences.json");
  ::chmod(readonly.c_str(), 0555);
  std::vector<std::string> folders{"/proc/self/"};
  if (::geteuid() != 0) folders.push_back(readonly);
  const std::map<std::string, std::string> before = FolderContents(readonly);
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    std::vector<std::string> actions{R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"show"})"};
    for (const char* window : {"SequenceEditTable", "SequenceExplWindow", "SequenceEditTable"}) {
      actions.push_back(std::string(R"({"action":"OpenWindow","window":")") + window + R"("})");
      actions.push_back(apptest::EventAction(std::string("e:SHORTCUT,ri:close,id:") + window));
    }
    actions.insert(actions.end(), {apptest::EventAction("e:SHORTCUT,ri:save-as,id:MainFrame"),
                                   apptest::EventAction("e:CLICK,id:GetNameWindow.ok"), R"({"action":"quit"})"});
    const boundedchild::Outcome run = Run({"-p", folder}, actions);
    EXPECT_TRUE(run.ExitedWith(1)) << run.Describe() << "\n" << run.output;
    const std::string why = "the folder '" + folder + "' cannot be written: ";
    EXPECT_EQ(testsupport::CountOf(run.output, "The folder for your preferences and sequences cannot be used: " + why),
              1)
        << run.output;
    EXPECT_NE(run.output.find("Nothing will be saved while Quorvane runs"), std::string::npos) << run.output;
    EXPECT_EQ(testsupport::CountOf(run.output, "Not saving library 'User': there is no folder to keep it in: " + why),
              2)
        << run.output;
    EXPECT_EQ(FolderContents(readonly), before);
  }
}

// The start said that nothing will be saved: Ctrl+Q with nothing changed since
// ends the program without a question, with the status of a failed save. After a
// change the quit asks, as when any save fails.
TEST_F(NoStorageFolder, CtrlQAsksOnlyAfterAChange) {
  const std::string quit = apptest::EventAction("e:SHORTCUT,ri:quit,id:MainFrame");
  const boundedchild::Outcome unchanged =
      Run({}, {R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"show"})", quit});
  EXPECT_TRUE(unchanged.ExitedWith(1)) << unchanged.Describe() << "\n" << unchanged.output;

  // The question holds the quit: the script's own quit is what ends the program then.
  const std::string shot = dir / "asked.png";
  const boundedchild::Outcome changed =
      Run({}, {R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"show"})",
               apptest::ChooseFromMenuActions("menu_initial_state", "I1x")[0],
               apptest::ChooseFromMenuActions("menu_initial_state", "I1x")[1], quit,
               R"({"action":"savepng","filename":")" + shot + R"("})", R"({"action":"quit"})"});
  EXPECT_TRUE(changed.ExitedWith(1)) << changed.Describe() << "\n" << changed.output;
  EXPECT_TRUE(std::filesystem::exists(shot)) << "the quit after a change did not ask\n" << changed.output;
}

}  // namespace

#endif  // QV_PROGRAM_PATH
