// Handing out new sequences and pulses, and creating, cloning and deleting records.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "library/LibraryFiles.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"

bool ObjectLibrary::objectNameHasSlash(const std::string& fullname) {
  std::string objname;
  SplitOwnerName(fullname, objname);
  return objname.find('/') != std::string::npos;
}

void ObjectLibrary::eraseRecord(const std::string& fullname) {
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  seq_source* source = findOwner(owner);
  if (!source) return;
  json& objects = source->objects;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].at(NAME_KEY) == objname) {
      objects.erase(i);
      return;
    }
  }
}

std::shared_ptr<Sequence> ObjectLibrary::GetSequence(const std::string& fullname) const {
  std::unique_ptr<Sequence> sequence;
  std::string path, objname;
  switch (ownerKind(fullname, SplitOwnerName(fullname, objname))) {
    case OWNER_JSON:
      try {
        sequence = Sequence::factory(GetObjectJson(fullname));
        GetOwnerPath(fullname, path);
      } catch (const std::exception& e) {
        QVLOG(INFO, "GetSequence(", bounded_text::ShownName(fullname), ") failed:", bounded_text::Capped(e.what()),
              "\n");
      }
      break;
    case OWNER_DIR: {
      if (!GetDirObjPath(fullname, path)) {
        QVLOG(INFO, "GetSequence(", bounded_text::ShownName(fullname), ") failed: couldnt find file.\n");
        break;
      }
      QVLOG(INFO2, "Reading sequence from file ", bounded_text::QuotedName(path), "\n");
      std::string text, error;
      if (!library_files::readBoundedFile(path, library_files::kMaxObjectFileBytes, text, error)) {
        QVLOG(INFO, "GetSequence(", bounded_text::ShownName(fullname), ") failed:", bounded_text::Capped(error), "\n");
        break;
      }
      std::istringstream in(text);
      sequence = Sequence::factory(in);
      break;
    }
    case OWNER_NONE:
      break;
  }
  if (!sequence) return nullptr;
  sequence->set_name(fullname);
  sequence->set_path(path);
  sequence->set_modified(false);
  return std::shared_ptr<Sequence>(std::move(sequence));
}

std::shared_ptr<ShapedPulse> ObjectLibrary::GetPulse(const std::string& fullname) const {
  QVLOG(INFO, "GetPulse: ", bounded_text::ShownName(fullname), "\n");
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  switch (ownerKind(fullname, owner)) {
    case OWNER_JSON:
      try {
        const json& record = GetObjectJson(fullname);
        if (!_pulse_hooks.from_record) throw std::runtime_error("no shaped-pulse class is registered");
        std::shared_ptr<ShapedPulse> pulse = _pulse_hooks.from_record(record);
        if (!pulse) throw std::runtime_error("record did not read as a pulse");
        _pulse_hooks.as_thing(*pulse).set_name(fullname);
        return pulse;
      } catch (const std::exception& e) {
        QVLOG(WARN, "Some Library Error:", bounded_text::Capped(e.what()), "\n");
      }
      return nullptr;
    case OWNER_DIR: {
      if (isSafeDirObjectName(owner, objname) && _pulse_hooks.from_file) {
        for (const std::string& candidate : dirObjectCandidates(findOwner(owner)->path, objname)) {
          if (!is_regular_file(candidate)) continue;
          if (!library_files::isRegularFileWithin(candidate, library_files::kMaxObjectFileBytes)) {
            QVLOG(WARN, "Skipping shape file ", bounded_text::QuotedName(candidate), ": larger than ",
                  library_files::kMaxObjectFileBytes, " bytes\n");
            continue;
          }
          try {
            if (std::shared_ptr<ShapedPulse> pulse = _pulse_hooks.from_file(candidate)) {
              _pulse_hooks.as_thing(*pulse).set_name(fullname);
              return pulse;
            }
          } catch (const std::exception& e) {
            QVLOG(WARN, "Unable to read shape file ", bounded_text::QuotedName(candidate), ": ",
                  bounded_text::Capped(e.what()), "\n");
          }
        }
      }
      QVLOG(WARN, "couldn't find ", bounded_text::QuotedName(fullname), " ~ ",
            bounded_text::ShownName(dirObjectRelativePath(objname)), "\n");
      return nullptr;
    }
    case OWNER_NONE:
      break;
  }
  QVLOG(WARN, "Owner missing or type unknown ", bounded_text::QuotedName(fullname), "\n");
  return nullptr;
}

bool ObjectLibrary::CreateObject(const std::string& fullname, ObjectLibraryThing::ObjectType type) {
  QVLOG(INFO, "CreateObject(", bounded_text::QuotedName(fullname), ", type=", static_cast<int>(type), ")\n");
  if (!validate_name(fullname) || objectNameHasSlash(fullname) || GetObjectType(fullname) != 0) {
    QVLOG(ERROR, "CreateObject ", bounded_text::QuotedName(fullname), " failed: Object Exists or Invalid Name\n");
    return false;
  }
  // A bare owner name has no object part: nothing to create in it.
  if (fullname.find('/') == std::string::npos || !IsOwnerWriteable(fullname)) {
    QVLOG(WARN, "CreateObject failed: Owner is ReadOnly\n");
    return false;
  }
  GetObjectJson(fullname, true) = newRecord(fullname, type);
  return true;
}

