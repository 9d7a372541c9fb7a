#include "app/main/KeptWorkspace.h"

#include "foundation/BoundedText.h"
#include "foundation/Preferences.h"
#include "foundation/debugx.h"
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

bool KeepWorkspaceAsUsers() {
  const std::string shipped = g_sim.getProjectName();
  const std::string kept = FreeUserNameFor(shipped);
  if (!g_sim.saveProjectAs(kept)) {
    // A failed save can leave the record it began; the name was free before.
    if (g_library.GetObjectType(kept) != ObjectLibraryThing::OBJ_NONE) g_library.DeleteObject(kept);
    return false;
  }
  g_prefs.SetValue("Project", kept, false);
  QVLOG(WARN, "Nobody could be asked about the changes to workspace '", bounded_text::Capped(shipped),
        "'; they are kept as '", bounded_text::Capped(kept), "'\n");
  return true;
}
