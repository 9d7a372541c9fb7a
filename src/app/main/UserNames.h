#pragma once
// Names of library entries as the user types them.
#include <string>

// A bare name means the user's own entry.
inline std::string UserFullName(const std::string& name) {
  return name.find('/') == std::string::npos ? "User/" + name : name;
}

// True, once the user is told why, when `fullname` may not name an object the
// user stores: no list would show it.
bool RefusesUnlistedName(const std::string& fullname);
