// Where a changed workspace that cannot be saved in place (a shipped one) goes
// when the program ends without being able to ask: into the user's library,
// never over an object of the user's.
#pragma once
#include <string>

// "User/<name of `fullname`>" when the user has no object of that name, else the
// first free "User/<name> 2", "User/<name> 3", ...
std::string FreeUserNameFor(const std::string& fullname);

// Stores the current workspace under the free user name for it and makes it the
// one the next start opens; false, reported and leaving nothing behind, when it
// could not be stored. Draws nothing.
bool KeepWorkspaceAsUsers();
