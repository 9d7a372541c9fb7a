// The picture comparison on a full-window reference: a lost axis letter or a lost
// transport button is a small part of 1280x800 pixels, and must still fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/Image.h"
#include "support/ReferenceImage.h"

namespace {

using testsupport::Image;
using testsupport::Region;

constexpr const char* kMainWindow = "defaultcamera/layout1-separation0-96dpi";

// Paints `region` in the colour of its top-left pixel, the background around what
// it holds; answers how many pixels that changed.
int Hide(Image& image, const Region& region) {
  const uint8_t* corner = image.At(region.x, region.y);
  const uint8_t background[4] = {corner[0], corner[1], corner[2], corner[3]};
  int changed = 0;
  for (int y = region.y; y < region.y + region.h; ++y)
    for (int x = region.x; x < region.x + region.w; ++x) {
      uint8_t* pixel = image.At(x, y);
      bool differs = false;
      for (int c = 0; c < 4; ++c) differs |= std::abs(int(pixel[c]) - int(background[c])) > 16;
      changed += differs;
      for (int c = 0; c < 4; ++c) pixel[c] = background[c];
    }
  return changed;
}

struct Hidden {
  const char* what;
  Region region;
};

class ReferenceJudgement : public ::testing::TestWithParam<Hidden> {};

TEST_P(ReferenceJudgement, APictureMissingOneSmallThingFails) {
  // Update mode would write the altered picture as the reference.
  if (const char* update = std::getenv("QV_UPDATE_REFERENCES"); update && *update && std::string(update) != "0")
    GTEST_SKIP() << "pictures are being written, not judged";
  const std::optional<Image> reference = testsupport::LoadPng(testsupport::ReferencePath(kMainWindow));
  ASSERT_TRUE(reference.has_value());
  ASSERT_EQ(reference->width, 1280);
  ASSERT_EQ(reference->height, 800);
  EXPECT_TRUE(testsupport::MatchesReference(*reference, kMainWindow));
  Image altered = *reference;
  // The region must hold the thing, else this would prove nothing: a changed
  // reference that moved it needs the region moved too.
  ASSERT_GE(Hide(altered, GetParam().region), 20) << GetParam().what << " is no longer there";
  EXPECT_FALSE(testsupport::MatchesReference(altered, kMainWindow)) << GetParam().what << " hidden, yet it passes";
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ReferenceJudgement,
                         ::testing::Values(Hidden{"the axis letter Y", {487, 332, 20, 26}},
                                           Hidden{"the transport button |<", {64, 754, 22, 24}}),
                         [](const auto& info) { return info.index == 0 ? "AxisLetter" : "TransportButton"; });

}  // namespace
