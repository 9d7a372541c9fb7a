#include <unistd.h>

#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;
using testsupport::WriteAll;

using Names = std::vector<std::string>;

TEST(DirectoryOwners, RegistrationNormalisesAndCreatesThePath) {
  testsupport::TempDir dir;
  ObjectLibrary lib;
  fs::create_directories(dir / "lib");
  fs::create_directories(dir / "lib2");
  LogCapture log(INFO);
  const bool plain = lib.AddSequenceDir(dir / "lib", "a", false);
  const bool slashed = lib.AddSequenceDir(dir / "lib2" + "/", "b", false);
  const bool nested = lib.AddSequenceDir(dir / "x/y/z", "c", true);
  const bool relative = lib.AddSequenceDir("lib", "d", false);
  const bool empty = lib.AddSequenceDir("", "e", false);
  // A read-only owner's directory is never created: a mistyped path once appeared on disk.
  const bool mistyped = lib.AddSequenceDir(dir / "lbi", "f", false);
  log.Text();
  EXPECT_FALSE(mistyped);
  EXPECT_FALSE(fs::exists(dir / "lbi"));
  EXPECT_TRUE(plain);
  EXPECT_TRUE(slashed);
  EXPECT_TRUE(nested);
  EXPECT_FALSE(relative);
  EXPECT_FALSE(empty);
  EXPECT_TRUE(log.Contains("Adding dir '" + dir / "lib" + "', owner='a'"));
  EXPECT_TRUE(log.Contains("Filesystem paths must be absolute"));
  EXPECT_TRUE(fs::is_directory(dir / "x/y/z"));
  QuietLog quiet;
  std::string path = "unchanged";
  EXPECT_TRUE(lib.GetOwnerPath("a", path));
  EXPECT_EQ(path, dir / "lib" + "/");
  EXPECT_TRUE(lib.GetOwnerPath("b/anything", path));
  EXPECT_EQ(path, dir / "lib2" + "/");
  EXPECT_FALSE(lib.GetOwnerPath("zz/x", path));
  EXPECT_EQ(path, dir / "lib2" + "/");
  EXPECT_EQ(lib.GetOwners(), (Names{"a", "b", "c"}));
  EXPECT_EQ(lib.GetOwnerType("c/q"), ObjectLibrary::OWNER_DIR);
  EXPECT_TRUE(lib.IsOwnerWriteable("c"));
  EXPECT_FALSE(lib.IsOwnerWriteable("a"));
}

TEST(DirectoryOwners, SearchPathsMapColonsAndTakeTheFirstRegularFile) {
  testsupport::TempDir dir;
  WriteAll(dir / "d/exp/stan/nmr/lists/pp/demo", "x");
  WriteAll(dir / "d/exp/stan/nmr/lists/wave/g1", "x");
  WriteAll(dir / "d/shapelib/g1", "x");
  WriteAll(dir / "d/g1", "x");
  WriteAll(dir / "d/shapelib/g2/inner", "x");  // g2 is a directory there
  WriteAll(dir / "d/g2", "x");
  WriteAll(dir / "d/a:b", "x");
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddSequenceDir(dir / "d", "own", false);
  const std::string d = dir / "d" + "/";
  const struct {
    std::string name, path;
  } cases[] = {
      {"own/pp:demo", d + "/exp/stan/nmr/lists/pp/demo"},
      {"own/wave:g1", d + "/exp/stan/nmr/lists/wave/g1"},
      {"own/g1", d + "/shapelib/g1"},
      {"own/g2", d + "/g2"},
  };
  for (const auto& c : cases) {
    std::string path;
    EXPECT_TRUE(lib.GetDirObjPath(c.name, path)) << c.name;
    EXPECT_EQ(path, c.path);
  }
  std::string path = "unchanged";
  LogCapture log(WARN);
  const bool found = lib.GetDirObjPath("own/a:b", path);
  log.Text();
  EXPECT_FALSE(found);
  EXPECT_EQ(path, "unchanged");
  EXPECT_TRUE(log.Contains("couldn't find 'own/a:b' ~ a/b"));
  EXPECT_THROW(lib.GetDirObjPath("nobody/x", path), std::out_of_range);
}

