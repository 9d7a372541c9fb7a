#include "tb_id.h"

#include <unordered_map>

namespace tb {

namespace {
// Built on first use and never destroyed: program statics make ids during static
// initialisation and may use them during static destruction.
std::unordered_map<uint32, std::string>& IdTextRegistry() {
  static auto* registry = new std::unordered_map<uint32, std::string>();
  return *registry;
}
}  // namespace

void TBRegisterIDText(const char* str) {
  const uint32 hash = TBGetHash(str);
  if (hash == 0) return;
  IdTextRegistry().try_emplace(hash, str);
}

const char* TBGetIDText(uint32 id) {
  const auto& registry = IdTextRegistry();
  const auto it = registry.find(id);
  return it == registry.end() ? nullptr : it->second.c_str();
}

std::string TBIDToString(uint32 id) {
  if (const char* text = TBGetIDText(id)) return text;
  return std::to_string(static_cast<int32_t>(id));
}

void TBID::Set(const char* str) {
  id_ = TBGetHash(str);
  TBRegisterIDText(str);
}

}  // namespace tb