json ObjectLibrary::newRecord(const std::string& fullname, ObjectLibraryThing::ObjectType type) {
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  json record = stubRecord(owner, objname);
  record[TYPE_KEY] = static_cast<int>(type);
  switch (type) {
    case ObjectLibraryThing::OBJ_PROJECT:
      record["project"] = json::object();
      break;
    case ObjectLibraryThing::OBJ_PPG:
      record["ppg"] = json::array();
      break;
    case ObjectLibraryThing::OBJ_OPENQASM:
      record["openqasm"] = json::array();
      break;
    case ObjectLibraryThing::OBJ_PULSE:
      record["pulse"] = json::object();
      break;
    default:
      record["table"] = json::array();
      break;
  }
  return record;
}

json ObjectLibrary::recordWithContent(const std::string& fullname) const {
  if (GetOwnerType(fullname) != OWNER_DIR) return GetObjectJson(fullname);
  // A directory owner's record is a stub: the content lives in the file.
  json record;
  try {
    if (const auto sequence = GetSequence(fullname)) {
      sequence->to_json(record);
      return record;
    }
  } catch (const std::exception& e) {
    QVLOG(INFO, bounded_text::QuotedName(fullname), " is not a sequence: ", bounded_text::Capped(e.what()), "\n");
  }
  if (_pulse_hooks.as_thing) {
    if (const auto pulse = GetPulse(fullname)) {
      _pulse_hooks.as_thing(*pulse).to_json(record);
      return record;
    }
  }
  throw std::runtime_error("unable to read the content of " + bounded_text::QuotedName(fullname));
}

bool ObjectLibrary::CloneObject(const std::string& source, std::string& target) {
  QVLOG(INFO, "CloneObject ", bounded_text::QuotedName(source), " --> ", bounded_text::QuotedName(target), "\n");
  try {
    const json copy = recordWithContent(source);
    std::string source_name, target_name;
    const std::string source_owner = SplitOwnerName(source, source_name);
    std::string target_owner = SplitOwnerName(target, target_name);
    if (target_owner.empty()) target_owner = source_owner;
    if (!IsOwnerWriteable(target_owner)) {
      switch (GetOwnerType(source_owner)) {
        case OWNER_JSON:
          target_owner = "User";
          break;
        // No "<owner>_user" is ever registered: the user's own library takes the copy.
        case OWNER_DIR:
          target_owner = "User";
          break;
        default: {
          const seq_source* owner = findOwner(source_owner);
          throw std::runtime_error("Unknown library type:" + (owner ? owner->type : std::string()));
        }
      }
      QVLOG(INFO2, "Owner change ", bounded_text::ShownName(source_owner), " -> ",
            bounded_text::ShownName(target_owner), "\n");
    }
    if (target_name.empty()) target_name = source_name;
    target = target_owner + "/" + target_name;
    if (target == source) return true;
    if (!IsOwnerWriteable(target_owner))
      throw std::runtime_error("Owner not writeable: " + bounded_text::ShownName(target_owner));
    if (target_name.find('/') != std::string::npos)
      throw std::runtime_error("object names may not contain '/': " + bounded_text::ShownName(target));
    if (GetObjectType(target) != 0 && target.back() != '~')
      throw std::runtime_error(bounded_text::ShownName(target) + " already exists.");
    json stored = copy;
    stored[MENUPATH_KEY] = json::array({target_owner, target_name});
    stored[NAME_KEY] = target_name;
    // A directory owner's file may hold what a library file cannot keep.
    if (const std::string refusal = admitRecord(stored); !refusal.empty()) throw std::runtime_error(refusal);
    GetObjectJson(target, true) = std::move(stored);
    return true;
  } catch (const std::exception& e) {
    QVLOG(WARN, "Unable to clone object:", bounded_text::ShownName(source), ": ", bounded_text::Capped(e.what()), "\n");
    return false;
  }
}

bool ObjectLibrary::DeleteObject(const std::string& fullname) {
  std::string objname;
  const std::string owner = SplitOwnerName(fullname, objname);
  if (!IsObjectWriteable(fullname)) {
    QVLOG(ERROR, "Trying to delete from read-only/non-existant object:", bounded_text::ShownName(fullname), "\n");
    return false;
  }
  seq_source& source = *findOwner(owner);
  switch (GetOwnerType(owner)) {
    case OWNER_JSON: {
      QVLOG(INFO, "Delete object:", bounded_text::ShownName(objname), "\n");
      json& objects = source.objects;
      for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i][NAME_KEY] == objname) {
          objects.erase(i);
          return true;
        }
      }
      break;
    }
    case OWNER_DIR:
      if (!isSafeDirObjectName(owner, objname) || std::remove((source.path + objname).c_str()) != 0) {
        QVLOG(WARN, "Unable to delete file ", bounded_text::ShownName(objname), "\n");
        return false;
      }
      return true;
    case OWNER_NONE:
      break;
  }
  QVLOG(INFO, "Tried to delete unknown object:", bounded_text::ShownName(fullname), "\n");
  return false;
}
