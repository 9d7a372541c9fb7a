#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;
using testsupport::WriteAll;

TEST(ObjectLibraryNames, SplitOwnerNameAtFirstSlash) {
  const struct {
    std::string full, owner, name;
  } cases[] = {{"a/b/c", "a", "b/c"}, {"plain", "", "plain"}, {"/x", "", "x"}, {"a/", "a", ""}};
  for (const auto& c : cases) {
    std::string name;
    EXPECT_EQ(ObjectLibrary::SplitOwnerName(c.full, name), c.owner) << c.full;
    EXPECT_EQ(name, c.name) << c.full;
  }
  std::string same = "User/x";
  EXPECT_EQ(ObjectLibrary::SplitOwnerName(same, same), "User");
  EXPECT_EQ(same, "x");
}

TEST(ObjectLibraryNames, KindOfARecord) {
  ObjectLibrary lib;
  const struct {
    json record;
    int kind;
  } cases[] = {
      {{{"name", "a"}, {"table", 1}, {"ppg", 1}}, 2},
      {{{"name", "a"}, {"type", 3}, {"table", 1}}, 3},
      {{{"name", "a"}, {"type", 99}, {"pulse", 1}}, 5},
      {{{"name", "a"}, {"project", 1}, {"pulse", 1}}, 1},
      {{{"name", "a"}, {"openqasm", "x"}}, 4},
      {{{"name", "a"}}, 99},
      {{{"name", "a"}, {"type", 42}}, 42},
      {json::array({1}), 0},
      {{{"name", "a"}, {"type", "2"}}, 0},
  };
  QuietLog quiet;
  for (const auto& c : cases) EXPECT_EQ(lib.GetObjectType(c.record), c.kind) << c.record;
  LogCapture log;
  lib.GetObjectType(json{{"table", 1}});
  lib.GetObjectType(json{{"name", "n"}});
  log.Text();
  EXPECT_TRUE(log.Contains("Object '?' type=2"));
  EXPECT_TRUE(log.Contains("Object 'n' type=99"));
}

