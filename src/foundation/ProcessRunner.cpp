#include "foundation/ProcessRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

std::string ProcessResult::describe() const {
  if (!started) return "could not be started: " + error;
  if (truncated) return "output exceeded the size limit";
  if (signal != 0) return "ended by signal " + std::to_string(signal);
  return "exit status " + std::to_string(exit_status);
}

namespace {

// Releases the spawn helper objects on every return path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  SpawnSetup() { posix_spawn_file_actions_init(&actions); }
  ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions); }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

ProcessResult runProgram(const std::vector<std::string>& argv, size_t maxOutput) {
  ProcessResult result;
  if (argv.empty()) {
    result.error = "empty argument vector";
    return result;
  }
  for (const std::string& arg : argv) {
    if (arg.find('\0') != std::string::npos) {
      result.error = "argument holds a NUL character";
      return result;
    }
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.error = std::strerror(errno);
    return result;
  }
  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int spawn_error = ::posix_spawnp(&pid, args[0], &setup.actions, nullptr, args.data(), environ);
  ::close(pipe_fds[1]);
  if (spawn_error != 0) {
    ::close(pipe_fds[0]);
    result.error = std::strerror(spawn_error);
    return result;
  }
  result.started = true;

  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    if (result.output.size() + static_cast<size_t>(n) > maxOutput) {
      result.truncated = true;
      ::kill(pid, SIGKILL);
      break;
    }
    result.output.append(chunk, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = std::strerror(errno);
      return result;
    }
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status) && !result.truncated) result.signal = WTERMSIG(status);
  return result;
}
