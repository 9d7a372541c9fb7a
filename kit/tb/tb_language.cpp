#include "tb_language.h"

#include "tb_node.h"

namespace tb {

TBLanguage* g_tb_lng = nullptr;

bool TBLanguage::Load(const char* filename) {
  TBNode root;
  const bool ok = root.ReadFile(filename);
  LoadNode(root);
  return ok;
}

bool TBLanguage::LoadData(const char* data) {
  TBNode root;
  const bool ok = root.ReadData(data);
  LoadNode(root);
  return ok;
}

bool TBLanguage::LoadNode(const TBNode& root) {
  for (const TBNode* n = root.GetFirstChild(); n; n = n->GetNext())
    SetString(TBID(n->GetName()), n->GetValue().GetString());
  return true;
}

void TBLanguage::SetString(const TBID& id, const char* text) { strings_[uint32_t(id)] = text ? text : ""; }

const char* TBLanguage::GetString(const TBID& id, const char* fallback) const {
  const auto it = strings_.find(uint32_t(id));
  if (it != strings_.end()) return it->second.c_str();
  if (fallback) return fallback;
  std::string& missing = missing_[uint32_t(id)];
  if (missing.empty()) missing = "<TRANSLATE:" + TBIDToString(id) + ">";
  return missing.c_str();
}

}  // namespace tb
