#include "library/WorkspacePrefs.h"

#include <memory>

namespace workspace_prefs {

namespace {

// Counts the compact JSON text of a value without building it.
class PrefsTextCounter : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  void write_character(char) override { ++_count; }
  void write_characters(const char*, std::size_t length) override { _count += length; }
  size_t count() const { return _count; }

 private:
  size_t _count = 0;
};

size_t compactTextBytes(const nlohmann::json& value) {
  auto counter = std::make_shared<PrefsTextCounter>();
  nlohmann::detail::serializer<nlohmann::json> serializer(counter, ' ', nlohmann::json::error_handler_t::replace);
  serializer.dump(value, false, false, 0);
  return counter->count();
}

}  // namespace

std::string excess(const nlohmann::json& project) {
  if (!project.is_object()) return {};
  const auto prefs = project.find(kPrefsKey);
  if (prefs == project.end() || !prefs->is_object()) return {};
  if (prefs->size() > kMaxMembers)
    return "\"Prefs\" hold " + std::to_string(prefs->size()) + " preferences, more than the " +
           std::to_string(kMaxMembers) + " a workspace may set";
  const size_t bytes = compactTextBytes(*prefs);
  if (bytes > kMaxTextBytes)
    return "\"Prefs\" take " + std::to_string(bytes) + " bytes of JSON text, more than the " +
           std::to_string(kMaxTextBytes) + " a workspace may set";
  return {};
}

}  // namespace workspace_prefs
