// Importing files that the user opens or drops: library records (projects bring
// their embedded sequence along) and shaped-pulse files.
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "library/LibraryFiles.h"
#include "library/ObjectLibrary.h"
#include "library/WorkspacePrefs.h"

namespace {

using bounded_text::Capped;
using bounded_text::QuotedName;

constexpr char kProjectKey[] = "project";
constexpr char kSequenceKey[] = "Sequence";
constexpr char kSequenceObjKey[] = "Sequence Obj";
// Each level of projects embedding projects recurses once.
constexpr int kMaxImportNesting = 8;

ObjectLibraryThing::ObjectType importKind(const json& record) {
  if (record.contains(kProjectKey)) return ObjectLibraryThing::OBJ_PROJECT;
  if (record.contains("pulse")) return ObjectLibraryThing::OBJ_PULSE;
  if (record.contains("table")) return ObjectLibraryThing::OBJ_TABLE;
  if (record.contains("ppg")) return ObjectLibraryThing::OBJ_PPG;
  return ObjectLibraryThing::OBJ_NONE;
}

// The sequence record a workspace embeds, which the import stores once more on its own.
const json* embeddedSequence(const json& record) {
  if (!record.is_object() || !record.contains(kProjectKey)) return nullptr;
  const json& project = record[kProjectKey];
  if (!project.is_object() || !project.contains(kSequenceObjKey) || !project[kSequenceObjKey].is_object())
    return nullptr;
  return &project[kSequenceObjKey];
}

std::string longestName(const json& record, const std::string& name) {
  std::string longest = name;
  for (const json* holder : {&record, record.contains(kProjectKey) ? &record[kProjectKey] : nullptr})
    for (const char* key : {NAME_KEY, kSequenceKey})
      if (holder && holder->is_object() && holder->contains(key) && (*holder)[key].is_string() &&
          (*holder)[key].get_ref<const std::string&>().size() > longest.size())
        longest = (*holder)[key].get<std::string>();
  return longest;
}

}  // namespace

std::string ObjectLibrary::ImportSizeRefusal(const std::string& fullname, const json& record,
                                             ImportMeasure* measured) const {
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  const seq_source* source = findOwner(owner);
  // Only library files are written by a save; a directory owner's objects are its files.
  if (!source || source->type != "json") return {};
  // At most what the import stores: each record it creates, whole, beside the
  // members creation gives it, named by the longest name it could get.
  json added = json::array();
  int depth = 0;
  for (const json* next = &record; next && depth <= kMaxImportNesting; next = embeddedSequence(*next), ++depth) {
    const std::string name = longestName(*next, objname);
    added.push_back({{NAME_KEY, name},
                     {MENUPATH_KEY, {owner, name}},
                     {TYPE_KEY, static_cast<int>(ObjectLibraryThing::OBJ_UNKNOWN)},
                     {kSequenceKey, owner + "/" + name}});
  }
  const size_t bytes =
      savedLayout(*source, [&](library_files::LibraryFileText& file) {
        file.addEach(added);
        int level = 0;
        for (const json* next = &record; next && level <= kMaxImportNesting; next = embeddedSequence(*next), ++level)
          file.add(*next);
      }).bytes;
  if (bytes <= _max_file_bytes) {
    if (measured) *measured = {owner, objname.size(), _edits};
    return {};
  }
  return "the library " + QuotedName(owner) + " would take " + std::to_string(bytes) +
         " bytes with it, more than the " + std::to_string(_max_file_bytes) +
         " a library file may hold; delete objects you no longer need, or import a smaller file";
}

std::string ObjectLibrary::ImportPrefsRefusal(const json& record) {
  int depth = 0;
  for (const json* next = &record; next && depth <= kMaxImportNesting; next = embeddedSequence(*next), ++depth) {
    if (!next->is_object() || !next->contains(kProjectKey)) continue;
    const std::string excess = workspace_prefs::excess((*next)[kProjectKey]);
    if (!excess.empty())
      return "its " + excess + "; remove the preferences it does not need from its \"Prefs\" and import it again";
  }
  return {};
}

