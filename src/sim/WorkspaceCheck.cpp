#include "sim/WorkspaceCheck.h"

#include "library/ObjectLibrary.h"
#include "library/WorkspacePrefs.h"
#include "sim/Simulation.h"
#include "sim/SpinSystemCheck.h"

namespace {

// Why a spin-system description would fail part way, or the empty text.
std::string spinSystemProblem(const nlohmann::json& description) {
  try {
    checkSpinSystemTypes(description);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

std::string workspaceProblem(const nlohmann::json& project) {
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

void registerWorkspaceCheck(ObjectLibrary& library) { library.SetWorkspaceCheck(workspaceProblem); }
