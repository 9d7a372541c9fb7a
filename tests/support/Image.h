// An RGBA8 picture in memory, rows top to bottom, and its PNG form.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, rows top to bottom

  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  uint8_t* At(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Empty when the file is missing or not a picture; any PNG becomes RGBA8.
std::optional<Image> LoadPng(const std::string& path);
// Creates the folder when needed; false when the file cannot be written.
bool SavePng(const std::string& path, const Image& image);

}  // namespace testsupport
