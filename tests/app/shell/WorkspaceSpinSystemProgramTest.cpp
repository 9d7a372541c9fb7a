// The built program opening a workspace of the user's whose spin system has one
// entry it skips, or with a "Spin System" preference it cannot apply: the workspace
// opens as saved, and the end writes nothing over what was not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/StoredUserFiles.h"
#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

using nlohmann::json;

class WorkspaceSpinSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }

  // The user's library holding the workspace Mine with `spins` as its spin system.
  void StoreMine(const json& spins) {
    const json record = {
        {"name", "Mine"},
        {"type", 1},
        {"project",
         {{"Spin System", spins}, {"Initial State", "I1z"}, {"Tick", 0}, {"Sequence", "Standard/PulDel100msec"}}}};
    std::ofstream(prefs + "/sequences.json") << json::array({record}).dump();
  }

  // Opens Mine, then quits; the end saves the workspace as a normal end does.
  boundedchild::Outcome OpenMineAndQuit(std::vector<std::string> options) {
    for (const char* action : {R"({"action":"MainFrame","Project":"User/Mine"})", R"({"action":"quit"})"}) {
      options.push_back("-a");
      options.push_back(action);
    }
    options.insert(options.begin(), {"-p", prefs, "--noaudio", "-v"});
    const boundedchild::Outcome run =
        boundedchild::RunProgramInChild(apptest::BuiltProgram(dir, options), apptest::kProgramLimits);
    EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
    EXPECT_EQ(run.output.find("Unable to load project"), std::string::npos) << run.output;
    return run;
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
};

// Two spins, offsets 5 and 6 Hz, J12 = 9 Hz.
const json kTwoSpins = {{"Channels", {1, 2}},
                        {"Nuclei", {"n1", "n2"}},
                        {"Labels", {"I1", "I2"}},
                        {"Offsets (Hz)", {5.0, 6.0}},
                        {"Couplings (Hz)", {{"jcoupling", 0, 1, 9.0, false}}}};

}  // namespace

TEST_F(WorkspaceSpinSystem, ACouplingOfASpinToItselfIsSkippedAndTheRecordStaysAsSaved) {
  json spins = kTwoSpins;
  spins["Couplings (Hz)"].push_back({"jcoupling", 1, 1, 3});
  StoreMine(spins);
  const boundedchild::Outcome run = OpenMineAndQuit({});
  EXPECT_NE(run.output.find("Spin system coupling skipped, \"Couplings (Hz)\" entry 2: spin 1 is coupled to itself"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(apptest::StoredWorkspace(prefs, "Mine").value("Spin System", json()), spins);
}

TEST_F(WorkspaceSpinSystem, AnUnusableSpinSystemPreferenceIsRemovedByNameAndTheWorkspaceOpens) {
  StoreMine(kTwoSpins);
  const json unusable = {{"name", "Spin System"},
                         {"value", {{"Channels", {1}}, {"Nuclei", {5}}, {"Offsets (Hz)", {1}}}}};
  const boundedchild::Outcome run = OpenMineAndQuit({"-s", unusable.dump()});
  EXPECT_NE(run.output.find("The preference \"Spin System\" is removed, it holds no spin system that can be applied"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(apptest::StoredWorkspace(prefs, "Mine").value("Spin System", json()), kTwoSpins);
  const json stored_prefs = apptest::StoredFile(prefs, "prefs.json");
  ASSERT_TRUE(stored_prefs.is_object()) << stored_prefs;
  EXPECT_FALSE(stored_prefs.value("Default", json::object()).contains("Spin System")) << stored_prefs;

  // The next start opens it without a word about the preference.
  const boundedchild::Outcome again = OpenMineAndQuit({});
  EXPECT_EQ(again.output.find("\"Spin System\""), std::string::npos) << again.output;
}

#endif
