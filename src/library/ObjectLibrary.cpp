#include "library/ObjectLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "foundation/AppPaths.h"
#include "foundation/BoundedText.h"
#include "foundation/JsonIntegers.h"
#include "foundation/debugx.h"
#include "library/LibraryFiles.h"
#include "library/RecordValidity.h"
#include "library/Sequence.h"

ObjectLibrary g_library;

ObjectLibrary::Contents ObjectLibrary::TakeContents() const {
  Contents contents;
  contents.owners_ = _owners;
  return contents;
}

void ObjectLibrary::RestoreContents(const Contents& contents) {
  _owners = contents.owners_;
  ++_edits;
}

namespace {

constexpr char kOwnerKindJson[] = "json";
constexpr char kOwnerKindDir[] = "dir";

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// First record whose "name" is exactly objname, or end.
template <class Array>
auto findRecord(Array& objects, const std::string& objname) {
  auto it = objects.begin();
  for (; it != objects.end(); ++it)
    if (it->at(NAME_KEY).template get_ref<const std::string&>() == objname) break;
  return it;
}

}  // namespace

json ObjectLibrary::stubRecord(const std::string& owner, const std::string& objname) {
  return json{{NAME_KEY, objname}, {MENUPATH_KEY, json::array({owner, objname})}};
}

bool validate_name(const std::string& name) {
  static constexpr char kForbidden[] = "|:;\\*'?<>";
  if (!name.empty() && name.find_first_of(kForbidden) == std::string::npos && !bounded_text::HasControlCharacter(name))
    return true;
  QVLOG(WARN, "Invalid object name ", bounded_text::QuotedName(name), "\n");
  return false;
}

bool is_unlisted_name(const std::string& fullname) { return !fullname.empty() && fullname.back() == '~'; }

const ObjectLibrary::seq_source* ObjectLibrary::findOwner(const std::string& owner) const {
  const auto it = _owners.find(owner);
  return it == _owners.end() ? nullptr : &it->second;
}

ObjectLibrary::seq_source* ObjectLibrary::findOwner(const std::string& owner) {
  ++_edits;
  auto it = _owners.find(owner);
  return it == _owners.end() ? nullptr : &it.value();
}

std::string ObjectLibrary::ownerOf(const std::string& name) {
  std::string objname;
  std::string owner = SplitOwnerName(name, objname);
  return owner.empty() ? name : owner;
}

std::string ObjectLibrary::SplitOwnerName(const std::string& fullname, std::string& name) {
  const size_t slash = fullname.find('/');
  if (slash == std::string::npos) {
    name = fullname;
    return std::string();
  }
  std::string owner = fullname.substr(0, slash);
  name = fullname.substr(slash + 1);
  return owner;
}

bool ObjectLibrary::AddLibraryWithoutFile(const std::string& owner, const std::string& why) {
  if (_owners.count(owner) || owner.empty()) return false;
  seq_source source;
  source.type = kOwnerKindJson;
  source.writeable = true;
  source.objects = json::array();
  source.save_blocked = why;
  _owners.insert({owner, std::move(source)});
  ++_edits;
  return true;
}

bool ObjectLibrary::AddLibraryFile(const std::string& path, const std::string& owner, bool writeable,
                                   atomic_file::Unreadable unreadable) {
  if (_owners.count(owner)) {
    QVLOG(ERROR, "Tried to add JSON object library ", bounded_text::QuotedName(owner), " twice\n");
    return false;
  }
  if (owner.empty()) {
    QVLOG(ERROR, "Tried to add JSON object library with empty owner name\n");
    return false;
  }
  seq_source source;
  source.type = kOwnerKindJson;
  source.path = path;
  source.writeable = writeable;

  json document;
  bool unusable = false;
  std::string text, error;
  if (!library_files::readBoundedFile(path, _max_file_bytes, text, error)) {
    QVLOG(WARN, error, "\n");
    QVLOG(WARN, "Unable to read ", bounded_text::QuotedName(path), "\n");
    unusable = fileExists(path);
  } else {
    try {
      document = library_files::parseJson(text);
    } catch (const std::exception& e) {
      QVLOG(WARN, "Unable to read ", bounded_text::QuotedName(path), ": ", bounded_text::Capped(e.what()), "\n");
      unusable = true;
    }
    if (!document.is_array()) unusable = true;
  }
  // A writeable file we cannot use would be replaced by an empty library at the
  // next save: move it aside first, or (also in a run that changes nothing in the
  // folder) refuse to save over it.
  if (unusable && writeable) {
    std::string aside;
    const bool moved = unreadable == atomic_file::Unreadable::SetAside && library_files::moveAside(path, aside, error);
    if (unreadable == atomic_file::Unreadable::LeaveInPlace) {
      QVLOG(ERROR, "Library file ", bounded_text::QuotedName(path), " could not be read; it is left as it is\n");
    } else if (moved) {
      QVLOG(ERROR, "Library file ", bounded_text::QuotedName(path), " could not be read; it was moved to ",
            bounded_text::QuotedName(aside), "\n");
    } else {
      QVLOG(ERROR, "Library file ", bounded_text::QuotedName(path),
            " could not be read and will not be overwritten: ", bounded_text::Capped(error), "\n");
    }
    if (!moved)
      source.save_blocked =
          "its file " + bounded_text::QuotedName(path) + " could not be read at start-up and is kept as it is";
  }
  if (!document.is_array()) document = json::array();

  json kept = json::array();
  for (json& record : document) {
    const FileReading reading = readAsFileRecord(record);
    if (!reading.invalid.empty()) {
      QVLOG(WARN, "Invalid Object in saved file:", bounded_text::CappedDump(record), "\n");
      source.rejected.push_back(std::move(record));
      continue;
    }
    if (reading.kind == ObjectLibraryThing::OBJ_UNKNOWN) {
      QVLOG(WARN, "Invalid Object type in saved file:", bounded_text::CappedDump(record), "\n");
      source.rejected.push_back(std::move(record));
      continue;
    }
    record[TYPE_KEY] = static_cast<int>(reading.kind);
    kept.push_back(std::move(record));
  }
  QVLOG(INFO, "Loaded ", bounded_text::QuotedName(path), " nobj=", kept.size(),
        " owner=", bounded_text::QuotedName(owner), "\n");
  source.objects = std::move(kept);
  _owners.insert({owner, std::move(source)});
  ++_edits;
  return true;
}

