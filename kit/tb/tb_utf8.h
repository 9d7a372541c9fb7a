// Stepping through UTF-8 text by code point, with one rule for malformed input:
// a byte that does not start a well-formed sequence is one code point of its
// own, U+FFFD. Overlong forms, surrogates and values past U+10FFFF are
// malformed. Positions always advance and never split a well-formed sequence.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tb::utf8 {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// The code point starting at `pos`; U+FFFD for a malformed byte, 0 past the end.
uint32_t Decode(std::string_view text, size_t pos);
// True when the byte at `pos` does not start a well-formed sequence.
bool IsMalformed(std::string_view text, size_t pos);
// Byte length of the code point starting at `pos` (at least 1 inside the text).
size_t SequenceLength(std::string_view text, size_t pos);
// Start of the code point after the one at `pos`; text.size() at most.
size_t Next(std::string_view text, size_t pos);
// Start of the code point before `pos`; 0 at least.
size_t Prev(std::string_view text, size_t pos);
// The UTF-8 bytes of a code point; empty for surrogates and values past U+10FFFF.
std::string Encode(uint32_t code_point);

}  // namespace tb::utf8
