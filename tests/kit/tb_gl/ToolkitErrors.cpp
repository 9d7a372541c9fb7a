// The toolkit's errors as the picture comparison sees them: a gallery picture taken
// after an error the test did not expect fails, as the program's own pictures do (a
// layout that lost a widget must never become a reference).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/ReferenceImage.h"
#include "support/TempDir.h"
#include "tb_debug.h"

namespace {

struct ToolkitErrorTally {
  int count = 0;
  std::string latest;
};

ToolkitErrorTally& Tally() {
  static ToolkitErrorTally tally;
  return tally;
}

// Each test starts with none counted; what the toolkit writes still reaches stderr.
class ToolkitErrorWatch : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    Tally() = {};
    tb::TBSetDebugSink([](tb::TBDebugLevel level, const std::string& text) {
      std::fputs(text.c_str(), stderr);
      if (level != tb::TBDebugLevel::Error) return;
      ++Tally().count;
      Tally().latest = text;
    });
  }
  void OnTestEnd(const ::testing::TestInfo&) override { tb::TBSetDebugSink(nullptr); }
};

std::string UnexpectedToolkitErrors() {
  if (Tally().count == 0) return std::string();
  return std::to_string(Tally().count) + " toolkit error(s), the latest: " + Tally().latest;
}

[[maybe_unused]] const bool toolkit_errors_watched = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ToolkitErrorWatch);
  testsupport::SetUnexpectedErrorsProbe(UnexpectedToolkitErrors);
  return true;
}();

TEST(GalleryPictures, AreNotJudgedAfterAToolkitError) {
  const char* const kPage = "gallery/widgets_96";
  const std::optional<testsupport::Image> page = testsupport::LoadPng(testsupport::ReferencePath(kPage));
  ASSERT_TRUE(page.has_value());
  ASSERT_TRUE(testsupport::MatchesReference(*page, kPage));
  tb::TBDebugOut("TBWidgetsReader: unknown widget \"Nothing\"\n", tb::TBDebugLevel::Error);
  const testsupport::TempDir failures;
  const testsupport::FailuresWrittenTo failed_on_purpose(failures.path());
  const ::testing::AssertionResult judged = testsupport::MatchesReference(*page, kPage);
  EXPECT_FALSE(judged);
  EXPECT_NE(std::string(judged.message()).find("unknown widget \"Nothing\""), std::string::npos) << judged.message();
}

}  // namespace
