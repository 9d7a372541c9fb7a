#include "tb_font.h"

namespace tb {

TBFontManager* g_font_manager = nullptr;

TBFontManager::TBFontManager() { default_desc_.SetSize(14); }

// Faces go first: they may hold resources of the renderer that made them.
TBFontManager::~TBFontManager() { faces_.clear(); }

void TBFontManager::AddRenderer(std::unique_ptr<TBFontRenderer> renderer) {
  if (!renderer) return;
  renderers_.push_back(std::move(renderer));
  failed_.clear();
}

TBFontInfo* TBFontManager::AddFontInfo(const char* filename, const char* name) {
  if (!filename || !name || !*name) return nullptr;
  auto& slot = infos_[uint32_t(TBID(name))];
  if (!slot) slot = std::make_unique<TBFontInfo>(filename, name);
  failed_.clear();
  return slot.get();
}

TBFontInfo* TBFontManager::GetFontInfo(const TBID& id) const {
  const auto it = infos_.find(uint32_t(id));
  return it == infos_.end() ? nullptr : it->second.get();
}

bool TBFontManager::HasFontFace(const TBFontDescription& desc) const { return faces_.count(TBFontFaceKey(desc)) != 0; }

TBFontFace* TBFontManager::CreateFontFace(const TBFontDescription& desc) {
  const TBFontFaceKey key(desc);
  const auto existing = faces_.find(key);
  if (existing != faces_.end()) return existing->second.get();
  if (failed_.count(key)) return nullptr;
  if (const TBFontInfo* info = GetFontInfo(desc.GetID())) {
    for (const auto& renderer : renderers_) {
      if (auto face = renderer->Create(info->GetFilename(), desc)) {
        face->SetDescription(desc);
        TBFontFace* raw = face.get();
        faces_.emplace(key, std::move(face));
        return raw;
      }
    }
  }
  failed_.insert(key);
  return nullptr;
}

TBFontFace* TBFontManager::GetFontFace(const TBFontDescription& desc) {
  if (TBFontFace* face = CreateFontFace(desc)) return face;
  if (desc != default_desc_) return CreateFontFace(default_desc_);
  return nullptr;
}

}  // namespace tb
