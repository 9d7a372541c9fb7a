#include <gtest/gtest.h>

#include "render/Utf8Decode.h"

namespace {

constexpr uint32_t kBad = 0xffffffffu;

TEST(Utf8DecodeTest, WellFormedSequencesDecodeAndAdvance) {
  struct Case {
    const char* text;
    uint32_t code;
    int length;
  } cases[] = {
      {"A", 0x41, 1},
      {"", 0, 1},
      {"\xC2\xA0", 0xA0, 2},
      {"\xDF\xBF", 0x7FF, 2},
      {"\xE0\xA0\x80", 0x800, 3},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xED\x9F\xBF", 0xD7FF, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    EXPECT_EQ(getUTF8Next(p), c.code) << c.code;
    EXPECT_EQ(p - c.text, c.length) << c.code;
  }
}

TEST(Utf8DecodeTest, MalformedSequencesLeaveThePointer) {
  const char* cases[] = {
      "\x80",              // stray continuation
      "\xC0\x80",          // overlong NUL
      "\xC1\xBF",          // overlong
      "\xE0\x9F\xBF",      // overlong three-byte
      "\xED\xA0\x80",      // surrogate
      "\xF0\x8F\xBF\xBF",  // overlong four-byte
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF8\x88\x80\x80",  // five-byte lead
      "\xFF",
      "\xE2\x82",  // truncated at the terminator
      "\xC3(",     // wrong continuation
  };
  for (const char* text : cases) {
    const char* p = text;
    EXPECT_EQ(getUTF8Next(p), kBad) << static_cast<int>(static_cast<unsigned char>(text[0]));
    EXPECT_EQ(p, text);
  }
}

}  // namespace
