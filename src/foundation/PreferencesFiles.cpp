// The two preference files: the built-in defaults, the user's file merged over them,
// and the save of the whole document back to the user's file.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "foundation/AppPaths.h"
#include "foundation/AtomicFile.h"
#include "foundation/BoundedText.h"
#include "foundation/FileDescriptor.h"
#include "foundation/JsonDepth.h"
#include "foundation/Preferences.h"
#include "foundation/cxx_utils.h"

using json = nlohmann::json;
using pref_forms::compact;

namespace {

const char* const kBuiltinPrefsPath = "x/resources/prefs.json";
const char* const kUserPrefsName = "prefs.json";

// Gives a user entry the attributes the store relies on: a boolean "edit", and a
// string "group" for editable entries.
void complete_user_entry(json& entry, bool project) {
  const auto edit = entry.find(Preferences::EDITABLE_KEY);
  if (edit == entry.end())
    entry[Preferences::EDITABLE_KEY] = false;
  else if (!edit->is_boolean())
    entry[Preferences::EDITABLE_KEY] = true;
  if (!entry.contains(Preferences::PROJECT_KEY) && project) entry[Preferences::PROJECT_KEY] = true;
  const auto group = entry.find(Preferences::GROUP_KEY);
  const bool editable = entry.at(Preferences::EDITABLE_KEY).get<bool>();
  if ((group == entry.end() && editable) || (group != entry.end() && !group->is_string()))
    entry[Preferences::GROUP_KEY] = Preferences::GENERAL_GROUP;
}

// Why what lies at path cannot be read as a file; empty when nothing is there.
std::string unreadable_reason(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::string();
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return std::strerror(errno);
  return "it could not be read";
}

}  // namespace

void Preferences::ResetToDefaultPrefs() {
  _prefs = json::object();
  const std::string path = app_install_path() + kBuiltinPrefsPath;
  try {
    std::string text;
    if (!readFileString(path, text)) {
      QVLOG(ERROR, "Unable to load built-in Preferences from ", bounded_text::QuotedName(path), "\n");
    } else {
      json parsed = json_depth::parse(text, json_depth::kMaxFileDepth);
      // Only an object (or nothing) can be a preference document.
      if (!parsed.is_object() && !parsed.is_null()) throw std::runtime_error("top level is not a JSON object");
      _prefs = std::move(parsed);
    }
  } catch (const std::exception& ex) {
    g_debug_level = INFO2;
    QVLOG(ERROR, "Loading Default Preference file failed: ", bounded_text::ShownName(path), ":",
          bounded_text::Capped(ex.what()), "\n");
    _prefs = json::object();
  }
  _prefs[VERSION_KEY] = VERSION_INT;
  QVLOG(INFO, "_prefs.size() = ", _prefs.size(), " Version:", VERSION_INT, "\n");

  if (!_prefs.contains(DEFAULT_SCHEMA_STR) || !_prefs[DEFAULT_SCHEMA_STR].is_object())
    _prefs[DEFAULT_SCHEMA_STR] = json::object();
  const auto active = _prefs.find(ACTIVE_SCHEMA_KEY);
  if (active == _prefs.end() || !active->is_string() || is_reserved_name(active->get<std::string>()))
    _prefs[ACTIVE_SCHEMA_KEY] = DEFAULT_SCHEMA_STR;
  SetSchema(_prefs[ACTIVE_SCHEMA_KEY].get<std::string>());
}

bool Preferences::upgrade_15_to_16(json&) { return true; }

bool Preferences::KeepRejectedUserFile(const std::string& path) {
  // Numbered, so that a second rejected file never replaces the first one kept.
  std::string kept;
  std::string error;
  if (atomic_file::moveAside(path, ".bad", kept, error)) {
    QVLOG(MSG, "Preferences were reset; the old file is kept as ", bounded_text::QuotedName(kept), "\n");
    return true;
  }
  QVLOG(ERROR, "Unable to move rejected preferences file ", bounded_text::QuotedName(path), " aside: ", error,
        "; it will not be overwritten\n");
  _user_file_protected = true;
  return false;
}

bool Preferences::RejectUserFile(const std::string& path, DebugLevel level, const std::string& why,
                                 atomic_file::Unreadable unreadable) {
  if (unreadable == atomic_file::Unreadable::LeaveInPlace) {
    QVLOG(level, why, " The file is left as it is.\n");
    _user_file_protected = true;
    return false;
  }
  QVLOG(level, why, "\n");
  KeepRejectedUserFile(path);
  return false;
}

