// What an import may bring into the library, and what a save may write: every
// member of a record, never nesting or size that a start cannot read.
#include "library/LibraryFixture.h"

#include "support/BoundedChild.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;

// `levels` nested arrays around a number.
std::string DeepText(int levels) { return std::string(size_t(levels), '[') + "1" + std::string(size_t(levels), ']'); }

// Members this program does not know are a later version's: kept through an
// import, a save and the next start, at every level of a workspace.
TEST_F(LibraryTest, ImportedRecordsKeepEveryMemberThroughSaveAndReopen) {
  const json record = {
      {"name", "W"},
      {"type", 1},
      {"desc", "kept"},
      {"zzz", {1, 2}},
      {"project",
       {{"Initial State", "I1x"},
        {"Tick", 3},
        {"Extra", "kept too"},
        {"Spin System", {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}, {"Future Member", 1}}},
        {"Prefs", {{"NoSuchPref", {{"a", 1}}}, {"Current Layout", "wide"}, {"Pulse Amplitude (Hz)", "text"}}},
        {"Sequence", "User/Seq"},
        {"Sequence Obj", {{"name", "Seq"}, {"type", 2}, {"table", json::array()}, {"ppg", {"go"}}, {"x", 1}}}}}};
  std::string name = "User/W";
  {
    QuietLog quiet;
    ASSERT_EQ(lib.ImportObject(record.dump(), name), 0);
    ASSERT_TRUE(lib.WriteWriteableOwners());
  }
  ObjectLibrary reopened;
  {
    QuietLog quiet;
    reopened.AddLibraryFile(userPath(), "User", true);
  }
  for (const ObjectLibrary* library : {&lib, &reopened}) {
    SCOPED_TRACE(library == &lib ? "imported" : "reopened");
    QuietLog quiet;
    json stored = library->GetObjectJson("User/W");
    EXPECT_EQ(stored.at("zzz"), record.at("zzz"));
    EXPECT_EQ(stored.at("desc"), "kept");
    json expected = record.at("project");
    expected["Sequence"] = "User/Seq";
    EXPECT_EQ(stored.at("project"), expected);
    const json& sequence = library->GetObjectJson("User/Seq");
    EXPECT_EQ(sequence.at("x"), 1);
    EXPECT_EQ(sequence.at("ppg"), json::array({"go"}));
    EXPECT_EQ(sequence.at("table"), json::array());
  }
}

// A shared workspace with a deep member the program never reads was stored whole,
// and its indented copy grew the library past what the next start reads.
TEST_F(LibraryTest, DeepImportsAreRefusedWithTheirPlace) {
  const boundedchild::Outcome outcome = boundedchild::RunInChild([this] {
    const std::string text = R"({"name":"Deep","project":{"Initial State":"I1x","junk":)" + DeepText(250) + "}}";
    std::string name = "User/Deep";
    LogCapture log;
    const int result = lib.ImportObject(text, name);
    const bool located =
        log.Contains("Unable to import 'User/Deep': JSON nested deeper than 64 levels at line 1, column ");
    return result == -3 && located && lib.GetObjectType("User/Deep") == 0 ? 0 : 1;
  });
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
}

TEST_F(LibraryTest, ASaveBeyondTheReadBoundIsRefusedAndTheFileStays) {
  const std::string before = testsupport::ReadAll(userPath());
  const boundedchild::Outcome outcome = boundedchild::RunInChild([this, &before] {
    QuietLog quiet;
    if (!lib.CreateObject("User/Big", ObjectLibraryThing::OBJ_TABLE)) return 2;
    lib.GetObjectJson("User/Big", false)["desc"] = std::string(library_files::kMaxLibraryFileBytes, 'x');
    LogCapture log;
    const bool saved = lib.WriteWriteableOwners();
    const bool told = log.Contains("Unable to save library 'User': it would take ");
    return !saved && told && testsupport::ReadAll(userPath()) == before ? 0 : 1;
  });
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
}

TEST_F(LibraryTest, ASaveNestedBeyondTheReadBoundIsRefused) {
  const std::string before = testsupport::ReadAll(userPath());
  QuietLog quiet;
  ASSERT_TRUE(lib.CreateObject("User/Nested", ObjectLibraryThing::OBJ_TABLE));
  json deep = 1;
  for (int level = 0; level < library_files::kMaxJsonDepth; ++level) deep = json::array({std::move(deep)});
  lib.GetObjectJson("User/Nested", false)["table"] = std::move(deep);
  LogCapture log;
  EXPECT_FALSE(lib.WriteWriteableOwners());
  EXPECT_TRUE(log.Contains("Unable to save library 'User': its records nest deeper than 256 levels"));
  EXPECT_EQ(testsupport::ReadAll(userPath()), before);
}

TEST_F(LibraryTest, NamesWithLineBreaksAreRefused) {
  QuietLog quiet;
  for (const std::string name : {"User/two\nlines", "User/tab\there", "User/bell\x07"}) {
    EXPECT_FALSE(lib.CreateObject(name, ObjectLibraryThing::OBJ_PROJECT)) << name;
    EXPECT_THROW(lib.GetObjectJson(name, true), std::runtime_error) << name;
    std::string imported = name;
    EXPECT_NE(lib.ImportObject(json{{"name", "x"}, {"table", json::array()}}, imported), 0) << name;
    EXPECT_EQ(lib.GetObjectType(name), 0) << name;
  }
}

}  // namespace
