// Memory that runs out on demand, inside the test program: no limit on the whole
// process, so the GL driver and everything else keep what they need.
#pragma once
#include <cstddef>

namespace testsupport {

// While it lives, every allocation through operator new of at least `bytes` made
// on this thread fails with std::bad_alloc, as one does when the memory is gone;
// smaller ones succeed. A step that takes its memory per period of a sequence then
// runs out where it grows, and the steps around it are untouched.
class FailingAllocations {
 public:
  explicit FailingAllocations(size_t bytes);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // The allocations refused so far.
  size_t refused() const;

 private:
  size_t previous_bytes_;
  size_t previous_refused_;
};

}  // namespace testsupport