ObjectLibrary::FileReading ObjectLibrary::readAsFileRecord(const json& record) const {
  FileReading reading;
  reading.invalid = record_validity::invalidMember(record);
  if (reading.invalid.empty()) reading.kind = GetObjectType(record);
  return reading;
}

std::string ObjectLibrary::admitRecord(json& record) const {
  record_validity::normaliseType(record);
  const FileReading reading = readAsFileRecord(record);
  if (!reading.invalid.empty()) return reading.invalid;
  if (reading.kind == ObjectLibraryThing::OBJ_UNKNOWN)
    return "its kind is unknown: neither its \"type\" nor a \"project\", \"table\", \"ppg\", \"openqasm\" or "
           "\"pulse\" member gives one";
  // Taken only as the library will hand it out: an object that cannot be built
  // from its record would fail at every use.
  if (reading.kind == ObjectLibraryThing::OBJ_TABLE || reading.kind == ObjectLibraryThing::OBJ_PPG) {
    if (std::string problem = Sequence::recordProblem(record); !problem.empty()) return problem;
    if (_sequence_check) {
      if (std::string problem = _sequence_check(record); !problem.empty()) return problem;
    }
  }
  if (reading.kind == ObjectLibraryThing::OBJ_PULSE && _pulse_hooks.from_record) {
    try {
      CheckPulseRecord(record);
    } catch (const std::exception& e) {
      return std::string("it does not read as a pulse: ") + bounded_text::Capped(e.what());
    }
  }
  if (reading.kind == ObjectLibraryThing::OBJ_PROJECT && _workspace_check) {
    const auto project = record.find("project");
    const std::string problem = _workspace_check(project == record.end() ? json() : *project);
    if (!problem.empty()) return "it is a workspace that cannot be opened: " + problem;
  }
  return {};
}

std::string ObjectLibrary::writeOwnerFile(const std::string& owner, const seq_source& source) const {
  if (source.save_blocked.empty()) QVLOG(INFO, "Writing objects to ", bounded_text::QuotedName(source.path), "\n");
  std::string failure = ownerFileFailure(owner, source);
  if (!failure.empty()) QVLOG(ERROR, failure);
  return failure;
}

std::string ObjectLibrary::ownerFileFailure(const std::string& owner, const seq_source& source) const {
  if (!source.save_blocked.empty())
    return "Not saving library " + bounded_text::QuotedName(owner) + ": " + source.save_blocked + "\n";
  // Refused beyond what the next start reads back: the file on disk stays as it
  // was rather than become a library no start can open.
  if (std::max(json_depth::depthOf(source.objects), json_depth::depthOf(source.rejected)) >
      library_files::kMaxJsonDepth) {
    return "Unable to save library " + bounded_text::QuotedName(owner) + ": its records nest deeper than " +
           std::to_string(library_files::kMaxJsonDepth) + " levels; " + bounded_text::QuotedName(source.path) +
           " is kept as it was\n";
  }
  std::string text;
  try {
    // Measured before it is built, so that an oversized library is never held twice.
    const library_files::SavedLayout saved = savedLayout(source);
    if (saved.bytes > _max_file_bytes) {
      return "Unable to save library " + bounded_text::QuotedName(owner) + ": it would take " +
             std::to_string(saved.bytes) + " bytes, more than the " + std::to_string(_max_file_bytes) +
             " a library file may hold; " + bounded_text::QuotedName(source.path) +
             " is kept as it was. Delete objects you no longer need; the next write tries again.\n";
    }
    library_files::LibraryFileText file(library_files::LibraryFileText::Mode::Build, saved.layout);
    addRecordsOf(source, file);
    text = file.take();
  } catch (const std::exception& e) {
    return "Unable to serialise library " + bounded_text::QuotedName(owner) + ": " + e.what() + "\n";
  }
  std::string error;
  if (!library_files::writeFileAtomically(source.path, text, error))
    return "Unable to save library " + bounded_text::QuotedName(owner) + " to " +
           bounded_text::QuotedName(source.path) + ": " + error + "\n";
  return "";
}

