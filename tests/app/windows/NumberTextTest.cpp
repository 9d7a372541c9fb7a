#include <gtest/gtest.h>

#include <cmath>

#include "app/windows/NumberText.h"

namespace {

struct ParseCase {
  const char* text;
  std::optional<double> number;
};

class ParseFiniteNumberTest : public ::testing::TestWithParam<ParseCase> {};

}  // namespace

TEST_P(ParseFiniteNumberTest, TakesOnlyWholeFiniteNumbers) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseFiniteNumber(c.text), c.number) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseFiniteNumberTest,
                         ::testing::Values(ParseCase{"1.5", 1.5}, ParseCase{" -2 ", -2.0}, ParseCase{"+3", 3.0},
                                           ParseCase{"1e-3", 0.001}, ParseCase{".5", 0.5}, ParseCase{"-0", -0.0},
                                           ParseCase{"", std::nullopt}, ParseCase{"  ", std::nullopt},
                                           ParseCase{"-", std::nullopt}, ParseCase{"+", std::nullopt},
                                           ParseCase{"+-5", std::nullopt}, ParseCase{"1,5", std::nullopt},
                                           ParseCase{"2 Hz", std::nullopt}, ParseCase{"abc", std::nullopt},
                                           ParseCase{"nan", std::nullopt}, ParseCase{"inf", std::nullopt},
                                           ParseCase{"-infinity", std::nullopt}, ParseCase{"1e400", std::nullopt}));

TEST(FormatNumberTest, WritesSixSignificantDigitsWithoutNegativeZero) {
  EXPECT_EQ(FormatNumber(1.1), "1.1");
  EXPECT_EQ(FormatNumber(-0.8), "-0.8");
  EXPECT_EQ(FormatNumber(-0.0), "0");
  EXPECT_EQ(FormatNumber(1.23456789), "1.23457");
  EXPECT_EQ(FormatNumber(-1234.5), "-1234.5");
  EXPECT_EQ(FormatNumber(1e-7), "1e-07");
}
