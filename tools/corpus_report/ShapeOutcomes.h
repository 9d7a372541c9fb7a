#pragma once
// Reading JCAMP-DX spectra, JCAMP-DX shapes and Varian RF files as the program does.
#include <string>

#include "Outcome.h"

namespace corpus {

Outcome readJcampSpectrum(const std::string& path);
Outcome readShapeFile(const std::string& path);  // JCAMP-DX shapes and RF files alike

}  // namespace corpus
