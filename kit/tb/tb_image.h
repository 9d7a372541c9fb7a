// Images: decoded once per path and kept in a cache; each becomes a renderer
// bitmap on first paint, so images can be loaded before a renderer exists.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tb_color.h"
#include "tb_geometry.h"

namespace tb {

class TBBitmap;
class TBRenderer;

// Decoded pixels of one file and, once painted, their bitmap.
class TBImageRep {
 public:
  TBImageRep(std::string path, int width, int height, std::vector<uint32_t> pixels);
  ~TBImageRep();
  TBImageRep(const TBImageRep&) = delete;
  TBImageRep& operator=(const TBImageRep&) = delete;

  const std::string& GetPath() const { return path_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Pixels in TBColor byte order, rows top-down.
  const std::vector<uint32_t>& GetPixels() const { return pixels_; }

  // The bitmap of g_renderer, made on first use; null without renderer.
  TBBitmap* GetBitmap();
  // Deletes the bitmap (while its renderer still exists); the pixels stay.
  void ReleaseBitmap();

 private:
  std::string path_;
  int width_, height_;
  std::vector<uint32_t> pixels_;
  std::unique_ptr<TBBitmap> bitmap_;
  TBRenderer* bitmap_owner_ = nullptr;
};

// A shared handle to a cached image; empty when the file could not be loaded.
class TBImage {
 public:
  TBImage() = default;
  explicit TBImage(std::shared_ptr<TBImageRep> rep, int scale = 1) : rep_(std::move(rep)), scale_(scale) {}

  // Loads through the cache: `path` is relative to TBSystem::GetRoot()
  // unless absolute. With dst_dpi >= 144 a "name@2x.ext" file is preferred.
  static TBImage Load(const char* path, int dst_dpi = 96);

  bool IsEmpty() const { return !rep_; }
  int Width() const { return rep_ ? rep_->Width() : 0; }
  int Height() const { return rep_ ? rep_->Height() : 0; }
  // Image pixels per density-independent point: 2 for an "@2x" file.
  int GetScale() const { return scale_; }
  TBImageRep* GetRep() const { return rep_.get(); }

  // Whole image stretched into `dst`; nothing when empty or without renderer.
  void Paint(const TBRect& dst) const;
  // The same with every texel multiplied by `color`.
  void PaintColored(const TBRect& dst, const TBColor& color) const;

  bool operator==(const TBImage& other) const { return rep_ == other.rep_; }

 private:
  std::shared_ptr<TBImageRep> rep_;
  int scale_ = 1;
};

// The cache of decoded images by resolved path. A file that fails to load is
// remembered as missing and reported once.
class TBImageManager {
 public:
  // The process-wide cache, made on first use.
  static TBImageManager& Get();
  // Frees every cached bitmap and forgets all images; called by
  // tb_core_shutdown while the renderer still exists.
  static void Shutdown();

  // Null when the file is missing or not a decodable image.
  std::shared_ptr<TBImageRep> GetImageRep(const char* path);
  // `path` with "@2x" inserted before its extension.
  static std::string Get2xPath(const std::string& path);
  bool HasFailed(const std::string& path) const;
  size_t CachedCount() const { return images_.size(); }

 private:
  std::map<std::string, std::shared_ptr<TBImageRep>> images_;  // null: failed to load
};

// Decodes image file bytes (PNG, JPEG, ...) into pixels in TBColor byte
// order; false when the bytes are not an image.
bool TBDecodeImage(const std::string& bytes, int& width, int& height, std::vector<uint32_t>& pixels);

}  // namespace tb
