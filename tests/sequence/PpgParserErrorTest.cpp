#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PpgParserSupport.h"
#include "support/TempDir.h"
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
      {"# 17 \"orig\"\nd1\n  p1 ]\n", 3, 5, 6, "(orig line 18) : syntax error"},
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
  // a label written after the loop is no label of it
  EXPECT_NE(parseError(seq, "p1\nlo to 5 times 2\n5 p1\n").find("Unknown label:5"), std::string::npos);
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
                           "define list<delay> x = { 1 2\n", "ph1=(4 0 1\n",
                           // a string still open where the input ends
                           "p1\nprint \"abc", "define channel c = \"x", "print \""}) {
    Bseq seq;
    const std::string message = parseError(seq, text);
    EXPECT_FALSE(message.empty()) << text;
    EXPECT_EQ(message.find("unlocated"), std::string::npos) << text << " -> " << message;
  }
}

// Each program fails at a different place in the grammar with part of its tree
// already built; the sanitizer run reports any of it left behind.
TEST(PpgParserErrors, FailingProgramsLeaveNoPartialTreeBehind) {
  const std::string deepParens = "p1\n\"d1=" + std::string(5000, '(') + "1" + std::string(5000, ')') + "\"\n";
  std::string deepBlocks = "p1\n";
  for (int i = 0; i < 3000; ++i) deepBlocks += "if (1) {\n";
  std::string deepTree = "p1\n\"d1=";
  for (int i = 0; i < 2100; ++i) deepTree += "-(";
  deepTree += "1" + std::string(2100, ')') + "\"\n";
  const std::string failing[] = {
      // lexical
      "p1\nd1\n#include <Avance.incl>\n",
      "p1 ph1\nd1 @\n",
      "p1\nprint \"abc\n",
      // syntax, mid-statement and inside blocks
      "p1 ph1\nd1 (p1:f1 ph2\n",
      "p1\nlo to times l1\n",
      "p1\nif (1) {\n  p1 ph1 ]\n}\n",
      "p1\nif (1) {\n  p1\n} else {\n  d1 ]\n}\n",
      "(center p1:f1 d1\n",
      "(\nrefalign p1:f1\ncenter p2:f2\n",
      "p1\ndefine list<delay> x = { 1 2\n",
      // quoted statements
      "p1\n\"d1=1m + \n",
      "p1\n\"d1=2; d2 = (p1 + \"\n",
      "p1\n\"if (1) { d1 = 2; d2 = 3 \"\n",
      "p1\n\"TAU = 1; TAU2 = sin(\"\n",
      // symbols
      "p1\ndefine delay X\ndefine delay X\n",
      "p1\ndefine delay X\ndefine list<pulse> X = {1 2}\n",
      "p1\ndefine channel f1 = 'x'\n",
      "1 p1\nd1\n1 d2\n",
      "1 p1\nd1\n1, d2\n",
      "if (1) {\n1 p1\n1 d1\n}\n",
      "if (1) {\np1\n1 p1\n1 d1}\n",
      // labels a loop cannot reach
      "p1\nd1\nlo to 5 times 2\n",
      "p1\ngo=5 ph1\n",
      "if (1) {\np1\nlo to 7 times 2}\n",
      // channels and powers given twice
      "p1\n10up:f1:f2\n",
      "p1\n(p1:f1 d1):f2\n",
      "p1\nqf:gp1\n",
      "p1\np1 pl1 pl2\n",
      "p1\np1:pl1:pl2\n",
      "p1\npulse(90deg, pl1, p1) pl2\n",
      // nesting
      deepParens,
      deepBlocks,
      deepTree,
      // phase programs
      "p1\nph1 = 0 1\np1\n",
      "p1\nph1 = 0 99999999999\n",
      "p1\nph1 = (99999999999) 0 1\n",
      "p1\nph1 = 0 1\nph2 = (99999999999) 0 1\n",
      "p1\nph1 = 0 1\nph2 = 0 {0 1}*2000000\n",
      "p1\nph1 = 0 {0}*1048576 1\n",
      "p1\nph1 = {0}*1048576\n  0 1\n",
      "p1\nph1 = {0 1 -99999999999}\n",
      // subroutines
      "subroutine s() { p1 }\nsubroutine s() { p2 }\n",
      "subroutine s(pulse a, delay b, pulse a) { a b }\n",
      "subroutine s(pulse a\n",
      "subroutine s(pulse a) {\n  a ]\n}\n",
      "subroutine s(pulse a) {\n  a\n}\nsubr s(p1\n",
      "subroutine s(pulse a) {\n  a\n}\nsubr s(p1)\nd1 ]\n",
  };
  for (const std::string& text : failing) {
    Bseq seq;
    const std::string message = parseError(seq, text);
    EXPECT_FALSE(message.empty()) << text.substr(0, 80);
    EXPECT_EQ(message.find("unlocated"), std::string::npos) << text.substr(0, 80) << " -> " << message;
    EXPECT_TRUE(seq.subroutines.empty()) << text.substr(0, 80);  // they pointed into the released tree
    // A failed parse leaves the sequence fit for the next one.
    EXPECT_EQ(parseError(seq, "subroutine s() { p1 }\nsubr s()\nexit\n"), "") << text.substr(0, 80);
  }
}

