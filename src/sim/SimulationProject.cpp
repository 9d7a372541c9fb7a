#include <cmath>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "foundation/JsonIntegers.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "library/WorkspacePrefs.h"
#include "sim/Simulation.h"
#include "sim/SpinSystemCheck.h"
#include "sim/WorkspaceCheck.h"

namespace {

constexpr char kDefaultProject[] = "User/Default";
constexpr char kDefaultSequence[] = "Standard/PulDel100msec";

// A "Spin System" preference replaces the spin system of the next workspace
// opened. One that cannot be applied would take a sound workspace's with it, at
// this and every later start: it is removed, by name.
void dropUnusableSpinSystemPreference() {
  if (!g_prefs.IsSet(SPINSYSTEM_KEY)) return;
  const json& entry = g_prefs.GetPref(SPINSYSTEM_KEY);
  const std::string problem = entry.contains(Preferences::VALUE_KEY)
                                  ? spinSystemDescriptionProblem(entry.at(Preferences::VALUE_KEY))
                                  : std::string("it has no value");
  if (problem.empty()) return;
  QVLOG(ERROR, "The preference \"", SPINSYSTEM_KEY,
        "\" is removed, it holds no spin system that can be applied: ", bounded_text::Capped(problem), "\n");
  g_prefs.DeletePref(SPINSYSTEM_KEY);
}

// A default workspace written before its first save (its "project" empty): it
// opens as a new one does.
bool isEmptyWorkspace(const json& record) {
  const auto project = record.find("project");
  return project != record.end() && project->is_object() && project->empty();
}

// Sequences of these owners are written into a workspace by name while unmodified.
bool isShippedName(const std::string& fullname) {
  return fullname.rfind("Standard/", 0) == 0 || fullname.rfind("Industrial/", 0) == 0;
}

// The sequence built from a workspace's own record holds the record's "name";
// "Sequence" beside it gives the owner it was saved from, so that it saves back
// where it came from, and the next save writes "Sequence" as it was read.
void keepSavedOwner(Sequence& sequence, const json& project) {
  const auto saved = project.find(SEQUENCE_KEY);
  if (saved == project.end() || !saved->is_string()) return;
  const std::string& fullname = saved->get_ref<const std::string&>();
  const size_t slash = fullname.find('/');
  if (slash == std::string::npos || fullname.compare(slash + 1, std::string::npos, sequence.fullname()) != 0) return;
  const bool modified = sequence.is_modified();
  // A save writes a shipped sequence's record only while it is modified, as every
  // save left one; unmodified under a shipped name, the next save would drop the
  // workspace's own record for the library's.
  if (!modified && isShippedName(fullname)) return;
  sequence.set_name(fullname);
  sequence.set_modified(modified);
}

}  // namespace

