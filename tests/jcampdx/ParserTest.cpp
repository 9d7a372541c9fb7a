#include "jcampdx/Parser.h"

#include <gtest/gtest.h>

namespace {

// A scanner whose comment hook skips "$$" comments to the line end.
class DollarParser : public Parser {
 public:
  explicit DollarParser(const std::string& text) : Parser(text) { setCommentOpener("$$"); }
  void eat_comments() override {
    if (!starts_with("$$")) return;
    while (!eof() && !starts_with("\n")) {
      setCommentHook(false);
      next_cp(true);
      setCommentHook(true);
    }
  }
};

}  // namespace

TEST(ParserTest, EmptyText) {
  Parser p("");
  EXPECT_TRUE(p.eof());
  EXPECT_EQ(p.next_cp(true), 0);
  EXPECT_EQ(p.pos(), "Line:1:0^0");
  p.add_error("msg");
  EXPECT_EQ(p.get_errors().front(), "Line:1:0^0 error: cp=''(0) msg");
  p.add_warning("w");
  EXPECT_EQ(p.get_warnings().front(), "Line:1:0^0 warn: cp=''(0) w");
  p.pop_error();
  EXPECT_TRUE(p.get_errors().empty());
}

TEST(ParserTest, LineEndsFoldToLineFeed) {
  Parser crlf("a\r\nb");
  EXPECT_EQ(crlf.next_cp(true), 'a');
  EXPECT_EQ(crlf.next_cp(true), '\n');
  EXPECT_EQ(crlf.pos(), "Line:2:0^3");
  EXPECT_EQ(crlf.next_cp(true), 'b');

  Parser cr("a\rb");
  std::string read;
  for (int cp = cr.next_cp(true); cp; cp = cr.next_cp(true)) read += static_cast<char>(cp);
  EXPECT_EQ(read, "a\nb");

  Parser look("\r\n");
  look.next_cp(false);
  look.next_cp(false);
  EXPECT_EQ(look.pos(), "Line:1:0^1");
}

TEST(ParserTest, BytesAboveAsciiAreNegative) {
  Parser p("\xC3x");
  EXPECT_EQ(p.next_cp(false), -61);
  p.add_error("e");
  EXPECT_EQ(p.get_errors().front(), "Line:1:0^0 error: cp='\xC3'(-61) e");
  p.next_cp(true);
  p.add_error("expecting '=' after label");
  EXPECT_EQ(p.get_errors().back(), "Line:1:1^1 error: cp='x'(120) expecting '=' after label");
}

TEST(ParserTest, CommentHookRunsBeforeEveryLook) {
  DollarParser p("12$$x\n3");
  EXPECT_EQ(p.consume_while(Parser::valid_digit), "12");
  EXPECT_EQ(p.next_cp(false), '\n');

  Parser c("a/* skip */b/*/c");
  std::string read;
  for (int cp = c.next_cp(true); cp; cp = c.next_cp(true)) read += static_cast<char>(cp);
  EXPECT_EQ(read, "ab");  // "/*/" is no complete comment: the rest is skipped
}

TEST(ParserTest, ParseFloatForms) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"-.5", -0.5}, Case{"5.", 5}, Case{"+7", 7}, Case{"2E3", 2000}, Case{"+.5e-3", 0.0005}}) {
    Parser p(c.text);
    double value = 0;
    EXPECT_TRUE(p.parse_float(value, false)) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_TRUE(p.eof());
  }
  Parser rest("1.5e-3,");
  double value = 0;
  ASSERT_TRUE(rest.parse_float(value, true));
  EXPECT_DOUBLE_EQ(value, 0.0015);
  EXPECT_EQ(rest.next_cp(false), ',');
}

