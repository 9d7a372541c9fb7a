#include "foundation/AtomicFile.h"

#include "foundation/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace atomic_file {

namespace {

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

// The file a symbolic link points to, or path itself.
std::string linkTarget(const std::string& path) {
  struct stat link_status;
  if (::lstat(path.c_str(), &link_status) != 0 || !S_ISLNK(link_status.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace

bool replace(const std::string& linkOrPath, const std::string& text, std::string& error) {
  const std::string path = linkTarget(linkOrPath);
  std::string temp = path + ".tmp-XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  FileDescriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) {
    error = errnoText("unable to create a temporary file in '" + directoryOf(path) + "'");
    return false;
  }
  temp.assign(pattern.data());
  // mkstemp creates 0600: keep the permissions of the file being replaced; a new
  // file gets the usual 0644 (asking the umask would change it for other threads).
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

bool moveAside(const std::string& path, const std::string& suffix, std::string& newPath, std::string& error) {
  const std::string base = path + suffix;
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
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

}  // namespace atomic_file
