#include "library/FakeSequenceKinds.h"
#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;
using testsupport::WriteAll;

class ObjectsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    test_kinds::registerFakeKinds();
  }
};

TEST_F(ObjectsTest, SequencesFromRecordsCarryTheLibraryNameAndPath) {
  QuietLog quiet;
  auto first = lib.GetSequence("Standard/COSY");
  auto second = lib.GetSequence("Standard/COSY");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->type(), ObjectLibraryThing::OBJ_TABLE);
  EXPECT_EQ(first->fullname(), "Standard/COSY");
  EXPECT_EQ(first->path(), standardPath());
  EXPECT_FALSE(first->is_modified());
  auto program = lib.GetSequence("Standard/zg");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(static_cast<test_kinds::FakePpg&>(*program).text, "d1\ngo");
  EXPECT_FALSE(program->is_modified());
}

TEST_F(ObjectsTest, SequenceFailuresAnswerEmpty) {
  LogCapture log(INFO);
  const auto missing = lib.GetSequence("Standard/none");
  const auto pulse = lib.GetSequence("Standard/p90");
  const auto project = lib.GetSequence("Standard/Demo");
  const auto noOwner = lib.GetSequence("Nobody/x");
  log.Text();
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(pulse, nullptr);
  EXPECT_EQ(project, nullptr);
  EXPECT_EQ(noOwner, nullptr);
  EXPECT_TRUE(log.Contains("GetSequence(Standard/none) failed:no such object Standard/none"));
  EXPECT_TRUE(log.Contains("Unknown sequence type: '5'"));
  EXPECT_TRUE(log.Contains("Unknown sequence type: '1'"));
}

TEST_F(ObjectsTest, SequencesFromDirectoryFiles) {
  WriteAll(dir / "scan/exp/stan/nmr/lists/pp/zg30", "d1\nzg\n");
  WriteAll(dir / "scan/exp/stan/nmr/lists/pp/table.json", R"({"name":"T","table":[]})");
  WriteAll(dir / "scan/exp/stan/nmr/lists/pp/broken", "d1 {\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "scan", "scan", false));
  auto program = lib.GetSequence("scan/pp:zg30");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->fullname(), "scan/pp:zg30");
  EXPECT_EQ(program->path(), dir / "scan" + "//exp/stan/nmr/lists/pp/zg30");
  EXPECT_FALSE(program->is_modified());
  EXPECT_EQ(static_cast<test_kinds::FakePpg&>(*program).source, "-");
  auto table = lib.GetSequence("scan/pp:table.json");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->type(), ObjectLibraryThing::OBJ_TABLE);
  auto broken = lib.GetSequence("scan/pp:broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->get_errors().size(), 1u);
  EXPECT_EQ(lib.GetSequence("scan/pp:none"), nullptr);
  // A bare owner name is no object of that owner.
  EXPECT_EQ(lib.GetSequence("scan"), nullptr);
  EXPECT_EQ(lib.GetPulse("scan"), nullptr);
  EXPECT_TRUE(lib.GetOwnerSequences("scan/pp:zg30").empty());
}

TEST_F(ObjectsTest, OversizedDirectoryFileIsNotRead) {
  const std::string big = dir / "scan/huge";
  WriteAll(big, "d1\n");
  fs::resize_file(big, library_files::kMaxObjectFileBytes + 1);
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "scan", "scan", false));
  EXPECT_EQ(lib.GetSequence("scan/huge"), nullptr);
  EXPECT_EQ(lib.GetPulse("scan/huge"), nullptr);
}

TEST_F(ObjectsTest, PulsesFromRecordsAndFiles) {
  WriteAll(dir / "scan/exp/stan/nmr/lists/wave/gauss", "##TITLE=gauss");
  WriteAll(dir / "scan/shapelib/both", "1 shapelib");
  WriteAll(dir / "scan/both", "1 top");
  WriteAll(dir / "scan/shapelib/second/inner", "x");  // a directory first
  WriteAll(dir / "scan/second", "2 top");
  WriteAll(dir / "scan/junk", "not a shape");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "scan", "scan", false));
  auto fromRecord = lib.GetPulse("Standard/p90");
  ASSERT_NE(fromRecord, nullptr);
  EXPECT_EQ(fromRecord->fullname(), "Standard/p90");
  EXPECT_EQ(fromRecord->data, "##TITLE=p90");
  EXPECT_NE(lib.GetPulse("Standard/p90"), fromRecord);
  const struct {
    std::string name, data;
  } files[] = {{"scan/wave:gauss", "##TITLE=gauss"}, {"scan/both", "1 shapelib"}, {"scan/second", "2 top"}};
  for (const auto& f : files) {
    auto pulse = lib.GetPulse(f.name);
    ASSERT_NE(pulse, nullptr) << f.name;
    EXPECT_EQ(pulse->fullname(), f.name);
    EXPECT_EQ(pulse->data, f.data);
  }
  EXPECT_EQ(lib.GetPulse("scan/junk"), nullptr);
}

