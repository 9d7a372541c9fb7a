#include "support/BoundedChild.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>

namespace boundedchild {
namespace {

constexpr int kBodyThrewStatus = 125;
constexpr int kExecFailedStatus = 127;

// The child's output goes to an unlinked file: a pipe would stall a child that
// writes more than the parent reads, and the file size limit bounds it anyway.
class OutputFile {
 public:
  OutputFile() {
    char name[] = "/tmp/bounded_child_XXXXXX";
    fd_ = mkstemp(name);
    if (fd_ >= 0) unlink(name);
  }
  ~OutputFile() {
    if (fd_ >= 0) close(fd_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  int fd() const { return fd_; }

  // Appends to `text` what was written after its end, up to `limit` in all.
  void ReadOn(std::string& text, size_t limit) const {
    if (fd_ < 0) return;
    char buffer[1 << 16];
    while (text.size() < limit) {
      const ssize_t got = pread(fd_, buffer, sizeof buffer, off_t(text.size()));
      if (got <= 0) break;
      text.append(buffer, size_t(got));
    }
    if (text.size() > limit) text.resize(limit);
  }

 private:
  int fd_ = -1;
};

void SetLimit(int resource, size_t bytes) {
  const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
  setrlimit(resource, &limit);
}

// The address space the process has mapped now.
size_t MappedBytes() {
  size_t pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * size_t(sysconf(_SC_PAGESIZE));
}

// In the child, before its work starts. `inherited` is what a forked child already
// has mapped (a test program that made a GL context maps a lot) and may keep.
void EnterLimits(const Limits& limits, int output_fd, size_t inherited) {
  if (output_fd >= 0) {
    dup2(output_fd, STDOUT_FILENO);
    dup2(output_fd, STDERR_FILENO);
  }
  if (!testsupport::kUnderSanitizer) SetLimit(RLIMIT_AS, inherited + limits.address_space_bytes);
  if (!testsupport::kUnderSanitizer && limits.data_bytes) SetLimit(RLIMIT_DATA, limits.data_bytes);
  SetLimit(RLIMIT_FSIZE, limits.file_bytes);
  SetLimit(RLIMIT_CORE, 0);
}

Outcome Supervise(pid_t pid, const Limits& limits, const OutputFile& output, const QuitWhen& quit_when = {}) {
  using Clock = std::chrono::steady_clock;
  Outcome outcome;
  const auto start = Clock::now();
  int status = 0;
  rusage usage{};
  if (pid < 0) {
    outcome.run_error = std::string("fork failed: ") + std::strerror(errno);
    return outcome;
  }
  bool quit_asked = false;
  const bool ended = testsupport::WaitUntil(
      [&] {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) {
          outcome.run_error = std::string("waiting for the child failed: ") + std::strerror(errno);
          return true;
        }
        if (quit_when && !quit_asked) {
          output.ReadOn(outcome.output, limits.file_bytes);
          if (quit_when(outcome.output)) quit_asked = kill(pid, SIGTERM) == 0;
        }
        return false;
      },
      limits.watchdog);
  if (!ended) {
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    outcome.timed_out = true;
  }
  outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  outcome.peak_rss_kb = usage.ru_maxrss;
  // Without a wait that succeeded the status was never filled in.
  const bool status_known = outcome.run_error.empty();
  if (status_known && WIFEXITED(status)) {
    outcome.exited = true;
    outcome.exit_code = WEXITSTATUS(status);
  } else if (status_known && WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  output.ReadOn(outcome.output, limits.file_bytes);
  return outcome;
}

}  // namespace

std::string Outcome::Describe() const {
  std::ostringstream text;
  if (!run_error.empty())
    text << run_error;
  else if (timed_out)
    text << "killed by the watchdog";
  else if (exited)
    text << "exit " << exit_code;
  else
    text << "signal " << signal << " (" << strsignal(signal) << ")";
  text << ", " << elapsed.count() << " ms, peak " << peak_rss_kb / 1024 << " MB, " << output.size()
       << " bytes of output";
  return text.str();
}

bool AddressLimitApplies() { return !testsupport::kUnderSanitizer; }

Outcome RunInChild(const std::function<int()>& body, const Limits& limits) {
  const OutputFile output;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    EnterLimits(limits, output.fd(), MappedBytes());
    int status = kBodyThrewStatus;
    try {
      status = body();
    } catch (const std::exception& error) {
      std::cerr << "uncaught exception: " << error.what() << "\n";
    } catch (...) {
      std::cerr << "uncaught exception\n";
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // No exit handlers: they belong to the test program, not to the child.
    _exit(status);
  }
  return Supervise(pid, limits, output);
}

namespace {

Outcome RunSupervised(const ProgramRun& run, const Limits& limits, const std::function<void(pid_t)>& started,
                      const QuitWhen& quit_when) {
  const OutputFile output;
  std::vector<std::string> owned = run.argv;
  std::vector<char*> argv;
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_owned = run.env;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    EnterLimits(limits, run.output_fd >= 0 ? run.output_fd : output.fd(), 0);
    for (std::string& entry : env_owned) putenv(entry.data());
    if (!run.workdir.empty() && chdir(run.workdir.c_str()) != 0) _exit(kExecFailedStatus);
    if (!argv.empty() && argv[0]) execv(argv[0], argv.data());
    _exit(kExecFailedStatus);
  }
  if (started) started(pid);
  return Supervise(pid, limits, output, quit_when);
}

}  // namespace

Outcome RunProgramInChild(const ProgramRun& run, const Limits& limits) { return RunSupervised(run, limits, {}, {}); }

Outcome RunProgramInChild(const ProgramRun& run, const Limits& limits, const std::function<void(pid_t)>& started) {
  return RunSupervised(run, limits, started, {});
}

Outcome RunProgramInChild(const ProgramRun& run, const Limits& limits, const QuitWhen& quit_when) {
  return RunSupervised(run, limits, {}, quit_when);
}

}  // namespace boundedchild