TEST(DirectoryOwners, ListingsFollowTheNamingScheme) {
  testsupport::TempDir dir;
  WriteAll(dir / "d/exp/stan/nmr/lists/pp/zg", "x");
  WriteAll(dir / "d/exp/stan/nmr/lists/pp/cosy", "x");
  WriteAll(dir / "d/exp/stan/nmr/lists/pp/backup~", "x");
  WriteAll(dir / "d/exp/stan/nmr/lists/pp/.hidden", "x");
  WriteAll(dir / "d/exp/stan/nmr/lists/pp/sub/deep", "x");
  WriteAll(dir / "d/exp/stan/nmr/lists/pp.user/mine", "x");
  WriteAll(dir / "d/exp/stan/nmr/lists/ppfile", "x");
  WriteAll(dir / "d/exp/stan/nmr/lists/wave/gauss", "x");
  WriteAll(dir / "d/shapelib/sinc", "x");
  WriteAll(dir / "d/top", "x");
  ASSERT_EQ(::symlink((dir / "d/top").c_str(), (dir / "d/link").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "d/none").c_str(), (dir / "d/dangling").c_str()), 0);
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddSequenceDir(dir / "d", "o", false);
  EXPECT_EQ(lib.GetOwnerSequences("o"), (Names{"o/pp:cosy", "o/pp:zg", "o/pp.user:mine"}));
  EXPECT_EQ(lib.GetOwnerPulses("o"), (Names{"o/sinc", "o/wave:gauss"}));
  EXPECT_EQ(lib.GetOwnerProjects("o"), (Names{"o/link", "o/top"}));
  EXPECT_EQ(lib.GetOwnerSequences("o").size(), 3u);  // nothing cached, same answer
}

TEST(DirectoryOwners, ListingsFallBackToTheTopLevel) {
  testsupport::TempDir dir;
  WriteAll(dir / "flat/one", "x");
  WriteAll(dir / "flat/two", "x");
  WriteAll(dir / "flat/exp/stan/nmr/lists/pp/.only-hidden", "x");
  WriteAll(dir / "tilde~/file", "x");
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddSequenceDir(dir / "flat", "flat", false);
  lib.AddSequenceDir(dir / "tilde~", "tilde", false);
  EXPECT_EQ(lib.GetOwnerSequences("flat"), (Names{"flat/one", "flat/two"}));
  EXPECT_EQ(lib.GetOwnerPulses("flat"), (Names{"flat/one", "flat/two"}));
  EXPECT_TRUE(lib.GetOwnerSequences("tilde").empty());
  EXPECT_TRUE(lib.GetOwnerProjects("tilde").empty());
}

TEST_F(LibraryTest, LibraryFileListingsGoByPayloadKey) {
  QuietLog quiet;
  EXPECT_EQ(lib.GetOwnerSequences("Standard"), (Names{"Standard/COSY", "Standard/zg"}));
  EXPECT_EQ(lib.GetOwnerPulses("Standard"), (Names{"Standard/p90"}));
  EXPECT_EQ(lib.GetOwnerProjects("Standard"), (Names{"Standard/Demo"}));
  EXPECT_EQ(lib.GetGroupSequences("User"), (Names{"Standard/zg", "User/Mine"}));
  EXPECT_EQ(lib.GetGroupSequences("2-Spin"), (Names{"Standard/COSY"}));
  EXPECT_TRUE(lib.GetGroupSequences("user").empty());
}

TEST_F(LibraryTest, GroupListingsSkipOddRecordsAndListOnce) {
  QuietLog quiet;
  lib.GetObjectJson("User/Mine", false)["groups"] = {"User", 3, "User"};
  lib.GetObjectJson("User/P", true) = {{"name", "P"}, {"project", json::object()}, {"groups", {"User"}}};
  lib.GetObjectJson("User/Q", true) = {{"name", "Q"}, {"table", json::array()}, {"groups", "User"}};
  fs::create_directories(dir / "vnmr");
  ASSERT_TRUE(lib.AddSequenceDir(dir / "vnmr", "vnmr", false));
  EXPECT_EQ(lib.GetGroupSequences("User"), (Names{"Standard/zg", "User/Mine"}));
  EXPECT_EQ(lib.GetGroups(), (Names{"2-Spin", "1-Spin", "User", "User", "User", "User", "vnmr"}));
}

TEST_F(LibraryTest, UnknownOwnersListNothing) {
  LogCapture log(WARN);
  const Names sequences = lib.GetOwnerSequences("nobody");
  const Names pulses = lib.GetOwnerPulses("nobody");
  const Names projects = lib.GetOwnerProjects("nobody");
  log.Text();
  EXPECT_TRUE(sequences.empty() && pulses.empty() && projects.empty());
  EXPECT_EQ(log.CountOf("Requested sequences from unknown owner:'nobody'"), 2u);
  EXPECT_EQ(log.CountOf("Requested projects from unknown owner:'nobody'"), 1u);
}

}  // namespace
