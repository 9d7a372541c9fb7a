// Support for skin and image tests: image files in a folder that is removed
// again when the fixture goes, and a capture of the toolkit's debug output.
#pragma once
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tb_debug.h"

namespace tbtest {

class ImageFolder {
 public:
  explicit ImageFolder(const std::string& tag)
      : path_(std::filesystem::temp_directory_path() / ("tb_images_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ImageFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ImageFolder(const ImageFolder&) = delete;
  ImageFolder& operator=(const ImageFolder&) = delete;

  // Absolute path of `name` in the folder, ending without "/".
  std::string Path(const std::string& name = "") const { return (path_ / name).string(); }

  // A w x h PNG of one RGBA colour; returns its path.
  std::string WritePng(const std::string& name, int w, int h, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255,
                       uint8_t a = 255) const {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {r, g, b, a});
    const std::string path = Path(name);
    stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
    return path;
  }

  std::string WriteText(const std::string& name, const std::string& text) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

 private:
  std::filesystem::path path_;
};

// Collects toolkit debug output while it lives.
class DebugLog {
 public:
  DebugLog() {
    tb::TBSetDebugSink([this](tb::TBDebugLevel level, const std::string& text) {
      lines.push_back(text);
      levels.push_back(level);
    });
  }
  ~DebugLog() { tb::TBSetDebugSink(nullptr); }
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;

  int CountContaining(const std::string& needle) const {
    int count = 0;
    for (const auto& line : lines) count += line.find(needle) != std::string::npos;
    return count;
  }
  bool Contains(const std::string& needle) const { return CountContaining(needle) > 0; }

  std::vector<std::string> lines;
  std::vector<tb::TBDebugLevel> levels;
};

}  // namespace tbtest
