#include "library/LibraryFiles.h"

#include "foundation/AtomicFile.h"
#include "foundation/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace library_files {

bool readBoundedFile(const std::string& path, size_t limit, std::string& out, std::string& error) {
  if (path.find('\0') != std::string::npos) {
    error = "file name holds a NUL character";
    return false;
  }
  // Non-blocking open, so a FIFO standing in for a file cannot hang us.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    error = errnoText("unable to open '" + path + "'");
    return false;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    error = errnoText("unable to query '" + path + "'");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "'" + path + "' is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    error = "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errnoText("unable to read '" + path + "'");
      return false;
    }
    if (n == 0) break;
    // The file may grow while we read it.
    if (text.size() + static_cast<size_t>(n) > limit) {
      error = "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
      return false;
    }
    text.append(chunk.data(), static_cast<size_t>(n));
  }
  out = std::move(text);
  return true;
}

nlohmann::json parseJson(const std::string& text, int maxDepth) { return json_depth::parse(text, maxDepth); }

bool isRegularFileWithin(const std::string& path, size_t limit) {
  struct stat st;
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         static_cast<unsigned long long>(st.st_size) <= limit;
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  return atomic_file::replace(path, text, error);
}

bool moveAside(const std::string& path, std::string& newPath, std::string& error) {
  return atomic_file::moveAside(path, ".unreadable", newPath, error);
}

}  // namespace library_files
