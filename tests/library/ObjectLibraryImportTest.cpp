#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;

json workspace(const std::string& sequence) {
  return {{"name", "W"},
          {"type", 1},
          {"project",
           {{"Sequence", sequence},
            {"Tick", 3},
            {"Sequence Obj", {{"name", "MySeq"}, {"type", 2}, {"table", json::array({7})}}}}}};
}

TEST_F(LibraryTest, WorkspaceBringsItsSequenceAlong) {
  QuietLog quiet;
  std::string name = "User/Proj";
  ASSERT_EQ(lib.ImportObject(workspace("User/MySeq").dump(), name), 0);
  EXPECT_EQ(name, "User/Proj");
  const json& project = lib.GetObjectJson("User/Proj");
  EXPECT_EQ(project["project"]["Sequence"], "User/MySeq");
  EXPECT_EQ(project["menu_path"], json::array({"User", "Proj"}));
  EXPECT_EQ(project["name"], "Proj");
  EXPECT_EQ(lib.GetObjectJson("User/MySeq")["table"], json::array({7}));
  EXPECT_EQ(lib.GetOwnerProjects("User"), std::vector<std::string>{"User/Proj"});
}

TEST_F(LibraryTest, SecondWorkspaceImportKeepsProjectWithoutSequenceName) {
  QuietLog quiet;
  std::string first = "User/Proj";
  ASSERT_EQ(lib.ImportObject(workspace("User/MySeq").dump(), first), 0);
  std::string second = "Proj2";
  LogCapture log(ERROR);
  const int result = lib.ImportObject(workspace("User/MySeq").dump(), second);
  log.Text();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(second, "User/Proj2");
  EXPECT_TRUE(log.Contains("Unable to import project User/Proj2's pulse sequence: 'User/MySeq'."));
  const json& project = lib.GetObjectJson("User/Proj2")["project"];
  EXPECT_FALSE(project.contains("Sequence"));
  EXPECT_TRUE(project.contains("Sequence Obj"));
}

// No list shows a name ending in "~": the workspace comes in, keeping its sequence
// inside it, and nothing is stored under the hidden name.
TEST_F(LibraryTest, AnEmbeddedSequenceNoListShowsIsNotStored) {
  QuietLog quiet;
  std::string name = "Proj";
  LogCapture log(ERROR);
  ASSERT_EQ(lib.ImportObject(workspace("User/Seq~"), name), 0);
  log.Text();
  EXPECT_TRUE(
      log.Contains("Unable to import project User/Proj's pulse sequence: 'Seq~': names ending in '~' are "
                   "kept for backups and are not listed."));
  EXPECT_EQ(lib.GetObjectType("User/Seq~"), ObjectLibraryThing::OBJ_NONE);
  const json& project = lib.GetObjectJson("User/Proj")["project"];
  EXPECT_FALSE(project.contains("Sequence"));
  EXPECT_TRUE(project.contains("Sequence Obj"));
}

TEST_F(LibraryTest, EmbeddedSequenceOfAReadOnlyOwnerComesInAsUser) {
  QuietLog quiet;
  std::string name = "P";
  ASSERT_EQ(lib.ImportObject(workspace("Standard/COSY"), name), 0);
  EXPECT_EQ(lib.GetObjectJson("User/P")["project"]["Sequence"], "User/COSY");
  EXPECT_EQ(lib.GetObjectType("User/COSY"), 2);

  json plain = workspace("Standard/COSY");
  plain["project"].erase("Sequence Obj");
  std::string other = "Q";
  ASSERT_EQ(lib.ImportObject(plain, other), 0);
  EXPECT_EQ(lib.GetObjectJson("User/Q")["project"]["Sequence"], "Standard/COSY");
}

TEST_F(LibraryTest, RecordImportNamesAndKinds) {
  QuietLog quiet;
  std::string empty;
  ASSERT_EQ(lib.ImportObject(json{{"name", "COSY2"}, {"table", json::array()}}, empty), 0);
  EXPECT_EQ(empty, "User/COSY2");
  std::string numbered;
  EXPECT_EQ(lib.ImportObject(json{{"name", 5}, {"table", json::array()}}, numbered), -3);
  EXPECT_EQ(numbered, "");
  std::string none;
  EXPECT_EQ(lib.ImportObject(json{{"table", json::array()}}, none), -1);
  std::string bad = "a:b";
  EXPECT_EQ(lib.ImportObject(json{{"table", json::array()}}, bad), -2);
  for (std::string existing : {"Mine", "User/Mine"}) EXPECT_EQ(lib.ImportObject(json{{"ppg", "zg"}}, existing), -2);
  for (std::string unlisted : {"Hidden~", "User/Hidden~"}) {
    EXPECT_EQ(lib.ImportObject(json{{"ppg", "zg"}}, unlisted), -2);
    EXPECT_EQ(lib.GetObjectType("User/Hidden~"), ObjectLibraryThing::OBJ_NONE);
  }
  std::string readOnly = "Standard/X";
  EXPECT_EQ(lib.ImportObject(json{{"ppg", "zg"}}, readOnly), -3);
  EXPECT_EQ(readOnly, "Standard/X");

  std::string both = "Both";
  ASSERT_EQ(lib.ImportObject(json{{"table", json::array()}, {"ppg", "zg"}, {"menu_path", {"x"}}}, both), 0);
  EXPECT_EQ(lib.GetObjectType("User/Both"), 2);
  EXPECT_EQ(lib.GetObjectJson("User/Both")["menu_path"], json::array({"User", "Both"}));
  std::string typed = "Typed";
  ASSERT_EQ(lib.ImportObject(json{{"table", json::array()}, {"ppg", "zg"}, {"type", 3}, {"extra", 1}}, typed), 0);
  EXPECT_EQ(lib.GetObjectType("User/Typed"), 3);
  EXPECT_EQ(lib.GetObjectJson("User/Typed")["extra"], 1);
  EXPECT_EQ(lib.GetObjectJson("User/Typed")["ppg"], "zg");
}

