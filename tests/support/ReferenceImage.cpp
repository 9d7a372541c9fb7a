#include "support/ReferenceImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

enum class Update { NONE, FAILING, DIFFERING };

Update UpdateRequested() {
  const char* update = std::getenv("QV_UPDATE_REFERENCES");
  if (!update || !*update || std::string(update) == "0") return Update::NONE;
  return std::string(update) == "all" ? Update::DIFFERING : Update::FAILING;
}

// The folder a test chose for the failures it makes on purpose; empty when none.
std::string& ChosenFailureFolder() {
  static std::string folder;
  return folder;
}

// Made on the first failure and kept, so that its pictures can be looked at; empty
// when it could not be made (the bare temporary folder is shared with everyone).
const std::string& KeptFailureFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-reference-failures-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
  }();
  return folder;
}

std::string FailureFolder() {
  if (!ChosenFailureFolder().empty()) return ChosenFailureFolder();
  if (const char* asked = std::getenv("QV_REFERENCE_FAILURES"); asked && *asked) return asked;
  return KeptFailureFolder();
}

std::function<std::string()>& UnexpectedErrorsProbe() {
  static std::function<std::string()> probe;
  return probe;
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

// How far the picture is from the reference, whatever the tolerance.
struct Distance {
  int largest = 0;  // the largest difference of one channel
  long pixels = 0;  // pixels that differ at all
};

Distance Measure(const Image& actual, const Image& reference, const Tolerance& tolerance) {
  Distance distance;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      if (Ignored(tolerance, x, y)) continue;
      int largest = 0;
      for (int c = 0; c < 4; ++c)
        largest = std::max(largest, std::abs(int(actual.At(x, y)[c]) - reference.At(x, y)[c]));
      distance.largest = std::max(distance.largest, largest);
      distance.pixels += largest > 0;
    }
  return distance;
}

// Which pixels differ (ignored ones never do), row by row.
std::vector<uint8_t> DifferingPixels(const Image& actual, const Image& reference, const Tolerance& tolerance) {
  std::vector<uint8_t> differing(size_t(actual.width) * size_t(actual.height), 0);
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x)
      differing[size_t(y) * size_t(actual.width) + size_t(x)] =
          !Ignored(tolerance, x, y) && Differs(actual.At(x, y), reference.At(x, y), tolerance.channel);
  return differing;
}

struct TileVerdict {
  std::vector<Region> failing;
  int worst = 0;  // differing pixels of the worst tile
  Region worst_tile;
  long differing = 0;
};

// Tiles of `tolerance.tile` pixels every half tile, clipped at the picture's edges.
TileVerdict JudgeTiles(const std::vector<uint8_t>& differing, int width, int height, const Tolerance& tolerance) {
  const int side = std::max(2, tolerance.tile);
  const int step = side / 2;
  // Differing pixels above and left of each corner (a summed-area table).
  std::vector<long> sums(size_t(width + 1) * size_t(height + 1), 0);
  const auto sum = [&](int x, int y) -> long& { return sums[size_t(y) * size_t(width + 1) + size_t(x)]; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      sum(x + 1, y + 1) = differing[size_t(y) * size_t(width) + size_t(x)] + sum(x, y + 1) + sum(x + 1, y) - sum(x, y);
  TileVerdict verdict;
  verdict.differing = sum(width, height);
  for (int y0 = 0; y0 < height; y0 += step) {
    for (int x0 = 0; x0 < width; x0 += step) {
      const int x1 = std::min(width, x0 + side), y1 = std::min(height, y0 + side);
      const int count = int(sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0));
      const Region tile{x0, y0, x1 - x0, y1 - y0};
      if (count > verdict.worst) verdict.worst = count, verdict.worst_tile = tile;
      if (count > tolerance.per_tile) verdict.failing.push_back(tile);
      if (x1 == width) break;
    }
    if (std::min(height, y0 + side) == height) break;
  }
  return verdict;
}

// With QV_REFERENCE_REPORT=<file>, one line per comparison: the reference, the largest
// channel difference, the pixels that differ at all, and the most of those in one tile;
// for measuring what the renders need.
void Report(const std::string& name, const Image& actual, const Image& reference, const Tolerance& tolerance,
            const Distance& distance) {
  const char* report = std::getenv("QV_REFERENCE_REPORT");
  if (!report || !*report) return;
  Tolerance exact = tolerance;
  exact.channel = 0;
  const int worst = JudgeTiles(DifferingPixels(actual, reference, exact), actual.width, actual.height, exact).worst;
  std::ofstream(report, std::ios::app) << name << " " << distance.largest << " " << distance.pixels << " " << worst
                                       << "\n";
}

bool OnFrame(const Region& tile, int x, int y) {
  return tile.Contains(x, y) && (x == tile.x || y == tile.y || x == tile.x + tile.w - 1 || y == tile.y + tile.h - 1);
}

