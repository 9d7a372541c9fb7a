#include "foundation/ProcessRunner.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "foundation/ChildExec.h"
#include "foundation/DetachedProcess.h"
#include "foundation/FileDescriptor.h"

std::string ProcessResult::describe() const {
  if (!started) return "could not be started: " + error;
  if (truncated) return "output exceeded the size limit";
  if (timed_out) return "ran past its time limit";
  if (signal != 0) return "ended by signal " + std::to_string(signal);
  return "exit status " + std::to_string(exit_status);
}

namespace {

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

struct ChildSetup {
  const char* path = nullptr;
  char* const* args = nullptr;
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;  // -1: ours
  int report_fd = -1;
  const char* workdir = nullptr;
  size_t address_space = 0;
};

// Runs in the child, between fork and exec: async-signal-safe calls only.
[[noreturn]] void execChild(const ChildSetup& setup) {
  ::setpgid(0, 0);
  child_exec::restoreDefaultSignals();
  if (setup.address_space != 0) {
    const rlimit limit{setup.address_space, setup.address_space};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) child_exec::reportAndExit(setup.report_fd, errno);
  }
  if (setup.workdir && ::chdir(setup.workdir) != 0) child_exec::reportAndExit(setup.report_fd, errno);
  if (::dup2(setup.stdin_fd, STDIN_FILENO) < 0 || ::dup2(setup.stdout_fd, STDOUT_FILENO) < 0 ||
      (setup.stderr_fd >= 0 && ::dup2(setup.stderr_fd, STDERR_FILENO) < 0))
    child_exec::reportAndExit(setup.report_fd, errno);
  // Window-system sockets and files being written stay ours.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execv(setup.path, setup.args);
  child_exec::reportAndExit(setup.report_fd, errno);
}

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return status;
}

class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit)
      : _limited(limit.count() > 0), _end(std::chrono::steady_clock::now() + limit) {}
  // What poll takes: -1 for no limit.
  int remainingMs() const {
    if (!_limited) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_end - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 1'000'000));
  }
  bool passed() const { return _limited && std::chrono::steady_clock::now() >= _end; }

 private:
  bool _limited;
  std::chrono::steady_clock::time_point _end;
};

// Waits until the child has ended, without reaping it; false when the deadline came first.
bool waitForExit(pid_t pid, const Deadline& deadline) {
  const bool limited = deadline.remainingMs() >= 0;
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | (limited ? WNOHANG : 0)) != 0) {
      if (errno == EINTR) continue;
      return true;  // nothing left to wait for
    }
    if (info.si_pid == pid) return true;
    if (deadline.passed()) return false;
    ::usleep(5000);
  }
}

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
  const std::optional<std::string> program = findProgramInPath(argv.front());
  if (!program) {
    result.error = argv.front() + " was not found";
    return result;
  }
  ScratchFile input;
  ScratchFile errors;
  if ((!options.input.empty() && !(input && input.write(options.input))) || (options.capture_errors && !errors)) {
    result.error = std::string("no temporary file: ") + std::strerror(errno);
    return result;
  }
  const FileDescriptor null_fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  int out_fds[2];
  int report_fds[2];
  if (null_fd.get() < 0 || ::pipe2(out_fds, O_CLOEXEC) != 0) {
    result.error = std::strerror(errno);
    return result;
  }
  const FileDescriptor out_read(out_fds[0]);
  FileDescriptor out_write(out_fds[1]);
  if (::pipe2(report_fds, O_CLOEXEC) != 0) {
    result.error = std::strerror(errno);
    return result;
  }
  const FileDescriptor report_read(report_fds[0]);
  FileDescriptor report_write(report_fds[1]);

  // Everything the child needs is made here: after fork only system calls.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ChildSetup setup;
  setup.path = program->c_str();
  setup.args = args.data();
  setup.stdin_fd = options.input.empty() ? null_fd.get() : input.fd();
  setup.stdout_fd = out_write.get();
  setup.stderr_fd = options.capture_errors ? errors.fd() : -1;
  setup.report_fd = report_write.get();
  setup.workdir = options.workdir.empty() ? nullptr : options.workdir.c_str();
  setup.address_space = options.address_space_bytes;

  const pid_t pid = ::fork();
  if (pid < 0) {
    result.error = errnoText("fork");
    return result;
  }
  if (pid == 0) execChild(setup);
  ::setpgid(pid, pid);  // also here, so the group exists before any kill of it
  ::close(out_write.release());
  ::close(report_write.release());
  const int exec_error = child_exec::readExecReport(report_read.get());
  if (exec_error != 0) {
    reap(pid);
    result.error = std::strerror(exec_error);
    return result;
  }
  result.started = true;

  const Deadline deadline(options.time_limit);
  char chunk[4096];
  for (;;) {
    pollfd ready{out_read.get(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, deadline.remainingMs());
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      result.timed_out = true;
      break;
    }
    const ssize_t n = ::read(out_read.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    if (result.output.size() + static_cast<size_t>(n) > maxOutput) {
      result.truncated = true;
      break;
    }
    result.output.append(chunk, static_cast<size_t>(n));
  }
  if (!result.timed_out && !result.truncated && !waitForExit(pid, deadline)) result.timed_out = true;
  // While the leader is unreaped its number still names the group, so this reaches
  // only what it started: cc1 under cpp, say, which would otherwise run on. A run
  // without limits that ended by itself may leave helpers running on purpose.
  const bool bounded = options.time_limit.count() > 0 || options.address_space_bytes != 0;
  if (bounded || result.timed_out || result.truncated) ::kill(-pid, SIGKILL);
  const int status = reap(pid);
  if (options.capture_errors) result.errors = errors.readStart(kMaxCapturedErrors);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status) && !result.truncated && !result.timed_out) result.signal = WTERMSIG(status);
  return result;
}
