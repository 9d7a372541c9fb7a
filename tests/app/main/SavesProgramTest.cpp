// The built program, driven as a user would, where saving can lose work: a
// changed shipped workspace at quit, and an export onto a file it must not replace.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FileText.h"
#include "app/ProgramRunner.h"
#include "foundation/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

using testsupport::ReadAll;

std::string EventAction(const std::string& event) { return R"({"action":"event","EventStr":")" + event + "\"}"; }

class SavesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    std::filesystem::create_directories(prefs);
    std::filesystem::create_directories(pictures);
  }
  void TearDown() override {
    unsetenv("QV_DIALOGS_SCRIPT");
    unsetenv("QV_DIALOGS_LOG");
  }
  apptest::ProgramResult Run(const std::vector<std::string>& actions) {
    std::vector<std::string> args{"-p", prefs, "--noaudio", "--size", "1024x700"};
    for (const std::string& action : actions) {
      args.push_back("-a");
      args.push_back(action);
    }
    return apptest::RunProgram(QV_PROGRAM_PATH, args, dir / "log.txt");
  }
  // Pictures of the questions, left in the build folder for people to look at.
  std::string Shot(const std::string& name) { return apptest::SavePngAction(pictures / name); }

  TempDir dir;
  std::string prefs = dir / "prefs";
  std::filesystem::path pictures = std::filesystem::path(QV_PROGRAM_PATH).parent_path().parent_path() / "png" / "saves";
};

TEST_F(SavesProgram, AChangedShippedWorkspaceIsSavedUnderUserWhenTheUserSaysSoAtQuit) {
  const std::string changed_spins =
      R"js({"Channels":[1],"Nuclei":["n1"],"Offsets (Hz)":[25.0],"Labels":["I1"],"Initial State":"I1z"})js";
  const apptest::ProgramResult run = Run({
      R"({"action":"MainFrame","Project":"Standard/Workspace-1Spin-Echo"})",
      R"({"action":"show","Spin System":)" + changed_spins + "}",
      EventAction("e:SHORTCUT,ri:quit,id:MainFrame"),
      Shot("quit-question.png"),
      EventAction("e:CLICK,id:TBMessageWindow.yes"),
      Shot("save-workspace-as.png"),
      EventAction("e:CLICK,id:GetNameWindow.ok"),
      R"({"action":"time","time":0})",  // runs only when the program failed to quit
      R"({"action":"quit"})",
  });
  ASSERT_EQ(run.exit_code, 0) << run.log;
  EXPECT_EQ(run.log.find("Unable to save project"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;

  const nlohmann::json library = nlohmann::json::parse(ReadAll(prefs + "/sequences.json"));
  const nlohmann::json* saved = nullptr;
  for (const nlohmann::json& record : library)
    if (record.value("name", "") == "Workspace-1Spin-Echo") saved = &record;
  ASSERT_NE(saved, nullptr) << library.dump();
  EXPECT_EQ(saved->at("project").at("Spin System").at("Offsets (Hz)"), nlohmann::json({25.0}));
  const nlohmann::json preferences = nlohmann::json::parse(ReadAll(prefs + "/prefs.json"));
  EXPECT_EQ(preferences.at("Default").at("Project").at("value"), "User/Workspace-1Spin-Echo");
}

TEST_F(SavesProgram, AnExportOntoAReadOnlyFileIsShownAsAnErrorAndKeepsTheFile) {
  const std::string target = dir / "kept.qvw";
  std::ofstream(target) << "an earlier export";
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  std::ofstream(dir / "answers.txt") << target << "\n";
  setenv("QV_DIALOGS_SCRIPT", (dir / "answers.txt").c_str(), 1);
  setenv("QV_DIALOGS_LOG", (dir / "asked.txt").c_str(), 1);
  const apptest::ProgramResult run = Run({
      R"({"action":"MainFrame","Project":"User/Default"})",
      R"({"action":"show"})",
      EventAction("e:CLICK,id:menu_file"),
      EventAction("e:CLICK,id:menu_file_popup,ri:Export Workspace..."),
      Shot("export-refused.png"),
      R"({"action":"quit"})",
  });
  ASSERT_EQ(run.exit_code, 0) << run.log;
  EXPECT_NE(run.log.find("Unable to export project 'User/Default' to file '" + target + "': the file is read-only"),
            std::string::npos)
      << run.log;
  EXPECT_EQ(ReadAll(dir / "asked.txt"), "save\tExport Workspace\n");
  EXPECT_EQ(ReadAll(target), "an earlier export");
}

}  // namespace

#endif
