// The third-party corpus lives beside the project, not in it: a fresh clone has
// none, so its tests skip with a reason there, and fail where QV_REQUIRE_CORPUS
// is set (CI), so that a misplaced corpus cannot pass unnoticed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace corpus_test {

inline std::string corpusDir() { return QV_CORPUS_DIR; }

inline bool corpusPresent() {
  std::error_code ignored;
  return std::filesystem::is_directory(corpusDir(), ignored);
}

inline bool corpusRequired() {
  const char* required = std::getenv("QV_REQUIRE_CORPUS");
  return required != nullptr && *required != '\0' && std::string(required) != "0";
}

inline std::string corpusMissingMessage() {
  return "third-party corpus not found at " + corpusDir() + " (place it there, or configure with -DQV_CORPUS_DIR=...)";
}

}  // namespace corpus_test

// Usable in a test body or a fixture's SetUp.
#define QV_SKIP_WITHOUT_CORPUS()                                                            \
  do {                                                                                      \
    if (!::corpus_test::corpusPresent()) {                                                  \
      if (::corpus_test::corpusRequired()) FAIL() << ::corpus_test::corpusMissingMessage(); \
      GTEST_SKIP() << ::corpus_test::corpusMissingMessage();                                \
    }                                                                                       \
  } while (false)
