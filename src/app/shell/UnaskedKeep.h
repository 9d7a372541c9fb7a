// A changed workspace that the program's end could not ask about (a signal, a
// lost display), stored as one of the user's: the next start opens it, but
// only once the user's library file holds it.
#pragma once
#include <string>

struct UnaskedKeep {
  std::string shipped;  // the workspace that was open
  std::string kept;     // the user's name it is stored under; empty when nothing is
};

// With the user's library file written (`why_not` empty), makes the kept workspace
// the one the next start opens and says where it is; otherwise says that the change
// could not be kept, and why. One line either way.
void FinishUnaskedKeep(const UnaskedKeep& keep, const std::string& why_not);
