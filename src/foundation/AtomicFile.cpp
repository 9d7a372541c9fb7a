#include "foundation/AtomicFile.h"

#include "foundation/FileDescriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why path must not be replaced, or the empty text. Renaming over a device node
// or fifo would destroy it, and a file without write permission is the user's
// way of keeping it (root included, who may write anything).
std::string refusalOf(const std::string& path) {
  if (path.empty()) return "no file name given";
  if (path.find('\0') != std::string::npos) return "the file name holds a NUL byte";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) return "the file is read-only";
  return "";
}

}  // namespace

bool replace(const std::string& linkOrPath, const std::string& bytes, std::string& error) {
  const std::string path = linkTarget(linkOrPath);
  error = refusalOf(path);
  if (!error.empty()) return false;
  std::string temp = path + kTempInfix + "XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  FileDescriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) {
    error = errnoText("unable to create a temporary file in '" + directoryOf(path) + "'");
    return false;
  }
  temp.assign(pattern.data());
  ::flock(fd.get(), LOCK_EX);  // tells removeLeftovers in another process that this file is in use
  // mkstemp creates 0600: keep the permissions of the file being replaced; a new
  // file gets the usual 0644 (asking the umask would change it for other threads).
  struct stat st;
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd.get(), mode) == 0 || errno == EPERM;
  if (ok && !writeAll(fd.get(), bytes)) {
    ok = false;
    error = errnoText("unable to write");
  }
  if (ok && ::fsync(fd.get()) != 0) {
    ok = false;
    error = errnoText("unable to write");
  }
  if (::close(fd.release()) != 0 && ok) {
    ok = false;
    error = errnoText("unable to write");
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errnoText("unable to replace the file");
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

int removeLeftovers(const std::string& path) {
  const std::string prefix = baseOf(path) + kTempInfix;
  constexpr size_t kUniqueChars = 6;
  std::error_code ec;
  std::filesystem::directory_iterator entries(directoryOf(path), ec);
  int removed = 0;
  for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
    const std::string name = entries->path().filename().string();
    if (name.size() != prefix.size() + kUniqueChars || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string candidate = entries->path().string();
    FileDescriptor fd(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a replace is writing it right now
    if (::unlink(candidate.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace atomic_file
