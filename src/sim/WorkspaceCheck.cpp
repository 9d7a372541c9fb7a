#include "sim/WorkspaceCheck.h"

#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "library/WorkspacePrefs.h"
#include "sim/Simulation.h"
#include "sim/SpinSystemCheck.h"

namespace {

// Null and any text are read without a word (a text other than the two forms
// changes nothing); anything else must apply without stopping part way.
std::string spinSystemProblem(const nlohmann::json& description) {
  if (description.is_null() || description.is_string()) return "";
  return spinSystemDescriptionProblem(description);
}

std::string memberProblem(const nlohmann::json& project) {
  if (!project.is_object()) return "\"project\" is not an object";
  if (project.contains(SPINSYSTEM_KEY)) {
    const std::string problem = spinSystemProblem(project.at(SPINSYSTEM_KEY));
    if (!problem.empty()) return "\"Spin System\": " + problem;
  }
  if (project.contains(INITIALRHO_KEY) && !project.at(INITIALRHO_KEY).is_string())
    return "\"Initial State\" is not a string";
  if (project.contains(TICK_KEY) && !isTickValue(project.at(TICK_KEY))) return "\"Tick\" is not a tick";
  // The save sets one member of it for each workspace preference.
  if (project.contains(PREFS_KEY) && !project.at(PREFS_KEY).is_object() && !project.at(PREFS_KEY).is_null())
    return "\"Prefs\" is not an object";
  return "";
}

WorkspaceReading read(const nlohmann::json& project, bool buildsSequence) {
  WorkspaceReading reading;
  reading.problem = memberProblem(project);
  if (!reading.problem.empty() || !project.contains(SEQUENCEOBJ_KEY)) return reading;
  // Opened without its sequence, the workspace would take the one open before,
  // and its next save would write that one into it.
  const nlohmann::json& record = project.at(SEQUENCEOBJ_KEY);
  std::string problem;
  if (buildsSequence)
    reading.sequence = Sequence::fromCheckedRecord(record, problem);
  else
    problem = Sequence::recordProblem(record);
  if (problem.empty()) problem = sequenceSpinSystemProblem(record);
  if (!problem.empty()) {
    reading.sequence.reset();
    reading.problem = std::string("\"") + SEQUENCEOBJ_KEY + "\": " + problem;
  }
  return reading;
}

}  // namespace

WorkspaceReading readWorkspace(const nlohmann::json& project) { return read(project, true); }

std::string workspaceProblem(const nlohmann::json& project) { return read(project, false).problem; }

std::string sequenceSpinSystemProblem(const nlohmann::json& record) {
  // Attached with its own spin system, which is applied as a workspace's is.
  if (!record.is_object() || !record.contains(SPINSYSTEM_KEY)) return "";
  const std::string problem = spinSystemProblem(record.at(SPINSYSTEM_KEY));
  return problem.empty() ? "" : "its \"Spin System\" cannot be applied: " + problem;
}

void registerRecordChecks(ObjectLibrary& library) {
  library.SetWorkspaceCheck(workspaceProblem);
  library.SetSequenceCheck(sequenceSpinSystemProblem);
}
