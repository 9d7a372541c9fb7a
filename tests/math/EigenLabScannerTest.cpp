// The text helpers of the parser's scanner.
#include <gtest/gtest.h>

#include "math/EigenLab.h"

namespace {

using Parser = EigenLab::Parser<Eigen::MatrixXcd>;
using Pieces = std::vector<std::string>;

TEST(EigenLabScannerTest, TrimKeepsOneCharacterOfBlankText) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"   ", " "},   {" a b ", "a b"},     {"x", "x"},
      {"\t\n1\r", "1"}, {"\v\f", "\f"}, {"  a  b  ", "a  b"}, {"\xc2\xa0", "\xc2\xa0"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(Parser::trim(text), trimmed) << '"' << text << '"';
}

TEST(EigenLabScannerTest, SplitArgumentsCutsOnlyAtTopLevel) {
  const Parser parser;
  const std::tuple<std::string, char, Pieces> cases[] = {
      {"a,(b,c),[d,e]", ',', {"a", "(b,c)", "[d,e]"}},
      {"", ',', {""}},
      {"1, 2 ", ',', {"1", " 2 "}},
      {"1,(2,3", ',', {"1", "(2,3"}},
      {"a, b ,c", ',', {"a", "b", "c"}},
      {"f(1,2),3", ',', {"f(1,2)", "3"}},
      {"[1,2;3],x", ',', {"[1,2;3]", "x"}},
      {"1,", ',', {"1", ""}},
      {",1", ',', {"", "1"}},
      {")1,2", ',', {")1", "2"}},
      {"1,2;3", ';', {"1,2", "3"}},
      {"(a;b);[c;d]", ';', {"(a;b)", "[c;d]"}},
  };
  for (const auto& [text, delimiter, pieces] : cases) EXPECT_EQ(parser.splitArguments(text, delimiter), pieces) << text;
}

TEST(EigenLabScannerTest, FindClosingBracketCountsOnlyItsOwnKind) {
  const Parser parser;
  const std::tuple<std::string, char, std::ptrdiff_t> cases[] = {
      {"((a)", ')', 4},  // unmatched: the end of the text
      {"(a[)]", ')', 3}, {"([)]", ')', 2}, {"[(])", ']', 2}, {"(()())", ')', 5}, {"(", ')', 1},
  };
  for (const auto& [text, closing, position] : cases)
    EXPECT_EQ(parser.findClosingBracket(text, text.begin(), closing) - text.begin(), position) << text;
}

TEST(EigenLabScannerTest, OperatorTests) {
  const Parser parser;
  for (const char* text : {".+", ".-", ".*", "./", ".^", "(", "]", "=", "^"})
    EXPECT_TRUE(parser.isOperator(std::string(text))) << text;
  for (const char* text : {"+.", "-.", "*.", "/.", "..", ".", "", "a", ".+.", "**"})
    EXPECT_FALSE(parser.isOperator(std::string(text))) << text;
  EXPECT_TRUE(parser.isOperator('-'));
  EXPECT_FALSE(parser.isOperator('.'));
  EXPECT_FALSE(parser.isOperator(':'));
}

TEST(EigenLabScannerTest, NumbersAreWholeTextsOnly) {
  const std::pair<std::string, double> numbers[] = {
      {"2", 2}, {"2.", 2}, {".5", 0.5}, {"1e-3", 0.001}, {"1.5E+2", 150}, {"12", 12}, {"5.", 5}, {"2E+2", 200},
  };
  for (const auto& [text, value] : numbers) {
    double read = 0;
    EXPECT_TRUE(Parser::isNumber(text, &read)) << text;
    EXPECT_EQ(read, value) << text;
  }
  for (const char* text : {"2i", "1e", "1.2.3", "2 x", ".", "", "1 ", "1..2", "2x", "0x10"})
    EXPECT_FALSE(Parser::isNumber<double>(text)) << text;
}

TEST(EigenLabScannerTest, FunctionNamesAreExact) {
  const Parser parser;
  EXPECT_TRUE(parser.isFunction("abs"));
  EXPECT_TRUE(parser.isFunction("logm"));
  EXPECT_FALSE(parser.isFunction("Abs"));
  EXPECT_FALSE(parser.isFunction("ab"));
  EXPECT_FALSE(EigenLab::Parser<Eigen::MatrixXi>().isFunction("expm"));
  EXPECT_TRUE(EigenLab::Parser<Eigen::MatrixXi>().isFunction("absmax"));
}

}  // namespace
