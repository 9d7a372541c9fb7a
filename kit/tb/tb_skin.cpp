#include "tb_skin.h"

#include <algorithm>

#include "tb_debug.h"
#include "tb_node.h"
#include "tb_system.h"

namespace tb {

TBSkin* g_tb_skin = nullptr;

namespace {

uint32_t g_skin_generation = 0;

// The folder part of a file path, ending in "/", or empty.
std::string FolderOf(const char* file) {
  const std::string path = file ? file : "";
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void TBSkinElement::Reset() {
  const TBID keep_id = id;
  std::string keep_name = std::move(name);
  *this = TBSkinElement();
  id = keep_id;
  name = std::move(keep_name);
}

TBSkin::TBSkin() { dim_conv_.SetDstDPI(TBSystem::GetDPI()); }
TBSkin::~TBSkin() = default;

bool TBSkin::Load(const char* skin_file, const char* override_skin_file) {
  TBNode root;
  if (!root.ReadFile(skin_file)) {
    TBDebugOut(std::string("Skin: ") + (skin_file ? skin_file : "(null)") + ": " + root.GetReadError() + "\n");
    if (!root.GetFirstChild()) {
      OnLoaded();
      return false;
    }
  }
  BeginLoad();
  LoadNode(root, FolderOf(skin_file));
  if (override_skin_file) {
    TBNode override_root;
    if (override_root.ReadFile(override_skin_file))
      LoadNode(override_root, FolderOf(override_skin_file));
    else
      TBDebugOut(std::string("Skin: ") + override_skin_file + ": " + override_root.GetReadError() + "\n");
  }
  OnLoaded();
  return true;
}

bool TBSkin::LoadData(const char* text, const char* image_folder) {
  TBNode root;
  const bool ok = root.ReadData(text ? text : "");
  if (!ok) TBDebugOut("Skin: " + root.GetReadError() + "\n");
  std::string folder = image_folder ? image_folder : "";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  BeginLoad();
  LoadNode(root, folder);
  OnLoaded();
  return ok;
}

void TBSkin::BeginLoad() {
  dim_conv_.SetDstDPI(TBSystem::GetDPI());
  // Elements the new skin lacks keep their objects but paint nothing.
  for (auto& entry : elements_) entry.second->Reset();
  active_.clear();
}

uint32_t TBSkin::GetGeneration() { return g_skin_generation; }

void TBSkin::AddListener(TBSkinListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TBSkin::RemoveListener(TBSkinListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TBSkin::OnLoaded() {
  ++g_skin_generation;
  // A copy: a listener may remove itself while being told.
  const std::vector<TBSkinListener*> listeners = listeners_;
  for (TBSkinListener* listener : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->OnSkinChanged();
}

TBSkinElement* TBSkin::GetSkinElement(const TBID& id) const {
  static const TBID none_id("none");
  if (id == none_id) return nullptr;
  const auto it = active_.find(uint32_t(id));
  return it == active_.end() ? nullptr : it->second;
}

std::vector<const TBSkinElement*> TBSkin::GetElements() const {
  std::vector<const TBSkinElement*> elements;
  elements.reserve(active_.size());
  for (const auto& entry : active_) elements.push_back(entry.second);
  std::sort(elements.begin(), elements.end(),
            [](const TBSkinElement* a, const TBSkinElement* b) { return a->name < b->name; });
  return elements;
}

TBSkinElement* TBSkin::AddElement(const char* name) {
  const TBID id(name ? name : "");
  std::unique_ptr<TBSkinElement>& slot = elements_[uint32_t(id)];
  if (!slot) {
    slot = std::make_unique<TBSkinElement>();
    slot->id = id;
    slot->name = name ? name : "";
  } else {
    slot->Reset();
  }
  active_[uint32_t(id)] = slot.get();
  return slot.get();
}

const TBDimensionConverter& TBGetDimensionConverter() {
  if (g_tb_skin) return *g_tb_skin->GetDimensionConverter();
  static TBDimensionConverter* fallback = new TBDimensionConverter();
  fallback->SetDstDPI(TBSystem::GetDPI());
  return *fallback;
}

}  // namespace tb
