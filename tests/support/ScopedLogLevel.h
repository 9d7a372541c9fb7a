// Sets the program's log level for a scope (for tests of code that logs).
#pragma once
#include "foundation/debugx.h"

namespace testsupport {

class ScopedLogLevel {
 public:
  explicit ScopedLogLevel(DebugLevel level) : saved_(g_debug_level) { SetDebugLevel(level); }
  ~ScopedLogLevel() { SetDebugLevel(saved_); }
  ScopedLogLevel(const ScopedLogLevel&) = delete;
  ScopedLogLevel& operator=(const ScopedLogLevel&) = delete;

 private:
  DebugLevel saved_;
};

}  // namespace testsupport
