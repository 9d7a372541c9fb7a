// Storing edited objects back into their records, and single record attributes.
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"

bool ObjectLibrary::SaveSequence(const std::string& name, const std::shared_ptr<Sequence>& sequence, bool overwrite) {
  if (!sequence) return false;
  if (!IsOwnerWriteable(name)) return false;
  const ObjectLibraryThing::ObjectType existing = GetObjectType(name);
  if (!overwrite && existing != ObjectLibraryThing::OBJ_NONE) return false;
  if (objectNameHasSlash(name)) {
    QVLOG(WARN, "failed to save ", bounded_text::QuotedName(name), ": object names may not contain '/'\n");
    return false;
  }
  // A workspace or a pulse taken over by a table would open as neither.
  if (existing != ObjectLibraryThing::OBJ_NONE && existing != ObjectLibraryThing::OBJ_TABLE &&
      existing != ObjectLibraryThing::OBJ_PPG) {
    QVLOG(WARN, "failed to save ", bounded_text::QuotedName(name), ": an object of another kind has that name\n");
    return false;
  }
  const bool is_new = existing == ObjectLibraryThing::OBJ_NONE;
  bool wasModified = false;
  std::string refusal;
  try {
    json& record = GetObjectJson(name, is_new);
    sequence->set_name(name);
    // The record is the saved state: it must not read back as modified.
    wasModified = sequence->is_modified();
    sequence->set_modified(false);
    // Written into a copy: a record the next start would drop is refused, and the
    // record stays as it was.
    json stored = record;
    sequence->to_json(stored);
    // A record keeps its place in the menus, which only the save-as sets: a sequence
    // copied from a shipped one still carries the shipped place, and writing it
    // would move the user's record there.
    for (const char* key : {GROUPS_KEY, MENUPATH_KEY}) {
      if (record.contains(key))
        stored[key] = record[key];
      else
        stored.erase(key);
    }
    refusal = admitRecord(stored);
    if (refusal.empty()) {
      record = std::move(stored);
      return true;
    }
    QVLOG(ERROR, "Unable to save sequence ", bounded_text::QuotedName(name), ": ", refusal, "\n");
  } catch (...) {
    QVLOG(WARN, "failed to save ", bounded_text::QuotedName(name), "\n");
  }
  if (wasModified) sequence->set_modified(true);
  if (is_new) eraseRecord(name);
  return false;
}

bool ObjectLibrary::SavePulse(const std::string& name, std::shared_ptr<ShapedPulse> pulse, bool overwrite) {
  if (!pulse) return false;
  if (!overwrite && GetObjectType(name) != 0) return false;
  try {
    if (objectNameHasSlash(name)) throw std::runtime_error("object names may not contain '/'");
    if (!_pulse_hooks.as_thing) throw std::runtime_error("no shaped-pulse class is registered");
    ObjectLibraryThing& thing = _pulse_hooks.as_thing(*pulse);
    thing.set_name(name);
    json form;
    thing.to_json(form);
    const bool is_new = GetObjectType(name) == ObjectLibraryThing::OBJ_NONE;
    json& record = GetObjectJson(name, true);
    // Groups and menu path set on the record just before the save (save-as)
    // would otherwise be lost: keep them unless the pulse carries its own.
    for (const char* key : {GROUPS_KEY, MENUPATH_KEY})
      if (!form.contains(key) && record.contains(key)) form[key] = record[key];
    if (const std::string refusal = admitRecord(form); !refusal.empty()) {
      if (is_new) eraseRecord(name);
      throw std::runtime_error(refusal);
    }
    record = std::move(form);
    return true;
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to save pulse ", bounded_text::QuotedName(name), " : ", bounded_text::Capped(e.what()), "\n");
    return false;
  }
}

bool ObjectLibrary::SetObjectGroups(const std::string& name, const std::vector<std::string>& groups) {
  if (!IsObjectWriteable(name)) return false;
  try {
    GetObjectJson(name, false)[GROUPS_KEY] = groups;
    return true;
  } catch (...) {
    QVLOG(WARN, bounded_text::ShownName(name));
    return false;
  }
}

bool ObjectLibrary::SetObjectMenuPath(const std::string& name, const std::vector<std::string>& menuPath) {
  if (!IsObjectWriteable(name)) return false;
  try {
    GetObjectJson(name, false)[MENUPATH_KEY] = menuPath;
    return true;
  } catch (...) {
    QVLOG(WARN, "bad object name: ", bounded_text::QuotedName(name), "\n");
    return false;
  }
}

std::vector<std::string> ObjectLibrary::GetObjectGroups(const std::string& name) const {
  try {
    return GetObjectJson(name).at(GROUPS_KEY).get<std::vector<std::string>>();
  } catch (...) {
    return {};
  }
}

std::vector<std::string> ObjectLibrary::GetObjectMenuPath(const std::string& name) const {
  try {
    return GetObjectJson(name).at(MENUPATH_KEY).get<std::vector<std::string>>();
  } catch (...) {
    return {};
  }
}

bool ObjectLibrary::ProjectHasSimulation(const std::string& name) const {
  try {
    return GetObjectJson(name).contains(SPINSYSTEM_KEY);
  } catch (...) {
    return false;
  }
}

bool ObjectLibrary::GetSequenceSpinSystem(const std::string& name, json& spinSystem) const {
  try {
    spinSystem = GetObjectJson(name).at(SPINSYSTEM_KEY);
    return true;
  } catch (...) {
    return false;
  }
}

bool ObjectLibrary::SetSequenceSpinSystem(const std::string& name, const json& spinSystem) {
  try {
    json& record = GetObjectJson(name, false);
    json stored = record;
    stored[SPINSYSTEM_KEY] = spinSystem;
    if (const std::string refusal = admitRecord(stored); !refusal.empty()) {
      QVLOG(WARN, "Not setting the spin system of ", bounded_text::QuotedName(name), ": ", refusal, "\n");
      return false;
    }
    record = std::move(stored);
    return true;
  } catch (...) {
    return false;
  }
}