bool Preferences::LoadUserPrefs(atomic_file::Unreadable unreadable) {
  const std::string& dir = app_pref_path();
  if (dir.empty()) return false;
  const std::string path = dir + kUserPrefsName;
  std::string text;
  bool too_large = false;
  if (!readFileStringWithin(path, USER_FILE_MAX_BYTES, text, too_large)) {
    // A file that is there but cannot be read would be replaced by the defaults at the next save.
    const std::string why =
        too_large ? "it is larger than " + std::to_string(USER_FILE_MAX_BYTES) + " bytes" : unreadable_reason(path);
    if (!why.empty())
      RejectUserFile(path, ERROR, "Loading prefs file " + bounded_text::QuotedName(path) + " failed: " + why + ".",
                     unreadable);
    return false;
  }

  json user;
  try {
    user = json_depth::parse(text, json_depth::kMaxFileDepth);
    QVLOG(INFO, "Loaded local prefs: ", bounded_text::QuotedName(path), "\n");
  } catch (const json_depth::TooDeep& e) {
    return RejectUserFile(
        path, ERROR, "Loading prefs file " + bounded_text::QuotedName(path) + " failed: " + e.what() + ".", unreadable);
  } catch (...) {
    return RejectUserFile(path, ERROR, "Loading prefs file " + bounded_text::QuotedName(path) + " failed.", unreadable);
  }
  QVLOG(INFO2, "local prefs:", compact(user), "\n");

  const std::string invalid = "Preferences file " + bounded_text::QuotedName(path) + " invalid, ignoring.";
  if (!user.is_object()) return RejectUserFile(path, ERROR, invalid, unreadable);
  const auto version = user.find(VERSION_KEY);
  if (version == user.end()) {
    QVLOG(ERROR, "Preferences file's version missing\n");
  } else if (!version->is_number_unsigned()) {
    return RejectUserFile(path, ERROR, invalid, unreadable);
  } else {
    uint64_t number = version->get<uint64_t>();  // the full number: no wrap-around
    if (number < VERSION_INT && upgrade_15_to_16(user)) number = VERSION_INT;
    if (number != VERSION_INT)
      return RejectUserFile(path, MSG, "Prefs file version mismatch, resetting prefs.", unreadable);
  }

  // Whatever does not fit the document's shape is skipped with a warning.
  for (auto& [schema_name, schema] : user.items()) {
    if (!schema.is_object()) {
      if (!is_reserved_name(schema_name))
        QVLOG(WARN, "prefs ", bounded_text::QuotedName(path), ": skipping ", bounded_text::QuotedName(schema_name),
              ", not a schema\n");
      continue;
    }
    if (is_reserved_name(schema_name)) {
      QVLOG(WARN, "prefs ", bounded_text::QuotedName(path), ": skipping schema named ",
            bounded_text::QuotedName(schema_name), "\n");
      continue;
    }
    json& target = _prefs[schema_name];
    if (!target.is_object()) target = json::object();
    for (auto& [pref_name, entry] : schema.items()) {
      if (entry.is_null()) entry = json::object();
      if (!entry.is_object()) {
        QVLOG(WARN, "prefs ", bounded_text::QuotedName(path), ": skipping ", bounded_text::ShownName(schema_name), ".",
              bounded_text::QuotedName(pref_name), ", not an entry\n");
        continue;
      }
      const bool project = !entry.contains(PROJECT_KEY) && IsProject(pref_name.c_str());
      complete_user_entry(entry, project);
      target[pref_name] = entry;
    }
  }

  const auto active = user.find(ACTIVE_SCHEMA_KEY);
  if (active != user.end()) {
    if (active->is_string())
      SetSchema(active->get<std::string>());
    else
      QVLOG(WARN, "prefs ", bounded_text::QuotedName(path), ": ignoring active_schema that is not a name\n");
  }
  return true;
}

bool Preferences::SaveUserPrefs() {
  const std::string& dir = app_pref_path();
  if (dir.empty()) return false;
  const std::string path = dir + kUserPrefsName;
  ++g_debug_events()["SaveUserPrefs"];
  QVLOG(INFO, "saving local prefs ", bounded_text::QuotedName(path), "\n");
  QVLOG(INFO2, " local:\n", compact(_prefs), "\n");
  if (_user_file_protected) {
    QVLOG(ERROR, "Not saving preferences over the rejected file ", bounded_text::QuotedName(path), "\n");
    return false;
  }

  // What the next start would refuse is not written: the old file stays.
  if (json_depth::depthOf(_prefs) > json_depth::kMaxFileDepth) {
    QVLOG(ERROR, "Unable to save preferences to ", bounded_text::QuotedName(path), ": they nest deeper than ",
          json_depth::kMaxFileDepth, " levels; the file is kept as it was\n");
    return false;
  }
  // Never a truncated or half-written file: the old one stays until the new one is on disk.
  const std::string text = _prefs.dump(2, ' ', false, json::error_handler_t::replace);
  if (text.size() > USER_FILE_MAX_BYTES) {
    QVLOG(ERROR, "Unable to save preferences to ", bounded_text::QuotedName(path), ": they would take ", text.size(),
          " bytes, more than the ", USER_FILE_MAX_BYTES, " a preference file may hold; the file is kept as it was\n");
    return false;
  }
  std::string error;
  const bool written = atomic_file::replace(path, text, error);
  if (!written) QVLOG(ERROR, "Unable to save preferences to ", bounded_text::QuotedName(path), ": ", error, "\n");
  fs_sync();
  return written;
}
