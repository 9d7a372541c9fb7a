// The user's library written behind the window: each write holds the library as
// it was when asked for, the newest asked for wins, a failure is told once on the
// asking thread and loses nothing, and nothing asked for is dropped at the end.
#include <nlohmann/json.hpp>

#include "foundation/AppPaths.h"
#include "library/LibraryFixture.h"
#include "library/LibraryWriter.h"

namespace {

using library_test::LogCapture;
using library_test::QuietLog;

class LibraryWriterTest : public ::testing::Test {
 protected:
  LibraryWriterTest() {
    set_app_pref_path(dir.path());
    QuietLog quiet;
    lib.AddLibraryFile(UserFile(), "User", true);
  }
  ~LibraryWriterTest() override { set_app_pref_path(""); }

  std::string UserFile() const { return dir / "sequences.json"; }
  std::vector<std::string> StoredNames() const {
    std::vector<std::string> names;
    const json stored = json::parse(testsupport::ReadAll(UserFile()), nullptr, false);
    if (stored.is_array())
      for (const json& record : stored) names.push_back(record.value("name", ""));
    return names;
  }
  void Create(const std::string& name) { ASSERT_TRUE(lib.CreateObject("User/" + name, ObjectLibraryThing::OBJ_TABLE)); }

  testsupport::TempDir dir;
  ObjectLibrary lib;
};

TEST_F(LibraryWriterTest, WritesTheLibraryAsAskedForAndTheNewestWins) {
  QuietLog quiet;
  LibraryWriter writer;
  Create("first");
  writer.Request(lib);
  Create("later");  // after the request: not in its write
  EXPECT_TRUE(writer.Finish());
  EXPECT_FALSE(writer.Busy());
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"first"});

  std::vector<std::string> names{"first", "later"};
  for (int i = 0; i < 20; ++i) {
    names.push_back("n" + std::to_string(i));
    Create(names.back());
    writer.Request(lib);
  }
  EXPECT_TRUE(writer.Finish());
  EXPECT_EQ(StoredNames(), names);
}

TEST_F(LibraryWriterTest, AFailureIsToldOnceOnTheAskingThreadAndTheNextWriteTriesAgain) {
  fs::create_directories(UserFile() + "/in the way");
  Create("kept");
  LibraryWriter writer;
  {
    QuietLog quiet;
    writer.Request(lib);
  }
  {
    LogCapture log(ERROR);
    EXPECT_FALSE(writer.Finish());
    EXPECT_TRUE(writer.ReportFinished());
    EXPECT_EQ(log.CountOf("ERROR:"), 1) << log.Text();
    EXPECT_TRUE(log.Has("ERROR", "Unable to save library 'User' to '" + UserFile() + "': it is not a regular file"))
        << log.Text();
  }
  EXPECT_EQ(lib.GetObjectType("User/kept"), ObjectLibraryThing::OBJ_TABLE);

  fs::remove_all(UserFile());
  QuietLog quiet;
  writer.Request(lib);
  EXPECT_TRUE(writer.Finish());
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"kept"});
}

TEST_F(LibraryWriterTest, AWriteAskedForIsDoneBeforeTheWriterGoes) {
  QuietLog quiet;
  Create("last");
  {
    LibraryWriter writer;
    writer.Request(lib);
  }
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"last"});
}

TEST_F(LibraryWriterTest, NothingIsWrittenWithoutPerUserStorage) {
  QuietLog quiet;
  Create("unsaved");
  set_app_pref_path("");
  LibraryWriter writer;
  writer.Request(lib);
  EXPECT_TRUE(writer.Finish());
  EXPECT_FALSE(fs::exists(UserFile()));
}

}  // namespace
