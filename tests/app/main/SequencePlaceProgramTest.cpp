// The built program, where a student saves a copy of a shipped sequence: the copy
// stays under Pulse Sequence > User Sequences under its own name, whatever save
// follows, and a Save As onto the user's own sequence puts it there again.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "app/OwnScreenProgram.h"
#include "app/ScriptedActions.h"
#include "app/StoredUserFiles.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

// Default's sequence is a copy of this shipped one (shown as "Pulse, 100 ms delay");
// the name prompt offers its object name.
const std::string kCopied = "PulDel100msec";

const std::string kStartOnDefault = apptest::OpenWorkspaceAction("User/Default");
const std::string kQuitAction = R"({"action":"quit"})";

struct Session {
  const char* name;
  bool misplaced_before;             // the user's library holds the name, placed as the shipped sequence
  std::vector<std::string> actions;  // after Default is shown
};

void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

const Session kSessions[] = {
    {"SaveAsThenSaveInTheEditor",
     false,
     {R"({"action":"OpenWindow","window":"SequenceEditTable"})", apptest::EventAction("e:CLICK,id:SETSaveAs"),
      apptest::EventAction("e:CLICK,id:GetNameWindow.ok"), apptest::EventAction("e:CLICK,id:SETAddDelay"),
      apptest::EventAction("e:SHORTCUT,ri:save,id:SequenceEditTable")}},
    {"SaveAsThenSaveInTheMainWindow",
     false,
     {R"({"action":"OpenWindow","window":"SequenceEditTable"})", apptest::EventAction("e:CLICK,id:SETSaveAs"),
      apptest::EventAction("e:CLICK,id:GetNameWindow.ok"), apptest::EventAction("e:CLICK,id:SETAddDelay"),
      apptest::EventAction("e:SHORTCUT,ri:save,id:MainFrame")}},
    // Replacing the user's own sequence (the question answered OK) places it too,
    // also one that an earlier version left under the shipped sequence's place.
    {"SaveAsOntoTheUsersOwnSequence",
     true,
     {R"({"action":"OpenWindow","window":"SequenceEditTable"})", apptest::EventAction("e:CLICK,id:SETAddDelay"),
      apptest::EventAction("e:SHORTCUT,ri:save-as,id:MainFrame"), apptest::EventAction("e:CLICK,id:GetNameWindow.ok"),
      apptest::EventAction("e:CLICK,id:TBMessageWindow.ok")}},
};

class SequencePlace : public ::testing::TestWithParam<Session>, protected apptest::OwnScreenProgram {
 protected:
  SequencePlace() : OwnScreenProgram("1024x700") {}
  void SetUp() override { PrepareFolders(); }

  // The record of the shipped sequence, as the program's own library file holds it.
  static nlohmann::json ShippedRecord() {
    const nlohmann::json shipped = nlohmann::json::parse(
        testsupport::ReadAll(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json"), nullptr, false);
    if (shipped.is_array())
      for (const nlohmann::json& record : shipped)
        if (record.value("name", "") == kCopied) return record;
    return nullptr;
  }

  nlohmann::json StoredRecord() const {
    const nlohmann::json library = apptest::StoredFile(prefs, "sequences.json");
    if (library.is_array())
      for (const nlohmann::json& record : library)
        if (record.value("name", "") == kCopied) return record;
    return nullptr;
  }

  static inline const boundedchild::Limits& kLimits = apptest::kEndedProgramLimits;
};

TEST_P(SequencePlace, TheSavedSequenceStaysUnderUserSequences) {
  const Session& session = GetParam();
  const nlohmann::json shipped = ShippedRecord();
  ASSERT_TRUE(shipped.is_object()) << "the shipped library has no '" << kCopied << "'";
  ASSERT_NE(shipped.at("menu_path").at(0), "User Sequences");
  if (session.misplaced_before) {
    nlohmann::json misplaced = shipped;
    misplaced["table"] = nlohmann::json::array();
    testsupport::WriteAll(prefs + "/sequences.json", nlohmann::json::array({misplaced}).dump());
  }

  std::vector<std::string> actions{kStartOnDefault, apptest::ShowAction()};
  actions.insert(actions.end(), session.actions.begin(), session.actions.end());
  actions.push_back(kQuitAction);
  const boundedchild::Outcome run = boundedchild::RunProgramInChild(ProgramWith(actions), kLimits);
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;

  const nlohmann::json record = StoredRecord();
  ASSERT_TRUE(record.is_object()) << apptest::StoredFile(prefs, "sequences.json").dump(1);
  EXPECT_EQ(record.value("groups", nlohmann::json()), nlohmann::json({"User"})) << record.dump();
  EXPECT_EQ(record.value("menu_path", nlohmann::json()), nlohmann::json({"User Sequences", kCopied})) << record.dump();
  // The save itself happened: the added delay is in the record.
  EXPECT_EQ(record.at("table").size(), shipped.at("table").size() + 1) << record.dump();
  EXPECT_EQ(record.value("desc", nlohmann::json()), shipped.value("desc", nlohmann::json()));

  // A start as a user starts it opens what was saved without a word of an error.
  const boundedchild::Outcome start = StartAsAUser(kLimits);
  EXPECT_TRUE(start.ExitedWith(0)) << start.Describe() << "\n" << start.output;
  for (const char* untrue : {"ERROR", "is not in the library", "Unable to"})
    EXPECT_EQ(start.output.find(untrue), std::string::npos) << untrue << "\n" << start.output;
  EXPECT_EQ(StoredRecord().value("menu_path", nlohmann::json()), nlohmann::json({"User Sequences", kCopied}));
}

INSTANTIATE_TEST_SUITE_P(Sessions, SequencePlace, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace

#endif  // QV_PROGRAM_PATH