bool Simulation::loadProject(const std::string& name) {
  QVLOG(INFO, "loading project ", bounded_text::QuotedName(name), "\n");
  bool newDefault = false;
  if (g_library.GetObjectType(name) != ObjectLibraryThing::OBJ_PROJECT) {
    if (name != kDefaultProject) {
      QVLOG(ERROR, "Tried loading non-project object ", bounded_text::QuotedName(name), "\n");
      return false;
    }
    if (g_library.GetObjectType(name) != ObjectLibraryThing::OBJ_NONE) {
      // A hand-edited library can hold something else under Default's name; it is the user's.
      QVLOG(ERROR, "Unable to load project ", bounded_text::QuotedName(name),
            ": another kind of object has that name\n");
      return false;
    }
    if (!g_library.CreateObject(kDefaultProject, ObjectLibraryThing::OBJ_PROJECT)) return false;
    g_library.SetObjectMenuPath(kDefaultProject, {"Default"});
    newDefault = true;
  } else {
    newDefault = name == kDefaultProject && isEmptyWorkspace(g_library.GetObjectJson(name));
  }
  if (newDefault) setSequence(kDefaultSequence, true);

  dropUnusableSpinSystemPreference();
  // Everything is checked before anything changes: a malformed record is refused
  // whole, so the simulation, the library and the project name stay as they were.
  json project;
  std::shared_ptr<Sequence> sequence;
  bool movesSpinSystemPref = false;
  try {
    project = g_library.GetObjectJson(name).at("project");
    // A read-only workspace cannot take the move: it loads as saved, and the
    // preference waits for a workspace that can.
    movesSpinSystemPref = g_prefs.IsSet(SPINSYSTEM_KEY) && g_library.IsOwnerWriteable(name);
    if (movesSpinSystemPref) {
      (void)g_library.GetObjectJson(name, false);  // the owner must take the move
      project[SPINSYSTEM_KEY] = g_prefs.GetPref(SPINSYSTEM_KEY).at(Preferences::VALUE_KEY);
    }
    WorkspaceReading reading = readWorkspace(project);
    if (!reading.problem.empty()) throw std::runtime_error(reading.problem);
    sequence = std::move(reading.sequence);
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to load project ", bounded_text::QuotedName(name),
          ", malformed record: ", bounded_text::Capped(e.what()), "\n");
    return false;
  }

  try {
    if (movesSpinSystemPref) {
      g_library.GetObjectJson(name, false)["project"][SPINSYSTEM_KEY] = project[SPINSYSTEM_KEY];
      g_prefs.DeletePref(SPINSYSTEM_KEY);
    }
    applyProject(name, project, std::move(sequence));
  } catch (const std::exception& e) {
    // Partly applied: forget the project name so that no save writes this state
    // over the previous project's record.
    QVLOG(ERROR, "Unable to load project ", bounded_text::QuotedName(name), ": ", bounded_text::Capped(e.what()), "\n");
    _project_name.clear();
    return false;
  }
  _project_name = name;
  _project_baseline = projectContent();
  _project_spin_system = project.contains(SPINSYSTEM_KEY) ? project.at(SPINSYSTEM_KEY) : json();
  g_prefs.SetValue("Project", name, false);
  // Complete before any write of the library takes it: an empty one would open
  // without a sequence.
  if (newDefault) saveProject();
  return true;
}

void Simulation::applyProject(const std::string& name, const json& project, std::shared_ptr<Sequence> sequence) {
  // The sequence goes first: the spin system it carries (initial state included)
  // is then replaced by what the workspace saved, so the workspace reopens as it was.
  if (sequence) {
    keepSavedOwner(*sequence, project);
    try {
      setSequence(std::move(sequence), true);
    } catch (const std::exception& e) {
      QVLOG(WARN, "unable to load seq: ", bounded_text::Capped(e.what()), "\n");
    }
  } else if (!project.contains(SEQUENCEOBJ_KEY) && project.contains(SEQUENCE_KEY) &&
             project.at(SEQUENCE_KEY).is_string()) {
    setSequence(project.at(SEQUENCE_KEY).get<std::string>(), true);
  }
  if (!_seq) QVLOG(ERROR, "Unable to read sequence from workspace ", bounded_text::QuotedName(name), "\n");
  if (project.contains(SPINSYSTEM_KEY)) from_json(project.at(SPINSYSTEM_KEY));
  if (project.contains(INITIALRHO_KEY)) setRhoInitialExpr(project.at(INITIALRHO_KEY).get<std::string>());
  if (project.contains(TICK_KEY)) setTick(jsonInteger<uint64_t>(project.at(TICK_KEY), "\"Tick\""));
  const std::string excess = workspace_prefs::excess(project);
  if (!excess.empty()) {
    // The preferences keep every name they are given, in every later save: a
    // flood is not let in at all.
    QVLOG(ERROR, "Workspace ", bounded_text::QuotedName(name), ": its ", excess, "; they are not applied\n");
  } else if (project.contains(PREFS_KEY) && project.at(PREFS_KEY).is_object()) {
    // Every member is set, also one this program does not know or of another form:
    // the typed getters repair a value they cannot read when it is read. A copy,
    // as the watchers called for each may change the library that holds the record.
    const json prefs = project.at(PREFS_KEY);
    for (const auto& [key, value] : prefs.items()) {
      // Set, it would be moved into the next workspace opened, over its own spin system.
      if (key == SPINSYSTEM_KEY) continue;
      g_prefs.SetValue(key.c_str(), value, true);
      g_prefs.SetProject(key.c_str(), true);
    }
  }
}

