// The picture comparison on a full-window reference: a lost axis letter, transport
// button or spin digit is a small part of 1280x800 pixels, and a faint window laid
// over it changes each colour a little; each must still fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/FileText.h"
#include "support/Image.h"
#include "support/ReferenceImage.h"
#include "support/TempDir.h"

namespace {

using testsupport::Image;
using testsupport::Region;

constexpr const char* kMainWindow = "defaultcamera/layout1-separation0-96dpi";
constexpr const char* kTwoSpins = "mainframe/2spin-separation0";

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

// Lays a faint window over `region`: every colour `levels` lighter, as a translucent
// panel left open would; answers how many pixels that changed.
int Veil(Image& image, const Region& region, int levels) {
  int changed = 0;
  for (int y = region.y; y < region.y + region.h; ++y)
    for (int x = region.x; x < region.x + region.w; ++x) {
      uint8_t* pixel = image.At(x, y);
      bool differs = false;
      for (int c = 0; c < 3; ++c) {
        const uint8_t lighter = uint8_t(std::min(255, pixel[c] + levels));
        differs |= lighter != pixel[c];
        pixel[c] = lighter;
      }
      changed += differs;
    }
  return changed;
}

struct Alteration {
  const char* name;
  const char* what;
  const char* reference;
  std::function<int(Image&)> alter;  // answers how many pixels it changed
  int least_changed;                 // fewer: the thing is no longer where it was
};

class ReferenceJudgement : public ::testing::TestWithParam<Alteration> {};

TEST_P(ReferenceJudgement, APictureMissingOneSmallThingFails) {
  const Alteration& alteration = GetParam();
  // Update mode would write the altered picture as the reference.
  if (const char* update = std::getenv("QV_UPDATE_REFERENCES"); update && *update && std::string(update) != "0")
    GTEST_SKIP() << "pictures are being written, not judged";
  const std::optional<Image> reference = testsupport::LoadPng(testsupport::ReferencePath(alteration.reference));
  ASSERT_TRUE(reference.has_value());
  ASSERT_EQ(reference->width, 1280);
  ASSERT_EQ(reference->height, 800);
  EXPECT_TRUE(testsupport::MatchesReference(*reference, alteration.reference));
  const testsupport::TempDir failures;
  const testsupport::FailuresWrittenTo failed_on_purpose(failures.path());
  Image altered = *reference;
  // The region must hold the thing, else this would prove nothing: a changed
  // reference that moved it needs the region moved too.
  ASSERT_GE(alteration.alter(altered), alteration.least_changed) << alteration.what << " is no longer there";
  EXPECT_FALSE(testsupport::MatchesReference(altered, alteration.reference))
      << alteration.what << " altered, yet it passes";
}

const Alteration kAlterations[] = {
    {"AxisLetter", "the axis letter Y", kMainWindow,
     [](Image& image) {
       return Hide(image, {487, 332, 20, 26});
     },
     20},
    {"TransportButton", "the transport button |<", kMainWindow,
     [](Image& image) {
       return Hide(image, {64, 754, 22, 24});
     },
     20},
    // The 2 of the coupling's label "(1,2)": a digit a few pixels across.
    {"SpinDigit", "one spin digit", kTwoSpins,
     [](Image& image) {
       return Hide(image, {638, 296, 6, 7});
     },
     8},
    {"FaintWindow", "a faint window, 13 levels lighter", kTwoSpins,
     [](Image& image) {
       return Veil(image, {560, 420, 320, 200}, 13);
     },
     320 * 200},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, ReferenceJudgement, ::testing::ValuesIn(kAlterations),
                         [](const ::testing::TestParamInfo<Alteration>& info) { return std::string(info.param.name); });

// A failing comparison names the pictures it wrote for a person to look at, and says
// of one it could not write that it was not written: never a path to nothing.
TEST(ReferenceFailurePictures, OnlyThoseWrittenAreNamed) {
  if (const char* update = std::getenv("QV_UPDATE_REFERENCES"); update && *update && std::string(update) != "0")
    GTEST_SKIP() << "pictures are being written, not judged";
  std::optional<Image> altered = testsupport::LoadPng(testsupport::ReferencePath(kTwoSpins));
  ASSERT_TRUE(altered.has_value());
  ASSERT_GT(Veil(*altered, {560, 420, 320, 200}, 13), 0);
  const testsupport::TempDir temp;
  ASSERT_TRUE(testsupport::WriteAll(temp / "a file", "not a folder"));
  struct Case {
    std::string folder;
    bool written;
  };
  for (const Case& c : {Case{temp / "failures", true}, Case{temp / "a file/failures", false}}) {
    const testsupport::FailuresWrittenTo failures(c.folder);
    const ::testing::AssertionResult judged = testsupport::MatchesReference(*altered, kTwoSpins);
    ASSERT_FALSE(judged);
    const std::string message = judged.message();
    for (const char* suffix : {".actual.png", ".diff.png"}) {
      const std::string picture = c.folder + "/" + kTwoSpins + suffix;
      EXPECT_EQ(std::filesystem::exists(picture), c.written) << picture;
      const std::string named = c.written ? picture : "(not written: cannot write " + picture + ")";
      EXPECT_NE(message.find(named), std::string::npos) << named << "\n" << message;
    }
  }
}

}  // namespace
