#include "foundation/ProcessRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

// Only the start of a program's complaints is worth showing.
constexpr size_t kMaxCapturedErrors = size_t(64) << 10;

// An unnamed temporary file that the program reads from or writes into; a file
// rather than a pipe, so that no write can wait for a read.
class ScratchFile {
 public:
  ScratchFile() : file_(std::tmpfile(), &std::fclose) {
    if (file_) ::fcntl(fd(), F_SETFD, FD_CLOEXEC);
  }
  explicit operator bool() const { return file_ != nullptr; }
  int fd() const { return ::fileno(file_.get()); }
  bool write(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size() && std::fflush(file_.get()) == 0 &&
           ::lseek(fd(), 0, SEEK_SET) == 0;
  }
  std::string readStart(size_t limit) {
    std::string text;
    if (::lseek(fd(), 0, SEEK_SET) != 0) return text;
    char chunk[4096];
    while (text.size() < limit) {
      const ssize_t n = ::read(fd(), chunk, std::min(sizeof chunk, limit - text.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(chunk, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  std::unique_ptr<FILE, int (*)(FILE*)> file_;
};

}  // namespace

std::string argvProblem(const std::vector<std::string>& argv) {
  if (argv.empty()) return "empty argument vector";
  for (const std::string& arg : argv) {
    if (arg.find('\0') != std::string::npos) return "argument holds a NUL character";
  }
  return "";
}

ProcessResult runProgram(const std::vector<std::string>& argv, size_t maxOutput) {
  return runProgram(argv, maxOutput, ProcessOptions{});
}

ProcessResult runProgram(const std::vector<std::string>& argv, size_t maxOutput, const ProcessOptions& options) {
  ProcessResult result;
  result.error = argvProblem(argv);
  if (!result.error.empty()) return result;
  ScratchFile input;
  ScratchFile errors;
  if ((!options.input.empty() && !(input && input.write(options.input))) || (options.capture_errors && !errors)) {
    result.error = std::string("no temporary file: ") + std::strerror(errno);
    return result;
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.error = std::strerror(errno);
    return result;
  }
  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[1], STDOUT_FILENO);
  if (options.input.empty())
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&setup.actions, input.fd(), STDIN_FILENO);
  if (options.capture_errors) posix_spawn_file_actions_adddup2(&setup.actions, errors.fd(), STDERR_FILENO);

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
  if (options.capture_errors) result.errors = errors.readStart(kMaxCapturedErrors);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status) && !result.truncated) result.signal = WTERMSIG(status);
  return result;
}
