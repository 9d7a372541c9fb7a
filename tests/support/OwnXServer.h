// An X server of the test's own, for tests that take the display away from a
// running program: an Xvfb on a free display number, ended when the test likes.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/DetachedProcess.h"

namespace testsupport {

class OwnXServer {
 public:
  OwnXServer() {
    const std::optional<std::string> xvfb = findProgramInPath("Xvfb");
    int report[2];
    if (!xvfb || ::pipe(report) != 0) return;
    const std::string fd_text = std::to_string(report[1]);
    std::vector<const char*> argv{xvfb->c_str(), "-displayfd", fd_text.c_str(), "-screen", "0",
                                  "800x600x24",  "-nolisten",  "tcp",           nullptr};
    _pid = ::fork();
    if (_pid == 0) {
      ::close(report[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      ::execv(argv[0], const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    ::close(report[1]);
    char digit = 0;
    while (_pid > 0 && ::read(report[0], &digit, 1) == 1 && digit != '\n') _display += digit;
    ::close(report[0]);
  }
  ~OwnXServer() { End(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // ":N", or empty when no server could be started.
  std::string Display() const { return _display.empty() ? std::string() : ":" + _display; }
  void End() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
  }

 private:
  pid_t _pid = -1;
  std::string _display;
};

}  // namespace testsupport
