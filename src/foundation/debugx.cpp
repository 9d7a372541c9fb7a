#include "foundation/debugx.h"

#include <cstdio>
#include <deque>

#include "foundation/BoundedText.h"
#include "foundation/LoggedErrors.h"

// Constant-initialised, so it holds WARN before any dynamic initialiser runs.
constinit DebugLevel g_debug_level = WARN;

namespace {

struct QueuedMessage {
  std::string text;
  DebugLevel level;
};

constexpr size_t kMaxQueuedMessages = 5;
// The message window lays out what it is given: a message longer than a screenful
// (a dumped document that escaped its caller's cap) costs time and tells nobody more.
constexpr size_t kMaxQueuedMessageBytes = 4 * bounded_text::kMessageCap;

// Built on first use and never destroyed, so every global may log from its
// constructor and its destructor, whatever the order of static initialisation.
std::deque<QueuedMessage>& error_queue() {
  static auto& queue = *new std::deque<QueuedMessage>;
  return queue;
}

struct ErrorTally {
  uint64_t count = 0;
  std::string last;
};

// Never destroyed, as the queue.
ErrorTally& error_tally() {
  static auto& tally = *new ErrorTally;
  return tally;
}

std::string QueuedText(const std::string& message) {
  if (message.size() <= kMaxQueuedMessageBytes) return message;
  std::string text = bounded_text::CappedAsIs(message, kMaxQueuedMessageBytes);
  if (message.back() == '\n') text += '\n';
  return text;
}

const char* level_prefix(DebugLevel level) {
  switch (level) {
    case MSG:
      return "\033[mMSG:";
    case ERROR:
      return "\033[31mERROR:";
    case WARN:
      return "\033[33mWARN:";
    case INFO:
      return "\033[36mINFO:";
    case INFO2:
      return "\033[32mINFO2:";
  }
  return "????:";
}

}  // namespace

void DebugFunc(DebugLevel level, std::string message, std::string location) {
  if ((level == MSG || level == ERROR) && error_queue().size() < kMaxQueuedMessages)
    error_queue().push_back({QueuedText(message), level});
  if (level == ERROR) {
    ++error_tally().count;
    error_tally().last = QueuedText(message);
  }
  std::string record = level_prefix(level);
  if (!message.empty() && message.back() == '\n') {
    message.pop_back();
    record += location;
    record += ' ';
    record += message;
    record += "\033[m\n";
  } else {
    record += message;
    record += "\033[m";
  }
  // A write that fails (its reader gone, a full disk) loses the record and nothing
  // more: the error is cleared, so the next record is tried.
  std::fwrite(record.data(), 1, record.size(), stdout);
  if (std::ferror(stdout)) std::clearerr(stdout);
}

uint64_t LoggedErrorCount() { return error_tally().count; }
const std::string& LastLoggedError() { return error_tally().last; }

bool GetNextErrorMsg(std::string& message, DebugLevel& level) {
  auto& queue = error_queue();
  if (queue.empty()) return false;
  message = std::move(queue.front().text);
  level = queue.front().level;
  queue.pop_front();
  return true;
}

namespace {
DebugLevelListener g_level_listener = nullptr;
}  // namespace

void SetDebugLevelListener(DebugLevelListener listener) { g_level_listener = listener; }

void SetDebugLevel(DebugLevel level) {
  g_debug_level = level;
  if (g_level_listener) g_level_listener(level);
}

std::map<std::string, uint64_t>& g_debug_events() {
  static auto& counters = *new std::map<std::string, uint64_t>;  // lives as long as the queue
  return counters;
}
