#include "support/ReferenceImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testsupport {
namespace {

bool UpdateRequested() {
  const char* update = std::getenv("QV_UPDATE_REFERENCES");
  return update && *update && std::string(update) != "0";
}

bool Ignored(const Tolerance& tolerance, int x, int y) {
  for (const Region& region : tolerance.ignored)
    if (region.Contains(x, y)) return true;
  return false;
}

bool Differs(const uint8_t* a, const uint8_t* b, int channel) {
  for (int c = 0; c < 4; ++c)
    if (std::abs(int(a[c]) - int(b[c])) > channel) return true;
  return false;
}

// Differing pixels red, ignored ones dark blue, the rest a dimmed grey copy of the actual picture.
Image DiffImage(const Image& actual, const Image& reference, const Tolerance& tolerance) {
  Image diff{actual.width, actual.height, std::vector<uint8_t>(actual.rgba.size())};
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      const uint8_t* a = actual.At(x, y);
      uint8_t* d = diff.At(x, y);
      if (Ignored(tolerance, x, y)) {
        d[0] = 0, d[1] = 0, d[2] = 96;
      } else if (Differs(a, reference.At(x, y), tolerance.channel)) {
        d[0] = 255, d[1] = 0, d[2] = 0;
      } else {
        const uint8_t grey = uint8_t((int(a[0]) + a[1] + a[2]) / 3 / 3 + 40);
        d[0] = d[1] = d[2] = grey;
      }
      d[3] = 255;
    }
  return diff;
}

std::string HowToCreate(const std::string& name) {
  return "if the actual picture is right, run the test with QV_UPDATE_REFERENCES=1 to write it to " +
         ReferencePath(name);
}

}  // namespace

std::string ReferencePath(const std::string& name) {
  return std::string(QV_SOURCE_DIR) + "/tests/reference/" + name + ".png";
}

std::string FailurePath(const std::string& name, const std::string& suffix) {
  return (std::filesystem::absolute("reference-failures") / (name + suffix + ".png")).string();
}

::testing::AssertionResult MatchesReference(const Image& actual, const std::string& name, Tolerance tolerance) {
  if (actual.width <= 0 || actual.height <= 0) return ::testing::AssertionFailure() << name << ": empty picture";
  const std::string reference_path = ReferencePath(name);
  if (UpdateRequested()) {
    if (!SavePng(reference_path, actual))
      return ::testing::AssertionFailure() << "cannot write the reference " << reference_path;
    std::fprintf(stderr, "reference written: %s\n", reference_path.c_str());
    return ::testing::AssertionSuccess();
  }
  const std::string actual_path = FailurePath(name, ".actual");
  const std::optional<Image> reference = LoadPng(reference_path);
  if (!reference) {
    SavePng(actual_path, actual);
    return ::testing::AssertionFailure() << "no reference picture " << reference_path << "; the actual one is "
                                         << actual_path << "; " << HowToCreate(name);
  }
  if (reference->width != actual.width || reference->height != actual.height) {
    SavePng(actual_path, actual);
    return ::testing::AssertionFailure() << name << ": the picture is " << actual.width << "x" << actual.height
                                         << ", the reference " << reference->width << "x" << reference->height
                                         << "; the actual one is " << actual_path;
  }
  long differing = 0;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x)
      differing += !Ignored(tolerance, x, y) && Differs(actual.At(x, y), reference->At(x, y), tolerance.channel);
  const long allowed = std::max(long(tolerance.min_differing),
                                long(tolerance.max_differing * double(actual.width) * double(actual.height)));
  if (differing <= allowed) return ::testing::AssertionSuccess();
  const std::string diff_path = FailurePath(name, ".diff");
  SavePng(actual_path, actual);
  SavePng(diff_path, DiffImage(actual, *reference, tolerance));
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ from the reference by more than "
                                       << tolerance.channel << " (at most " << allowed << " may)\n  reference "
                                       << reference_path << "\n  actual    " << actual_path << "\n  diff      "
                                       << diff_path << "\n  " << HowToCreate(name);
}

::testing::AssertionResult PngMatchesReference(const std::string& png, const std::string& name, Tolerance tolerance) {
  const std::optional<Image> actual = LoadPng(png);
  if (!actual) return ::testing::AssertionFailure() << "cannot read the picture " << png;
  return MatchesReference(*actual, name, tolerance);
}

}  // namespace testsupport