TEST_F(LibraryTest, LookupsThrowWithTheirOwnMessages) {
  QuietLog quiet;
  const auto message = [](const std::function<void()>& lookup) {
    try {
      lookup();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([&] { lib.GetObjectJson("COSY"); }), "no such owner ''");
  EXPECT_EQ(message([&] { lib.GetObjectJson("COSY", false); }), "No such owner ''");
  EXPECT_EQ(message([&] { lib.GetObjectJson("Nope/x"); }), "no such owner 'Nope'");
  EXPECT_EQ(message([&] { lib.GetObjectJson("Standard/x"); }), "no such object Standard/x");
  EXPECT_EQ(message([&] { lib.GetObjectJson("User/x", false); }), "No such object User/x");
  EXPECT_EQ(message([&] { lib.GetObjectJson("Standard/x", true); }), "Trying to modify read-only object 'Standard/x'");
  EXPECT_EQ(message([&] { lib.GetObjectJson("Standard/COSY", true); }),
            "Trying to modify read-only object 'Standard/COSY'");
}

TEST_F(LibraryTest, WritableLookupCreatesStubsOnlyWhenAsked) {
  QuietLog quiet;
  EXPECT_EQ(lib.GetObjectJson("User/Mine", true)["type"], 2);
  EXPECT_EQ(lib.GetOwnerSequences("User").size(), 1u);
  json& stub = lib.GetObjectJson("User/New", true);
  EXPECT_EQ(stub, json({{"name", "New"}, {"menu_path", {"User", "New"}}}));
  EXPECT_EQ(lib.GetObjectType("User/New"), 99);
  EXPECT_TRUE(lib.IsObjectWriteable("User/New"));
}

TEST_F(LibraryTest, FirstRecordOfANameWins) {
  QuietLog quiet;
  lib.GetObjectJson("User/Mine", false)["desc"] = "first";
  json& second = lib.GetObjectJson("User/Other", true);
  second = {{"name", "Mine"}, {"type", 3}, {"ppg", "zg"}, {"desc", "second"}};
  std::string desc;
  EXPECT_TRUE(lib.GetObjectDescription("User/Mine", desc));
  EXPECT_EQ(desc, "first");
  EXPECT_EQ(lib.GetObjectType("User/Mine"), 2);
}

TEST_F(LibraryTest, DescriptionsAndWriteability) {
  std::string desc = "unchanged";
  LogCapture log(INFO);
  const bool noDesc = lib.GetObjectDescription("User/Mine", desc);
  const bool missing = lib.GetObjectDescription("Standard/none", desc);
  const bool readOnly = lib.IsObjectWriteable("Standard/COSY");
  log.Text();
  EXPECT_FALSE(noDesc);
  EXPECT_FALSE(missing);
  EXPECT_EQ(desc, "unchanged");
  EXPECT_FALSE(readOnly);
  EXPECT_TRUE(log.Contains("!IsObjectWriteable Standard,COSY"));
  QuietLog quiet;
  EXPECT_TRUE(lib.GetObjectDescription("Standard/COSY", desc));
  EXPECT_EQ(desc, "cosy");
  EXPECT_TRUE(lib.IsObjectWriteable("User/Mine"));
  EXPECT_FALSE(lib.IsObjectWriteable("User/none"));
  EXPECT_EQ(lib.GetObjectType("Standard/zg"), 3);
  EXPECT_EQ(lib.GetObjectType("Nope/zg"), 0);
  EXPECT_EQ(lib.GetObjectType(static_cast<const char*>("Standard/qasm")), 4);
}

TEST_F(LibraryTest, ReadLookupBacksDirectoryFilesWithStubs) {
  WriteAll(dir / "scan/prog", "d1\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "scan", "scan", false));
  LogCapture first(WARN);
  const json stub = lib.GetObjectJson("scan/prog");
  first.Text();
  EXPECT_TRUE(first.Contains("Creating JSON for file-backing"));
  EXPECT_EQ(stub, json({{"name", "prog"}, {"type", 99}, {"menu_path", {"scan", "prog"}}}));
  LogCapture second(WARN);
  const int kind = lib.GetObjectType("scan/prog");
  second.Text();
  EXPECT_EQ(kind, 99);
  EXPECT_EQ(second.Text(), "");
  EXPECT_THROW(lib.GetObjectJson("scan/pp:prog"), std::runtime_error);
  EXPECT_THROW(lib.GetObjectJson("scan/absent"), std::runtime_error);
}

TEST_F(LibraryTest, DirectoryOwnerNamesCannotLeaveTheDirectory) {
  WriteAll(dir / "secret", "outside");
  WriteAll(dir / "scan/inside", "d1\n");
  WriteAll(dir / "scan/shapelib/ok", "1 2 3\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "scan", "scan", true));
  const std::string escapes[] = {"../secret",
                                 "..",
                                 "sub/../../secret",
                                 "..:secret",
                                 "pp:..:..:secret",
                                 "/" + dir / "secret",
                                 std::string("sec\0ret", 7),
                                 ""};
  for (const std::string& name : escapes) {
    const std::string full = "scan/" + name;
    std::string path = "unchanged";
    EXPECT_THROW(lib.GetObjectJson(full), std::runtime_error) << name;
    EXPECT_THROW(lib.GetObjectJson(full, false), std::runtime_error) << name;
    EXPECT_FALSE(lib.GetDirObjPath(full, path)) << name;
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(lib.GetPulse(full), nullptr) << name;
    EXPECT_EQ(lib.GetSequence(full), nullptr) << name;
    EXPECT_FALSE(lib.DeleteObject(full)) << name;
    EXPECT_THROW(lib.GetObjectText(full, false), std::runtime_error) << name;
  }
  EXPECT_EQ(testsupport::ReadAll(dir / "secret"), "outside");
  EXPECT_NE(lib.GetPulse("scan/ok"), nullptr);
}

}  // namespace
