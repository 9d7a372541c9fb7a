#pragma once
// Opening a workspace sets every member of its "Prefs" as a preference, and the
// preference file keeps them for good: bounds on how many and how large, so that
// no workspace floods the preferences. The shipped workspaces carry one member.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

// The project record's member holding the preferences a workspace sets.
inline constexpr char PREFS_KEY[] = "Prefs";

namespace workspace_prefs {

inline constexpr size_t kMaxMembers = 1000;
inline constexpr size_t kMaxTextBytes = size_t(1) << 20;

// Why the "Prefs" of a workspace's "project" member are too many or too large to
// set ("\"Prefs\" hold 1001 preferences, more than the 1000 ..."), giving their
// count or size and the bound; empty when they fit or are no object.
std::string excess(const nlohmann::json& project);

}  // namespace workspace_prefs