int ObjectLibrary::ImportObject(const std::string& text, std::string& name) {
  QVLOG(INFO, "ImportObject(#", name.size(), ", ", Capped(name), ")\n");
  if (text.size() > library_files::kMaxObjectFileBytes) {
    QVLOG(ERROR, "Unable to import ", QuotedName(name), ": the file is larger than ",
          library_files::kMaxObjectFileBytes, " bytes\n");
    return name.empty() ? -1 : -3;
  }
  json record;
  bool is_json = false;
  try {
    record = library_files::parseJson(text, json_depth::kMaxValueDepth);
    is_json = true;
  } catch (const library_files::JsonTooDeep& e) {
    QVLOG(ERROR, "Unable to import ", QuotedName(name), ": ", Capped(e.what()), "\n");
    return name.empty() ? -1 : -3;
  } catch (const std::exception&) {}
  if (is_json) {
    QVLOG(INFO, "object data valid json, importing...\n");
    std::vector<std::string> created;
    std::string refusal;
    return importRecord(std::move(record), name, 0, created, refusal);
  }
  QVLOG(INFO, "object data not valid json\n");
  QVLOG(INFO, "Importing pulse '", Capped(name), "'\n");
  try {
    if (!_pulse_hooks.record_from_text) throw std::runtime_error("no shaped-pulse class is registered");
    json pulse_record;
    std::string why;
    if (_pulse_hooks.record_from_text(text, {}, name, pulse_record, why)) return ImportObject(pulse_record, name);
    QVLOG(WARN, "Pulse import failed for ", QuotedName(name), why.empty() ? "" : ": ", Capped(why), "\n");
  } catch (const std::exception& e) {
    QVLOG(WARN, "pulse import failed:", Capped(e.what()), "\n");
  }
  if (name.empty()) {
    QVLOG(INFO2, "ImportObject() fail, no name specified\n");
    return -1;
  }
  return -3;
}

bool ObjectLibrary::PulseRecordFromText(const std::string& text, const std::string& source, json& record,
                                        std::string& why, std::string_view before) const {
  if (!_pulse_hooks.record_from_text) {
    why = "no shaped-pulse class is registered";
    return false;
  }
  return _pulse_hooks.record_from_text(text, before, source, record, why);
}

void ObjectLibrary::CheckPulseRecord(const json& record) const {
  if (!_pulse_hooks.from_record) throw std::runtime_error("no shaped-pulse class is registered");
  if (!_pulse_hooks.from_record(record)) throw std::runtime_error("the record does not read as a pulse");
}

int ObjectLibrary::ImportObject(const json& record, std::string& name, const ImportMeasure* measured) {
  std::vector<std::string> created;
  std::string refusal;
  return importRecord(record, name, 0, created, refusal, measured);
}

bool ObjectLibrary::stillFits(const ImportMeasure& measured, const std::string& fullname) const {
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  // A longer name could only add bytes the measure did not count.
  return measured.edits == _edits && measured.owner == owner && objname.size() <= measured.name_length;
}

json ObjectLibrary::importedForm(json record, const std::string& fullname) const {
  json stored = newRecord(fullname, importKind(record));
  // Every member, also those this program does not know: a later version's
  // members survive a round trip through this one.
  for (auto& [key, value] : record.items())
    if (key != NAME_KEY && key != MENUPATH_KEY) stored[key] = std::move(value);
  return stored;
}

std::string ObjectLibrary::ImportRecordRefusal(const std::string& fullname, const json& record) const {
  if (!record.is_object()) return "it is not a library record (a JSON object)";
  json stored = importedForm(record, fullname);
  return admitRecord(stored);
}

