#include "dialogs/dlg_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "dialogs/dlg_helpers.h"
#include "dialogs/dlg_spawn.h"

namespace dialogs {

namespace {

// Closes its descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// How long a helper asked to end may take before it is killed.
constexpr std::chrono::milliseconds kGraceToEnd{300};
// The longest the wait sleeps before it looks again whether the helper was asked to end.
constexpr std::chrono::milliseconds kLongestPause{100};
// More than a pipe can hold: what the helper left in its output once it has ended.
constexpr size_t kLeftOutputBound = size_t(1) << 20;

// True once the helper has ended, left unreaped so that its id stays its own. One
// that cannot be waited for (the caller lets children reap themselves) has ended.
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
  return info.si_pid == pid;
}

// Appends what one read gives; false once the pipe is closed.
bool ReadSome(int fd, std::string& text) {
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) text.append(buffer, static_cast<size_t>(got));
  return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

// What is waiting in the pipe, without waiting for more: another process may hold
// it open after the helper has ended.
void ReadLeftOutput(int fd, std::string& text) {
  const size_t before = text.size();
  pollfd readable{fd, POLLIN, 0};
  while (text.size() - before < kLeftOutputBound && poll(&readable, 1, 0) > 0 && ReadSome(fd, text)) {}
}

// A started helper, known to EndHelpers until it has ended, and reaped before this
// goes: killed first when the wait was left early (by an exception).
class StartedHelper {
 public:
  explicit StartedHelper(pid_t pid) : pid_(pid) {}
  ~StartedHelper() {
    if (reaped_) return;
    if (!HasEnded(pid_)) ::kill(pid_, SIGKILL);
    Reap();
  }
  StartedHelper(const StartedHelper&) = delete;
  StartedHelper& operator=(const StartedHelper&) = delete;

  // Collects its output until it has ended. Asked to end by EndHelpers, it is
  // killed when it has not ended after kGraceToEnd.
  void AwaitEnd(int output_fd, std::string& output) const {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> kill_at;
    bool killed = false;
    bool output_open = true;
    std::chrono::milliseconds pause{1};
    while (!HasEnded(pid_)) {
      if (!kill_at && helpers::AskedToEnd(pid_)) kill_at = Clock::now() + kGraceToEnd;
      std::chrono::milliseconds wait = pause;
      if (kill_at && !killed) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*kill_at - Clock::now());
        if (left.count() <= 0) {
          ::kill(pid_, SIGKILL);
          killed = true;
        }
        wait = std::clamp(left, std::chrono::milliseconds(0), pause);
      }
      pollfd readable{output_fd, POLLIN, 0};
      if (poll(&readable, output_open ? 1 : 0, static_cast<int>(wait.count())) > 0) {
        output_open = ReadSome(output_fd, output);
        pause = std::chrono::milliseconds(1);
      } else {
        pause = std::min(pause * 2, kLongestPause);
      }
    }
    if (output_open) ReadLeftOutput(output_fd, output);
  }

  struct Ended {
    std::optional<int> status;  // none when it could not be reaped
    bool asked_to_end = false;
  };
  // Waits until it has ended, forgets it, then reaps it.
  Ended Reap() {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {}
    Ended ended;
    ended.asked_to_end = helpers::Unregister(pid_);
    int status = 0;
    pid_t waited;
    do {
      waited = waitpid(pid_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    reaped_ = true;
    if (waited == pid_) ended.status = status;
    return ended;
  }

 private:
  pid_t pid_;
  bool reaped_ = false;
};

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv) {
  ProcessResult result;
  if (argv.empty() || argv.front().empty()) return result;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
  Fd read_end(pipe_fds[0]);
  Fd write_end(pipe_fds[1]);

  pid_t pid = 0;
  {
    helpers::StartPermit permit;
    if (permit.Refused()) {
      result.cut_short = true;
      return result;
    }
    // The helper is killed when this thread ends, which it cannot before the helper
    // has: StartedHelper waits for it (and kills it when the wait is left early).
    // So only the program's end takes it along, whatever thread a dialog runs on.
    pid = spawn::Start(argv, write_end.Get());
    if (pid < 0) return result;
    permit.Register(pid);
  }
  StartedHelper helper(pid);
  write_end.Reset();
  helper.AwaitEnd(read_end.Get(), result.output);
  const StartedHelper::Ended ended = helper.Reap();
  result.cut_short = ended.asked_to_end;
  if (!ended.status) return result;
  const int status = *ended.status;
  if (WIFEXITED(status) && WEXITSTATUS(status) == spawn::kCannotRun && result.output.empty()) {
    // A program that cannot be run shows only through the child's status.
    result.exit_status = spawn::kCannotRun;
    result.started = ProgramInPath(argv.front());
    return result;
  }
  result.started = true;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool ProgramInPath(const std::string& name) {
  if (name.empty()) return false;
  const std::vector<std::string> candidates = spawn::PathCandidates(name);
  return std::any_of(candidates.begin(), candidates.end(),
                     [](const std::string& candidate) { return access(candidate.c_str(), X_OK) == 0; });
}

}  // namespace dialogs
