// Pictures compared with references a person has looked at and committed under
// tests/reference/. A pixel differs when one of its channels is further than
// `channel` from the reference. The picture is judged in small overlapping tiles,
// each allowed `per_tile` differing pixels. The project's renders come out the same
// to the bit with Mesa's llvmpipe on any number of threads (LP_NUM_THREADS 1, 3, 8),
// so by default nothing may differ: a faint window left over the picture or one
// missing digit fails. A test whose picture needs more says so, and why, in its own
// Tolerance. A picture also fails when the test logged an ERROR it did not expect
// (a missing font must never become a reference).
// On failure the actual picture and a diff (differing pixels red over a dimmed copy,
// failing tiles framed) are written, and named in the failure message (or said not
// to be written, when they could not be), under the
// folder QV_REFERENCE_FAILURES names (a report the run asks for), else under a
// temporary folder of the test program's own that stays after it ends: never into
// the build or source tree.
// QV_UPDATE_REFERENCES=1 writes the actual picture as the reference where it fails;
// QV_UPDATE_REFERENCES=all wherever it differs at all (outside the ignored parts).
// QV_REFERENCE_REPORT=<file> appends how far each picture is from its reference.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Image.h"

namespace testsupport {

// A rectangle of the picture in pixels, from the top-left.
struct Region {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Tolerance {
  int channel = 0;
  // Side of a square tile; tiles start every half side, so any blot up to half a
  // side across lies whole in one of them.
  int tile = 32;
  // Differing pixels one tile may hold.
  int per_tile = 0;
  // Parts that show the machine or the build (paths, versions) and are not compared.
  std::vector<Region> ignored;
};

// `name` is the reference's path under tests/reference/ without ".png".
::testing::AssertionResult MatchesReference(const Image& actual, const std::string& name, Tolerance tolerance = {});
::testing::AssertionResult PngMatchesReference(const std::string& png, const std::string& name,
                                               Tolerance tolerance = {});

// Where the references live (an absolute path).
std::string ReferencePath(const std::string& name);

// For a test that makes comparisons fail on purpose: while it lives, their pictures
// go to `folder` (the test's own temporary folder) and nowhere else.
class FailuresWrittenTo {
 public:
  explicit FailuresWrittenTo(const std::string& folder);
  ~FailuresWrittenTo();
  FailuresWrittenTo(const FailuresWrittenTo&) = delete;
  FailuresWrittenTo& operator=(const FailuresWrittenTo&) = delete;

 private:
  std::string previous_;
};

// The program's log, as the comparison sees it: what ERROR records the running test
// logged that it did not announce (empty when none). Programs that log set it once.
void SetUnexpectedErrorsProbe(std::function<std::string()> probe);

}  // namespace testsupport

#define EXPECT_MATCHES_REFERENCE(image, ...) EXPECT_TRUE(::testsupport::MatchesReference(image, __VA_ARGS__))
#define EXPECT_PNG_MATCHES_REFERENCE(png, ...) EXPECT_TRUE(::testsupport::PngMatchesReference(png, __VA_ARGS__))