int ObjectLibrary::importRecord(json record, std::string& name, int depth, std::vector<std::string>& created,
                                std::string& refusal, const ImportMeasure* measured) {
  const size_t created_before = created.size();
  try {
    if (name.empty() && record.is_object() && record.contains(NAME_KEY)) name = record[NAME_KEY].get<std::string>();
    if (name.empty()) {
      QVLOG(INFO2, "ImportObject() fail, no name specified 1\n");
      return -1;
    }
    // Refused before anything is created: a whole library file, a number, text...
    if (!record.is_object()) throw std::runtime_error("not a library record (a JSON object)");
    if (depth > kMaxImportNesting) throw std::runtime_error("projects nested too deeply");
    if (!validate_name(name) || is_unlisted_name(name)) return -2;
    if (name.find('/') == std::string::npos) name = "User/" + name;
    if (GetObjectType(name) != 0) {
      QVLOG(INFO2, "ImportObject() fail, object already exists '", Capped(name), "'\n");
      return -2;
    }
    const ObjectLibraryThing::ObjectType kind = importKind(record);
    json stored = importedForm(std::move(record), name);
    // Refused before anything is stored: a record the next start drops, or a
    // library that no save can write, would lose the import or every later edit.
    refusal = admitRecord(stored);
    if (depth == 0) {
      const bool measured_already = measured && stillFits(*measured, name);
      if (refusal.empty() && !measured_already) refusal = ImportSizeRefusal(name, stored);
      if (refusal.empty()) refusal = ImportPrefsRefusal(stored);
      if (!refusal.empty()) QVLOG(ERROR, "Unable to import ", QuotedName(name), ": ", refusal, "\n");
    }
    if (!refusal.empty()) return -3;
    if (!CreateObject(name, kind)) {
      QVLOG(INFO2, "ImportObject() Unable to create '", Capped(name), "'\n");
      return -3;
    }
    created.push_back(name);
    GetObjectJson(name, false) = std::move(stored);
    if (kind == ObjectLibraryThing::OBJ_PROJECT) {
      // Copy what the nested import reads: it appends records to the array that
      // holds the project, which may move the project's record.
      const json& project = GetObjectJson(name, false)[kProjectKey];
      if (project.is_object() && project.contains(kSequenceObjKey) && project[kSequenceObjKey].is_object()) {
        json embedded = project[kSequenceObjKey];
        std::string sequence_name;
        if (project.contains(kSequenceKey) && project[kSequenceKey].is_string())
          SplitOwnerName(project[kSequenceKey].get<std::string>(), sequence_name);
        std::string why;
        const int result = importRecord(std::move(embedded), sequence_name, depth + 1, created, why);
        // Refused as a record, it is no sequence the workspace can open either.
        const bool unreadable = result != 0 && !why.empty();
        json& fresh = GetObjectJson(name, false)[kProjectKey];
        if (result == 0) {
          fresh[kSequenceKey] = sequence_name;
          QVLOG(INFO, "Imported sequence '", Capped(sequence_name), "'\n");
        } else {
          if (why.empty() && is_unlisted_name(sequence_name)) why = kUnlistedNameReason;
          QVLOG(ERROR, "Unable to import project ", bounded_text::ShownName(name),
                "'s pulse sequence: ", QuotedName(sequence_name), why.empty() ? "" : ": ", why, ".\n");
          fresh.erase(kSequenceKey);
          if (unreadable) fresh.erase(kSequenceObjKey);
        }
      }
    }
    return 0;
  } catch (const std::exception& e) {
    QVLOG(INFO2, "ImportObject() unrecognized '", Capped(name), "' : ", Capped(e.what()), "\n");
    QVLOG(INFO2, "ImportObject() failed '", Capped(name), "'\n");
    // Leave nothing half-imported behind.
    while (created.size() > created_before) {
      eraseRecord(created.back());
      created.pop_back();
    }
    return -3;
  }
}