bool Simulation::saveProjectAs(const std::string& name) {
  if (name.empty()) return false;
  json written;
  try {
    const auto kind = g_library.GetObjectType(name);
    if (kind != ObjectLibraryThing::OBJ_NONE && kind != ObjectLibraryThing::OBJ_PROJECT)
      throw std::runtime_error("an object of another kind has that name");
    json& record = g_library.GetObjectJson(name, true);
    json& project = record["project"];
    writeProject(project);
    written = project.at(SPINSYSTEM_KEY);
  } catch (const std::exception& e) {
    QVLOG(ERROR, "Unable to save project ", bounded_text::QuotedName(name), ", ", bounded_text::Capped(e.what()), "\n");
    return false;
  }
  _project_name = name;
  _project_baseline = projectContent();
  _project_spin_system = std::move(written);
  return true;
}

bool Simulation::saveProject() { return saveProjectAs(_project_name); }

void Simulation::writeProject(json& project) const {
  json spinSystem;
  to_json(spinSystem);
  if (!keepsSavedSpinSystem(project, spinSystem)) project[SPINSYSTEM_KEY] = spinSystem;
  project[INITIALRHO_KEY] = _rho0_expr;
  project[TICK_KEY] = static_cast<uint64_t>(_curtick);
  if (_seq) {
    const std::string& fullname = _seq->fullname();
    // Also for a sequence that lives only in the workspace (no owner): its record
    // below goes with it, and a reader takes that record instead.
    project[SEQUENCE_KEY] = fullname;
    if (_seq->is_modified() || !isShippedName(fullname)) {
      json sequenceRecord;
      _seq->to_json(sequenceRecord);
      project[SEQUENCEOBJ_KEY] = sequenceRecord;
    } else {
      project.erase(SEQUENCEOBJ_KEY);
    }
  }
  for (const std::string& pref : g_prefs.GetSettings()) {
    if (!g_prefs.IsProject(pref.c_str())) continue;
    const json& entry = g_prefs.GetPref(pref.c_str());
    if (entry.contains(Preferences::VALUE_KEY)) project[PREFS_KEY][pref] = entry.at(Preferences::VALUE_KEY);
  }
}

bool Simulation::keepsSavedSpinSystem(const json& project, const json& spinSystem) const {
  // The description as the open workspace saved it, while the spin system read
  // from it is unchanged: a hand-written one, or one with an entry that was
  // skipped, is not written over with what was never read of it.
  const auto saved = project.find(SPINSYSTEM_KEY);
  const auto loaded = _project_baseline.find(SPINSYSTEM_KEY);
  if (_project_name.empty() || saved == project.end() || *saved != _project_spin_system ||
      loaded == _project_baseline.end() || *loaded != spinSystem)
    return false;
  // One that also sets the initial state, a sequence or the tick is written anew:
  // the workspace's own members hold those as the user left them.
  for (const char* key : {INITIALRHO_KEY, SEQUENCE_KEY, TICK_KEY})
    if (saved->contains(key)) return false;
  return true;
}

json Simulation::projectContent() const {
  json content;
  to_json(content[SPINSYSTEM_KEY]);
  content[INITIALRHO_KEY] = _rho0_expr;
  if (_seq) {
    content[SEQUENCE_KEY] = _seq->fullname();
    try {
      _seq->to_json(content[SEQUENCEOBJ_KEY]);
    } catch (const std::exception& e) {
      // Unreadable counts as changed: asking once too often loses nothing.
      content[SEQUENCEOBJ_KEY] = e.what();
    }
  }
  return content;
}

void Simulation::forgetProject() {
  _project_name.clear();
  _project_baseline = json();
  _project_spin_system = json();
}

bool Simulation::isProjectModified() const { return !_project_name.empty() && projectContent() != _project_baseline; }
