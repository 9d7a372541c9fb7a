#include "tb_font.h"

namespace tb {

TBFontManager* g_font_manager = nullptr;

int TBFixedFontFace::GetStringWidth(const char* utf8, int len) {
    if (!utf8)
        return 0;
    int code_points = 0;
    for (int i = 0; (len < 0 || i < len) && utf8[i]; ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            ++code_points;
    return code_points * (size_ / 2 > 0 ? size_ / 2 : 1);
}

TBFontManager::TBFontManager() {
    default_desc_.SetSize(14);
}

TBFontManager::~TBFontManager() = default;

void TBFontManager::AddRenderer(std::unique_ptr<TBFontRenderer> renderer) {
    if (renderer)
        renderers_.push_back(std::move(renderer));
}

TBFontInfo* TBFontManager::AddFontInfo(const char* filename, const char* name) {
    if (!filename || !name)
        return nullptr;
    auto info = std::make_unique<TBFontInfo>(filename, name);
    TBFontInfo* raw = info.get();
    infos_[uint32_t(raw->GetID())] = std::move(info);
    return raw;
}

TBFontInfo* TBFontManager::GetFontInfo(const TBID& id) const {
    const auto it = infos_.find(uint32_t(id));
    return it == infos_.end() ? nullptr : it->second.get();
}

bool TBFontManager::HasFontFace(const TBFontDescription& desc) const {
    return faces_.count(desc.GetFontFaceID()) != 0;
}

TBFontFace* TBFontManager::CreateFontFace(const TBFontDescription& desc) {
    const auto existing = faces_.find(desc.GetFontFaceID());
    if (existing != faces_.end())
        return existing->second.get();
    const TBFontInfo* info = GetFontInfo(desc.GetID());
    if (!info)
        return nullptr;
    for (const auto& renderer : renderers_) {
        if (auto face = renderer->Create(info->GetFilename(), desc)) {
            face->SetDescription(desc);
            TBFontFace* raw = face.get();
            faces_[desc.GetFontFaceID()] = std::move(face);
            return raw;
        }
    }
    return nullptr;
}

TBFontFace* TBFontManager::GetFontFace(const TBFontDescription& desc) {
    if (TBFontFace* face = CreateFontFace(desc))
        return face;
    if (desc != default_desc_)
        if (TBFontFace* face = CreateFontFace(default_desc_))
            return face;
    // Nothing can render: a fixed-metric face of the asked size keeps layout working.
    TBFontDescription fixed = desc;
    fixed.SetID(TBID(0xF1F1F1F1u));
    auto& slot = faces_[fixed.GetFontFaceID()];
    if (!slot) {
        slot = std::make_unique<TBFixedFontFace>(desc.GetSize());
        slot->SetDescription(desc);
    }
    return slot.get();
}

}  // namespace tb
