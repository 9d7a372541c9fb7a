#pragma once
// An imported record keeps only the members its kind defines: whatever else a
// file carries would be stored in the library, written at every save and read
// at every start, without any use.
#include <nlohmann/json.hpp>

#include "library/ObjectLibraryThing.h"

namespace imported_members {

// Removes from `record` (a library record of `kind`) every member that kind does
// not define; a workspace's own members, its spin system and its embedded
// sequence are trimmed the same way, and its "Prefs" keep only the preferences
// the store knows, in the form it keeps them.
void keepDefinedMembers(nlohmann::json& record, ObjectLibraryThing::ObjectType kind);

}  // namespace imported_members
