#pragma once
// Careful file handling for the object library: bounded reads of files that come
// from outside, depth-limited JSON parsing, and writes that never leave a
// half-written library file behind.
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/JsonDepth.h"

namespace library_files {

// A library file holds every record of an owner; single objects are far smaller.
inline constexpr size_t kMaxLibraryFileBytes = size_t(64) << 20;
inline constexpr size_t kMaxObjectFileBytes = size_t(16) << 20;
// Deeper documents would exhaust the stack in recursive copies and dumps.
inline constexpr int kMaxJsonDepth = json_depth::kMaxFileDepth;

// A library file's text, built or only measured record by record, exactly as a
// save writes it: one array indented by two blanks per level (or, for a library
// whose indented text would not fit, without indentation), members in key order,
// characters outside ASCII as UTF-8, no line break after the last bracket.
// Measuring counts the bytes without holding them, so the size of a library
// with a record it does not hold yet costs no copy of either.
class LibraryFileText {
 public:
  enum class Mode { Build, Measure };
  enum class Layout { Indented, Compact };
  explicit LibraryFileText(Mode mode, Layout layout = Layout::Indented);
  ~LibraryFileText();
  LibraryFileText(const LibraryFileText&) = delete;
  LibraryFileText& operator=(const LibraryFileText&) = delete;

  void add(const nlohmann::json& record);
  // Every element of an array, in order.
  void addEach(const nlohmann::json& records);
  // The length of the finished text.
  size_t size() const;
  // The finished text, taken once; empty when measuring.
  std::string take();

 private:
  friend size_t compactTextBytes(const nlohmann::json& value);
  // What follows the last record.
  std::string_view closing() const;
  class Output;
  std::shared_ptr<Output> _output;
  struct Serializer;
  std::unique_ptr<Serializer> _serializer;
  Layout _layout;
  size_t _records = 0;
};

// The length of value's JSON text without indentation, as a save would write it,
// counted without building it.
size_t compactTextBytes(const nlohmann::json& value);

// The layout a save writes and the length of its text: indented when that fits
// within limit, else without indentation, whose length may still pass it. The
// records come from addRecords; the compact text is measured only when needed.
struct SavedLayout {
  LibraryFileText::Layout layout;
  size_t bytes;
};
SavedLayout layoutWithin(size_t limit, const std::function<void(LibraryFileText&)>& addRecords);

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
