#include <gtest/gtest.h>

#include "PpgParserSupport.h"
#include "foundation/debugx.h"

namespace {

using namespace ppg_parse_test;

struct Where {
  const char* text;
  int line;
  int column;
  int last_column;
  const char* message;  // part of the error text
};

TEST(PpgParserErrors, LexicalAndSyntaxErrorsCarryTheirExactPlace) {
  const Where cases[] = {
      {"p1\n#include <Avance.incl>\n", 2, 0, 22, "preprocessor line"},
      {"p1\n  #define X 1\n", 2, 2, 13, "preprocessor line"},
      {"p1 @\n", 1, 3, 4, "unexpected character '@'"},
      {"d1\nlo to times l1\n", 2, 6, 11, "syntax error"},
      {"# 17 \"orig\"\nd1\n  p1 ]\n", 18, 5, 6, "syntax error"},
      {"\"d1=1m\n", 1, 6, 0, "syntax error"},  // the line end inside the quotes
      {"define delay X\ndefine delay X\n", 2, 13, 14, "symbol already defined: X"},
      {"define channel f1 = 'x'\n", 1, 15, 17, "symbol already defined: f1"},
      {"d1 (p1)\n", 1, 3, 4, "syntax error"},
      {"ph1=0 1\np1\n", 2, 0, 2, "syntax error"},  // statements after the phase programs
      {"10up:f1:f2\n", 1, 8, 10, "Channel already specified"},
      {"subroutine s() { p1 }\nsubroutine s() { p2 }\n", 2, 11, 12, "subroutine already defined"},
  };
  for (const Where& c : cases) {
    Bseq seq;
    const std::string message = parseError(seq, c.text);
    EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " -> " << message;
    const FileLoc where = errorLoc(c.text);
    EXPECT_EQ(where.first_line, c.line) << c.text;
    EXPECT_EQ(where.first_column, c.column) << c.text;
    if (c.last_column) {
      EXPECT_EQ(where.last_column, c.last_column) << c.text;
    }
  }
}

TEST(PpgParserErrors, LoopToAnUnknownLabelIsReportedAtParseTime) {
  Bseq seq;
  const std::string message = parseError(seq, "p1\nlo to 5 times 2\n");
  EXPECT_NE(message.find("Unknown label:5"), std::string::npos) << message;
  // a label inside a block cannot be reached from outside it
  EXPECT_NE(parseError(seq, "if (1) {\n3 p1\n}\nlo to 3 times 2\n").find("Unknown label:3"), std::string::npos);
}

TEST(PpgParserErrors, DeepNestingIsALocatedErrorNotACrash) {
  const std::string parens = "\"d1=" + std::string(20000, '(') + "1" + std::string(20000, ')') + "\"\n";
  const FileLoc where = errorLoc(parens);
  EXPECT_EQ(where.first_line, 1);
  EXPECT_GT(where.first_column, 4);
  Bseq seq;
  EXPECT_NE(parseError(seq, parens).find("nested too deeply"), std::string::npos);

  // a deep but bearable expression still parses and evaluates
  auto negations = [](int depth) {
    std::string text = "\"d1=";
    for (int i = 0; i < depth; ++i) text += "-(";
    return text + "1" + std::string(static_cast<size_t>(depth), ')') + "\"\nexit\n";
  };
  EXPECT_EQ(parseError(seq, negations(1000)), "");
  const std::string message = parseError(seq, negations(2100));
  EXPECT_EQ(message.find("unlocated"), std::string::npos) << message;
  EXPECT_NE(message.find("nested too deeply"), std::string::npos) << message;
}

TEST(PpgParserErrors, UnterminatedBlocksAndStringsFailLocated) {
  for (const char* text : {"if (1) {\np1\n", "print \"abc\n", "subroutine s(pulse a\n", "(p1 ph1\n",
                           "define list<delay> x = { 1 2\n", "ph1=(4 0 1\n"}) {
    Bseq seq;
    const std::string message = parseError(seq, text);
    EXPECT_FALSE(message.empty()) << text;
    EXPECT_EQ(message.find("unlocated"), std::string::npos) << text << " -> " << message;
  }
}

TEST(PpgParserErrors, UnsetVariablesAreWarnedAndListed) {
  Bseq seq;
  const DebugLevel saved = g_debug_level;
  g_debug_level = ERROR;
  ASSERT_EQ(parseError(seq, "d7\np3\nexit\n"), "");
  g_debug_level = saved;
  ASSERT_EQ(seq.parse_warnings().size(), 2u);
  EXPECT_NE(seq.parse_warnings()[0].find("'d7'"), std::string::npos);
  EXPECT_NE(seq.parse_warnings()[1].find("'p3'"), std::string::npos);
}

}  // namespace
