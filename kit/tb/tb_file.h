// Read-only file access; relative paths are taken from TBSystem::GetRoot().
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace tb {

class TBFile {
 public:
  enum TBFileMode { MODE_READ };

  // Null when the file cannot be opened.
  static std::unique_ptr<TBFile> Open(const char* filename, TBFileMode mode = MODE_READ);
  // The path Open would use for `filename`.
  static std::string ResolvePath(const char* filename);

  virtual ~TBFile() = default;
  virtual long Size() = 0;
  virtual size_t Read(void* buf, size_t elem_size, size_t count) = 0;

  // Whole content; false on failure.
  bool ReadAll(std::string& out);
};

}  // namespace tb
