// The messages the program queues for the user, as a test reads them.
#pragma once
#include <string>
#include <vector>

#include "foundation/debugx.h"

namespace testsupport {

// The messages queued for the user (an ERROR each) since the last call, oldest
// first; the queue is empty afterwards.
inline std::vector<std::string> TakeShownMessages() {
  std::vector<std::string> messages;
  std::string message;
  DebugLevel level = MSG;
  while (GetNextErrorMsg(message, level)) messages.push_back(message);
  return messages;
}

}  // namespace testsupport
