#include "ProgramRunner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace apptest {

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& log_path,
                         const RunOptions& options) {
  std::vector<std::string> owned{program};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    if (!options.workdir.empty() && chdir(options.workdir.c_str()) != 0) _exit(126);
    if (options.file_size_limit > 0) {
      const rlimit limit{rlim_t(options.file_size_limit), rlim_t(options.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProgramResult run;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + options.hang_guard;
  std::optional<Clock::time_point> quit_at;
  bool quit_sent = false;
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
    const auto now = Clock::now();
    if (!quit_at && options.quit_when && options.quit_when())
      quit_at = now + std::chrono::milliseconds(options.quit_grace_ms);
    if (quit_at && !quit_sent && now > *quit_at) {
      kill(pid, SIGTERM);
      quit_sent = true;
    }
    if (now > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.exit_code = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(log_path);
  std::ostringstream text;
  text << in.rdbuf();
  run.log = text.str();
  return run;
}

std::string SavePngAction(const std::string& path) { return R"({"action":"savepng","filename":")" + path + R"("})"; }

}  // namespace apptest
