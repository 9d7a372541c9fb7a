#pragma once
// The preference store: one JSON document of named schemas, each mapping a
// preference name to its entry {"value", "edit", "proj", "group", "note"}. A name
// is looked up in the active schema, else in "Default". The store is itself the
// change signal: it emits the name of each preference whose value watchers must
// follow.
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/AtomicFile.h"
#include "foundation/BoundedText.h"
#include "foundation/PrefValueForms.h"
#include "foundation/debugx.h"
#include "sigs/sigs.h"

// JSON text indented by four blanks; a scalar gives its plain JSON text.
std::string to_string(const nlohmann::json& value);

class Preferences : public sigs::Signal<void(const std::string&)> {
 public:
  using json = nlohmann::json;

  static constexpr int VERSION_INT = 16;
  static constexpr const char* DEFAULT_SCHEMA_STR = "Default";
  static constexpr const char* ACTIVE_SCHEMA_KEY = "active_schema";
  static constexpr const char* VERSION_KEY = "version";
  static constexpr const char* VALUE_KEY = "value";
  static constexpr const char* EDITABLE_KEY = "edit";
  static constexpr const char* PROJECT_KEY = "proj";
  static constexpr const char* GROUP_KEY = "group";
  static constexpr const char* NOTE_KEY = "note";
  static constexpr const char* GENERAL_GROUP = "General";
  // The user's file is read and written up to this size, the same bound both ways,
  // so that every file written can be read back; a real one takes about 10 kB.
  static constexpr size_t USER_FILE_MAX_BYTES = size_t(16) << 20;
  // The document's own members, which are never schema names.
  static bool is_reserved_name(const std::string& name) { return name == ACTIVE_SCHEMA_KEY || name == VERSION_KEY; }

  // Holds {"Default": {}} with "Default" active and no receiver.
  Preferences();
  ~Preferences();

  // The one store of the program, built on first use (see g_prefs below).
  static Preferences& instance();

  // ---- Values and notification ----
  // The entry of the name, created in the active schema when no schema holds it;
  // a missing "edit" becomes the flag and a missing "value" the default, which
  // emits the name. The reference is valid until the next change of the document.
  json& GetPrefValue(const char* name, const json& def, bool editable);
  // Stores the value in the active schema (copying a "Default" entry there first);
  // emits when the flag is set and the value changed or was first copied.
  void SetValue(const char* name, const json& value, bool signal);
  // The effective entry; throws the JSON library's out_of_range when no schema holds it.
  const json& GetPref(const char* name) const;
  bool IsSet(const char* name);
  // Removes the name from the active schema only.
  bool DeletePref(const char* name);

  // ---- Typed getters: never fail on bad stored data ----
  // T: int, unsigned int, bool, float, std::string, std::vector<int>, glm::vec3,
  // glm::vec4, glm::mat4, nlohmann::json, or an enumeration (stored as its number).
  // The first read creates the preference with the default and flag; a stored value
  // of a form the type does not accept (an integer list shorter than the default
  // included) is logged, replaced by the default without a signal, and answered
  // with the default.
  template <typename T>
  T GetValue(const char* name, const T& def, bool editable);

  int GetInt(const char* name, int def, bool editable) { return GetValue<int>(name, def, editable); }
  unsigned int GetUInt(const char* name, unsigned int def, bool editable) {
    return GetValue<unsigned int>(name, def, editable);
  }
  bool GetBool(const char* name, bool def, bool editable) { return GetValue<bool>(name, def, editable); }
  float GetFloat(const char* name, float def, bool editable) { return GetValue<float>(name, def, editable); }
  std::string GetString(const char* name, std::string def, bool editable) {
    return GetValue<std::string>(name, def, editable);
  }
  glm::vec4 GetVec4(const char* name, glm::vec4 def, bool editable) { return GetValue<glm::vec4>(name, def, editable); }

  // ---- Schemas ----
  std::string GetSchema() const { return _active_schema; }
  // Names of every schema in ascending byte order, "Default" included.
  std::vector<std::string> GetSchemas() const;
  // Activates the schema (created empty when missing) and emits every preference
  // whose effective entry changed.
  void SetSchema(const std::string& name);
  // Restores the active schema from the built-in file (empty when it lacks it).
  void ResetSchema();
  // Copies the active schema under a new name and activates it.
  bool SaveSchemaAs(const std::string& name);
  bool DeleteSchema(const std::string& name);

