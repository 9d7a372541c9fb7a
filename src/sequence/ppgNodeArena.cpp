#include "sequence/ppgNodeArena.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <new>

// GCC names AddressSanitizer with a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QV_NODE_ARENA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_NODE_ARENA_UNDER_ASAN 1
#endif
#endif

namespace ppg::node_arena {

#if defined(QV_NODE_ARENA_UNDER_ASAN)

void* allocate(std::size_t bytes) { return ::operator new(bytes); }
void release(void* node) noexcept { ::operator delete(node); }

#else

namespace {

// Mapped from the system, not malloc: an aligned malloc block leaves a gap before
// it that fragments the heap.
constexpr std::size_t kBlockBytes = std::size_t(256) << 10;
constexpr std::size_t kNodeAlignment = 8;

// At the start of each block: one count for each live node, and one for the
// thread filling it.
struct Block {
  explicit Block(std::size_t bytes) : bytes(bytes) {}
  std::atomic<std::size_t> refs{1};
  const std::size_t bytes;  // mapped
};
constexpr std::size_t kHeaderBytes = (sizeof(Block) + 15) & ~std::size_t(15);

Block* blockOf(void* node) {
  return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(node) & ~(kBlockBytes - 1));
}

void unref(Block* block) noexcept {
  if (block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const std::size_t bytes = block->bytes;
  block->~Block();
  ::munmap(block, bytes);
}

// A mapping of `bytes` (a multiple of kBlockBytes) that starts on a multiple of
// kBlockBytes: mapped one block larger, and the ends cut off.
Block* newBlock(std::size_t bytes) {
  const std::size_t mapped = bytes + kBlockBytes;
  void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t aligned = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
  if (aligned > start) ::munmap(memory, aligned - start);
  if (const std::uintptr_t tail = start + mapped - (aligned + bytes); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  return new (reinterpret_cast<void*>(aligned)) Block(bytes);
}

// The block this thread cuts nodes from.
struct Filler {
  Block* block = nullptr;
  char* next = nullptr;
  char* end = nullptr;

  Filler() = default;
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;
  ~Filler() {
    if (block) unref(block);
  }
};

thread_local Filler filler;

}  // namespace

void* allocate(std::size_t bytes) {
  bytes = (bytes + kNodeAlignment - 1) & ~(kNodeAlignment - 1);
  if (bytes > kBlockBytes - kHeaderBytes) {
    // Larger than a block (no node is): a block of its own, its only node.
    const std::size_t total = (kHeaderBytes + bytes + kBlockBytes - 1) & ~(kBlockBytes - 1);
    return reinterpret_cast<char*>(newBlock(total)) + kHeaderBytes;
  }
  if (!filler.block || static_cast<std::size_t>(filler.end - filler.next) < bytes) {
    Block* block = newBlock(kBlockBytes);
    if (filler.block) unref(filler.block);
    filler.block = block;
    filler.next = reinterpret_cast<char*>(block) + kHeaderBytes;
    filler.end = reinterpret_cast<char*>(block) + kBlockBytes;
  }
  filler.block->refs.fetch_add(1, std::memory_order_relaxed);
  void* node = filler.next;
  filler.next += bytes;
  return node;
}

void release(void* node) noexcept {
  if (node) unref(blockOf(node));
}

#endif

}  // namespace ppg::node_arena
