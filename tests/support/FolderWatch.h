// The files a program creates or renames into folders, in the order it does so, as
// the kernel reports them (inotify): for tests of the order of a program's writes,
// and of what a kill at a chosen write leaves behind.
#pragma once
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace testsupport {

class FolderWatch {
 public:
  // `events`: an inotify mask such as IN_CREATE or IN_MOVED_TO.
  FolderWatch(const std::vector<std::string>& folders, uint32_t events)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const std::string& folder : folders)
      if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), events) < 0) Close();
  }
  ~FolderWatch() { Close(); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool Works() const { return fd_ >= 0; }

  // The names reported so far and not yet taken, in order.
  std::vector<std::string> Names() {
    Read();
    std::vector<std::string> names(pending_.begin(), pending_.end());
    pending_.clear();
    return names;
  }

  // The next name reported, waiting up to `limit` for it; empty when none came.
  std::string NextName(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pending_.empty() && Works()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left.count())) > 0) Read();
    }
    if (pending_.empty()) return {};
    std::string name = std::move(pending_.front());
    pending_.pop_front();
    return name;
  }

 private:
  void Read() {
    if (!Works()) return;
    alignas(inotify_event) char buffer[16 * 1024];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) pending_.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_;
  std::deque<std::string> pending_;
};

}  // namespace testsupport
