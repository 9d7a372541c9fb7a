// Pictures compared with references a person has looked at and committed under
// tests/reference/. A pixel differs when one of its channels is further than
// `channel` from the reference; the picture fails when more than
// `max_differing` pixels (at least `min_differing`) do. On failure the actual
// picture and a diff (differing pixels red over a dimmed copy) are written
// under reference-failures/ in the build folder. QV_UPDATE_REFERENCES=1 writes
// the actual pictures as the references instead of comparing.
#pragma once
#include <gtest/gtest.h>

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
  int channel = 16;
  // Fraction of the picture's pixels allowed to differ.
  double max_differing = 5e-5;
  int min_differing = 8;
  // Parts that show the machine or the build (paths, versions) and are not compared.
  std::vector<Region> ignored;
};

// `name` is the reference's path under tests/reference/ without ".png".
::testing::AssertionResult MatchesReference(const Image& actual, const std::string& name, Tolerance tolerance = {});
::testing::AssertionResult PngMatchesReference(const std::string& png, const std::string& name,
                                               Tolerance tolerance = {});

// Where the references live and where failures are written (absolute paths).
std::string ReferencePath(const std::string& name);
std::string FailurePath(const std::string& name, const std::string& suffix);

}  // namespace testsupport

#define EXPECT_MATCHES_REFERENCE(image, ...) EXPECT_TRUE(::testsupport::MatchesReference(image, __VA_ARGS__))
#define EXPECT_PNG_MATCHES_REFERENCE(png, ...) EXPECT_TRUE(::testsupport::PngMatchesReference(png, __VA_ARGS__))
