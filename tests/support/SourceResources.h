// The toolkit reads skins, fonts and layouts from the source tree in tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tb/tb_system.h"

namespace testsupport {

class SourceResourceRoot : public ::testing::Environment {
 public:
  void SetUp() override { tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/"); }
};

}  // namespace testsupport