  // ---- Attributes of the effective entry (never emit) ----
  void SetNote(const char* name, const std::string& note);
  void SetEditable(const char* name, bool editable);
  void SetProject(const char* name, bool project);
  void SetGroup(const char* name, const std::string& group);
  bool IsEditable(const char* name) const;
  bool IsProject(const char* name) const;
  std::string GetGroup(const char* name) const;

  // ---- Listings over the active schema and "Default", ascending, each name once ----
  std::vector<std::string> GetSettings() const;
  std::vector<std::string> GetGroups() const;
  std::vector<std::string> GetGroupSettings(const char* group) const;

  // ---- Files ----
  // Replaces the document by "x/resources/prefs.json" under the installation directory.
  void ResetToDefaultPrefs();
  // Merges the user's "prefs.json" over the document; false when nothing was merged.
  // A rejected file (larger than USER_FILE_MAX_BYTES, not JSON, wrong version or
  // shape) is kept as "prefs.json.bad", or left as it is when so asked.
  bool LoadUserPrefs(atomic_file::Unreadable unreadable = atomic_file::Unreadable::SetAside);
  // Writes the document to the user's "prefs.json" through a temporary file in the
  // same directory; false (with an ERROR line) when it could not be written or
  // would be larger than USER_FILE_MAX_BYTES.
  bool SaveUserPrefs();
  bool upgrade_15_to_16(json& document);

  // The whole document, read-only (tests, the preferences window).
  const json& Document() const { return _prefs; }

 private:
  void Emit(const std::string& name) { (*this)(name); }
  json& Schema(const std::string& name);
  const json* FindEntry(const char* name) const;
  json* FindEntry(const char* name);
  void SetAttribute(const char* name, const char* key, const json& value, const std::string& unknown_message);
  void EmitChangedSince(const std::vector<std::pair<std::string, json>>& snapshot);
  std::vector<std::pair<std::string, json>> TakeSnapshot() const;
  bool KeepRejectedUserFile(const std::string& path);
  // Says why the user's file is not used, and sets it aside or leaves it; false.
  bool RejectUserFile(const std::string& path, DebugLevel level, const std::string& why,
                      atomic_file::Unreadable unreadable);

  std::string _active_schema = DEFAULT_SCHEMA_STR;
  json _prefs;
  // Set when a rejected user file could not be moved aside: saving must not overwrite it.
  bool _user_file_protected = false;
};

// The store everybody uses. Bound before any global defined after this header in any
// source file (inline variables are initialised in that order), and the object
// itself is built on first use, so watchers built during static initialisation
// always find it, and it is destroyed after them.
inline Preferences& g_prefs = Preferences::instance();

// Base of every object that follows preference changes: connects to g_prefs on
// construction (copies get a connection of their own) and disconnects on
// destruction. Receivers run on the emitting thread, synchronously.
class PrefWatcher {
 public:
  PrefWatcher();
  PrefWatcher(const PrefWatcher&);
  PrefWatcher& operator=(const PrefWatcher&) { return *this; }
  virtual void prefChanged(const std::string& name) = 0;

 protected:
  ~PrefWatcher() = default;  // always destroyed as its derived type

 private:
  sigs::ScopedConnection _pref_connection;
};

template <typename T>
T Preferences::GetValue(const char* name, const T& def, bool editable) {
  const json def_json = pref_forms::to_json_form(def);
  const json& entry = GetPrefValue(name, def_json, editable);
  try {
    const json& stored = entry.at(VALUE_KEY);
    pref_forms::check_shape(stored, def);
    T value{};
    pref_forms::from_json_form(stored, value);
    QVLOG(INFO2, "GetValue.", bounded_text::QuotedName(name), " = ", pref_forms::value_text(value), "\n");
    return value;
  } catch (const std::exception& ex) {
    QVLOG(WARN, "Prefs::GetValue for ", bounded_text::QuotedName(name), " failed: ", ex.what(), ", ",
          pref_forms::compact(entry), "\n");
  }
  SetValue(name, def_json, false);
  return def;
}
