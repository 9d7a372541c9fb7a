// Whether a process still runs, for tests that check that nothing a program
// started outlives it. A zombie, left for a parent's wait, has ended.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "support/FileText.h"

namespace testsupport {

inline bool ProcessRunning(pid_t pid) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  // "pid (name) S ...": the state follows the name, which may itself hold ")".
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat.size()) return true;
  const char state = stat[name_end + 2];
  return state != 'Z' && state != 'X';
}

// The process id a process wrote into `path` as text; 0 while there is none.
inline pid_t PidInFile(const std::string& path) {
  const std::string text = ReadAll(path);
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  return error == std::errc() && end != text.data() ? pid : 0;
}

}  // namespace testsupport
