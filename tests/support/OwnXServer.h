// An X server of the test's own, for tests that take the display away from a
// running program: an Xvfb on a free display number, ended when the test likes.
// Its screen can be kept in a file, so that a test sees when a program has drawn.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DetachedProcess.h"
#include "support/XvfbScreen.h"

namespace testsupport {

class OwnXServer {
 public:
  // With `screen_folder` the server keeps its screen there, as Xvfb's -fbdir does.
  explicit OwnXServer(const std::string& screen_folder = "") {
    const std::optional<std::string> xvfb = findProgramInPath("Xvfb");
    int report[2];
    if (!xvfb || ::pipe(report) != 0) return;
    const std::string fd_text = std::to_string(report[1]);
    // -noreset: a server that resets when its last client goes refuses the next
    // connection for a moment, as a test's next program or keyboard makes it.
    std::vector<const char*> argv{xvfb->c_str(), "-displayfd", fd_text.c_str(), "-screen", "0",
                                  "800x600x24",  "-nolisten",  "tcp",           "-noreset"};
    if (!screen_folder.empty()) {
      argv.insert(argv.end(), {"-fbdir", screen_folder.c_str()});
      _screen_file = std::filesystem::path(screen_folder) / "Xvfb_screen0";
    }
    argv.push_back(nullptr);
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

  // How many pixels of the screen are not black: the screen starts black, and only
  // a program's window that is shown and drawn changes it. 0 without a screen file.
  size_t PixelsDrawn() const {
    const std::optional<Image> screen = _screen_file.empty() ? std::nullopt : XvfbScreenFile(_screen_file);
    if (!screen) return 0;
    size_t drawn = 0;
    for (size_t pixel = 0; pixel + 4 <= screen->rgba.size(); pixel += 4)
      drawn += (screen->rgba[pixel] | screen->rgba[pixel + 1] | screen->rgba[pixel + 2]) != 0;
    return drawn;
  }

 private:
  pid_t _pid = -1;
  std::string _display;
  std::filesystem::path _screen_file;
};

}  // namespace testsupport
