#include "foundation/Preferences.h"

#include <set>
#include <utility>

#include "foundation/BoundedText.h"

using json = nlohmann::json;
using pref_forms::compact;

// Indented only when small: the indentation of a deep value grows with the square of its depth.
std::string to_string(const json& value) {
  std::string shown = bounded_text::CappedDump(value);
  if (shown.size() > bounded_text::kMessageCap) return shown;
  return bounded_text::CappedAsIs(value.dump(4, ' ', false, json::error_handler_t::replace),
                                  4 * bounded_text::kMessageCap);
}

Preferences::Preferences() : _prefs({{DEFAULT_SCHEMA_STR, json::object()}}) {}

Preferences::~Preferences() = default;

Preferences& Preferences::instance() {
  static Preferences store;
  return store;
}

json& Preferences::Schema(const std::string& name) { return _prefs.at(name); }

const json* Preferences::FindEntry(const char* name) const {
  for (const std::string& schema : {_active_schema, std::string(DEFAULT_SCHEMA_STR)}) {
    const auto found = _prefs.find(schema);
    if (found == _prefs.end() || !found->is_object()) continue;
    const auto entry = found->find(name);
    if (entry != found->end()) return &*entry;
  }
  return nullptr;
}

json* Preferences::FindEntry(const char* name) { return const_cast<json*>(std::as_const(*this).FindEntry(name)); }

json& Preferences::GetPrefValue(const char* name, const json& def, bool editable) {
  json& active = Schema(_active_schema);
  json& defaults = Schema(DEFAULT_SCHEMA_STR);
  json* entry = nullptr;
  if (active.contains(name)) {
    entry = &active[name];
  } else if (defaults.contains(name)) {
    entry = &defaults[name];
  } else {
    QVLOG(INFO2, "New pref: ", bounded_text::ShownName(_active_schema), ".'", bounded_text::ShownName(name), " = ",
          compact(def), "\n");
    entry = &(active[name] = json::object());
  }
  // Only a hand-edited file holds such an entry; make it a proper one.
  if (!entry->is_object() && !entry->is_null()) {
    QVLOG(WARN, "Pref ", bounded_text::QuotedName(name), " is not an object, replaced: ", compact(*entry), "\n");
    *entry = json::object();
  }
  if (!entry->contains(EDITABLE_KEY)) (*entry)[EDITABLE_KEY] = editable;
  if (entry->contains(VALUE_KEY)) return *entry;

  (*entry)[VALUE_KEY] = def;
  Emit(name);
  // A receiver may have changed the document; find the entry afresh.
  if (json* current = FindEntry(name); current && current->is_object()) return *current;
  json& recreated = Schema(_active_schema)[name];
  recreated = {{EDITABLE_KEY, editable}, {VALUE_KEY, def}};
  return recreated;
}

void Preferences::SetValue(const char* name, const json& value, bool signal) {
  QVLOG(INFO2, "SetValue ", bounded_text::ShownName(_active_schema), ".", bounded_text::QuotedName(name), "=",
        compact(value), "\n");
  GetPrefValue(name, value, false);
  json& active = Schema(_active_schema);
  if (!active.contains(name)) {
    const json& from_default = Schema(DEFAULT_SCHEMA_STR).at(name);
    json copy = from_default;
    copy[VALUE_KEY] = value;
    QVLOG(INFO2, "SetValue new to schema: ", compact(from_default), "\n");
    active[name] = std::move(copy);
    if (signal) Emit(name);
    return;
  }
  json& entry = active[name];
  json& stored = entry[VALUE_KEY];
  if (stored == value) {
    QVLOG(INFO2, "SetValue no value change: ", compact(entry), "\n");
    return;
  }
  // Also between number kinds: 4 written as int over a 3 read back as unsigned.
  if (stored.type() != value.type())
    QVLOG(WARN, "SetValue ", bounded_text::QuotedName(name), " type changed: ", static_cast<int>(stored.type()), " -> ",
          static_cast<int>(value.type()), "\n");
  const json old_value = std::exchange(stored, value);
  QVLOG(INFO2, "Pref changed: ", bounded_text::ShownName(name), ".", bounded_text::ShownName(_active_schema), ": ",
        compact(old_value), " => ", compact(value), " signal=", signal ? 1 : 0, "\n");
  if (signal) Emit(name);
}

const json& Preferences::GetPref(const char* name) const {
  if (const json* entry = FindEntry(name)) return *entry;
  QVLOG(INFO, "GetPref creating.", bounded_text::QuotedName(name), "\n");
  return _prefs.at(DEFAULT_SCHEMA_STR).at(name);  // throws the library's out_of_range
}

bool Preferences::IsSet(const char* name) {
  QVLOG(INFO2, "isset ", bounded_text::ShownName(_active_schema), ".'", bounded_text::ShownName(name), ")\n");
  return FindEntry(name) != nullptr;
}

