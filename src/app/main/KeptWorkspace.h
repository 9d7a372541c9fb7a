// Where a changed workspace that cannot be saved in place (a shipped one) goes
// when the program ends without being able to ask: into the user's library,
// never over an object of the user's.
#pragma once
#include <string>

#include "app/shell/UnaskedKeep.h"

// "User/<name of `fullname`>" when the user has no object of that name, else the
// first free "User/<name> 2", "User/<name> 3", ...
std::string FreeUserNameFor(const std::string& fullname);

// Stores the current workspace under the free user name for it, in memory, and
// says where in `keep`; false, reported and leaving nothing behind, when it could
// not be stored. With nothing saved in this run (nosave) it stores nothing and
// says so. Draws nothing.
bool KeepWorkspaceAsUsers(UnaskedKeep& keep);
