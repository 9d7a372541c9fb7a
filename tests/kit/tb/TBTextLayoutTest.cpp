// UTF-8 stepping, colour markup and line layout behind the edit field.
#include <gtest/gtest.h>

#include "tb_text_layout.h"
#include "tb_text_style.h"
#include "tb_utf8.h"
#include "testing/tb_test_support.h"

using namespace tb;

TEST(TBUtf8, StepsOverWholeSequencesAndSingleMalformedBytes) {
  constexpr uint32_t kBad = utf8::kReplacementCharacter;
  struct Case {
    std::string text;
    std::vector<size_t> starts;  // every code-point start
    std::vector<uint32_t> code_points;
  };
  const Case cases[] = {
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0, 1, 3, 6}, {'a', 0xE9, 0x20AC, 0x1F600}},
      {"\xC2\xA0\xDF\xBF", {0, 2}, {0xA0, 0x7FF}},  // first and last two-byte forms
      {"\xE0\xA0\x80\xED\x9F\xBF", {0, 3}, {0x800, 0xD7FF}},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0, 4}, {0x10000, 0x10FFFF}},
      {"\x80\xC3", {0, 1}, {kBad, kBad}},                            // stray continuation, truncated lead
      {"\xE2\x82z", {0, 1, 2}, {kBad, kBad, 'z'}},                   // sequence cut short
      {"\xC3(", {0, 1}, {kBad, '('}},                                // wrong continuation
      {"\xC0\xAF", {0, 1}, {kBad, kBad}},                            // overlong two-byte form
      {"\xE0\x9F\xBF", {0, 1, 2}, {kBad, kBad, kBad}},               // overlong three-byte form
      {"\xED\xA0\x80", {0, 1, 2}, {kBad, kBad, kBad}},               // surrogate
      {"\xF0\x8F\xBF\xBF", {0, 1, 2, 3}, {kBad, kBad, kBad, kBad}},  // overlong four-byte form
      {"\xF4\x90\x80\x80", {0, 1, 2, 3}, {kBad, kBad, kBad, kBad}},  // above U+10FFFF
      {"\xF8\x88\xFF", {0, 1, 2}, {kBad, kBad, kBad}},               // bytes that never start a sequence
  };
  for (const Case& c : cases) {
    std::vector<size_t> starts;
    std::vector<uint32_t> cps;
    for (size_t pos = 0; pos < c.text.size(); pos = utf8::Next(c.text, pos)) {
      starts.push_back(pos);
      cps.push_back(utf8::Decode(c.text, pos));
    }
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(cps, c.code_points);
    for (size_t pos : c.starts) EXPECT_EQ(utf8::IsMalformed(c.text, pos), utf8::Decode(c.text, pos) == kBad) << pos;
    std::vector<size_t> backwards;
    for (size_t pos = c.text.size(); pos > 0;) {
      pos = utf8::Prev(c.text, pos);
      backwards.insert(backwards.begin(), pos);
    }
    EXPECT_EQ(backwards, c.starts);
  }
}

TEST(TBUtf8, EncodesValidCodePointsOnly) {
  EXPECT_EQ(utf8::Encode('A'), "A");
  EXPECT_EQ(utf8::Encode(0xE9), "\xC3\xA9");
  EXPECT_EQ(utf8::Encode(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(utf8::Encode(0x1F600), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8::Encode(0xD800), "");
  EXPECT_EQ(utf8::Encode(0x110000), "");
}

TEST(TBTextStyle, SpansHideTagsAndNest) {
  const auto spans = ParseStyledText("x<color #f22>r<color #0000ff>b</color></color>", true);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_FALSE(spans[0].has_color);
  EXPECT_EQ(spans[1].color, TBColor(255, 34, 34));
  EXPECT_EQ(spans[2].color, TBColor(0, 0, 255));
  EXPECT_EQ(spans[2].begin, 29u);
  EXPECT_EQ(ParseStyledText("<color #ggg>x", true).size(), 1u);  // not hex: text
  EXPECT_EQ(ParseStyledText("", true).size(), 0u);
  EXPECT_EQ(ParseStyledText("<color #f22>", false).size(), 1u);
}

TEST(TBTextLayout, BreaksAtBlanksLetsBlanksHangAndSplitsLongWords) {
  tbtest::ToolkitEnvironment env;
  TBFontDescription desc;
  desc.SetID(TBID("Roboto"));
  desc.SetSize(10);  // 5 px a code point
  TBFontFace* font = g_font_manager->GetFontFace(desc);
  ASSERT_NE(font, nullptr);
  TBTextLayoutSettings settings;
  settings.multiline = true;
  settings.wrap = true;
  settings.wrap_width = 25;  // five code points
  struct Case {
    const char* text;
    std::vector<std::pair<size_t, size_t>> lines;  // glyph ranges
  };
  const Case cases[] = {
      {"ab cd ef", {{0, 6}, {6, 8}}},
      {"abcde     f", {{0, 10}, {10, 11}}},  // blanks past the edge stay on their line
      {"abcdefghijkl", {{0, 5}, {5, 10}, {10, 12}}},
      {"a\n\nb", {{0, 2}, {2, 3}, {3, 4}}},
  };
  for (const Case& c : cases) {
    TBTextLayout layout;
    layout.Build(c.text, settings, font);
    std::vector<std::pair<size_t, size_t>> lines;
    for (const TBTextLine& line : layout.Lines()) lines.emplace_back(line.first_glyph, line.end_glyph);
    EXPECT_EQ(lines, c.lines) << c.text;
    for (const TBTextLine& line : layout.Lines()) EXPECT_LE(line.width, 25 + 5 * 5) << c.text;
  }
}

TEST(TBTextLayout, WordsAndLineEndsForTheCaret) {
  tbtest::ToolkitEnvironment env;
  TBFontDescription desc;
  desc.SetID(TBID("Roboto"));
  desc.SetSize(10);
  TBTextLayoutSettings settings;
  settings.multiline = true;
  TBTextLayout layout;
  layout.Build("foo_1, bar\nx", settings, g_font_manager->GetFontFace(desc));
  size_t begin = 0, end = 0;
  layout.WordAround(2, begin, end);
  EXPECT_EQ(begin, 0u);
  EXPECT_EQ(end, 5u);
  layout.WordAround(5, begin, end);  // the comma alone
  EXPECT_EQ(end - begin, 1u);
  EXPECT_EQ(layout.LineEnd(0), 10u);  // before the line break
  EXPECT_EQ(layout.LineEnd(1), 12u);  // the end of the text
  EXPECT_EQ(layout.LineOf(11), 1);
  EXPECT_EQ(layout.PositionAt(0, 1000), 10u);
  EXPECT_EQ(layout.PositionAt(1, -5), 11u);
}
