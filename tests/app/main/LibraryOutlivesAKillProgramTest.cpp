// The built program killed outright (no save at the end can run) after the
// sequence editor saved a new table: the user's library file already holds it,
// with the editor still open and after it closed.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

std::string EventAction(const std::string& event) { return R"({"action":"event","EventStr":")" + event + "\"}"; }

class LibraryOutlivesAKill : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }

  // The rows of the table "New Table" in the user's library file; -1 while it holds none.
  int StoredRows() const {
    const nlohmann::json library =
        nlohmann::json::parse(testsupport::ReadAll(prefs + "/sequences.json"), nullptr, false);
    if (library.is_array())
      for (const nlohmann::json& record : library)
        if (record.value("name", "") == "New Table" && record.contains("table"))
          return static_cast<int>(record.at("table").size());
    return -1;
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string shot = dir / "saved.png";
};

TEST_P(LibraryOutlivesAKill, AfterSaveAsInTheEditorTheTableIsInTheLibraryFile) {
  const bool close_editor = GetParam();
  std::vector<std::string> actions{R"({"action":"MainFrame","Project":"User/Default"})",
                                   R"({"action":"show"})",
                                   R"({"action":"OpenWindow","window":"SequenceEditTable"})",
                                   EventAction("e:CLICK,id:SETNew"),
                                   EventAction("e:CLICK,id:SETAddPulse"),
                                   EventAction("e:CLICK,id:SETSaveAs"),
                                   EventAction("e:CLICK,id:GetNameWindow.ok")};
  if (close_editor) actions.push_back(EventAction("e:SHORTCUT,ri:close,id:SequenceEditTable"));
  actions.push_back(apptest::SavePngAction(shot));  // the run then waits to be killed
  std::vector<std::string> args{"-p", prefs, "--noaudio", "--size", "1024x700"};
  for (const std::string& action : actions) args.insert(args.end(), {"-a", action});

  std::promise<pid_t> started;
  std::future<boundedchild::Outcome> program = std::async(std::launch::async, [&] {
    return boundedchild::RunProgramInChild(apptest::BuiltProgram(dir, args), apptest::kProgramLimits,
                                           [&started](pid_t pid) { started.set_value(pid); });
  });
  const pid_t pid = started.get_future().get();
  const auto running = [&program] { return program.wait_for(std::chrono::seconds(0)) == std::future_status::timeout; };
  // Hang guards only: the picture comes within seconds, the file a moment after the save.
  const auto guard = testsupport::HangGuard(std::chrono::seconds(6));
  testsupport::WaitUntil([&] { return std::filesystem::exists(shot) || !running(); }, guard);
  testsupport::WaitUntil([&] { return StoredRows() >= 0 || !running(); }, guard);
  bool killed = false;
  if (pid > 0 && running()) killed = ::kill(pid, SIGKILL) == 0;
  const boundedchild::Outcome outcome = program.get();
  ASSERT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
  ASSERT_TRUE(killed) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_EQ(outcome.signal, SIGKILL) << outcome.Describe();
  EXPECT_EQ(StoredRows(), 1) << testsupport::ReadAll(prefs + "/sequences.json") << "\n" << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(Editor, LibraryOutlivesAKill, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Closed") : std::string("StillOpen");
                         });

}  // namespace

#endif  // QV_PROGRAM_PATH
