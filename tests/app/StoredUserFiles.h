// What the built program left in its preferences folder: the user's library file
// ("sequences.json") and the preferences ("prefs.json"), read as the next start
// reads them.
#pragma once
#include <sys/stat.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/FileText.h"

namespace apptest {

// The file `file` of the folder `prefs` as JSON; discarded (not an error) when unreadable.
inline nlohmann::json StoredFile(const std::string& prefs, const std::string& file) {
  return nlohmann::json::parse(testsupport::ReadAll(prefs + "/" + file), nullptr, false);
}

// The stored workspace of the user named `name` (its "project"), or null.
inline nlohmann::json StoredWorkspace(const std::string& prefs, const std::string& name) {
  const nlohmann::json library = StoredFile(prefs, "sequences.json");
  if (library.is_array())
    for (const nlohmann::json& record : library)
      if (record.value("name", "") == name && record.contains("project")) return record.at("project");
  return nullptr;
}

// The workspace the next start opens, as stored ("Project"); null when none is.
inline nlohmann::json StoredProjectPreference(const std::string& prefs) {
  const nlohmann::json stored = StoredFile(prefs, "prefs.json");
  const nlohmann::json::json_pointer entry("/Default/Project/value");
  return stored.is_object() && stored.contains(entry) ? stored.at(entry) : nlohmann::json();
}

// Makes `file` a preferences file that a start reads and no save may replace: a
// read-only file, which the program leaves alone even when run by root (a file that
// cannot be read would be set aside at the start instead).
inline void MakeUnwritablePreferences(const std::string& file) {
  testsupport::WriteAll(file, R"({"version": 16})");
  ::chmod(file.c_str(), 0444);
}

}  // namespace apptest
