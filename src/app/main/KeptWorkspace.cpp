#include "app/main/KeptWorkspace.h"

#include "foundation/AppPaths.h"
#include "library/ObjectLibrary.h"
#include "sim/Simulation.h"

std::string FreeUserNameFor(const std::string& fullname) {
  std::string base;
  ObjectLibrary::SplitOwnerName(fullname, base);
  const std::string first = "User/" + base;
  std::string name = first;
  for (int number = 2; g_library.GetObjectType(name) != ObjectLibraryThing::OBJ_NONE; ++number)
    name = first + " " + std::to_string(number);
  return name;
}

bool KeepWorkspaceAsUsers(UnaskedKeep& keep) {
  keep.shipped = g_sim.getProjectName();
  if (app_pref_path().empty()) {
    FinishUnaskedKeep(keep, "nothing is saved in this run");
    return true;
  }
  const std::string kept = FreeUserNameFor(keep.shipped);
  if (!g_sim.saveProjectAs(kept)) {
    // A failed save can leave the record it began; the name was free before.
    if (g_library.GetObjectType(kept) != ObjectLibraryThing::OBJ_NONE) g_library.DeleteObject(kept);
    return false;
  }
  keep.kept = kept;
  return true;
}
