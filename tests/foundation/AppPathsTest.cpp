#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

TEST(AppPathsTest, InstallPathIsStableAndEndsInSeparator) {
  const std::string& first = app_install_path();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), '/');
  EXPECT_EQ(&app_install_path(), &first);
  EXPECT_EQ(app_install_path(), first);
}

}  // namespace
