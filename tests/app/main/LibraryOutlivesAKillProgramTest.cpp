// The built program killed outright (no save at the end can run) after the
// sequence editor saved a new table: the user's library file already holds it,
// with the editor still open and after it closed.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "support/Display.h"
#include "support/FileText.h"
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

  // Ready once the picture is drawn and the file holds the table: the save is behind the window.
  bool killed = false;
  const boundedchild::Outcome outcome = apptest::RunUntilThenEnd(
      apptest::BuiltProgram(dir, args), apptest::kProgramLimits,
      [&] { return std::filesystem::exists(shot) && StoredRows() >= 0; },
      [&killed](pid_t pid) { killed = ::kill(pid, SIGKILL) == 0; });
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