// Differing pixels red, failing tiles framed yellow, ignored pixels dark blue, the
// rest a dimmed grey copy of the actual picture.
Image DiffImage(const Image& actual, const std::vector<uint8_t>& differing, const Tolerance& tolerance,
                const std::vector<Region>& failing) {
  Image diff{actual.width, actual.height, std::vector<uint8_t>(actual.rgba.size())};
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      const uint8_t* a = actual.At(x, y);
      uint8_t* d = diff.At(x, y);
      const bool framed =
          std::any_of(failing.begin(), failing.end(), [&](const Region& t) { return OnFrame(t, x, y); });
      if (differing[size_t(y) * size_t(actual.width) + size_t(x)]) {
        d[0] = 255, d[1] = 0, d[2] = 0;
      } else if (framed) {
        d[0] = 255, d[1] = 220, d[2] = 0;
      } else if (Ignored(tolerance, x, y)) {
        d[0] = 0, d[1] = 0, d[2] = 96;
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

// Writes a failure picture; the message names it only when it was written.
std::string SavedFailurePicture(const Image& picture, const std::string& name, const std::string& suffix) {
  const std::string folder = FailureFolder();
  if (folder.empty()) return "(not written: no folder for failure pictures could be made)";
  const std::string path = (std::filesystem::absolute(folder) / (name + suffix + ".png")).string();
  if (!SavePng(path, picture)) return "(not written: cannot write " + path + ")";
  return path;
}

::testing::AssertionResult Written(const Image& actual, const std::string& reference_path) {
  if (!SavePng(reference_path, actual))
    return ::testing::AssertionFailure() << "cannot write the reference " << reference_path;
  std::fprintf(stderr, "reference written: %s\n", reference_path.c_str());
  return ::testing::AssertionSuccess();
}

}  // namespace

std::string ReferencePath(const std::string& name) {
  return std::string(QV_SOURCE_DIR) + "/tests/reference/" + name + ".png";
}

FailuresWrittenTo::FailuresWrittenTo(const std::string& folder) : previous_(ChosenFailureFolder()) {
  ChosenFailureFolder() = folder;
}

FailuresWrittenTo::~FailuresWrittenTo() { ChosenFailureFolder() = previous_; }

void SetUnexpectedErrorsProbe(std::function<std::string()> probe) { UnexpectedErrorsProbe() = std::move(probe); }

::testing::AssertionResult MatchesReference(const Image& actual, const std::string& name, Tolerance tolerance) {
  if (actual.width <= 0 || actual.height <= 0) return ::testing::AssertionFailure() << name << ": empty picture";
  const std::string reference_path = ReferencePath(name);
  // Written only on a failure: naming its folder makes the kept failure folder.
  const auto saved_actual = [&] { return SavedFailurePicture(actual, name, ".actual"); };
  if (const auto& probe = UnexpectedErrorsProbe(); probe) {
    if (const std::string errors = probe(); !errors.empty()) {
      return ::testing::AssertionFailure() << name << ": the test logged an ERROR it did not expect, so its picture "
                                           << saved_actual() << " is not judged (nor written as a reference):\n"
                                           << errors;
    }
  }
  const std::optional<Image> reference = LoadPng(reference_path);
  if (!reference) {
    if (UpdateRequested() != Update::NONE) return Written(actual, reference_path);
    return ::testing::AssertionFailure() << "no reference picture " << reference_path << "; the actual one is "
                                         << saved_actual() << "; " << HowToCreate(name);
  }
  if (reference->width != actual.width || reference->height != actual.height) {
    if (UpdateRequested() != Update::NONE) return Written(actual, reference_path);
    return ::testing::AssertionFailure() << name << ": the picture is " << actual.width << "x" << actual.height
                                         << ", the reference " << reference->width << "x" << reference->height
                                         << "; the actual one is " << saved_actual();
  }
  const std::vector<uint8_t> differing = DifferingPixels(actual, *reference, tolerance);
  const TileVerdict verdict = JudgeTiles(differing, actual.width, actual.height, tolerance);
  const Distance distance = Measure(actual, *reference, tolerance);
  Report(name, actual, *reference, tolerance, distance);
  if (UpdateRequested() == Update::DIFFERING && distance.pixels > 0) return Written(actual, reference_path);
  if (verdict.failing.empty()) return ::testing::AssertionSuccess();
  if (UpdateRequested() == Update::FAILING) return Written(actual, reference_path);
  const std::string actual_failure = saved_actual();
  const std::string diff_path =
      SavedFailurePicture(DiffImage(actual, differing, tolerance, verdict.failing), name, ".diff");
  const Region& worst = verdict.worst_tile;
  return ::testing::AssertionFailure() << name << ": " << verdict.failing.size() << " tiles of " << tolerance.tile
                                       << " pixels hold more than " << tolerance.per_tile
                                       << " pixels that differ from the reference by more than " << tolerance.channel
                                       << " (the worst, at " << worst.x << "," << worst.y << ", holds " << verdict.worst
                                       << "; " << verdict.differing << " in all; the largest difference is "
                                       << distance.largest << ")\n  reference " << reference_path << "\n  actual    "
                                       << actual_failure << "\n  diff      " << diff_path << "\n  "
                                       << HowToCreate(name);
}

::testing::AssertionResult PngMatchesReference(const std::string& png, const std::string& name, Tolerance tolerance) {
  const std::optional<Image> actual = LoadPng(png);
  if (!actual) return ::testing::AssertionFailure() << "cannot read the picture " << png;
  return MatchesReference(*actual, name, tolerance);
}

}  // namespace testsupport
