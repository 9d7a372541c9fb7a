#pragma once
// Careful file handling for the object library: bounded reads of files that come
// from outside, depth-limited JSON parsing, and writes that never leave a
// half-written library file behind.
#include <cstddef>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/JsonDepth.h"

namespace library_files {

// A library file holds every record of an owner; single objects are far smaller.
inline constexpr size_t kMaxLibraryFileBytes = size_t(64) << 20;
inline constexpr size_t kMaxObjectFileBytes = size_t(16) << 20;
// Deeper documents would exhaust the stack in recursive copies and dumps.
inline constexpr int kMaxJsonDepth = json_depth::kMaxFileDepth;

// Reads a whole regular file of at most limit bytes. On failure returns false,
// leaves out unchanged and gives a readable reason in error.
bool readBoundedFile(const std::string& path, size_t limit, std::string& out, std::string& error);

// A document nested too deeply to be handled safely.
using JsonTooDeep = json_depth::TooDeep;

// Parses one JSON document, refusing nesting deeper than maxDepth (a library file's
// limit; imports pass the shallower limit of outside values).
// Throws nlohmann::json exceptions (parse errors) or JsonTooDeep.
nlohmann::json parseJson(const std::string& text, int maxDepth = kMaxJsonDepth);

// True when path is a regular file of at most limit bytes.
bool isRegularFileWithin(const std::string& path, size_t limit);

// Writes text to a temporary file in the same directory, flushes it to disk and
// renames it over path, so readers see either the old or the new file whole.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

// Renames a file that cannot be used to a free name beside it ("<path>.unreadable",
// then "<path>.unreadable-1", ...); newPath receives the name chosen.
bool moveAside(const std::string& path, std::string& newPath, std::string& error);

}  // namespace library_files