TEST_F(LibraryTest, NonObjectValuesAreRefusedBeforeAnythingIsCreated) {
  QuietLog quiet;
  const size_t before = lib.GetObjectJson("User/Mine").size();
  for (const std::string text : {"[{\"name\":\"a\",\"table\":[]}]", "42", "\"text\"", "null"}) {
    std::string name = "User/Whole";
    EXPECT_EQ(lib.ImportObject(text, name), -3) << text;
    EXPECT_EQ(lib.GetObjectType("User/Whole"), 0) << text;
  }
  EXPECT_EQ(lib.GetOwnerSequences("User").size(), 1u);
  EXPECT_EQ(lib.GetObjectJson("User/Mine").size(), before);
}

TEST_F(LibraryTest, NestedProjectsStopAtTheNestingLimit) {
  QuietLog quiet;
  json nested = {{"name", "S"}, {"table", json::array()}};
  for (int level = 0; level < 12; ++level)
    nested = {{"name", "L" + std::to_string(level)}, {"project", {{"Sequence Obj", nested}}}};
  std::string name = "Top";
  EXPECT_EQ(lib.ImportObject(nested, name), 0);
  EXPECT_EQ(lib.GetObjectType("User/Top"), 1);
  EXPECT_EQ(lib.GetObjectType("User/L3"), 1);
  EXPECT_EQ(lib.GetObjectType("User/L2"), 0);
  EXPECT_EQ(lib.GetObjectType("User/S"), 0);
  EXPECT_FALSE(lib.GetObjectJson("User/L3")["project"].contains("Sequence"));
  EXPECT_EQ(lib.GetObjectJson("User/L4")["project"]["Sequence"], "User/L3");
}

TEST_F(LibraryTest, ShapeTextsImportAsPulses) {
  std::string name = "User/sinc";
  LogCapture log(INFO);
  const int result = lib.ImportObject(std::string("##TITLE=sinc\n##END="), name);
  log.Text();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(log.Contains("object data not valid json"));
  QuietLog quiet;
  EXPECT_EQ(lib.GetObjectType("User/sinc"), 5);
  EXPECT_EQ(lib.GetPulse("User/sinc")->data, "##TITLE=sinc\n##END=");

  std::string unnamed;
  EXPECT_EQ(lib.ImportObject(std::string("0.0 1023 1\n"), unnamed), 0);
  EXPECT_EQ(unnamed, "User/ShapedPulse");
  std::string again;
  EXPECT_EQ(lib.ImportObject(std::string("0.0 1023 1\n"), again), -2);
}

TEST_F(LibraryTest, UnreadableTextsAndOversizedFiles) {
  std::string named = "User/x";
  std::string unnamed;
  LogCapture log(WARN);
  const int withName = lib.ImportObject(std::string("neither json nor shape"), named);
  const int withoutName = lib.ImportObject(std::string("neither json nor shape"), unnamed);
  std::string big = "User/big";
  const int oversized = lib.ImportObject(std::string(library_files::kMaxObjectFileBytes + 1, '1'), big);
  std::string deep = "User/deep";
  const int tooDeep = lib.ImportObject(std::string(5000, '[') + std::string(5000, ']'), deep);
  log.Text();
  EXPECT_EQ(withName, -3);
  EXPECT_EQ(withoutName, -1);
  EXPECT_EQ(oversized, -3);
  EXPECT_EQ(tooDeep, -3);
  EXPECT_TRUE(log.Contains("Pulse import failed for 'User/x'"));
  EXPECT_TRUE(log.Contains("Unable to import 'User/big': the file is larger than"));
  QuietLog quiet;
  EXPECT_EQ(lib.GetObjectType("User/big"), 0);
  EXPECT_EQ(lib.GetObjectType("User/deep"), 0);
}

}  // namespace
