#pragma once
// Resources are named relative to the installation directory ("x/resources/...");
// absolute paths are used unchanged.
#include <string>

std::string resource_path(std::string const& relative);
