// Tests of what the program hands to tools outside it (the C preprocessor for pulse
// programs with includes) skip where the tool is missing on a developer's machine,
// and fail where QV_REQUIRE_TOOLS is set (CI), as a missing display or corpus does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/ProcessRunner.h"

namespace testsupport {

inline bool ToolsRequired() {
  const char* required = std::getenv("QV_REQUIRE_TOOLS");
  return required && *required && std::string(required) != "0";
}

// Whether `cpp` runs here; asked once, as the machine does not change under a test.
inline bool HaveCpp() {
  static const bool have = runProgram({"cpp", "--version"}, 1 << 16).succeeded();
  return have;
}

}  // namespace testsupport

// Skips without the C preprocessor, or fails under QV_REQUIRE_TOOLS; in a test body or
// a fixture's SetUp.
#define QV_REQUIRE_CPP()                                                                          \
  do {                                                                                            \
    if (!::testsupport::HaveCpp()) {                                                              \
      if (::testsupport::ToolsRequired()) FAIL() << "no C preprocessor (cpp) (QV_REQUIRE_TOOLS)"; \
      GTEST_SKIP() << "no C preprocessor (cpp)";                                                  \
    }                                                                                             \
  } while (false)
