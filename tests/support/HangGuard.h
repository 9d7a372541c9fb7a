// How long a test waits before it calls something a hang. A wall-clock limit never
// judges speed: a loaded machine or the sanitizers make any step many times slower
// than it is on a quiet one, so every limit in the tests comes from here, many times
// the step's normal time and scaled again under the sanitizers. What a test means by
// "bounded" it checks by what it can count (memory, output, steps), never by seconds.
#pragma once
#include <algorithm>
#include <chrono>
#include <thread>

// GCC names AddressSanitizer with a macro, clang only through __has_feature. The
// project builds both sanitizers together (QV_SANITIZE), so one answers for both.
#if defined(__SANITIZE_ADDRESS__)
#define QV_TESTS_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TESTS_UNDER_SANITIZER 1
#endif
#endif

namespace testsupport {

#if defined(QV_TESTS_UNDER_SANITIZER)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// How many times slower a step runs under the sanitizers than in the normal build.
inline constexpr int kSanitizerSlowdown = kUnderSanitizer ? 4 : 1;

// The limit for a step that takes `normal` in the normal build on a quiet machine:
// ten times that, never under a minute, and the sanitizers' slowdown on top.
constexpr std::chrono::milliseconds HangGuard(std::chrono::milliseconds normal) {
  return std::max(normal * 10, std::chrono::milliseconds(60'000)) * kSanitizerSlowdown;
}

// Waits for an outcome (a file, an event, a count, a child's end) by asking `done`
// again, soon at first and then every 20 ms; `limit` only catches a hang. True once it
// holds, false when the limit passed first.
template <typename Done>
bool WaitUntil(Done&& done, std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  auto pause = std::chrono::milliseconds(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > limit) return done();
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace testsupport
