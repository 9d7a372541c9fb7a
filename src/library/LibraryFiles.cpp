#include "library/LibraryFiles.h"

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

namespace {

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Closes a descriptor when the scope ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : _fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  int get() const { return _fd; }
  int release() {
    const int fd = _fd;
    _fd = -1;
    return fd;
  }

 private:
  int _fd;
};

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool pathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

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

nlohmann::json parseJson(const std::string& text) {
  const auto depthGuard = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw JsonTooDeep("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return true;
  };
  return nlohmann::json::parse(text, depthGuard);
}

bool isRegularFileWithin(const std::string& path, size_t limit) {
  struct stat st;
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         static_cast<unsigned long long>(st.st_size) <= limit;
}

bool writeFileAtomically(const std::string& linkOrPath, const std::string& text, std::string& error) {
  // Replace the file a symbolic link points to, not the link itself.
  std::string path = linkOrPath;
  struct stat link_status;
  if (::lstat(linkOrPath.c_str(), &link_status) == 0 && S_ISLNK(link_status.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(linkOrPath.c_str(), nullptr), &std::free);
    if (resolved) path = resolved.get();
  }
  std::string temp = path + ".tmp-XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  FileDescriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) {
    error = errnoText("unable to create a temporary file in '" + directoryOf(path) + "'");
    return false;
  }
  temp.assign(pattern.data());
  // Keep the permissions of the file being replaced; a new file gets the usual 0644.
  struct stat st;
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd.get(), mode) == 0 || errno == EPERM;
  if (ok && !writeAll(fd.get(), text)) {
    ok = false;
    error = errnoText("unable to write '" + temp + "'");
  }
  if (ok && ::fsync(fd.get()) != 0) {
    ok = false;
    error = errnoText("unable to flush '" + temp + "'");
  }
  if (::close(fd.release()) != 0 && ok) {
    ok = false;
    error = errnoText("unable to close '" + temp + "'");
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errnoText("unable to replace '" + path + "'");
  }
  if (!ok) {
    if (error.empty()) error = errnoText("unable to prepare '" + temp + "'");
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  FileDescriptor dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

bool moveAside(const std::string& path, std::string& newPath, std::string& error) {
  const std::string base = path + ".unreadable";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (pathExists(candidate)) continue;
    if (::rename(path.c_str(), candidate.c_str()) != 0) {
      error = errnoText("unable to rename '" + path + "'");
      return false;
    }
    newPath = candidate;
    return true;
  }
  error = "no free name beside '" + path + "'";
  return false;
}

}  // namespace library_files
