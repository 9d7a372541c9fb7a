// What the screen of the test's own Xvfb shows (an OwnXServer made with a screen
// folder), held against a picture the program saved of its window: a test that types
// at the program waits until the program shows the state that is to take the keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/Image.h"

namespace testsupport {

// The screen Xvfb keeps in `file` (its -fbdir's "Xvfb_screen0"); empty while it cannot be read.
inline std::optional<Image> XvfbScreenFile(const std::filesystem::path& file_path) {
  std::ifstream file(file_path, std::ios::binary);
  const std::vector<unsigned char> dump{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // An XWD dump: big-endian header fields, the colours, then the pixels.
  const auto field = [&dump](size_t index) {
    uint32_t value = 0;
    for (size_t byte = 4 * index; byte < 4 * index + 4 && byte < dump.size(); ++byte) value = value << 8 | dump[byte];
    return size_t(value);
  };
  constexpr size_t kHeaderSize = 0, kWidth = 4, kHeight = 5, kByteOrder = 7, kBitsPerPixel = 11, kBytesPerLine = 12,
                   kColourCount = 19, kColourBytes = 12, kLeastSignificantFirst = 0;
  if (dump.size() < 4 * (kColourCount + 1) || field(kBitsPerPixel) != 32) return std::nullopt;
  Image screen;
  screen.width = int(field(kWidth));
  screen.height = int(field(kHeight));
  const size_t line = field(kBytesPerLine);
  const size_t start = field(kHeaderSize) + kColourBytes * field(kColourCount);
  if (line < 4 * size_t(screen.width) || start + line * size_t(screen.height) > dump.size()) return std::nullopt;
  // 24-bit colour in 32-bit pixels: blue in the low byte.
  const bool low_first = field(kByteOrder) == kLeastSignificantFirst;
  screen.rgba.resize(size_t(screen.width) * size_t(screen.height) * 4);
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) {
      const unsigned char* pixel = &dump[start + size_t(y) * line + 4 * size_t(x)];
      uint8_t* out = screen.At(x, y);
      out[0] = low_first ? pixel[2] : pixel[1];
      out[1] = low_first ? pixel[1] : pixel[2];
      out[2] = low_first ? pixel[0] : pixel[3];
      out[3] = 255;
    }
  return screen;
}

// The screen of the server that keeps it in `screen_folder`.
inline std::optional<Image> XvfbScreen(const std::string& screen_folder) {
  return XvfbScreenFile(std::filesystem::path(screen_folder) / "Xvfb_screen0");
}

// How many pixels of `picture` the screen shows otherwise at its top left corner,
// where the window of a program alone on it stands; all of them when it cannot tell.
inline size_t PixelsUnlike(const std::string& screen_folder, const Image& picture) {
  const size_t all = size_t(picture.width) * size_t(picture.height);
  const std::optional<Image> screen = XvfbScreen(screen_folder);
  if (!screen || screen->width < picture.width || screen->height < picture.height) return all;
  size_t unlike = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* shown = screen->At(x, y);
      const uint8_t* meant = picture.At(x, y);
      unlike += shown[0] != meant[0] || shown[1] != meant[1] || shown[2] != meant[2];
    }
  return unlike;
}

// Whether the screen shows `picture` but for a few pixels (a caret that blinks): fewer
// than one in 200 differ. A window, a question or a dimmer over it changes far more.
inline bool ScreenShows(const std::string& screen_folder, const Image& picture) {
  return PixelsUnlike(screen_folder, picture) * 200 < size_t(picture.width) * size_t(picture.height);
}

}  // namespace testsupport
