#include "foundation/AtomicFile.h"

#include "foundation/BoundedText.h"
#include "foundation/FileDescriptor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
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

// The file a chain of symbolic links ends at, which need not exist yet; path
// itself when it is no link. Empty, with error set, for a loop.
std::string finalTarget(const std::string& path, std::string& error) {
  constexpr int kMaxLinks = 40;  // as the kernel allows
  std::string current = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) {
      error = errnoText("unable to read the symbolic link " + bounded_text::QuotedName(current));
      return "";
    }
    const std::string next(target.data(), static_cast<size_t>(n));
    current = next.front() == '/' ? next : directoryOf(current) + "/" + next;
  }
  error = "it is a symbolic link that loops";
  return "";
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

// A new file "<path>.quorvane-tmp-<pid>-<n>", opened for writing, mode 0600; -1 on failure.
int createTemporary(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  const std::string prefix = path + kTempInfix + std::to_string(::getpid()) + "-";
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temp = prefix + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// "<base>.quorvane-tmp-<pid>-<n>" with both numbers in digits: the pid, else 0.
pid_t writerOfTemporary(const std::string& name, const std::string& base) {
  const std::string prefix = base + kTempInfix;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string rest = name.substr(prefix.size());
  const size_t dash = rest.find('-');
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
  };
  if (dash == std::string::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
  const long pid = std::stol(rest.substr(0, dash));
  return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

bool processAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

bool replace(const std::string& linkOrPath, const std::string& bytes, std::string& error) {
  error = refusalOf(linkOrPath);
  if (!error.empty()) return false;
  const std::string path = finalTarget(linkOrPath, error);
  if (path.empty()) return false;
  error = refusalOf(path);
  if (!error.empty()) return false;
  std::string temp;
  FileDescriptor fd(createTemporary(path, temp));
  if (fd.get() < 0) {
    error = errnoText("unable to create a temporary file in " + bounded_text::QuotedName(directoryOf(path)));
    return false;
  }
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
    if (error.empty()) error = errnoText("unable to prepare " + bounded_text::QuotedName(temp));
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  FileDescriptor dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

bool canWriteBeside(const std::string& path, std::string& error) {
  std::string temp;
  FileDescriptor fd(createTemporary(path, temp));
  if (fd.get() < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::unlink(temp.c_str());
  return true;
}

bool moveAside(const std::string& path, const std::string& suffix, std::string& newPath, std::string& error) {
  const std::string base = path + suffix;
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const std::string candidate = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (pathExists(candidate)) continue;
    if (::rename(path.c_str(), candidate.c_str()) != 0) {
      error = errnoText("unable to rename " + bounded_text::QuotedName(path));
      return false;
    }
    newPath = candidate;
    return true;
  }
  error = "no free name beside " + bounded_text::QuotedName(path);
  return false;
}

int removeLeftovers(const std::string& linkOrPath) {
  std::string error;
  const std::string path = finalTarget(linkOrPath, error);
  if (path.empty()) return 0;
  const std::string base = baseOf(path);
  std::error_code ec;
  std::filesystem::directory_iterator entries(directoryOf(path), ec);
  int removed = 0;
  for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
    const std::string name = entries->path().filename().string();
    const pid_t writer = writerOfTemporary(name, base);
    if (writer == 0 || processAlive(writer)) continue;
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
