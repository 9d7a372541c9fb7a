// Stepping through UTF-8 text by code point. Malformed bytes count as one
// code point each, so positions always advance and never split a sequence
// that is well formed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tb::utf8 {

// The code point starting at `pos` (a malformed byte decodes as itself).
uint32_t Decode(std::string_view text, size_t pos);
// Byte length of the code point starting at `pos` (at least 1 inside the text).
size_t SequenceLength(std::string_view text, size_t pos);
// Start of the code point after the one at `pos`; text.size() at most.
size_t Next(std::string_view text, size_t pos);
// Start of the code point before `pos`; 0 at least.
size_t Prev(std::string_view text, size_t pos);
// The UTF-8 bytes of a code point; empty for surrogates and values past U+10FFFF.
std::string Encode(uint32_t code_point);

}  // namespace tb::utf8
