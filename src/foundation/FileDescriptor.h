// A POSIX file descriptor closed when its owner goes, and the errno text that
// goes with a failed system call.
#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : _fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  int get() const { return _fd; }
  // Hands the descriptor over; this owner no longer closes it.
  int release() {
    const int fd = _fd;
    _fd = -1;
    return fd;
  }

 private:
  int _fd;
};

inline std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }
