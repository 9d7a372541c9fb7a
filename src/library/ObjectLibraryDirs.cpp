// Directory owners and the listings of every owner kind.
#include <algorithm>
#include <initializer_list>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"

namespace {

constexpr char kListsDir[] = "/exp/stan/nmr/lists/";

bool passesFileTest(const std::string& path) { return is_regular_file(path) && path.find('~') == std::string::npos; }

// Files of the subdirectories matched by D + "/exp/stan/nmr/lists/<prefix>*",
// named "<subdir>:<file>".
void appendSubdirFiles(const std::string& owner, const std::string& dir, const std::string& prefix,
                       std::vector<std::string>& names) {
  for (const std::string& subdir : cxx_glob(dir + kListsDir + prefix + "*")) {
    if (!is_directory(subdir)) continue;
    for (const std::string& file : cxx_glob(subdir + "/*"))
      if (passesFileTest(file)) names.push_back(owner + "/" + cxx_basename(subdir) + ":" + cxx_basename(file));
  }
}

void appendFiles(const std::string& owner, const std::string& pattern, std::vector<std::string>& names) {
  for (const std::string& file : cxx_glob(pattern))
    if (passesFileTest(file)) names.push_back(owner + "/" + cxx_basename(file));
}

bool hasKey(const json& record, const char* key) { return record.is_object() && record.contains(key); }

// Full names of the records of a JSON owner that hold any of the payload keys.
void appendRecordNames(const std::string& owner, const json& records, std::initializer_list<const char*> payloads,
                       std::vector<std::string>& names) {
  for (const json& record : records)
    for (const char* key : payloads)
      if (hasKey(record, key)) {
        names.push_back(owner + "/" + record[NAME_KEY].get<std::string>());
        break;
      }
}

}  // namespace

bool ObjectLibrary::AddSequenceDir(const std::string& path, const std::string& owner, bool writeable) {
  QVLOG(INFO, "Adding dir ", bounded_text::QuotedName(path), ", owner=", bounded_text::QuotedName(owner), "\n");
  if (_owners.count(owner)) {
    QVLOG(ERROR, "Tried to add object owner twice ", bounded_text::ShownName(owner), "\n");
    return false;
  }
  std::string dir = path;
  if (!dir.empty() && dir.front() != '/') {
    QVLOG(ERROR, "Filesystem paths must be absolute\n");
    return false;
  }
  if (!dir.empty() && dir.back() != '/') dir += '/';
  // An empty path would make every object name a path relative to the working directory.
  // Only a writeable owner's directory is created: a mistyped read-only one must not appear.
  if (dir.empty() || (!is_directory(dir) && (!writeable || !mkpath(dir)))) {
    QVLOG(ERROR, "Unable to access or create object directory ", bounded_text::QuotedName(dir), "\n");
    return false;
  }
  seq_source source;
  source.type = "dir";
  source.path = dir;
  source.writeable = writeable;
  source.objects = json::array();
  _owners.insert({owner, std::move(source)});
  ++_edits;
  return true;
}

bool ObjectLibrary::GetOwnerPath(const std::string& name, std::string& path) const {
  std::string rest;
  std::string owner = SplitOwnerName(name, rest);
  const seq_source* source = findOwner(owner.empty() ? name : owner);
  QVLOG(INFO, "GetOwnerPath(", bounded_text::ShownName(name),
        ")=", source ? bounded_text::ShownName(source->path) : std::string("<none>"), "\n");
  if (!source) return false;
  path = source->path;
  return true;
}

bool ObjectLibrary::GetDirObjPath(const std::string& name, std::string& path) const {
  std::string objname;
  const std::string owner = SplitOwnerName(name, objname);
  const seq_source* source = findOwner(owner);
  if (!source) throw std::out_of_range("no directory owner " + bounded_text::QuotedName(owner));
  if (!isSafeDirObjectName(owner, objname)) return false;
  for (const std::string& candidate : dirObjectCandidates(source->path, objname)) {
    if (is_regular_file(candidate)) {
      path = candidate;
      return true;
    }
  }
  QVLOG(WARN, "couldn't find ", bounded_text::QuotedName(name), " ~ ",
        bounded_text::ShownName(dirObjectRelativePath(objname)), "\n");
  return false;
}