TEST(PpgParserErrors, AScannerReadFailureEndsTheParseWithItsOwnError) {
  testsupport::TempDir dir;
  Bseq seq;
  // A directory opens but cannot be read.
  try {
    seq.parseFile(dir.path());
    FAIL() << "a directory parsed";
  } catch (const Loc_Error& e) {
    FAIL() << "located: " << e.what();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("input in flex scanner failed"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(seq.is_finalized());
  EXPECT_EQ(parseError(seq, "p1\nexit\n"), "");
}

TEST(PpgParserErrors, AStringOpenAtTheEndOfAFileFailsLocated) {
  testsupport::TempDir dir;
  const std::string path = dir / "prog";
  std::ofstream(path) << "p1\nprint \"abc";
  Bseq seq;
  try {
    seq.parseFile(path);
    FAIL() << "parsed";
  } catch (const Loc_Error& e) {
    EXPECT_NE(std::string(e.what()).find("unterminated string"), std::string::npos) << e.what();
    EXPECT_EQ(e.loc().first_line, 2);
  }
}

// Numbers written into keywords far beyond any program, gradient or file index
// are held at the largest int, not converted out of range (which came out negative).
TEST(PpgParserErrors, HugeNumbersInKeywordsStayInRange) {
  const std::string huge = "99999999999999999999";
  for (const std::string& text : {"d1 cpd" + huge + "\n", "cpds" + huge + "\n", "d1 gron" + huge + "\n",
                                  "p1:gp" + huge + "\n", "d1 wr #" + huge + "\n", "1 ze\nd1 mc #" + huge + " to 1\n"}) {
    Bseq seq;
    const std::string message = parseError(seq, text);
    EXPECT_EQ(message.find("unlocated"), std::string::npos) << text << " -> " << message;
  }
  Bseq seq;
  ASSERT_EQ(parseError(seq, "d1 cpd" + huge + "\n"), "");
  std::ostringstream printed;
  printed << *seq.root;
  EXPECT_NE(printed.str().find("cpd2147483647"), std::string::npos) << printed.str();
}

TEST(PpgParserErrors, UnsetVariablesAreWarnedAndListed) {
  Bseq seq;
  const DebugLevel saved = g_debug_level;
  g_debug_level = ERROR;
  ASSERT_EQ(parseError(seq, "d7\np5\nexit\n"), "");
  g_debug_level = saved;
  ASSERT_EQ(seq.parse_warnings().size(), 2u);
  EXPECT_NE(seq.parse_warnings()[0].find("'d7'"), std::string::npos);
  EXPECT_NE(seq.parse_warnings()[1].find("'p5'"), std::string::npos);
}

}  // namespace
