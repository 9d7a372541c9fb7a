// The built program run as a subprocess with a temporary HOME and preference
// folder, so no test touches the user's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

namespace fs = std::filesystem;

constexpr const char* kDebugLevelVariable = "QUORVANE_DEBUG_LEVEL";

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home());
    fs::create_directories(prefs());
    // The program reads its log level from there: the level of whoever runs the tests must not reach it.
    if (const char* level = std::getenv(kDebugLevelVariable)) outer_debug_level_ = level;
    unsetenv(kDebugLevelVariable);
  }
  void TearDown() override {
    if (outer_debug_level_) setenv(kDebugLevelVariable, outer_debug_level_->c_str(), 1);
  }
  fs::path home() const { return root_ / "home"; }
  fs::path prefs() const { return root_ / "prefs"; }

  // The built program with `args`, HOME the test's own folder; `debug_level` empty: none.
  boundedchild::Outcome Run(const std::vector<std::string>& args, const std::string& debug_level = "",
                            const std::vector<std::string>& environment = {}) {
    boundedchild::ProgramRun run{{QV_PROGRAM_PATH}, "", environment};
    run.argv.insert(run.argv.end(), args.begin(), args.end());
    run.env.push_back("HOME=" + home().string());
    if (!debug_level.empty()) run.env.push_back(std::string(kDebugLevelVariable) + "=" + debug_level);
    // The GL driver maps far more address space than it touches; a run takes a few seconds.
    return boundedchild::RunProgramInChild(
        run, {size_t(8) << 30, size_t(64) << 20, testsupport::HangGuard(std::chrono::seconds(6))});
  }

  testsupport::TempDir dir_;
  const fs::path root_ = dir_.path();

 private:
  std::optional<std::string> outer_debug_level_;
};

TEST_F(Program, EveryEarlyExitEndsWithStatusOneAndItsMessage) {
  const std::string prefs_dir = prefs().string();
  const std::string missing = (root_ / "missing").string();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;  // pieces of the output
  };
  const std::vector<Case> cases = {
      {{"--help"}, {"Quorvane", "Usage:", "[OPTION...] [object files]", "-s, --set JSON", "print help and exit"}},
      {{"-V"},
       {"Quorvane 2.0.4 Debug\nbuild:", "branch:", "full hash:", "Install path: ", "Storage path: ",
        "Compiled against SDL version "}},
      {{"--bogus"}, {"Parsing cmd line: "}},
      {{"--dpi", "many"}, {"Parsing cmd line: "}},
      {{"-p", missing}, {"Invalid pref path: '" + missing + "'"}},
      {{"a.json", "-o", "b.json", "-p", missing}, {"Invalid pref path: '"}},  // object files change nothing
      {{"-p", prefs_dir, "-s", R"({"name":"Show Axes","value":[1,2]})", "-s", "[1]"},
       {"invalid preference setting: '[1]': "}},
      {{"-p", prefs_dir, "-s", R"({"name":"Show Axes"})"}, {"invalid preference setting: '{\"name\":\"Show Axes\"}'"}},
      {{"-p", prefs_dir, "-D", "A"}, {"dir spec must come in pairs of: owner dir"}},
      {{"-p", prefs_dir, "-D", "A", (root_ / "A").string(), "B"}, {"dir spec must come in pairs of: owner dir"}},
  };
  for (const Case& c : cases) {
    const auto run = Run(c.args);
    std::string joined;
    for (const auto& arg : c.args) joined += arg + " ";
    EXPECT_TRUE(run.ExitedWith(1)) << joined << ": " << run.Describe();
    for (const std::string& piece : c.expected)
      EXPECT_NE(run.output.find(piece), std::string::npos) << joined << "\nmissing: " << piece << "\n" << run.output;
  }
  EXPECT_FALSE(fs::exists(prefs() / "prefs.json")) << "no early end saves";
}

TEST_F(Program, TheEnvironmentLevelGovernsTheEarlyMessages) {
  EXPECT_EQ(Run({"--help"}, "-1").output, "") << "a negative level silences even the help";
  const auto verbose = Run({"-p", prefs().string(), "-D", "A"}, "4");
  EXPECT_NE(verbose.output.find("dir spec must come in pairs"), std::string::npos);
}

class ProgramWithDisplay : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    if (!IsSkipped() && !HasFailure()) QV_REQUIRE_DISPLAY();
  }
};

