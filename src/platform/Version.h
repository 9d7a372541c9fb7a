// The version message of the program: product line, build revision, date and
// branch fixed at configure time.
#pragma once
#include <string>

// Four lines, each ending in "\n".
std::string VersionText();
