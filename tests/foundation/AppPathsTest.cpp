#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "foundation/AppPaths.h"
#include "foundation/cxx_utils.h"

namespace {

// Each case runs in a fresh process, so the one-time initialiser runs there first.
class AppPathsDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The child runs the test from its start, so it makes a folder of its own; std::exit
// skips the destructor that would remove it.
[[noreturn]] void ExitRemoving(const testsupport::TempDir& dir, bool ok) {
  std::error_code ignored;
  std::filesystem::remove_all(dir.path(), ignored);
  std::exit(ok ? 0 : 1);
}

TEST_F(AppPathsDeathTest, PrefPathComesFromTheDataHomeAndIsCreated) {
  testsupport::TempDir home;
  EXPECT_EXIT(
      {
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        set_app_pref_path("");  // before the first call: no lasting effect
        const std::string path = app_pref_path();
        const bool ok = path == home / "data/quorvane/Quorvane/" && is_directory(path);
        set_app_pref_path("");  // after the first call: empty from now on
        ExitRemoving(home, ok && app_pref_path().empty());
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AppPathsDeathTest, PrefPathSetFirstIsUsedUnchanged) {
  testsupport::TempDir home;
  EXPECT_EXIT(
      {
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        set_app_pref_path(home / "mine/");
        const bool ok =
            app_pref_path() == home / "mine/" && !is_directory(home / "mine") && !is_directory(home / "data/quorvane");
        set_app_pref_path(home / "other/");
        ExitRemoving(home, ok && app_pref_path() == home / "other/");
      },
      ::testing::ExitedWithCode(0), "");
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Other users of the machine must not read the user's files: every folder made on
// the way is the user's alone, whatever the umask lets through; one that was there
// keeps its mode.
TEST_F(AppPathsDeathTest, EveryFolderMadeIsTheUsersAlone) {
  testsupport::TempDir home;
  EXPECT_EXIT(
      {
        ::umask(0);
        std::filesystem::create_directories(home / "h/.local");
        ::chmod((home / "h/.local").c_str(), 0751);
        ::setenv("HOME", (home / "h").c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        bool ok = app_pref_path() == home / "h/.local/share/quorvane/Quorvane/";
        ok = ok && ModeOf(home / "h/.local") == 0751;
        for (const char* made : {"h/.local/share", "h/.local/share/quorvane", "h/.local/share/quorvane/Quorvane"})
          ok = ok && ModeOf(home / made) == 0700;
        ExitRemoving(home, ok);
      },
      ::testing::ExitedWithCode(0), "");
}

// A relative data home names another folder from each working folder: it is not a
// data home at all, and the one under HOME is used.
TEST_F(AppPathsDeathTest, ARelativeDataHomeIsIgnored) {
  for (const char* data_home : {"rel", "./rel", "rel/", ""}) {
    SCOPED_TRACE(data_home);
    testsupport::TempDir home;
    EXPECT_EXIT(
        {
          std::filesystem::create_directories(home / "work");
          if (::chdir((home / "work").c_str()) != 0) ExitRemoving(home, false);
          ::setenv("HOME", (home / "h").c_str(), 1);
          ::setenv("XDG_DATA_HOME", data_home, 1);
          const bool ok =
              app_pref_path() == home / "h/.local/share/quorvane/Quorvane/" && std::filesystem::is_empty(home / "work");
          ExitRemoving(home, ok);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// A folder named at start-up in which no file can be made is no folder at all: saves
// would fail one by one. /proc refuses new files even to root; a read-only folder
// refuses them to anyone else.
TEST_F(AppPathsDeathTest, AChosenFolderThatCannotBeWrittenCountsAsNone) {
  testsupport::TempDir home;
  std::filesystem::create_directories(home / "readonly");
  ::chmod((home / "readonly").c_str(), 0555);
  std::vector<std::string> unwritable{"/proc/self/"};
  if (::geteuid() != 0) unwritable.push_back(home / "readonly/");
  for (const std::string& folder : unwritable) {
    SCOPED_TRACE(folder);
    EXPECT_EXIT(
        {
          ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
          const bool chosen = choose_app_pref_path(folder);
          const bool ok = !chosen && app_pref_path().empty() &&
                          app_pref_path_failure().rfind("the folder '" + folder + "' cannot be written: ", 0) == 0 &&
                          !is_directory(home / "data");
          ExitRemoving(home, ok);
        },
        ::testing::ExitedWithCode(0), "");
  }
  EXPECT_EXIT(
      {
        std::filesystem::create_directories(home / "mine");
        const bool ok = choose_app_pref_path(home / "mine/") && app_pref_path() == home / "mine/" &&
                        app_pref_path_failure().empty() && std::filesystem::is_empty(home / "mine");
        ExitRemoving(home, ok);
      },
      ::testing::ExitedWithCode(0), "");
}

// The same for the default folder, there already but read-only: no file made in it.
// A run that writes nothing reads it all the same.
TEST_F(AppPathsDeathTest, ADefaultFolderThatCannotBeWrittenCountsAsNoneUnlessNothingIsWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only folder; the chosen folder's test covers /proc";
  testsupport::TempDir home;
  const std::string folder = home / "data/quorvane/Quorvane/";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0555);
  for (const bool writes : {true, false}) {
    SCOPED_TRACE(writes ? "a run that saves" : "a run that writes nothing");
    EXPECT_EXIT(
        {
          ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
          if (!writes) read_only_app_pref_path();
          const bool ok =
              writes ? app_pref_path().empty() &&
                           app_pref_path_failure() == "the folder '" + folder + "' cannot be written: Permission denied"
                     : app_pref_path() == folder && app_pref_path_failure().empty();
          ExitRemoving(home, ok && std::filesystem::is_empty(folder));
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(AppPathsTest, InstallPathIsStableAndEndsInSeparator) {
  const std::string& first = app_install_path();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), '/');
  EXPECT_EQ(&app_install_path(), &first);
  EXPECT_EQ(app_install_path(), first);
}

}  // namespace
