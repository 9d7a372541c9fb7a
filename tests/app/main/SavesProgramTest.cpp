// The built program, driven as a user would, where saving can lose work: a
// changed shipped workspace at quit, and an export onto a file it must not replace.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FileText.h"
#include "app/BuiltProgram.h"
#include "app/StoredUserFiles.h"
#include "support/TempDir.h"
#include "support/Display.h"

#ifdef QV_PROGRAM_PATH

namespace {

using testsupport::ReadAll;

std::string EventAction(const std::string& event) { return R"({"action":"event","EventStr":")" + event + "\"}"; }

class SavesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }
  void TearDown() override {
    unsetenv("QV_DIALOGS_SCRIPT");
    unsetenv("QV_DIALOGS_LOG");
  }
  boundedchild::Outcome Run(const std::vector<std::string>& actions) {
    std::vector<std::string> args{"-p", prefs, "--noaudio", "--size", "1024x700"};
    for (const std::string& action : actions) {
      args.push_back("-a");
      args.push_back(action);
    }
    return boundedchild::RunProgramInChild(apptest::BuiltProgram(dir, args), apptest::kProgramLimits);
  }
  // Pictures of the questions, for people to look at when a run goes wrong.
  std::string Shot(const std::string& name) { return apptest::SavePngAction(dir / name); }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
};

