// The built program ended from outside while the user's workspace has a change:
// its X server goes away under it, its session hangs up, or a signal asks it to
// end. Each way the change is saved, the program says why it ends, it ends rather
// than spin on a dead display, and its exit status tells a save that failed.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "app/StoredUserFiles.h"
#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

// A user workspace stored with the initial state I1x, then opened again and
// changed to I1y by a run that does not quit: it waits for the test to end it.
class AbruptEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server.Display().empty()) QV_SKIP_OR_FAIL("no Xvfb to start");
    std::filesystem::create_directories(prefs);
    const boundedchild::Outcome stored =
        boundedchild::RunProgramInChild(Run({{R"({"action":"MainFrame","Project":"User/Default"})"},
                                             ChooseFromMenu("menu_spin_system", "2-Spin"),
                                             ChooseFromMenu("menu_initial_state", "I1x"),
                                             {R"({"action":"quit"})"}}),
                                        kLimits);
    ASSERT_TRUE(stored.ExitedWith(0)) << stored.Describe() << "\n" << stored.output;
    ASSERT_EQ(StoredInitialState(), "I1x") << stored.output;
  }

  static std::string ScriptedEvent(const std::string& event) {
    return R"({"action":"event","EventStr":")" + event + "\"}";
  }
  static std::vector<std::string> ChooseFromMenu(const std::string& menu, const std::string& entry) {
    return {ScriptedEvent("e:CLICK,id:" + menu), ScriptedEvent("e:CLICK,id:" + menu + "_popup,ri:" + entry),
            ScriptedEvent("e:CMENU,id:frame-cols")};
  }

  boundedchild::ProgramRun Run(const std::vector<std::vector<std::string>>& steps) const {
    boundedchild::ProgramRun run = apptest::BuiltProgram(dir, {"-p", prefs, "--noaudio", "--size", "1024x700"});
    run.env.push_back("DISPLAY=" + server.Display());
    for (const std::vector<std::string>& step : steps) {
      for (const std::string& action : step) {
        run.argv.push_back("-a");
        run.argv.push_back(action);
      }
    }
    return run;
  }

  // Starts the changing run, waits until it has drawn the change, then calls
  // `end` with its process id; the outcome once it has ended.
  boundedchild::Outcome ChangeThenEnd(const std::function<void(pid_t)>& end) {
    boundedchild::ProgramRun run = Run({{R"({"action":"MainFrame","Project":"User/Default"})"},
                                        ChooseFromMenu("menu_initial_state", "I1y"),
                                        {apptest::SavePngAction(shot)}});
    // A preference that only this run holds, until it is saved.
    run.argv.insert(run.argv.end(), {"-s", R"({"name":"Changed Before The End","value":7})"});
    return apptest::RunUntilDrawnThenEnd(run, kLimits, shot, end);
  }

  // The initial state of the user workspace "User/Default" as stored.
  std::string StoredInitialState() const {
    const nlohmann::json workspace = apptest::StoredWorkspace(prefs, "Default");
    return workspace.is_object() ? workspace.value("Initial State", "") : "<no workspace Default>";
  }

  // The preference the changing run set, as stored; null when it is not.
  nlohmann::json StoredPreference() const {
    const nlohmann::json stored = nlohmann::json::parse(testsupport::ReadAll(prefs + "/prefs.json"), nullptr, false);
    const nlohmann::json::json_pointer entry("/Default/Changed Before The End/value");
    return stored.is_object() && stored.contains(entry) ? stored.at(entry) : nlohmann::json();
  }

  // Hang guards only: a run takes a few seconds.
  static constexpr std::chrono::milliseconds kHangGuard = testsupport::HangGuard(std::chrono::seconds(6));
  static inline const boundedchild::Limits& kLimits = apptest::kEndedProgramLimits;

  testsupport::OwnXServer server;
  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string shot = dir / "changed.png";
};

}  // namespace

TEST_F(AbruptEnd, ALostDisplaySavesTheChangeAndEndsPromptly) {
  std::optional<std::chrono::steady_clock::time_point> lost;
  const boundedchild::Outcome outcome = ChangeThenEnd([&](pid_t) {
    lost = std::chrono::steady_clock::now();
    server.End();
  });
  ASSERT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
  ASSERT_TRUE(lost.has_value()) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_TRUE(outcome.ExitedWith(1)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_LT(std::chrono::steady_clock::now() - *lost, kHangGuard) << outcome.Describe();
  EXPECT_NE(outcome.output.find("The connection to the display was lost; saving and ending the program"),
            std::string::npos)
      << outcome.output;
  EXPECT_EQ(StoredInitialState(), "I1y") << outcome.output;
  EXPECT_EQ(StoredPreference(), 7) << outcome.output;
}

TEST_F(AbruptEnd, AHangUpSavesTheChangeAndEndsAsAQuitDoes) {
  bool hung_up = false;
  const boundedchild::Outcome outcome = ChangeThenEnd([&](pid_t pid) { hung_up = ::kill(pid, SIGHUP) == 0; });
  ASSERT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
  ASSERT_TRUE(hung_up) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_NE(outcome.output.find("Hang-up received; saving and ending the program"), std::string::npos)
      << outcome.output;
  EXPECT_EQ(StoredInitialState(), "I1y") << outcome.output;
  EXPECT_EQ(StoredPreference(), 7) << outcome.output;
}

// Ended by a signal with preferences that cannot be written (a read-only file):
// what can be saved is, and the exit status tells
// that the rest was not.
TEST_F(AbruptEnd, ASignalWhoseSaveFailsEndsWithStatusOne) {
  struct Case {
    const char* name;
    int signal;
  };
  const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
  std::filesystem::remove(prefs + "/prefs.json");
  apptest::MakeUnwritablePreferences(prefs + "/prefs.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(shot);
    bool sent = false;
    const boundedchild::Outcome outcome = ChangeThenEnd([&](pid_t pid) { sent = ::kill(pid, c.signal) == 0; });
    ASSERT_TRUE(sent) << outcome.Describe() << "\n" << outcome.output;
    EXPECT_TRUE(outcome.ExitedWith(1)) << outcome.Describe() << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("Unable to save preferences to '" + prefs + "/prefs.json'"), std::string::npos)
        << outcome.output;
    EXPECT_EQ(StoredInitialState(), "I1y") << outcome.output;
  }
}

#endif  // QV_PROGRAM_PATH
