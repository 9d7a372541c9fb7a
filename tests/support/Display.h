// Tests that need a display or a GL context skip without one on a developer's
// machine, and fail where QV_REQUIRE_DISPLAY is set (CI), so that a broken
// display cannot turn the graphics tests into silent skips.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

inline bool DisplayRequired() {
  const char* required = std::getenv("QV_REQUIRE_DISPLAY");
  return required && *required && std::string(required) != "0";
}

inline bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

}  // namespace testsupport

// Skips, or fails under QV_REQUIRE_DISPLAY, with `why`; in a test body or a fixture's SetUp.
#define QV_SKIP_OR_FAIL(why)                                                          \
  do {                                                                                \
    if (::testsupport::DisplayRequired()) FAIL() << (why) << " (QV_REQUIRE_DISPLAY)"; \
    GTEST_SKIP() << (why);                                                            \
  } while (false)

#define QV_REQUIRE_DISPLAY()                                                                       \
  do {                                                                                             \
    if (!::testsupport::HaveDisplay()) QV_SKIP_OR_FAIL("needs an X display (run under xvfb-run)"); \
  } while (false)
