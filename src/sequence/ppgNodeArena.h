#pragma once
// Memory for syntax-tree nodes. A long program makes hundreds of thousands of
// small nodes, and malloc adds a header and rounding to each: nodes are cut from
// blocks instead, aligned to their size so that a node finds its block from its
// own address. A block counts its live nodes and is given back once it holds
// none and no thread still fills it. Under AddressSanitizer every node is a heap
// allocation of its own, so that the sanitizer still sees each one.
#include <cstddef>

namespace ppg::node_arena {

// Space for a node of `bytes`, aligned to 8 (no node needs more).
void* allocate(std::size_t bytes);
// Gives back the space of a node made by allocate.
void release(void* node) noexcept;

}  // namespace ppg::node_arena