bool Preferences::DeletePref(const char* name) {
  QVLOG(INFO, "DeletePref(", bounded_text::ShownName(name), ")\n");
  return Schema(_active_schema).erase(name) > 0;
}

// ---- Attributes ----

void Preferences::SetAttribute(const char* name, const char* key, const json& value,
                               const std::string& unknown_message) {
  json& active = Schema(_active_schema);
  json& defaults = Schema(DEFAULT_SCHEMA_STR);
  json* entry = active.contains(name) ? &active[name] : defaults.contains(name) ? &defaults[name] : nullptr;
  if (!entry) {
    QVLOG(WARN, unknown_message);
    return;
  }
  if (!entry->is_object() && !entry->is_null()) {
    QVLOG(WARN, "Pref ", bounded_text::QuotedName(name), " is not an object, attribute ", bounded_text::ShownName(key),
          " not set\n");
    return;
  }
  (*entry)[key] = value;
}

void Preferences::SetNote(const char* name, const std::string& note) {
  SetAttribute(name, NOTE_KEY, note, "Setting Note on unknown pref " + bounded_text::ShownName(name) + "\n");
}

void Preferences::SetEditable(const char* name, bool editable) {
  SetAttribute(name, EDITABLE_KEY, editable,
               "Setting Editable on unknown pref " + bounded_text::ShownName(name) + "\n");
}

void Preferences::SetProject(const char* name, bool project) {
  SetAttribute(name, PROJECT_KEY, project, "SetProject on unknown pref " + bounded_text::QuotedName(name) + "\n");
}

void Preferences::SetGroup(const char* name, const std::string& group) {
  SetAttribute(name, GROUP_KEY, group, "Setting Group on unknown pref " + bounded_text::ShownName(name) + "\n");
}

bool Preferences::IsEditable(const char* name) const {
  QVLOG(INFO2, "IsEditable (", bounded_text::ShownName(_active_schema), ".'", bounded_text::ShownName(name), ")?\n");
  try {
    const json& entry = GetPref(name);
    const auto edit = entry.find(EDITABLE_KEY);
    return edit != entry.end() && edit->is_boolean() && edit->get<bool>();
  } catch (const std::exception&) {
    return false;
  }
}

bool Preferences::IsProject(const char* name) const {
  try {
    const json& entry = GetPref(name);
    if (entry.contains(PROJECT_KEY)) return entry.at(PROJECT_KEY).get<bool>();
    const json& fallback = _prefs.at(DEFAULT_SCHEMA_STR).at(name);
    if (fallback.contains(PROJECT_KEY)) return fallback.at(PROJECT_KEY).get<bool>();
  } catch (const std::exception&) {}
  return false;
}

std::string Preferences::GetGroup(const char* name) const {
  QVLOG(INFO2, "GetGroup ", bounded_text::ShownName(_active_schema), ".'", bounded_text::ShownName(name), " = ", "?",
        ")\n");
  try {
    const json& entry = GetPref(name);
    const auto group = entry.find(GROUP_KEY);
    if (group != entry.end() && group->is_string()) return group->get<std::string>();
  } catch (const std::exception&) {}
  return std::string();
}

// ---- Listings ----

namespace {

// Calls visit(name, entry) for every entry of the active schema and "Default".
template <typename Visit>
void for_each_entry(const json& document, const std::string& active, Visit&& visit) {
  std::set<std::string> schemas{active, Preferences::DEFAULT_SCHEMA_STR};
  for (const std::string& schema : schemas) {
    const auto found = document.find(schema);
    if (found == document.end() || !found->is_object()) continue;
    for (const auto& [name, entry] : found->items()) visit(name, entry);
  }
}

std::vector<std::string> to_list(const std::set<std::string>& names) { return {names.begin(), names.end()}; }

}  // namespace

std::vector<std::string> Preferences::GetSettings() const {
  std::set<std::string> names;
  for_each_entry(_prefs, _active_schema, [&](const std::string& name, const json&) { names.insert(name); });
  return to_list(names);
}

std::vector<std::string> Preferences::GetGroups() const {
  std::set<std::string> groups;
  for_each_entry(_prefs, _active_schema, [&](const std::string&, const json& entry) {
    if (entry.is_object() && entry.contains(GROUP_KEY)) groups.insert(entry.at(GROUP_KEY).get<std::string>());
  });
  return to_list(groups);
}

std::vector<std::string> Preferences::GetGroupSettings(const char* group) const {
  std::set<std::string> names;
  for_each_entry(_prefs, _active_schema, [&](const std::string& name, const json& entry) {
    if (!entry.is_object()) return;
    const auto found = entry.find(GROUP_KEY);
    if (found != entry.end() && found->is_string() && found->get_ref<const std::string&>() == group) names.insert(name);
  });
  return to_list(names);
}

// ---- Watchers ----

PrefWatcher::PrefWatcher() : _pref_connection(g_prefs.connect(this, &PrefWatcher::prefChanged)) {}

PrefWatcher::PrefWatcher(const PrefWatcher&) : PrefWatcher() {}
