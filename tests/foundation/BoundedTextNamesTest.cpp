#include "foundation/BoundedText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

using bounded_text::QuotedName;
using bounded_text::ShownName;

// Where Python's str.splitlines breaks a line, as UTF-8.
constexpr std::string_view kPythonLineBreaks[] = {"\n",   "\r",   "\v",       "\f",           "\x1c",
                                                  "\x1d", "\x1e", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};

std::string Repeated(std::string_view piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// What every reader of the log needs: valid UTF-8 that no reader splits and no terminal obeys.
void ExpectOneLineOfUtf8(const std::string& shown) {
  // nlohmann's dump refuses text that is not UTF-8, overlong forms and surrogates included.
  EXPECT_NO_THROW(static_cast<void>(nlohmann::json(shown).dump())) << shown;
  for (const std::string_view line_break : kPythonLineBreaks)
    EXPECT_EQ(shown.find(line_break), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << shown;
}

struct EscapedCase {
  const char* what;
  std::string name;
  std::string shown;
};

// Quoted, double-quoted or bare, such a name shows the same escaped text.
void ExpectEscaped(const EscapedCase& c) {
  EXPECT_EQ(QuotedName(c.name), c.shown) << c.what;
  EXPECT_EQ(bounded_text::DoubleQuotedName(c.name), c.shown) << c.what;
  EXPECT_EQ(ShownName(c.name), c.shown) << c.what;
  ExpectOneLineOfUtf8(QuotedName(c.name));
}

TEST(BoundedTextNamesTest, ControlsSeparatorsAndBytesThatAreNotUtf8ShowEscaped) {
  const EscapedCase cases[] = {
      {"next line", "a\xC2\x85z", R"("a\u0085z")"},
      {"line separator", "a\xE2\x80\xA8z", R"("a\u2028z")"},
      {"paragraph separator", "a\xE2\x80\xA9z", R"("a\u2029z")"},
      // CSI K erases the terminal's line.
      {"terminal CSI", "a\xC2\x9BKz", R"("a\u009bKz")"},
      {"first C1 control", "\xC2\x80", R"("\u0080")"},
      {"last C1 control", "\xC2\x9F", R"("\u009f")"},
      {"lone continuation byte", "a\x80z", R"("a\x80z")"},
      {"overlong '/'", "a\xC0\xAFz", R"("a\xc0\xafz")"},
      {"overlong in three bytes", "\xE0\x80\xAF", R"("\xe0\x80\xaf")"},
      {"overlong in four bytes", "\xF0\x8F\xBF\xBF", R"("\xf0\x8f\xbf\xbf")"},
      {"encoded surrogate", "a\xED\xA0\x80z", R"("a\xed\xa0\x80z")"},
      {"sequence cut before a letter", "a\xE2\x80z", R"("a\xe2\x80z")"},
      {"sequence cut at the end", "a\xE2\x80", R"("a\xe2\x80")"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
      {"lead byte F5", "\xF5\x80\x80\x80", R"("\xf5\x80\x80\x80")"},
      {"byte FF", "\xFF", R"("\xff")"},
      {"mixed with ordinary characters", "Café\xC2\x85\xFF/🧲\t", R"("Café\u0085\xff/🧲\t")"},
      // A written "\xff" is not taken for the byte.
      {"backslash text beside a byte", "\\xff\xFF", R"("\\xff\xff")"},
      {"quotes beside a C1 control", "say \"hi\"\xC2\x85", R"("say \"hi\"\u0085")"},
      {"C0 controls and DEL as before", "a\tb\n\x1b[31m\x7f", R"("a\tb\n\u001b[31m\u007f")"},
  };
  for (const EscapedCase& c : cases) ExpectEscaped(c);
}

// The cap never cuts an escape or a character, and the closing quote counts.
TEST(BoundedTextNamesTest, EscapedNamesAreCappedBetweenEscapes) {
  const std::string a1020(1020, 'a');
  const EscapedCase cases[] = {
      {"many separators", Repeated("\xE2\x80\xA8", 5000), "\"" + Repeated("\\u2028", 170) + "..."},
      {"many bad bytes", std::string(5000, '\xFF'), "\"" + Repeated("\\xff", 255) + "..."},
      {"escape across the cap", std::string(1022, 'a') + "\x1b", "\"" + std::string(1022, 'a') + "..."},
      {"bad byte across the cap", std::string(1021, 'a') + "\xFF", "\"" + std::string(1021, 'a') + "..."},
      {"character across the cap", "\n" + a1020 + "é", "\"\\n" + a1020 + "..."},
      {"exactly the cap", "\n" + a1020, "\"\\n" + a1020 + "\""},
  };
  for (const EscapedCase& c : cases) ExpectEscaped(c);
}

TEST(BoundedTextNamesTest, OrdinaryNamesInAnyScriptShowAsTheyAre) {
  // The last four neighbour the escaped ranges: U+00A0, U+2027, U+2030 and U+10FFFF.
  const std::string names[] = {"Café",     "日本語",       "Ω-pulse",      "🧲 magnet",     "a\\xff",
                               "\xC2\xA0", "\xE2\x80\xA7", "\xE2\x80\xB0", "\xF4\x8F\xBF\xBF"};
  for (const std::string& name : names) {
    EXPECT_FALSE(bounded_text::NeedsEscaping(name)) << name;
    EXPECT_EQ(QuotedName(name), "'" + name + "'");
    EXPECT_EQ(bounded_text::DoubleQuotedName(name), "\"" + name + "\"");
    EXPECT_EQ(ShownName(name), name);
  }
}

// Object names are refused for the narrower set only; the wider one changes how a name
// shows, not which names the library takes.
TEST(BoundedTextNamesTest, ControlCharactersAreASubsetOfWhatNeedsEscaping) {
  struct Case {
    std::string text;
    bool control;
    bool escaped;
  };
  const Case cases[] = {
      {"plain", false, false},   {"a\tb", true, true},          {"\x7f", true, true},
      {"\xC2\x85", false, true}, {"\xE2\x80\xA9", false, true}, {"ok\xFF", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bounded_text::HasControlCharacter(c.text), c.control) << c.text;
    EXPECT_EQ(bounded_text::NeedsEscaping(c.text), c.escaped) << c.text;
  }
}

}  // namespace