TEST_F(ProgramWithDisplay, AScriptedQuitSavesPreferencesAndTheUserLibrary) {
  const auto run = Run({"-v", "-p", prefs().string(), "--noaudio", "-a",
                        R"({"action":"MainFrame","Project":"User/Default"})", "-a", R"({"action":"quit"})"});
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  EXPECT_NE(run.output.find("sdl window flag: 0x"), std::string::npos) << "the window was made";
  EXPECT_EQ(run.output.find("Unknown sequence type"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Unable to read sequence"), std::string::npos) << run.output;

  const auto saved_prefs = nlohmann::json::parse(testsupport::ReadAll(prefs() / "prefs.json"));
  if (run.output.find("trying again w/o msaa") != std::string::npos) {
    EXPECT_EQ(saved_prefs["Default"]["MSAA"]["value"], 1) << "the fall-back is remembered";
  }
  const auto library = nlohmann::json::parse(testsupport::ReadAll(prefs() / "sequences.json"));
  ASSERT_EQ(library.size(), 1u);
  EXPECT_EQ(library[0]["name"], "Default");
  EXPECT_EQ(library[0]["project"]["Sequence"], "Standard/PulDel100msec") << "the default sequence was loaded";
}

TEST_F(ProgramWithDisplay, NosaveWritesNothingAndSizeKeepsToFourEntries) {
  testsupport::WriteAll(
      prefs() / "prefs.json",
      R"({"Default":{"MainWindow":{"value":[5],"edit":false}},"active_schema":"Default","version":16})");
  const auto before = testsupport::ReadAll(prefs() / "prefs.json");
  const auto run =
      Run({"-v", "-p", prefs().string(), "--noaudio", "--nosave", "--size", "800x600", "-a", R"({"action":"quit"})"});
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  EXPECT_NE(run.output.find("MainWindow WxH @ x,y = 800x600 @ 0,0"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::ReadAll(prefs() / "prefs.json"), before);
  EXPECT_FALSE(fs::exists(prefs() / "sequences.json"));
}

// The platform's DPI is only the reference ("DefaultDPI") when a first start asks for its own.
TEST_F(ProgramWithDisplay, AFirstStartKeepsTheDpiOfTheCommandLine) {
  const auto run = Run({"-v", "-p", prefs().string(), "--noaudio", "--dpi", "144", "-a", R"({"action":"quit"})"});
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  EXPECT_NE(run.output.find("DPI: 144"), std::string::npos) << run.output;
  const auto saved = nlohmann::json::parse(testsupport::ReadAll(prefs() / "prefs.json"))["Default"];
  EXPECT_EQ(saved["DPI"]["value"], 144);
  EXPECT_GE(saved["DefaultDPI"]["value"].get<int>(), 1) << "the platform's DPI is still recorded";
}

// The files of the command line go through File > Import: its name prompt
// (answered here with its Ok button), then an imported workspace is opened.
TEST_F(ProgramWithDisplay, ObjectFilesAreImportedAndAWorkspaceOpened) {
  const auto shipped =
      nlohmann::json::parse(testsupport::ReadAll(fs::path(QV_SOURCE_DIR) / "x/resources/sequences.json"));
  nlohmann::json workspace, sequence;
  for (const auto& record : shipped) {
    if (record.value("name", "") == "Workspace-1Spin-Echo") workspace = record;
    if (record.value("name", "") == "PulDel100msec") sequence = record;
  }
  ASSERT_TRUE(workspace.is_object() && sequence.is_object());
  workspace["name"] = "Echo From File";
  sequence["name"] = "Delay From File";
  testsupport::WriteAll(root_ / "echo.qvw", workspace.dump());
  testsupport::WriteAll(root_ / "delay.json", sequence.dump());
  const std::string ok = R"({"action":"event","EventStr":"e:CLICK,id:GetNameWindow.ok"})";
  const auto run = Run({"-p", prefs().string(), "--noaudio", (root_ / "delay.json").string(), "-o",
                        (root_ / "echo.qvw").string(), "-a", R"({"action":"MainFrame","Project":"User/Default"})", "-a",
                        R"({"action":"show"})", "-a", ok, "-a", ok, "-a", R"({"action":"quit"})"});
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  const auto library = nlohmann::json::parse(testsupport::ReadAll(prefs() / "sequences.json"));
  std::vector<std::string> names;
  for (const auto& record : library) names.push_back(record.value("name", ""));
  EXPECT_NE(std::find(names.begin(), names.end(), "Echo From File"), names.end()) << library.dump();
  EXPECT_NE(std::find(names.begin(), names.end(), "Delay From File"), names.end()) << library.dump();
  const auto saved_prefs = nlohmann::json::parse(testsupport::ReadAll(prefs() / "prefs.json"));
  EXPECT_EQ(saved_prefs["Default"]["Project"]["value"], "User/Echo From File") << "the workspace was opened";
}

TEST_F(Program, HelpShowsTheDirFormThatWorks) {
  const auto run = Run({"--help"});
  EXPECT_NE(run.output.find("-D OWNER -D /ABSOLUTE/DIR"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("OWNER DIR "), std::string::npos) << run.output;
}

TEST_F(ProgramWithDisplay, WithoutASoundDeviceTheProgramRunsSilent) {
  const auto run =
      Run({"-p", prefs().string(), "--nosave", "-a", R"({"action":"quit"})"}, "", {"SDL_AUDIODRIVER=no-such-driver"});
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  EXPECT_NE(run.output.find("Audio unavailable, running silent"), std::string::npos) << run.output;
}

}  // namespace

#endif