void ObjectLibrary::addRecordsOf(const seq_source& source, library_files::LibraryFileText& file) {
  file.addEach(source.objects);
  file.addEach(source.rejected);
}

library_files::SavedLayout ObjectLibrary::savedLayout(const seq_source& source, const AddRecords& added) const {
  return library_files::layoutWithin(_max_file_bytes, [&](library_files::LibraryFileText& file) {
    addRecordsOf(source, file);
    if (added) added(file);
  });
}

bool ObjectLibrary::SaveUserObjs(std::string* why) const {
  // Per-user storage is off (nosave): nothing of the user's may be written. Without
  // a folder to keep them in, the user's records fail to be written, saying why.
  if (app_pref_path().empty() && app_pref_path_failure().empty()) return true;
  return WriteWriteableOwners(why);
}

bool ObjectLibrary::SaveUserObjsUnasked() const {
  if (app_pref_path().empty() && app_pref_path_failure().empty()) return true;
  return writeOwners(nullptr, BlockedOwners::PassOver);
}

bool ObjectLibrary::WriteWriteableOwners(std::string* why) const { return writeOwners(why, BlockedOwners::Report); }

bool ObjectLibrary::writeOwners(std::string* why, BlockedOwners blocked) const {
  bool all_written = true;
  for (const auto& [owner, source] : _owners) {
    if (!isWrittenBack(source)) continue;
    if (blocked == BlockedOwners::PassOver && !source.save_blocked.empty()) continue;
    const std::string failure = writeOwnerFile(owner, source);
    if (failure.empty()) continue;
    all_written = false;
    if (why) *why += failure;
  }
  return all_written;
}

bool ObjectLibrary::isWrittenBack(const seq_source& source) {
  return source.writeable && source.type == kOwnerKindJson;
}

std::vector<std::string> ObjectLibrary::GetOwners() const {
  std::vector<std::string> owners;
  for (const auto& entry : _owners) owners.push_back(entry.first);
  return owners;
}

ObjectLibrary::OwnerType ObjectLibrary::GetOwnerType(const std::string& name) const {
  const std::string owner = ownerOf(name);
  OwnerType result = OWNER_NONE;
  if (const seq_source* source = findOwner(owner)) {
    if (source->type == kOwnerKindDir) result = OWNER_DIR;
    if (source->type == kOwnerKindJson) result = OWNER_JSON;
  }
  QVLOG(INFO2, "GetOwnerType(", bounded_text::ShownName(name), ")=", static_cast<int>(result), "\n");
  if (result == OWNER_NONE) QVLOG(INFO, "Owner type is unknown ", bounded_text::QuotedName(owner), "\n");
  return result;
}

ObjectLibrary::OwnerType ObjectLibrary::ownerKind(const std::string& name, const std::string& owner) const {
  const OwnerType kind = GetOwnerType(name);
  return findOwner(owner) ? kind : OWNER_NONE;
}

bool ObjectLibrary::IsOwnerWriteable(const std::string& name) const {
  const std::string owner = ownerOf(name);
  const seq_source* source = findOwner(owner);
  const bool writeable = source && source->writeable;
  QVLOG(INFO2, "IsOwnerWriteable(", bounded_text::ShownName(owner), ")=", writeable ? 1 : 0, "\n");
  return writeable;
}

