#pragma once
// Log sink: a level-filtered macro, coloured records on stdout, a short queue of
// messages meant for the user, and named event counters for diagnostics.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

enum DebugLevel : int32_t { MSG = 0, ERROR = 1, WARN = 2, INFO = 3, INFO2 = 4 };

// Current threshold; a message is produced only when its level is at most this.
extern DebugLevel g_debug_level;

void DebugFunc(DebugLevel level, std::string message, std::string location);
bool GetNextErrorMsg(std::string& message, DebugLevel& level);
// Sets the threshold and tells the platform layer, which keeps the log priority of
// its library in step (the foundation knows no platform library).
void SetDebugLevel(DebugLevel level);
using DebugLevelListener = void (*)(DebugLevel level);
// The one listener SetDebugLevel calls after storing the level; null removes it.
void SetDebugLevelListener(DebugLevelListener listener);
std::map<std::string, uint64_t>& g_debug_events();

// `message` without the one line break it may end in, for a log line that ends
// itself: with both, the record's colour reset would stand on a line of its own.
inline std::string_view WithoutLineBreak(std::string_view message) {
  if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  return message;
}

namespace debugx_detail {
template <typename... Args>
std::string concat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}
}  // namespace debugx_detail

#define QV_STRINGIFY2(x) #x
#define QV_STRINGIFY(x) QV_STRINGIFY2(x)

// QVLOG(WARN, "value ", x, "\n"): nothing is evaluated unless the level passes.
#define QVLOG(level, ...)                                                           \
  do {                                                                              \
    if (static_cast<int32_t>(level) <= static_cast<int32_t>(g_debug_level))         \
      DebugFunc(static_cast<DebugLevel>(level), debugx_detail::concat(__VA_ARGS__), \
                __FILE__ ":" QV_STRINGIFY(__LINE__));                               \
  } while (0)
