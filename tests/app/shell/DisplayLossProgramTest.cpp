// The built program on an X server of the test's own that goes away under it:
// the program must end promptly, saying why, rather than spin on the dead display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramRunner.h"
#include "foundation/DetachedProcess.h"
#include "foundation/TempDir.h"
#include "support/BoundedChild.h"
#include "support/Display.h"

#ifdef QV_PROGRAM_PATH

namespace {

// An Xvfb on a free display number, which the test can end whenever it likes.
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

}  // namespace

TEST(DisplayLoss, TheProgramEndsPromptlyWithALogLine) {
  OwnXServer server;
  if (server.Display().empty()) QV_SKIP_OR_FAIL("no Xvfb to start");
  TempDir dir;
  const std::string prefs = dir / "prefs";
  std::filesystem::create_directories(prefs);
  const std::string shot = dir / "up.png";
  // No quit: the program runs until its display goes.
  const boundedchild::ProgramRun run{{QV_PROGRAM_PATH, "-p", prefs, "--noaudio", "-a", R"({"action":"MainFrame"})",
                                      "-a", R"({"action":"show"})", "-a", apptest::SavePngAction(shot)},
                                     "",
                                     {"DISPLAY=" + server.Display()}};
  const boundedchild::Limits limits{size_t(8) << 30, size_t(64) << 20, testsupport::HangGuard(std::chrono::seconds(6))};
  std::future<boundedchild::Outcome> program =
      std::async(std::launch::async, [&] { return boundedchild::RunProgramInChild(run, limits); });
  const auto start = std::chrono::steady_clock::now();
  while (!std::filesystem::exists(shot) &&
         std::chrono::steady_clock::now() - start < testsupport::HangGuard(std::chrono::seconds(4)) &&
         program.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout) {}
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  server.End();
  const boundedchild::Outcome outcome = program.get();
  ASSERT_TRUE(std::filesystem::exists(shot)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_TRUE(outcome.ExitedWith(1)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_NE(outcome.output.find("The connection to the display was lost; ending the program"), std::string::npos)
      << outcome.output;
}

#endif  // QV_PROGRAM_PATH
