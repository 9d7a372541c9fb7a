#include "tb_image.h"

#include "tb_debug.h"
#include "tb_file.h"
#include "tb_renderer.h"

#include <set>

namespace tb {

namespace {
// Every image holding a renderer bitmap, cached or not: handles can outlive the
// cache, and shut-down must still free their bitmaps while the renderer lives.
// Never destroyed, so images released during static destruction can still unlist.
std::set<TBImageRep*>& ImagesWithBitmaps() {
  static auto* images = new std::set<TBImageRep*>;
  return *images;
}
}  // namespace

TBImageRep::TBImageRep(std::string path, int width, int height, std::vector<uint32_t> pixels)
    : path_(std::move(path)), width_(width), height_(height), pixels_(std::move(pixels)) {}

TBImageRep::~TBImageRep() { ReleaseBitmap(); }

TBBitmap* TBImageRep::GetBitmap() {
  if (!g_renderer) return nullptr;
  if (bitmap_ && bitmap_owner_ != g_renderer) ReleaseBitmap();
  if (!bitmap_) {
    bitmap_.reset(g_renderer->CreateBitmap(width_, height_, pixels_.data()));
    bitmap_owner_ = g_renderer;
    if (bitmap_) ImagesWithBitmaps().insert(this);
  }
  return bitmap_.get();
}

void TBImageRep::ReleaseBitmap() {
  // A bitmap whose renderer is gone cannot be deleted safely: let it go.
  if (bitmap_ && bitmap_owner_ != g_renderer) static_cast<void>(bitmap_.release());
  bitmap_.reset();
  bitmap_owner_ = nullptr;
  ImagesWithBitmaps().erase(this);
}

TBImage TBImage::Load(const char* path, int dst_dpi) {
  if (!path || !*path) return {};
  TBImageManager& manager = TBImageManager::Get();
  if (dst_dpi >= 144) {
    const std::string path_2x = TBImageManager::Get2xPath(path);
    // A missing variant is normal: only an existing file is loaded (and reported).
    if (TBFile::Open(path_2x.c_str()))
      if (auto rep = manager.GetImageRep(path_2x.c_str())) return TBImage(std::move(rep), 2);
  }
  return TBImage(manager.GetImageRep(path), 1);
}

void TBImage::Paint(const TBRect& dst) const { PaintColored(dst, TBColor(255, 255, 255)); }

void TBImage::PaintColored(const TBRect& dst, const TBColor& color) const {
  if (!rep_ || dst.IsEmpty() || !g_renderer) return;
  if (TBBitmap* bitmap = rep_->GetBitmap()) {
    const TBRect src(0, 0, rep_->Width(), rep_->Height());
    if (color == TBColor(255, 255, 255))
      g_renderer->DrawBitmap(dst, src, bitmap);
    else
      g_renderer->DrawBitmapColored(dst, src, color, bitmap);
  }
}

namespace {
std::unique_ptr<TBImageManager>& ManagerInstance() {
  static std::unique_ptr<TBImageManager> instance;
  return instance;
}
}  // namespace

TBImageManager& TBImageManager::Get() {
  auto& instance = ManagerInstance();
  if (!instance) instance = std::make_unique<TBImageManager>();
  return *instance;
}

void TBImageManager::Shutdown() {
  auto& instance = ManagerInstance();
  // Handles may outlive the cache; their bitmaps must go with this renderer.
  const std::set<TBImageRep*> holding = ImagesWithBitmaps();
  for (TBImageRep* rep : holding) rep->ReleaseBitmap();
  if (instance) instance.reset();
}

std::string TBImageManager::Get2xPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "@2x";
  return path.substr(0, dot) + "@2x" + path.substr(dot);
}

bool TBImageManager::HasFailed(const std::string& path) const {
  const auto it = images_.find(TBFile::ResolvePath(path.c_str()));
  return it != images_.end() && !it->second;
}

std::shared_ptr<TBImageRep> TBImageManager::GetImageRep(const char* path) {
  if (!path || !*path) return nullptr;
  const std::string resolved = TBFile::ResolvePath(path);
  if (const auto it = images_.find(resolved); it != images_.end()) return it->second;
  std::shared_ptr<TBImageRep> rep;
  std::string bytes;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  const auto file = TBFile::Open(resolved.c_str());
  if (!file || !file->ReadAll(bytes))
    TBDebugOut("Image: cannot read \"" + resolved + "\"\n");
  else if (!TBDecodeImage(bytes, width, height, pixels))
    TBDebugOut("Image: not a readable image \"" + resolved + "\"\n");
  else
    rep = std::make_shared<TBImageRep>(resolved, width, height, std::move(pixels));
  images_[resolved] = rep;
  return rep;
}

}  // namespace tb
