// Replaces the global operator new and delete of the test programs that link it:
// they take their memory from malloc as the library's do, and refuse a large
// allocation while a FailingAllocations asks for it. Every form that allocates
// is replaced together with every form that frees, so that memory always goes
// back to the allocator it came from (the sanitizers check that).
#include "support/FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so reading them needs no allocation of its own.
thread_local size_t t_fail_from = 0;  // 0: nothing fails
thread_local size_t t_refused = 0;

void* Allocate(std::size_t bytes) {
  if (t_fail_from != 0 && bytes >= t_fail_from) {
    ++t_refused;
    throw std::bad_alloc();
  }
  for (;;) {
    if (void* memory = std::malloc(bytes != 0 ? bytes : 1)) return memory;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t bytes) noexcept {
  try {
    return Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace testsupport {

FailingAllocations::FailingAllocations(size_t bytes) : previous_bytes_(t_fail_from), previous_refused_(t_refused) {
  t_fail_from = bytes;
}

FailingAllocations::~FailingAllocations() { t_fail_from = previous_bytes_; }

size_t FailingAllocations::refused() const { return t_refused - previous_refused_; }

}  // namespace testsupport

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
