// The licence and credit notices of Quorvane and of the libraries it uses,
// shown by the about window.
#pragma once
#include <string>

const std::string& LicenseText();