TEST_F(ObjectsTest, PulseFailuresAreLogged) {
  LogCapture log(INFO);
  const auto notPulse = lib.GetPulse("Standard/COSY");
  const auto noOwner = lib.GetPulse("Nobody/x");
  log.Text();
  EXPECT_EQ(notPulse, nullptr);
  EXPECT_EQ(noOwner, nullptr);
  EXPECT_TRUE(log.Contains("Some Library Error:"));
  EXPECT_TRUE(log.Contains("GetPulse: Nobody/x"));
  EXPECT_TRUE(log.Contains("Owner missing or type unknown 'Nobody/x'"));
}

TEST(ValidateName, RefusesTheNineCharactersAndEmptyNames) {
  QuietLog quiet;
  for (const std::string ok : {"User/Default", " padded ", "say \"hi\"", "a/b/c"}) EXPECT_TRUE(validate_name(ok)) << ok;
  for (const std::string bad : {"", "a|b", "a:b", "a;b", "a\\b", "a*b", "a'b", "a?b", "a<b", "a>b", "Us:er/x"})
    EXPECT_FALSE(validate_name(bad)) << bad;
  LogCapture log(WARN);
  validate_name("");
  log.Text();
  EXPECT_TRUE(log.Contains("Invalid object name ''"));
}

TEST_F(LibraryTest, CreateObjectAddsEmptyPayloadsInCallOrder) {
  QuietLog quiet;
  const struct {
    ObjectLibraryThing::ObjectType type;
    const char* key;
    json value;
  } kinds[] = {{ObjectLibraryThing::OBJ_PROJECT, "project", json::object()},
               {ObjectLibraryThing::OBJ_TABLE, "table", json::array()},
               {ObjectLibraryThing::OBJ_PPG, "ppg", json::array()},
               {ObjectLibraryThing::OBJ_OPENQASM, "openqasm", json::array()},
               {ObjectLibraryThing::OBJ_PULSE, "pulse", json::object()},
               {ObjectLibraryThing::OBJ_UNKNOWN, "table", json::array()}};
  int n = 0;
  for (const auto& k : kinds) {
    const std::string name = "N" + std::to_string(n++);
    ASSERT_TRUE(lib.CreateObject("User/" + name, k.type));
    EXPECT_EQ(lib.GetObjectJson("User/" + name),
              json({{"name", name}, {"menu_path", {"User", name}}, {"type", k.type}, {k.key, k.value}}));
  }
  ASSERT_TRUE(lib.WriteWriteableOwners());
  EXPECT_EQ(userRecords().back()["name"], "N5");
}

TEST_F(LibraryTest, CreateObjectRefusals) {
  LogCapture log(INFO);
  const bool colon = lib.CreateObject("User/a:b", ObjectLibraryThing::OBJ_TABLE);
  const bool exists = lib.CreateObject("User/Mine", ObjectLibraryThing::OBJ_PPG);
  const bool readOnly = lib.CreateObject("Standard/new", ObjectLibraryThing::OBJ_TABLE);
  const bool noOwner = lib.CreateObject("Nobody/new", ObjectLibraryThing::OBJ_TABLE);
  const bool bare = lib.CreateObject("User", ObjectLibraryThing::OBJ_TABLE);
  const bool slash = lib.CreateObject("User/a/b", ObjectLibraryThing::OBJ_TABLE);
  log.Text();
  EXPECT_FALSE(colon || exists || readOnly || noOwner || bare || slash);
  EXPECT_TRUE(log.Contains("Invalid object name 'User/a:b'"));
  EXPECT_TRUE(log.Contains("CreateObject 'User/Mine' failed: Object Exists or Invalid Name"));
  EXPECT_TRUE(log.Contains("CreateObject 'User/a/b' failed: Object Exists or Invalid Name"));
  EXPECT_EQ(log.CountOf("CreateObject failed: Owner is ReadOnly"), 3u);
  QuietLog quiet;
  EXPECT_EQ(lib.GetObjectJson("User/Mine")["type"], 2);
  EXPECT_EQ(lib.GetOwnerSequences("User").size(), 1u);
}