ObjectLibraryThing::ObjectType ObjectLibrary::GetObjectType(const json& record) const {
  try {
    if (!record.is_object()) return ObjectLibraryThing::OBJ_NONE;
    int kind = record.contains(TYPE_KEY) ? jsonInteger<int>(record.at(TYPE_KEY), "object type")
                                         : static_cast<int>(ObjectLibraryThing::OBJ_UNKNOWN);
    if (kind == ObjectLibraryThing::OBJ_UNKNOWN) {
      static const std::pair<const char*, ObjectLibraryThing::ObjectType> kPayloads[] = {
          {"project", ObjectLibraryThing::OBJ_PROJECT},
          {"table", ObjectLibraryThing::OBJ_TABLE},
          {"ppg", ObjectLibraryThing::OBJ_PPG},
          {"openqasm", ObjectLibraryThing::OBJ_OPENQASM},
          {"pulse", ObjectLibraryThing::OBJ_PULSE}};
      for (const auto& [key, payload_kind] : kPayloads) {
        if (record.contains(key)) {
          kind = payload_kind;
          break;
        }
      }
    }
    const auto name = record.find(NAME_KEY);
    QVLOG(INFO2, "Object ", bounded_text::QuotedName(name != record.end() ? jsonarray_to_string(*name) : "?"),
          " type=", kind, "\n");
    return static_cast<ObjectLibraryThing::ObjectType>(kind);
  } catch (...) {
    return ObjectLibraryThing::OBJ_NONE;
  }
}

ObjectLibraryThing::ObjectType ObjectLibrary::GetObjectType(const std::string& fullname) const {
  try {
    return GetObjectType(GetObjectJson(fullname));
  } catch (...) {
    return ObjectLibraryThing::OBJ_NONE;
  }
}

ObjectLibraryThing::ObjectType ObjectLibrary::GetObjectType(const char* fullname) const {
  return GetObjectType(std::string(fullname ? fullname : ""));
}

bool ObjectLibrary::isSafeDirObjectName(const std::string& owner, const std::string& objname) {
  bool safe = !objname.empty() && objname.front() != '/' && objname.find('\0') == std::string::npos;
  // ":" becomes "/" in the search paths, so both separate components.
  size_t start = 0;
  while (safe && start <= objname.size()) {
    const size_t end = objname.find_first_of("/:", start);
    const size_t stop = end == std::string::npos ? objname.size() : end;
    if (objname.compare(start, stop - start, "..") == 0) safe = false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!safe)
    QVLOG(WARN, "Refusing object name ", bounded_text::QuotedName(objname), " of directory owner ",
          bounded_text::QuotedName(owner), "\n");
  return safe;
}

json& ObjectLibrary::GetObjectJson(const std::string& fullname, bool create) {
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  seq_source* source = findOwner(owner);
  if (!source) throw std::runtime_error("No such owner " + bounded_text::QuotedName(owner));
  if (!IsOwnerWriteable(owner))
    throw std::runtime_error("Trying to modify read-only object " + bounded_text::QuotedName(fullname));
  const auto found = findRecord(source->objects, objname);
  if (found != source->objects.end()) return *found;
  if (!create && source->type == kOwnerKindDir && isSafeDirObjectName(owner, objname) &&
      ::access((source->path + objname).c_str(), R_OK) == 0)
    create = true;
  if (create) {
    if ((source->type == kOwnerKindDir && !isSafeDirObjectName(owner, objname)) ||
        bounded_text::HasControlCharacter(objname))
      throw std::runtime_error("Invalid object name " + bounded_text::QuotedName(fullname));
    source->objects.push_back(stubRecord(owner, objname));
    return source->objects.back();
  }
  throw std::runtime_error("No such object " + bounded_text::ShownName(fullname));
}

const json& ObjectLibrary::GetObjectJson(const std::string& fullname) const {
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  // Only a directory owner's stub is added here, which no library file holds.
  seq_source* source = const_cast<seq_source*>(findOwner(owner));
  if (!source) throw std::runtime_error("no such owner " + bounded_text::QuotedName(owner));
  const auto found = findRecord(source->objects, objname);
  if (found != source->objects.end()) return *found;
  if (source->type == kOwnerKindDir) {
    QVLOG(WARN, "Creating JSON for file-backing\n");
    if (isSafeDirObjectName(owner, objname) && ::access((source->path + objname).c_str(), R_OK) == 0) {
      json stub = stubRecord(owner, objname);
      stub[TYPE_KEY] = static_cast<int>(ObjectLibraryThing::OBJ_UNKNOWN);
      source->objects.push_back(std::move(stub));
      return source->objects.back();
    }
  }
  throw std::runtime_error("no such object " + bounded_text::ShownName(fullname));
}

bool ObjectLibrary::GetObjectDescription(const std::string& fullname, std::string& desc) const {
  try {
    desc = jsonarray_to_string(GetObjectJson(fullname).at(DESC_KEY));
    return true;
  } catch (...) {
    return false;
  }
}

bool ObjectLibrary::IsObjectWriteable(const std::string& fullname) const {
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  const seq_source* source = findOwner(owner);
  if (source && source->writeable && findRecord(source->objects, objname) != source->objects.end()) return true;
  QVLOG(INFO, "!IsObjectWriteable ", bounded_text::ShownName(owner), ",", bounded_text::ShownName(objname), "\n");
  return false;
}
