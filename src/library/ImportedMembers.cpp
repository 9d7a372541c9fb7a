#include "library/ImportedMembers.h"

#include <initializer_list>
#include <span>
#include <string_view>

#include "foundation/Preferences.h"

namespace imported_members {

namespace {

using json = nlohmann::json;
using Names = std::span<const std::string_view>;

constexpr std::string_view kRecordMembers[] = {NAME_KEY, TYPE_KEY, DESC_KEY, GROUPS_KEY, MENUPATH_KEY};
constexpr std::string_view kSequenceMembers[] = {"modified", SPINSYSTEM_KEY};
constexpr std::string_view kProjectMembers[] = {"Spin System", "Initial State", "Tick",
                                                "Sequence",    "Sequence Obj",  "Prefs"};
constexpr std::string_view kSpinSystemMembers[] = {"Channels",       "Nuclei",        "Labels",   "Offsets (Hz)",
                                                   "Couplings (Hz)", "Initial State", "Sequence", "Tick"};

bool isListed(std::string_view key, Names names) {
  for (std::string_view name : names)
    if (name == key) return true;
  return false;
}

void keepOnly(json& object, std::initializer_list<Names> lists) {
  if (!object.is_object()) return;
  for (auto it = object.begin(); it != object.end();) {
    bool known = false;
    for (Names names : lists) known = known || isListed(it.key(), names);
    it = known ? std::next(it) : object.erase(it);
  }
}

Names payloadOf(ObjectLibraryThing::ObjectType kind) {
  static constexpr std::string_view kTable[] = {"table", "channels"};
  static constexpr std::string_view kPpg[] = {"ppg"};
  static constexpr std::string_view kOpenQasm[] = {"openqasm"};
  static constexpr std::string_view kPulse[] = {"pulse"};
  static constexpr std::string_view kProject[] = {"project"};
  switch (kind) {
    case ObjectLibraryThing::OBJ_TABLE:
      return kTable;
    case ObjectLibraryThing::OBJ_PPG:
      return kPpg;
    case ObjectLibraryThing::OBJ_OPENQASM:
      return kOpenQasm;
    case ObjectLibraryThing::OBJ_PULSE:
      return kPulse;
    case ObjectLibraryThing::OBJ_PROJECT:
      return kProject;
    default:
      return {};
  }
}

bool isSequence(ObjectLibraryThing::ObjectType kind) {
  return kind == ObjectLibraryThing::OBJ_TABLE || kind == ObjectLibraryThing::OBJ_PPG;
}

// The kind an embedded record's payload shows, in the order the import reads it.
ObjectLibraryThing::ObjectType payloadKind(const json& record) {
  if (record.contains("project")) return ObjectLibraryThing::OBJ_PROJECT;
  if (record.contains("pulse")) return ObjectLibraryThing::OBJ_PULSE;
  if (record.contains("table")) return ObjectLibraryThing::OBJ_TABLE;
  if (record.contains("ppg")) return ObjectLibraryThing::OBJ_PPG;
  if (record.contains("openqasm")) return ObjectLibraryThing::OBJ_OPENQASM;
  return ObjectLibraryThing::OBJ_NONE;
}

void keepSpinSystem(json& record) {
  const auto spins = record.find(SPINSYSTEM_KEY);
  if (spins != record.end()) keepOnly(*spins, {kSpinSystemMembers});
}

void keepProject(json& project) {
  if (!project.is_object()) return;
  keepOnly(project, {kProjectMembers});
  keepSpinSystem(project);
  const auto sequence = project.find("Sequence Obj");
  if (sequence != project.end() && sequence->is_object()) keepDefinedMembers(*sequence, payloadKind(*sequence));
  const auto prefs = project.find("Prefs");
  if (prefs != project.end() && prefs->is_object()) {
    for (auto it = prefs->begin(); it != prefs->end();)
      it = g_prefs.AcceptsValue(it.key().c_str(), it.value()) ? std::next(it) : prefs->erase(it);
  }
}

}  // namespace

void keepDefinedMembers(json& record, ObjectLibraryThing::ObjectType kind) {
  if (!record.is_object()) return;
  if (isSequence(kind))
    keepOnly(record, {kRecordMembers, kSequenceMembers, payloadOf(kind)});
  else
    keepOnly(record, {kRecordMembers, payloadOf(kind)});
  if (isSequence(kind)) keepSpinSystem(record);
  if (kind == ObjectLibraryThing::OBJ_PROJECT) keepProject(record["project"]);
}

}  // namespace imported_members