std::string ObjectLibrary::dirObjectRelativePath(const std::string& objname) {
  std::string path = objname;
  std::replace(path.begin(), path.end(), ':', '/');
  return path;
}

std::vector<std::string> ObjectLibrary::dirObjectCandidates(const std::string& dir, const std::string& objname) {
  const std::string mapped = dirObjectRelativePath(objname);
  return {dir + kListsDir + mapped, dir + "/shapelib/" + mapped, dir + "/" + mapped};
}

std::vector<std::string> ObjectLibrary::ownerListing(
    const std::string& owner, std::initializer_list<const char*> payloads,
    const std::function<void(const std::string& dir, std::vector<std::string>& names)>& listDir,
    const char* unknownWarning) const {
  std::vector<std::string> names;
  switch (ownerKind(owner, owner)) {
    case OWNER_JSON:
      appendRecordNames(owner, findOwner(owner)->objects, payloads, names);
      break;
    case OWNER_DIR:
      listDir(findOwner(owner)->path, names);
      break;
    case OWNER_NONE:
      QVLOG(WARN, unknownWarning, bounded_text::QuotedName(owner), "\n");
      break;
  }
  return names;
}

std::vector<std::string> ObjectLibrary::GetOwnerSequences(const std::string& owner) const {
  return ownerListing(
      owner, {"table", "ppg"},
      [&](const std::string& dir, std::vector<std::string>& names) {
        appendSubdirFiles(owner, dir, "pp", names);
        if (names.empty()) appendFiles(owner, dir + "/*", names);
      },
      "Requested sequences from unknown owner:");
}

std::vector<std::string> ObjectLibrary::GetOwnerPulses(const std::string& owner) const {
  return ownerListing(
      owner, {"pulse"},
      [&](const std::string& dir, std::vector<std::string>& names) {
        appendFiles(owner, dir + "/shapelib/*", names);
        appendSubdirFiles(owner, dir, "wave", names);
        if (names.empty()) appendFiles(owner, dir + "/*", names);
      },
      "Requested sequences from unknown owner:");
}

std::vector<std::string> ObjectLibrary::GetOwnerProjects(const std::string& owner) const {
  return ownerListing(
      owner, {"project"},
      [&](const std::string& dir, std::vector<std::string>& names) { appendFiles(owner, dir + "/*", names); },
      "Requested projects from unknown owner:");
}

std::vector<std::string> ObjectLibrary::GetGroupSequences(const std::string& group) const {
  std::vector<std::string> names;
  for (const auto& [owner, source] : _owners) {
    if (source.type != "json") continue;
    for (const json& record : source.objects) {
      if (!hasKey(record, GROUPS_KEY) || !record[GROUPS_KEY].is_array()) continue;
      if (!hasKey(record, "table") && !hasKey(record, "ppg")) continue;
      const json& groups = record[GROUPS_KEY];
      const bool member = std::any_of(groups.begin(), groups.end(), [&](const json& element) {
        return element.is_string() && element.get_ref<const std::string&>() == group;
      });
      if (member) names.push_back(owner + "/" + record[NAME_KEY].get<std::string>());
    }
  }
  return names;
}

std::vector<std::string> ObjectLibrary::GetGroups() const {
  std::vector<std::string> groups;
  for (const auto& [owner, source] : _owners) {
    if (source.type == "dir") {
      groups.push_back(owner);
      continue;
    }
    // Records without a groups array, and elements that are not text, add nothing.
    for (const json& record : source.objects) {
      if (!hasKey(record, GROUPS_KEY) || !record[GROUPS_KEY].is_array()) continue;
      for (const json& element : record[GROUPS_KEY])
        if (element.is_string()) groups.push_back(element.get<std::string>());
    }
  }
  return groups;
}
