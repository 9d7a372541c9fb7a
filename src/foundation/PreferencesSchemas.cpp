// Schema operations of Preferences: list, switch, reset, copy and delete, with one
// change signal for each preference whose effective entry changed.
#include <map>

#include "foundation/AppPaths.h"
#include "foundation/BoundedText.h"
#include "foundation/JsonDepth.h"
#include "foundation/Preferences.h"
#include "foundation/cxx_utils.h"

using json = nlohmann::json;
using pref_forms::compact;

std::vector<std::string> Preferences::GetSchemas() const {
  std::vector<std::string> names;
  for (const auto& [name, member] : _prefs.items())
    if (member.is_object()) names.push_back(name);
  return names;
}

std::vector<std::pair<std::string, json>> Preferences::TakeSnapshot() const {
  std::vector<std::pair<std::string, json>> snapshot;
  for (const std::string& name : GetSettings())
    if (const json* entry = FindEntry(name.c_str())) snapshot.emplace_back(name, *entry);
  return snapshot;
}

void Preferences::EmitChangedSince(const std::vector<std::pair<std::string, json>>& snapshot) {
  std::map<std::string, const json*> before;
  for (const auto& [name, entry] : snapshot) before.emplace(name, &entry);
  // The walk keeps the list it took: receivers may change the store meanwhile.
  for (const std::string& name : GetSettings()) {
    const json* now = FindEntry(name.c_str());
    if (!now) continue;
    const auto old = before.find(name);
    if (old == before.end() || *old->second != *now) Emit(name);
  }
}

void Preferences::SetSchema(const std::string& name) {
  QVLOG(INFO, "SetSchema(", bounded_text::ShownName(name), ")\n");
  if (is_reserved_name(name)) {
    QVLOG(ERROR, "invalid Schema name: ", bounded_text::ShownName(name), "\n");
    return;
  }
  // A member that is not an object cannot hold preferences; no reader could use it.
  auto member = _prefs.find(name);
  if (member != _prefs.end() && !member->is_object()) {
    QVLOG(WARN, "Schema ", bounded_text::QuotedName(name), " is not an object, replaced by an empty one\n");
    *member = json::object();
  }
  if (name == _active_schema && member != _prefs.end()) return;
  if (member == _prefs.end()) _prefs[name] = json::object();

  const auto snapshot = TakeSnapshot();
  _prefs[ACTIVE_SCHEMA_KEY] = name;
  _active_schema = name;
  QVLOG(INFO2, "SetSchema=", compact(_prefs.at(name)));
  EmitChangedSince(snapshot);
}

void Preferences::ResetSchema() {
  QVLOG(INFO, "ResetSchema(", bounded_text::ShownName(_active_schema), ")\n");
  const auto snapshot = TakeSnapshot();
  _prefs.erase(_active_schema);

  const std::string path = app_install_path() + "x/resources/prefs.json";
  json builtin;
  try {
    std::string text;
    if (readFileString(path, text))
      builtin = json_depth::parse(text, json_depth::kMaxFileDepth);
    else
      QVLOG(ERROR, "Unable to load built-in Preferences from ", bounded_text::QuotedName(path), "\n");
  } catch (const std::exception& ex) {
    g_debug_level = INFO2;
    QVLOG(ERROR, "Loading Default Preference file failed: ", bounded_text::ShownName(path), ":",
          bounded_text::Capped(ex.what()), "\n");
    builtin = json();
  }
  if (builtin.is_object()) {
    const auto restored = builtin.find(_active_schema);
    if (restored != builtin.end() && restored->is_object()) _prefs[_active_schema] = *restored;
  }
  if (!_prefs.contains(_active_schema)) _prefs[_active_schema] = json::object();
  EmitChangedSince(snapshot);
}

bool Preferences::SaveSchemaAs(const std::string& name) {
  QVLOG(INFO, "SaveSchemaAs(", bounded_text::ShownName(name), ")\n");
  if (name.empty() || name == DEFAULT_SCHEMA_STR || is_reserved_name(name) || _prefs.contains(name)) {
    QVLOG(WARN, "SaveSchemaAs(", bounded_text::QuotedName(name), " failed.\n");
    return false;
  }
  _prefs[name] = Schema(_active_schema);
  SetSchema(name);
  return true;
}

bool Preferences::DeleteSchema(const std::string& name) {
  QVLOG(INFO, "DeleteSchema(", bounded_text::ShownName(name), ")\n");
  if (name == DEFAULT_SCHEMA_STR || is_reserved_name(name) || !_prefs.contains(name)) {
    QVLOG(WARN, "DeleteSchema failed.\n");
    return false;
  }
  if (name == _active_schema) SetSchema(DEFAULT_SCHEMA_STR);
  _prefs.erase(name);
  QVLOG(INFO, "DeleteSchema: count.(", bounded_text::ShownName(name), ") = ", _prefs.count(name), "\n");
  return true;
}