// The text of a number, its exponent included, is read before the mantissa is
// judged: a malformed exponent backs up, a mantissa without a digit stays read.
TEST(ParserTest, ParseFloatFailures) {
  struct Case {
    const char* text;
    bool quiet;
    const char* error;  // "" for none
    const char* position;
  };
  const Case cases[] = {
      {"-.e5", false, "Line:1:4^4 error: cp=''(0) invalid float:-.e5", "Line:1:4^4"},
      {"e5", false, "Line:1:2^2 error: cp=''(0) invalid float:e5", "Line:1:2^2"},
      {"+.E-3,", false, "Line:1:5^5 error: cp=','(44) invalid float:.e-3", "Line:1:5^5"},
      {"-", false, "Line:1:1^1 error: cp=''(0) invalid float:-", "Line:1:1^1"},
      {"+.x", false, "Line:1:2^2 error: cp='x'(120) invalid float:.", "Line:1:2^2"},
      {"abc", false, "Line:1:0^0 error: cp='a'(97) invalid float:", "Line:1:0^0"},
      {"-abc", false, "Line:1:1^1 error: cp='a'(97) invalid float:-", "Line:1:1^1"},
      {".e", false, "Line:1:2^2 error: cp=''(0) malformed exponent", "Line:1:0^0"},
      {"-e+x", false, "Line:1:3^3 error: cp='x'(120) malformed exponent", "Line:1:0^0"},
      {"1e", true, "Line:1:2^2 error: cp=''(0) malformed exponent", "Line:1:0^0"},
      {"1e+", true, "Line:1:3^3 error: cp=''(0) malformed exponent", "Line:1:0^0"},
      {"1ex", true, "Line:1:2^2 error: cp='x'(120) malformed exponent", "Line:1:0^0"},
      // Looking for a number quietly, a text without a mantissa digit is no number and no fault.
      {"-abc", true, "", "Line:1:0^0"},
      {"-.e5", true, "", "Line:1:0^0"},
      {"e5", true, "", "Line:1:0^0"},
      {"-e5", true, "", "Line:1:0^0"},
      {".e", true, "", "Line:1:0^0"},
      {"EI+", true, "", "Line:1:0^0"},
      {"eretic", true, "", "Line:1:0^0"},
  };
  for (const Case& c : cases) {
    Parser p(c.text);
    double value = 0;
    EXPECT_FALSE(p.parse_float(value, c.quiet)) << c.text;
    const std::vector<std::string> expected = *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{};
    EXPECT_EQ(p.get_errors().strings(), expected) << c.text << (c.quiet ? " quiet" : "");
    EXPECT_EQ(p.pos(), c.position) << c.text << (c.quiet ? " quiet" : "");
  }

  Parser huge("1e999");
  double value = 0;
  EXPECT_TRUE(huge.parse_float(value, false));
  EXPECT_TRUE(huge.eof());
}

TEST(ParserTest, Utf8Encoding) {
  EXPECT_EQ(Parser::utf8chr(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(Parser::utf8chr(0xE4), "\xC3\xA4");
  EXPECT_EQ(Parser::utf8chr(0x1F600), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Parser::utf8chr(0xD800), "");
  EXPECT_EQ(Parser::utf8chr(0x110000), "");
  EXPECT_EQ(Parser::utf8chr(0), "");
  EXPECT_EQ(Parser::utf8chr(-61), "\xC3");
}

TEST(ParserTest, Utf8Decoder) {
  struct Case {
    const char* bytes;
    int cp;
    int consumed;
  };
  for (const Case& c : {Case{"a", 'a', 1}, Case{"\xC3\xA4z", 0xE4, 2}, Case{"\xE2\x82\xAC", 0x20AC, 3},
                        Case{"\xF0\x9F\x98\x80", 0x1F600, 4}, Case{"\xED\xA0\x80", 0x360, 2}, Case{"\x80", 0, 1}}) {
    int cp = -1;
    const char* behind = nextCodePoint(c.bytes, &cp);
    EXPECT_EQ(behind - c.bytes, c.consumed) << c.bytes;
    if (c.consumed == 1 && static_cast<unsigned char>(c.bytes[0]) >= 0x80) {
      continue;  // a lone continuation byte is rejected at once
    }
    EXPECT_EQ(cp, c.cp) << c.bytes;
  }
  int untouched = 7;
  const char* nul = "";
  EXPECT_EQ(nextCodePoint(nul, &untouched), nul);
  EXPECT_EQ(untouched, 7);
}

TEST(ParserTest, MessagesKeepTheirTextsThroughCopiesAndRemoval) {
  MessageList messages;
  const std::string long_text(70000, 'x');  // longer than a chunk: a chunk of its own
  messages.push_back("a: ", "first");
  messages.push_back("b: ", long_text);
  messages.push_back("c: ", "third");
  messages.pop_back();
  messages.push_back("d: ", "fourth");
  MessageList copy = messages;
  messages = MessageList();
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy.front(), "a: first");
  EXPECT_EQ(copy[1], "b: " + long_text);
  EXPECT_EQ(copy.back(), "d: fourth");
  EXPECT_EQ(copy.strings(), (std::vector<std::string>{"a: first", "b: " + long_text, "d: fourth"}));

  // Taken back across a chunk's start, then written again.
  copy.pop_back();
  copy.pop_back();
  copy.push_back("e: ", "fifth");
  EXPECT_EQ(copy.strings(), (std::vector<std::string>{"a: first", "e: fifth"}));
}

// A read that gives a few hundred warnings reserves about what they take, so a small
// file does not take heap it then gives back; a long list still grows in bounded steps.
TEST(ParserTest, MessagesReserveRoomInProportionToTheirTexts) {
  const struct {
    size_t messages;
    size_t length;
  } cases[] = {{1, 40}, {248, 70}, {3000, 90}, {20, 5000}};
  for (const auto& c : cases) {
    MessageList messages;
    const std::string text(c.length, 'w');
    for (size_t i = 0; i < c.messages; ++i) messages.push_back("Line:1 warn: ", text);
    const size_t written = c.messages * (c.length + 13);
    EXPECT_LE(messages.reserved(), 2 * written + 1024) << c.messages << " messages of " << c.length;
    EXPECT_GE(messages.reserved(), written);
  }
}