TEST_F(SavesProgram, AChangedShippedWorkspaceIsSavedUnderUserWhenTheUserSaysSoAtQuit) {
  const std::string changed_spins =
      R"js({"Channels":[1],"Nuclei":["n1"],"Offsets (Hz)":[25.0],"Labels":["I1"],"Initial State":"I1z"})js";
  const boundedchild::Outcome run = Run({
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
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("Unable to save project"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;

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
  const boundedchild::Outcome run = Run({
      R"({"action":"MainFrame","Project":"User/Default"})",
      R"({"action":"show"})",
      EventAction("e:CLICK,id:menu_file"),
      EventAction("e:CLICK,id:menu_file_popup,ri:Export Workspace..."),
      Shot("export-refused.png"),
      R"({"action":"quit"})",
  });
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("Unable to export project 'User/Default' to file '" + target + "': the file is read-only"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(ReadAll(dir / "asked.txt"), "save\tExport Workspace\n");
  EXPECT_EQ(ReadAll(target), "an earlier export");
}

// The desktop user learns that the save at quit failed, and chooses.
TEST_F(SavesProgram, AFailedSaveAtQuitIsShownWithAChoice) {
  apptest::MakeUnwritablePreferences(prefs + "/prefs.json");
  const boundedchild::Outcome run = Run({
      R"({"action":"MainFrame","Project":"User/Default"})",
      R"({"action":"show"})",
      EventAction("e:SHORTCUT,ri:quit,id:MainFrame"),
      Shot("quit-unsaved-why.png"),                  // the question and the message that says why, together
      EventAction("e:CLICK,id:TBMessageWindow.ok"),  // the message, read
      Shot("quit-unsaved.png"),
      EventAction("e:CLICK,id:TBMessageWindow.no"),
      R"({"action":"quit"})",
  });
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string failure = "Unable to save preferences to '" + prefs + "/prefs.json'";
  const size_t first = run.output.find(failure);
  EXPECT_NE(first, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(failure, first + 1), std::string::npos) << "saved again after Quit Without Saving\n"
                                                                    << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "quit-unsaved.png"));
}

// Nobody is there to ask after a scripted quit: the exit status tells that a save
// at the end failed.
TEST_F(SavesProgram, AFailedSaveAfterAScriptedQuitEndsWithStatusOne) {
  apptest::MakeUnwritablePreferences(prefs + "/prefs.json");
  const boundedchild::Outcome run = Run({R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"quit"})"});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("Unable to save preferences to '" + prefs + "/prefs.json'"), std::string::npos)
      << run.output;
}

// A start reads back what the last save wrote: the workspace's own sequence keeps
// the owner and name "Sequence" gives it, Ctrl+S saves it there in place, and the
// save at the end writes "Sequence" as it was read, a name holding "/" too.
TEST_F(SavesProgram, AWorkspacesSequenceKeepsItsOwnerAndNameOverARestart) {
  const nlohmann::json one = nlohmann::json::parse(R"([{"delay":{"duration":10,"unit":1}}])");
  const nlohmann::json two =
      nlohmann::json::parse(R"([{"delay":{"duration":10,"unit":1}},{"delay":{"duration":20,"unit":1}}])");
  const auto workspace = [&](const std::string& name, const std::string& sequence) {
    const std::string recordName = sequence.substr(sequence.find('/') + 1);
    return nlohmann::json{
        {"name", name},
        {"type", 1},
        {"project",
         {{"Sequence", sequence},
          {"Sequence Obj", {{"name", recordName}, {"type", 2}, {"modified", true}, {"table", two}}}}}};
  };
  testsupport::WriteAll(prefs + "/sequences.json",
                        nlohmann::json::array({{{"name", "keepme"}, {"type", 2}, {"table", one}},
                                               workspace("W", "User/keepme"),
                                               workspace("Slashed", "User/a/b")})
                            .dump(2));
  for (const char* opened : {"User/W", "User/Slashed"}) {
    const boundedchild::Outcome run = Run({
        nlohmann::json{{"action", "MainFrame"}, {"Project", opened}}.dump(),
        R"({"action":"show"})",
        EventAction("e:SHORTCUT,ri:save,id:MainFrame"),
        Shot(std::string("after-save-") + (opened + 5) + ".png"),
        R"({"action":"quit"})",
    });
    ASSERT_EQ(run.exit_code, 0) << run.output;
  }
  EXPECT_EQ(apptest::StoredWorkspace(prefs, "W").at("Sequence"), "User/keepme");
  EXPECT_EQ(apptest::StoredWorkspace(prefs, "Slashed").at("Sequence"), "User/a/b");
  EXPECT_EQ(apptest::StoredWorkspace(prefs, "Slashed").at("Sequence Obj").at("name"), "a/b");
  const nlohmann::json library = apptest::StoredFile(prefs, "sequences.json");
  for (const nlohmann::json& record : library) {
    if (record.value("name", "") == "keepme") {
      EXPECT_EQ(record.at("table"), two) << "Ctrl+S saved in place";
    }
  }
}

// A user's workspace reopens as it was saved: at the next start, and in fresh
// preferences after an export and an import. The sequence chosen carries its own
// spin system and initial state, which must not replace what the workspace holds.
class WorkspaceReopens : public SavesProgram {
 protected:
  static std::vector<std::string> Choose(const std::string& menu, const std::string& entry) {
    return {EventAction("e:CLICK,id:" + menu), EventAction("e:CLICK,id:" + menu + "_popup,ri:" + entry),
            EventAction("e:CMENU,id:frame-cols")};
  }
  boundedchild::Outcome RunIn(const std::string& folder, const std::vector<std::vector<std::string>>& steps) {
    std::vector<std::string> args{"-p", folder, "--noaudio", "--size", "1024x700", "-v"};
    for (const std::vector<std::string>& step : steps) {
      for (const std::string& action : step) {
        args.push_back("-a");
        args.push_back(action);
      }
    }
    return boundedchild::RunProgramInChild(apptest::BuiltProgram(dir, args), apptest::kProgramLimits);
  }
  // The initial state of "User/MyINEPT" as stored in the library of `folder`.
  static std::string StoredInitialState(const std::string& folder) {
    const nlohmann::json library = nlohmann::json::parse(ReadAll(folder + "/sequences.json"), nullptr, false);
    if (library.is_array())
      for (const nlohmann::json& record : library)
        if (record.value("name", "") == "MyINEPT") return record.at("project").value("Initial State", "");
    return "<no workspace MyINEPT>";
  }
  // The initial state the program last took, as its trace shows it.
  static std::string LastInitialState(const std::string& log) {
    constexpr std::string_view kTrace = "setRhoInitialExpr '";
    const size_t at = log.rfind(kTrace);
    if (at == std::string::npos) return "<none>";
    const size_t begin = at + kTrace.size();
    return log.substr(begin, log.find('\'', begin) - begin);
  }
};

TEST_F(WorkspaceReopens, AfterARestartAndAfterExportAndImport) {
  std::vector<std::string> name_typed;
  for (const char letter : std::string("MyINEPT"))
    name_typed.push_back(EventAction(std::string("e:KDOWN,id:GetNameWindow.edit,k:") + letter));
  boundedchild::Outcome run = RunIn(prefs, {{R"({"action":"MainFrame","Project":"User/Default"})"},
                                            Choose("menu_spin_system", "2-Spin"),
                                            Choose("menu_pulse_sequence", "Standard/2Spin-INEPT"),
                                            Choose("menu_initial_state", "I1x"),
                                            Choose("menu_file", "New Workspace..."),
                                            name_typed,
                                            {EventAction("e:CLICK,id:GetNameWindow.ok"), R"({"action":"quit"})"}});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_EQ(StoredInitialState(prefs), "I1x") << run.output;

  // Started again: a start without a script opens the workspace that the
  // preference "Project" names, as the first action here does.
  const nlohmann::json stored_prefs = nlohmann::json::parse(ReadAll(prefs + "/prefs.json"));
  const std::string project = stored_prefs.at("Default").at("Project").at("value");
  EXPECT_EQ(project, "User/MyINEPT");
  run = RunIn(prefs, {{nlohmann::json{{"action", "MainFrame"}, {"Project", project}}.dump(), R"({"action":"show"})",
                       R"({"action":"quit"})"}});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(LastInitialState(run.output), "I1x") << run.output;
  EXPECT_EQ(StoredInitialState(prefs), "I1x") << run.output;

  const std::string exported = dir / "MyINEPT.qvw";
  std::ofstream(dir / "answers.txt") << exported << "\n";
  setenv("QV_DIALOGS_SCRIPT", (dir / "answers.txt").c_str(), 1);
  run = RunIn(prefs, {{R"({"action":"MainFrame","Project":"User/MyINEPT"})"},
                      Choose("menu_file", "Export Workspace..."),
                      {R"({"action":"quit"})"}});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(std::filesystem::exists(exported)) << run.output;

  const std::string fresh = dir / "fresh";
  std::filesystem::create_directories(fresh);
  run = RunIn(fresh, {{R"({"action":"MainFrame","Project":"User/Default"})"},
                      Choose("menu_file", "Import..."),
                      {EventAction("e:CLICK,id:GetNameWindow.ok")},
                      Choose("menu_file", "User/MyINEPT"),
                      {R"({"action":"quit"})"}});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("loading project 'User/MyINEPT'"), std::string::npos) << run.output;
  EXPECT_EQ(LastInitialState(run.output), "I1x") << run.output;
  EXPECT_EQ(StoredInitialState(fresh), "I1x") << run.output;
}

}  // namespace

#endif
