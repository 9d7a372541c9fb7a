#pragma once
// Replacing files so that nothing is lost: the old content stays whole until
// the new one is on disk, and a file set aside never overwrites an earlier one.
#include <string>

namespace atomic_file {

// Writes text to a temporary file beside path, flushes it to disk and renames
// it over path, so readers see either the old or the new file whole. The file
// keeps its permissions; through a symbolic link the link's target is replaced.
// On failure returns false with a readable reason in error; path is untouched.
bool replace(const std::string& path, const std::string& text, std::string& error);

// Renames path to the first free name of "<path><suffix>", "<path><suffix>-1", ...;
// newPath receives the name chosen.
bool moveAside(const std::string& path, const std::string& suffix, std::string& newPath, std::string& error);

}  // namespace atomic_file
