#include "library/FakeSequenceKinds.h"
#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;
using test_kinds::FakeTable;

std::shared_ptr<Sequence> table(const json& extra = json::object()) {
  json record = {{"name", "T"}, {"table", json::array({1})}};
  record.update(extra);
  return std::make_shared<FakeTable>(record);
}

TEST_F(LibraryTest, SaveSequenceCreatesRenamesAndClearsModified) {
  QuietLog quiet;
  auto sequence = table();
  int emitted = 0;
  sequence->changed.connect([&] { ++emitted; });
  ASSERT_TRUE(lib.SaveSequence("User/abc", sequence, false));
  EXPECT_EQ(emitted, 1);
  EXPECT_EQ(sequence->fullname(), "User/abc");
  EXPECT_FALSE(sequence->is_modified());
  const json& record = lib.GetObjectJson("User/abc");
  EXPECT_EQ(record["name"], "abc");
  // The record is the saved state (once stored as still modified).
  EXPECT_EQ(record["modified"], false);
  EXPECT_EQ(record["table"], json::array({1}));
  EXPECT_EQ(record["menu_path"], json::array({"User", "abc"}));
}

TEST_F(LibraryTest, SaveSequenceRefusals) {
  auto sequence = table({{"modified", true}});
  LogCapture log(WARN);
  const bool nullSeq = lib.SaveSequence("User/x", nullptr, true);
  const bool exists = lib.SaveSequence("User/Mine", sequence, false);
  const bool readOnly = lib.SaveSequence("Standard/x", sequence, true);
  const bool slash = lib.SaveSequence("User/a/b", sequence, true);
  log.Text();
  EXPECT_FALSE(nullSeq || exists || readOnly || slash);
  EXPECT_EQ(sequence->fullname(), "T");
  EXPECT_TRUE(sequence->is_modified());
  EXPECT_TRUE(log.Contains("failed to save 'User/a/b'"));
  QuietLog quiet;
  EXPECT_EQ(lib.GetObjectType("User/a/b"), 0);
  EXPECT_EQ(lib.GetObjectType("User/b"), 0);
}

// A name that could split or colour the log line shows as JSON text.
TEST_F(LibraryTest, SaveSequenceWarningsQuoteNamesWithControlCharacters) {
  struct Case {
    std::string name;
    std::string warning;
  };
  const Case cases[] = {
      {"User/a\tb", R"(failed to save "User/a\tb")"},
      {"User/a\nb/c", R"(failed to save "User/a\nb/c": object names may not contain '/')"},
      {"User/a\x1b[31mb", R"(failed to save "User/a\u001b[31mb")"},
  };
  for (const Case& c : cases) {
    LogCapture log(WARN);
    EXPECT_FALSE(lib.SaveSequence(c.name, table(), true)) << c.warning;
    EXPECT_TRUE(log.Has("WARN", c.warning)) << log.Text();
    EXPECT_FALSE(log.Contains(c.name)) << log.Text();
  }
}

TEST_F(LibraryTest, SaveSequenceKeepsKeysTheSequenceDoesNotWrite) {
  QuietLog quiet;
  json& stored = lib.GetObjectJson("User/Mine", false);
  stored["ppg"] = {"zg"};
  stored["desc"] = "kept";
  ASSERT_TRUE(lib.SaveSequence("User/Mine", table(), true));
  const json& record = lib.GetObjectJson("User/Mine");
  EXPECT_EQ(record["groups"], json::array({"User"}));
  EXPECT_EQ(record["desc"], "kept");
  EXPECT_FALSE(record.contains("ppg"));
}

// A record's place in the menus is its own: a sequence copied from a shipped one
// carries the shipped place, and saving it must not move the user's record there,
// nor give a place to a record that had none.
TEST_F(LibraryTest, SaveSequenceKeepsTheRecordsGroupsAndMenuPath) {
  QuietLog quiet;
  const json shipped_place = {{"groups", {"1-Spin", "2-Spin"}}, {"menu_path", {"1-Spin", "Pulse"}}};
  ASSERT_TRUE(lib.SaveSequence("User/New", table(shipped_place), false));
  EXPECT_EQ(lib.GetObjectJson("User/New")["menu_path"], json::array({"User", "New"}));
  EXPECT_FALSE(lib.GetObjectJson("User/New").contains("groups"));

  ASSERT_TRUE(lib.SetObjectGroups("User/Mine", {"User"}));
  ASSERT_TRUE(lib.SetObjectMenuPath("User/Mine", {"User Sequences", "Mine"}));
  const auto sequence = table(shipped_place);
  for (int save = 0; save < 2; ++save) {
    ASSERT_TRUE(lib.SaveSequence("User/Mine", sequence, true));
    const json& record = lib.GetObjectJson("User/Mine");
    EXPECT_EQ(record["groups"], json::array({"User"}));
    EXPECT_EQ(record["menu_path"], json::array({"User Sequences", "Mine"}));
    EXPECT_EQ(record["table"], json::array({1}));
  }
}

TEST_F(LibraryTest, SavePulseReplacesTheRecordButKeepsGroupsAndMenuPath) {
  QuietLog quiet;
  auto pulse = std::make_shared<ShapedPulse>();
  pulse->data = "1 2 3";
  ASSERT_TRUE(lib.SavePulse("User/p", pulse, false));
  ASSERT_TRUE(lib.SetObjectGroups("User/p", {"User"}));
  ASSERT_TRUE(lib.SetObjectMenuPath("User/p", {"User Pulses", "p"}));
  EXPECT_FALSE(lib.SavePulse("User/p", pulse, false));
  ASSERT_TRUE(lib.SavePulse("User/p", pulse, true));
  EXPECT_EQ(lib.GetObjectJson("User/p"), json({{"name", "p"},
                                               {"type", 5},
                                               {"groups", {"User"}},
                                               {"menu_path", {"User Pulses", "p"}},
                                               {"pulse", {{"data", "1 2 3"}}}}));
  EXPECT_EQ(pulse->fullname(), "User/p");
  EXPECT_EQ(lib.GetPulse("User/p")->data, "1 2 3");
}

TEST_F(LibraryTest, SavePulseFailuresAreErrors) {
  auto pulse = std::make_shared<ShapedPulse>();
  LogCapture log(ERROR);
  const bool readOnly = lib.SavePulse("Standard/p", pulse, true);
  const bool slash = lib.SavePulse("User/a/b", pulse, true);
  const bool none = lib.SavePulse("User/n", nullptr, true);
  log.Text();
  EXPECT_FALSE(readOnly || slash || none);
  EXPECT_TRUE(log.Contains("Unable to save pulse 'Standard/p' : Trying to modify read-only object 'Standard/p'"));
  EXPECT_TRUE(log.Contains("Unable to save pulse 'User/a/b' : "));
}

TEST_F(LibraryTest, GroupsMenuPathsAndSpinSystems) {
  QuietLog quiet;
  EXPECT_TRUE(lib.SetObjectGroups("User/Mine", {}));
  EXPECT_EQ(lib.GetObjectJson("User/Mine")["groups"], json::array());
  EXPECT_TRUE(lib.SetObjectMenuPath("User/Mine", {"User Sequences", "Mine"}));
  EXPECT_EQ(lib.GetObjectMenuPath("User/Mine"), (std::vector<std::string>{"User Sequences", "Mine"}));
  EXPECT_EQ(lib.GetObjectMenuPath("Standard/COSY"), (std::vector<std::string>{"Seq", "COSY"}));
  EXPECT_EQ(lib.GetObjectGroups("Standard/zg"), (std::vector<std::string>{"1-Spin", "User"}));
  EXPECT_TRUE(lib.GetObjectGroups("Standard/p90").empty());
  EXPECT_TRUE(lib.GetObjectGroups("Nobody/x").empty());
  EXPECT_FALSE(lib.SetObjectGroups("Standard/COSY", {"x"}));
  EXPECT_FALSE(lib.SetObjectMenuPath("User/none", {"x"}));
  EXPECT_EQ(lib.GetObjectGroups("Standard/COSY"), (std::vector<std::string>{"2-Spin"}));

  json spins = "before";
  EXPECT_FALSE(lib.GetSequenceSpinSystem("User/Mine", spins));
  EXPECT_EQ(spins, "before");
  EXPECT_FALSE(lib.ProjectHasSimulation("User/Mine"));
  EXPECT_TRUE(lib.SetSequenceSpinSystem("User/Mine", {{"spins", 2}}));
  EXPECT_TRUE(lib.GetSequenceSpinSystem("User/Mine", spins));
  EXPECT_EQ(spins, json({{"spins", 2}}));
  EXPECT_TRUE(lib.ProjectHasSimulation("User/Mine"));
  EXPECT_FALSE(lib.SetSequenceSpinSystem("Standard/COSY", 1));
  EXPECT_FALSE(lib.ProjectHasSimulation("Standard/Demo"));
}

}  // namespace