TEST_F(LibraryTest, CloneIntoUserFromReadOnlyOwner) {
  std::string target = "COSY2";
  LogCapture log;
  const bool cloned = lib.CloneObject("Standard/COSY", target);
  log.Text();
  ASSERT_TRUE(cloned);
  EXPECT_EQ(target, "User/COSY2");
  EXPECT_TRUE(log.Contains("Owner change Standard -> User"));
  QuietLog quiet;
  json expected = lib.GetObjectJson("Standard/COSY");
  expected["name"] = "COSY2";
  expected["menu_path"] = {"User", "COSY2"};
  EXPECT_EQ(lib.GetObjectJson("User/COSY2"), expected);
}

TEST_F(LibraryTest, CloneTargetsAndRefusals) {
  QuietLog quiet;
  for (std::string same : {"Mine", "User/", "User/Mine"}) {
    EXPECT_TRUE(lib.CloneObject("User/Mine", same));
    EXPECT_EQ(same, "User/Mine");
  }
  EXPECT_EQ(lib.GetOwnerSequences("User").size(), 1u);

  std::string copy = "User/Copy";
  EXPECT_TRUE(lib.CloneObject("User/Mine", copy));
  std::string again = "User/Copy";
  LogCapture log(WARN);
  const bool exists = lib.CloneObject("User/Mine", again);
  std::string missing = "User/x";
  const bool noSource = lib.CloneObject("User/none", missing);
  std::string slash = "User/a/b";
  const bool slashed = lib.CloneObject("User/Mine", slash);
  log.Text();
  EXPECT_FALSE(exists);
  EXPECT_TRUE(log.Contains("Unable to clone object:User/Mine: User/Copy already exists."));
  EXPECT_FALSE(noSource);
  EXPECT_EQ(missing, "User/x");
  EXPECT_TRUE(log.Contains("Unable to clone object:User/none: no such object User/none"));
  EXPECT_FALSE(slashed);
  EXPECT_EQ(lib.GetObjectType("User/a/b"), 0);

  ASSERT_TRUE(lib.CreateObject("User/Backup~", ObjectLibraryThing::OBJ_PPG));
  std::string backup = "User/Backup~";
  EXPECT_TRUE(lib.CloneObject("Standard/COSY", backup));
  EXPECT_EQ(lib.GetObjectJson("User/Backup~")["table"], json::array());
  EXPECT_FALSE(lib.GetObjectJson("User/Backup~").contains("ppg"));
}

// Once the copy went to "<owner>_user", which never exists, or held no content.
TEST_F(ObjectsTest, CloneFromDirectoryOwnerCopiesTheFileIntoUser) {
  WriteAll(dir / "vnmr/prog", "d1");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "vnmr", "vnmr", false));
  std::string target = "copy";
  ASSERT_TRUE(lib.CloneObject("vnmr/prog", target));
  EXPECT_EQ(target, "User/copy");
  const json& record = lib.GetObjectJson("User/copy");
  EXPECT_EQ(record.at("name"), "copy");
  EXPECT_EQ(record.at("menu_path"), json::array({"User", "copy"}));
  EXPECT_EQ(jsonarray_to_string(record.at("ppg")), "d1");
  EXPECT_EQ(record.value("modified", true), false);
  const auto copied = lib.GetSequence("User/copy");
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->type(), ObjectLibraryThing::OBJ_PPG);

  std::string missing = "other";
  EXPECT_FALSE(lib.CloneObject("vnmr/none", missing));
}

TEST_F(LibraryTest, DeleteObjectErasesRecordsAndWriteableDirectoryFiles) {
  QuietLog quiet;
  ASSERT_TRUE(lib.CreateObject("User/Two", ObjectLibraryThing::OBJ_PPG));
  EXPECT_TRUE(lib.DeleteObject("User/Mine"));
  EXPECT_EQ(lib.GetOwnerSequences("User"), std::vector<std::string>{"User/Two"});
  EXPECT_EQ(userRecords()[0]["name"], "Mine");  // the file changes only on save
  EXPECT_FALSE(lib.DeleteObject("User/Mine"));
  EXPECT_FALSE(lib.DeleteObject("Standard/COSY"));

  WriteAll(dir / "rw/file", "x");
  ASSERT_TRUE(lib.AddSequenceDir(dir / "rw", "rw", true));
  EXPECT_FALSE(lib.DeleteObject("rw/file"));  // no record yet
  lib.GetObjectJson("rw/file");
  EXPECT_TRUE(lib.DeleteObject("rw/file"));
  EXPECT_FALSE(fs::exists(dir / "rw/file"));
  EXPECT_FALSE(lib.DeleteObject("rw/file"));  // its record stays, the file is gone
}

}  // namespace
