// Whatever the library takes in is read back by the next start: a record the
// loader of a library file would drop is refused where it enters, naming the
// member, or stored in the form the loader reads.
#include "library/FakeSequenceKinds.h"
#include "library/ImportOffer.h"
#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;
using testsupport::ReadAll;

class ImportRecordValidityTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    test_kinds::registerFakeKinds();
  }
  // The library as the next start reads it from the file written now.
  std::unique_ptr<ObjectLibrary> writtenAndReopened() {
    QuietLog quiet;
    EXPECT_TRUE(lib.WriteWriteableOwners());
    auto reopened = std::make_unique<ObjectLibrary>();
    reopened->AddLibraryFile(userPath(), "User", true);
    return reopened;
  }
};

TEST_F(ImportRecordValidityTest, RecordsTheNextStartWouldDropAreRefusedNamingTheMember) {
  struct Case {
    const char* text;
    const char* refusal;  // empty when the record is taken
    ObjectLibraryThing::ObjectType kind = ObjectLibraryThing::OBJ_NONE;
  };
  const Case cases[] = {
      {R"({"name":"T20","type":2.0,"desc":5,"table":[]})", "its \"desc\" is neither text nor an array"},
      {R"({"name":"WG","groups":"x","project":{"Sequence":"Standard/PulDel100msec"}})",
       "its \"groups\" is not an array"},
      {R"({"name":"Spins","Spin System":5,"table":[]})", "its \"Spin System\" is neither an object nor text"},
      {R"({"name":"Half","type":2.5,"table":[]})", "its \"type\" is not a whole number from 0 to 2147483647"},
      {R"({"name":"Minus","type":-2,"table":[]})", "its \"type\" is not a whole number from 0 to 2147483647"},
      {R"({"name":"Typed","type":"2","table":[]})", "its \"type\" is not a whole number from 0 to 2147483647"},
      // Stored as the loader reads it: 2, not 2.0.
      {R"({"name":"T21","type":2.0,"desc":"two","table":[]})", "", ObjectLibraryThing::OBJ_TABLE},
      {R"({"name":"W21","type":1.0,"groups":[],"project":{"Sequence":"Standard/COSY"}})", "",
       ObjectLibraryThing::OBJ_PROJECT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const json record = json::parse(c.text);
    const std::string fullname = "User/" + record.at("name").get<std::string>();
    const std::string refusal = c.refusal;
    // Offered as a file: refused before the name is asked for.
    try {
      QuietLog quiet;
      offerImportText(lib, c.text, "file.json", dir.path());
      EXPECT_EQ(refusal, "");
    } catch (const ImportRefused& refused) {
      EXPECT_EQ(refused.what(), refusal);
    }
    {
      QuietLog quiet;
      ASSERT_TRUE(lib.WriteWriteableOwners());
    }
    const std::string before = ReadAll(userPath());
    std::string name = record.at("name");
    LogCapture log(ERROR);
    const int result = lib.ImportObject(std::string(c.text), name);
    const std::string logged = log.Text();
    const auto reopened = writtenAndReopened();
    if (refusal.empty()) {
      EXPECT_EQ(result, 0) << logged;
      EXPECT_EQ(reopened->GetObjectType(fullname), c.kind);
      EXPECT_EQ(reopened->GetObjectJson(fullname).at("type").dump(), std::to_string(c.kind));
    } else {
      EXPECT_EQ(result, -3);
      EXPECT_TRUE(log.HasMessage("Unable to import '" + fullname + "': " + refusal)) << logged;
      EXPECT_EQ(lib.GetObjectType(fullname), 0);
      EXPECT_EQ(ReadAll(userPath()), before);
    }
  }
}

// A workspace's embedded sequence becomes a record of its own: one the next start
// would drop is not stored, and the workspace comes in without it, saying why,
// neither member naming it. (The program's workspace check refuses such a
// workspace whole; this library has none registered.)
TEST_F(ImportRecordValidityTest, AnEmbeddedSequenceTheNextStartWouldDropIsLeftOutWithItsReason) {
  const json workspace = {
      {"name", "WE"},
      {"project",
       {{"Sequence", "User/Inner"}, {"Sequence Obj", {{"name", "Inner"}, {"desc", 5}, {"table", json::array()}}}}}};
  std::string name = "WE";
  LogCapture log(ERROR);
  ASSERT_EQ(lib.ImportObject(workspace.dump(), name), 0);
  EXPECT_TRUE(log.HasMessage(
      "Unable to import project User/WE's pulse sequence: 'User/Inner': its \"desc\" is neither text nor an array."))
      << log.Text();
  const auto reopened = writtenAndReopened();
  EXPECT_EQ(reopened->GetObjectType("User/Inner"), 0);
  ASSERT_EQ(reopened->GetObjectType("User/WE"), ObjectLibraryThing::OBJ_PROJECT);
  EXPECT_FALSE(reopened->GetObjectJson("User/WE").at("project").contains("Sequence"));
  EXPECT_FALSE(reopened->GetObjectJson("User/WE").at("project").contains("Sequence Obj"));
}

// The library takes in no workspace that the registered check says cannot be opened.
TEST_F(ImportRecordValidityTest, AWorkspaceTheCheckRefusesIsRefusedWithItsReason) {
  lib.SetWorkspaceCheck([](const json& project) {
    return project.contains("Prefs") && !project.at("Prefs").is_object() ? "\"Prefs\" is not an object" : "";
  });
  const std::string text = R"({"name":"W4","type":1,"project":{"Sequence":"Standard/COSY","Prefs":5}})";
  const std::string refusal = "it is a workspace that cannot be opened: \"Prefs\" is not an object";
  try {
    QuietLog quiet;
    offerImportText(lib, text, "w4.json", dir.path());
    ADD_FAILURE() << "offered";
  } catch (const ImportRefused& refused) {
    EXPECT_EQ(refused.what(), refusal);
  }
  std::string name = "W4";
  LogCapture log(ERROR);
  EXPECT_EQ(lib.ImportObject(text, name), -3);
  EXPECT_TRUE(log.HasMessage("Unable to import 'User/W4': " + refusal)) << log.Text();
  EXPECT_EQ(lib.GetObjectType("User/W4"), 0);
}

// A sequence holds what its record held: saved, a member the next start would
// drop is refused with the record as it was.
TEST_F(ImportRecordValidityTest, SavesOfWhatTheNextStartWouldDropAreRefused) {
  const auto odd = std::make_shared<test_kinds::FakeTable>(
      json{{"name", "Odd"}, {"table", json::array()}, {"Spin System", 5}, {"modified", true}});
  const std::string before = lib.GetObjectJson("User/Mine").dump();
  for (const std::string name : {"User/Odd", "User/Mine"}) {
    SCOPED_TRACE(name);
    LogCapture log(ERROR);
    EXPECT_FALSE(lib.SaveSequence(name, odd, true));
    EXPECT_TRUE(
        log.HasMessage("Unable to save sequence '" + name + "': its \"Spin System\" is neither an object nor text"))
        << log.Text();
    EXPECT_TRUE(odd->is_modified());
  }
  EXPECT_EQ(lib.GetObjectType("User/Odd"), 0);
  EXPECT_EQ(lib.GetObjectJson("User/Mine").dump(), before);
  QuietLog quiet;
  EXPECT_FALSE(lib.SetSequenceSpinSystem("User/Mine", 5));
  EXPECT_TRUE(lib.SetSequenceSpinSystem("User/Mine", "Homonuclear"));
  const auto reopened = writtenAndReopened();
  EXPECT_EQ(reopened->GetObjectJson("User/Mine").at("Spin System"), "Homonuclear");
}

}  // namespace
