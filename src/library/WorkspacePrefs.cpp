#include "library/WorkspacePrefs.h"

#include "library/LibraryFiles.h"

namespace workspace_prefs {

std::string excess(const nlohmann::json& project) {
  if (!project.is_object()) return {};
  const auto prefs = project.find(PREFS_KEY);
  if (prefs == project.end() || !prefs->is_object()) return {};
  if (prefs->size() > kMaxMembers)
    return "\"Prefs\" hold " + std::to_string(prefs->size()) + " preferences, more than the " +
           std::to_string(kMaxMembers) + " a workspace may set";
  const size_t bytes = library_files::compactTextBytes(*prefs);
  if (bytes > kMaxTextBytes)
    return "\"Prefs\" take " + std::to_string(bytes) + " bytes of JSON text, more than the " +
           std::to_string(kMaxTextBytes) + " a workspace may set";
  return {};
}

}  // namespace workspace_prefs
