#include "foundation/DetachedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <linux/close_range.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "foundation/ChildExec.h"
#include "foundation/FileDescriptor.h"
#include "foundation/ProcessRunner.h"

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Runs in the grandchild, between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecDetached(const char* path, char* const* args, int null_fd, int report_fd) {
  child_exec::restoreDefaultSignals();
  for (int stream = 0; stream < 3; ++stream) {
    const int made = stream == null_fd ? ::fcntl(stream, F_SETFD, 0) : ::dup2(null_fd, stream);
    if (made < 0) child_exec::reportAndExit(report_fd, errno);
  }
  // Window-system sockets, files being written and the like stay ours; the
  // report pipe is close-on-exec itself, so its closing tells the parent the exec happened.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execv(path, args);
  child_exec::reportAndExit(report_fd, errno);
}

}  // namespace

std::optional<std::string> findProgramInPath(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (IsExecutableFile(name)) return name;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

DetachedStart startDetached(const std::vector<std::string>& argv) {
  DetachedStart result;
  result.error = argvProblem(argv);
  if (!result.error.empty()) return result;
  const std::optional<std::string> program = findProgramInPath(argv.front());
  if (!program) {
    result.not_found = true;
    result.error = argv.front() + " was not found";
    return result;
  }
  // Everything the children need is made here: after fork only system calls.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const FileDescriptor null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null_fd.get() < 0) {
    result.error = errnoText("/dev/null");
    return result;
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    result.error = errnoText("pipe");
    return result;
  }
  const FileDescriptor report_read(report[0]);
  FileDescriptor report_write(report[1]);

  const pid_t intermediate = ::fork();
  if (intermediate < 0) {
    result.error = errnoText("fork");
    return result;
  }
  if (intermediate == 0) {
    // A new session without a terminal; the grandchild is adopted by init once
    // this child exits, so nobody has to wait for it.
    ::setsid();
    const pid_t opener = ::fork();
    if (opener < 0) child_exec::reportAndExit(report_write.get(), errno);
    if (opener == 0) ExecDetached(program->c_str(), args.data(), null_fd.get(), report_write.get());
    ::_exit(0);
  }
  ::close(report_write.release());
  int status = 0;
  while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {}
  // Ends at the exec (the pipe closes with it) or with the error the child sent.
  if (const int child_error = child_exec::readExecReport(report_read.get())) {
    result.error = argv.front() + ": " + std::strerror(child_error);
    return result;
  }
  result.started = true;
  return result;
}
