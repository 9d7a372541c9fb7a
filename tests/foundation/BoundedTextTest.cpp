#include "foundation/BoundedText.h"

#include <gtest/gtest.h>

#include "foundation/Preferences.h"
#include "foundation/debugx.h"
#include "support/BoundedChild.h"

namespace {

using bounded_text::Capped;
using bounded_text::CappedDump;
using bounded_text::kMessageCap;
using nlohmann::json;

json NestedArrays(int depth) {
  json value = json::array();
  for (int i = 0; i < depth; ++i) value = json::array({std::move(value)});
  return value;
}

TEST(BoundedTextTest, CappedKeepsShortTextAndCutsLongTextBetweenCharacters) {
  struct Case {
    std::string text;
    size_t cap;
    std::string expected;
  };
  const Case cases[] = {
      {"", 4, ""},
      {"abcd", 4, "abcd"},
      {"abcde", 4, "abcd..."},
      // "é" is two bytes; a cut inside it backs off to the character's start.
      {"abc\xC3\xA9z", 4, "abc..."},
      {"ab\xE2\x88\x9Ax", 3, "ab..."},
  };
  for (const Case& c : cases) EXPECT_EQ(Capped(c.text, c.cap), c.expected) << c.text;
}

TEST(BoundedTextTest, CappedDumpIsCompactJsonThatStopsAtTheCap) {
  EXPECT_EQ(CappedDump(json::parse(R"({"action":"size","size":[800,600]})")), R"({"action":"size","size":[800,600]})");
  EXPECT_EQ(CappedDump(json::parse(R"({"a":"q\"t","b":[true,null,1.5]})")), R"({"a":"q\"t","b":[true,null,1.5]})");
  EXPECT_EQ(CappedDump(json(std::string(5000, 'x')), 10), "\"xxxxxxxxx...");
  EXPECT_EQ(CappedDump(json::object({{std::string(50, 'k'), 1}}), 8), "{\"kkkkkk...");

  struct Hostile {
    const char* name;
    json value;
  };
  const Hostile hostile[] = {
      {"deep arrays", NestedArrays(5000)},
      {"long string", json(std::string(1 << 20, 'y'))},
      {"wide array", json(std::vector<int>(200000, 7))},
  };
  for (const Hostile& h : hostile) {
    const std::string shown = CappedDump(h.value);
    EXPECT_EQ(shown.size(), kMessageCap + 3) << h.name;
    EXPECT_EQ(shown.substr(shown.size() - 3), "...") << h.name;
  }
}

// Quoted or bare, an ordinary name shows as it is; one with a control character as JSON text.
TEST(BoundedTextTest, QuotedNameShowsControlCharactersAsJsonEscapes) {
  struct Case {
    std::string name;
    std::string quoted;
    std::string bare;
  };
  const std::string capped = std::string(kMessageCap, 'n') + "...";
  const Case cases[] = {
      {"User/Spin Echo", "'User/Spin Echo'", "User/Spin Echo"},
      {"User/*|\xC3\xA9", "'User/*|\xC3\xA9'", "User/*|\xC3\xA9"},
      {"User/a\tb", R"("User/a\tb")", R"("User/a\tb")"},
      {"User/a\nb", R"("User/a\nb")", R"("User/a\nb")"},
      {"a\x1b[31mb", R"("a\u001b[31mb")", R"("a\u001b[31mb")"},
      {"del\x7f", R"("del\u007f")", R"("del\u007f")"},
      {std::string(5000, 'n'), "'" + capped + "'", capped},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bounded_text::QuotedName(c.name), c.quoted) << c.quoted;
    EXPECT_EQ(bounded_text::ShownName(c.name), c.bare) << c.bare;
  }
}

// Outside text in a log line shows as one line of valid UTF-8, escaped as a quoted
// name is, also inside a dumped value; a cap never cuts an escape.
TEST(BoundedTextTest, CappedAndCappedDumpEscapeAsQuotedNames) {
  struct Case {
    std::string text;
    size_t cap;
    std::string capped;
  };
  const Case cases[] = {
      {"plain, \"quoted\" \\ kept", kMessageCap, "plain, \"quoted\" \\ kept"},
      {"x\xE2\x80\xA8y\nz", kMessageCap, R"("x\u2028y\nz")"},
      {"lone \xff byte", kMessageCap, R"("lone \xff byte")"},
      {"a\x1b[31mb\xC2\x85", kMessageCap, R"("a\u001b[31mb\u0085")"},
      {"ab\n\ncd", 5, R"("ab\n...)"},
      {"ab\xE2\x80\xA8"
       "cd",
       8, R"("ab...)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Capped(c.text, c.cap), c.capped) << c.capped;
    EXPECT_FALSE(bounded_text::NeedsEscaping(Capped(c.text, c.cap))) << c.capped;
  }

  struct DumpCase {
    json value;
    size_t cap;
    std::string dumped;
  };
  const DumpCase dumps[] = {
      {json::parse("{\"action\":\"x\xE2\x80\xA8y\"}"), kMessageCap, R"({"action":"x\u2028y"})"},
      {json::object({{"k\ney", std::string("v\xff")}}), kMessageCap, R"({"k\ney":"v\xff"})"},
      {json::array({std::string("\xC2\x9b"), 1}), kMessageCap, R"(["\u009b",1])"},
      {json(std::string("abc\xE2\x80\xA8")), 8, R"("abc...)"},
  };
  for (const DumpCase& d : dumps) {
    EXPECT_EQ(CappedDump(d.value, d.cap), d.dumped) << d.dumped;
    EXPECT_FALSE(bounded_text::NeedsEscaping(CappedDump(d.value, d.cap))) << d.dumped;
  }
}

TEST(BoundedTextTest, PreferenceTextOfADeepValueStaysSmall) {
  EXPECT_EQ(to_string(json::array({1, 2})), "[\n    1,\n    2\n]");
  EXPECT_LE(to_string(NestedArrays(400)).size(), 4 * kMessageCap + 3);
  EXPECT_LE(to_string(NestedArrays(5000)).size(), kMessageCap + 3);
}

TEST(BoundedTextTest, UserMessageQueueCutsAnOverlongMessage) {
  std::string m;
  DebugLevel l = MSG;
  while (GetNextErrorMsg(m, l)) {}
  testing::internal::CaptureStdout();
  DebugFunc(ERROR, std::string(100000, 'e') + "\n", "f:1");
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(GetNextErrorMsg(m, l));
  EXPECT_EQ(m.size(), 4 * kMessageCap + 4);
  EXPECT_EQ(m.substr(m.size() - 4), "...\n");
}

// The dumps that cost minutes and gigabytes when indented in full.
TEST(BoundedTextTest, DeepValuesAreShownInBoundedTimeAndMemory) {
  const boundedchild::Limits limits{size_t(512) << 20, size_t(1) << 20,
                                    testsupport::HangGuard(std::chrono::seconds(1))};
  const std::string deep_text = std::string(5000, '[') + std::string(5000, ']');
  const boundedchild::Outcome outcome = boundedchild::RunInChild(
      [&] {
        const json value = json::parse(deep_text);
        for (int i = 0; i < 100; ++i)
          if (CappedDump(value).size() != kMessageCap + 3 || to_string(value).size() > kMessageCap + 3) return 1;
        return 0;
      },
      limits);
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_TRUE(!boundedchild::AddressLimitApplies() || outcome.peak_rss_kb < 256 * 1024) << outcome.Describe();
}

}  // namespace
