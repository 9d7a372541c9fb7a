#pragma once
// A tally of the ERROR records the log has produced: a test tells from it whether
// its run went wrong where nobody looked, and a caller whether what it called has
// already told the user why it failed.
#include <cstdint>
#include <string>

uint64_t LoggedErrorCount();
// The message of the latest ERROR record (empty before the first).
const std::string& LastLoggedError();