namespace {

using library_test::LibraryTest;
using library_test::QuietLog;

TEST_F(LibraryTest, EditsSurviveASaveAndReload) {
  QuietLog quiet;
  ASSERT_TRUE(lib.CreateObject("User/Proj", ObjectLibraryThing::OBJ_PROJECT));
  std::string copy = "Copy";
  ASSERT_TRUE(lib.CloneObject("Standard/zg", copy));
  ASSERT_TRUE(lib.SaveSequence(
      "User/Table",
      std::make_shared<test_kinds::FakeTable>(json{{"name", "T"}, {"table", json::array({2})}, {"desc", "a\nb"}}),
      false));
  auto pulse = std::make_shared<ShapedPulse>();
  pulse->data = "##TITLE=x";
  ASSERT_TRUE(lib.SavePulse("User/Pulse", pulse, false));
  ASSERT_TRUE(lib.SetObjectMenuPath("User/Table", {"User Sequences", "Table"}));
  ASSERT_TRUE(lib.DeleteObject("User/Mine"));
  ASSERT_TRUE(lib.WriteWriteableOwners());

  ObjectLibrary reloaded;
  reloaded.RegisterPulseClass<ShapedPulse>();
  reloaded.AddLibraryFile(userPath(), "User", true);
  EXPECT_EQ(reloaded.GetOwnerSequences("User"), (std::vector<std::string>{"User/Copy", "User/Table"}));
  EXPECT_EQ(reloaded.GetOwnerProjects("User"), std::vector<std::string>{"User/Proj"});
  EXPECT_EQ(reloaded.GetOwnerPulses("User"), std::vector<std::string>{"User/Pulse"});
  for (const std::string name : {"User/Proj", "User/Copy", "User/Table", "User/Pulse"})
    EXPECT_EQ(reloaded.GetObjectJson(name), lib.GetObjectJson(name)) << name;
  std::string desc;
  EXPECT_TRUE(reloaded.GetObjectDescription("User/Table", desc));
  EXPECT_EQ(desc, "a\nb");
  EXPECT_EQ(reloaded.GetPulse("User/Pulse")->data, "##TITLE=x");
  EXPECT_EQ(reloaded.GetObjectType("User/Mine"), 0);
}

}  // namespace
