// Keeps the per-user directory inside a temporary tree for the whole test run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TempDir.h"

namespace {

class IsolatedUserData : public ::testing::Environment {
 public:
  void SetUp() override { ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1); }

 private:
  testsupport::TempDir dir_;
};

[[maybe_unused]] ::testing::Environment* const isolated_user_data =
    ::testing::AddGlobalTestEnvironment(new IsolatedUserData);

}  // namespace
