// The printed values of matrix cells: two decimals at every size, and a text
// that always reads back as the element within its last printed digit.
#include "app/views/OperatorWidgetCellText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct CellCase {
  std::complex<double> value;
  const char* real;
  const char* imag;
};

TEST(MatrixCellText, PartsShowTwoDecimalsAtEverySize) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CellCase cases[] = {
      {{0.25, 0.0}, "0.25", ""},
      {{-0.25, 0.0}, "-0.25", ""},
      {{0.004, 0.5}, "", "0.50i"},
      {{0.0, -0.01}, "", ""},  // a part of 0.01 is not shown
      {{9.994, -9.996}, "9.99", "-10.00i"},
      {{12.5, -12.5}, "12.50", "-12.50i"},
      {{12.345, 99.94}, "12.35", "99.94i"},
      {{99.96, -417.0}, "99.96", "-417.00i"},
      {{1249.89, -417.004}, "1249.89", "-417.00i"},
      {{-83333.3, 0.02}, "-83333.30", "0.02i"},
      {{nan, nan}, "", ""},
  };
  for (const CellCase& c : cases) {
    const MatrixCellText text = FormatMatrixCell(c.value);
    EXPECT_EQ(text.real, c.real) << c.value;
    EXPECT_EQ(text.imag, c.imag) << c.value;
  }
}

// What a student reads is the simulation's number, rounded only in its last digit.
TEST(MatrixCellText, EveryShownPartReadsBackAsTheElement) {
  for (double magnitude = 0.011; magnitude < 1e6; magnitude *= 1.37) {
    for (const double sign : {1.0, -1.0}) {
      const double part = sign * magnitude;
      const MatrixCellText text = FormatMatrixCell({part, part});
      ASSERT_FALSE(text.real.empty()) << part;
      ASSERT_EQ(text.imag, text.real + "i");
      EXPECT_NEAR(std::stod(text.real), part, 0.005 * (1 + 1e-9)) << text.real;
      const size_t point = text.real.find('.');
      ASSERT_NE(point, std::string::npos) << text.real;
      EXPECT_EQ(text.real.size() - point, 3u) << text.real;
    }
  }
  // The largest double still prints whole.
  const MatrixCellText largest = FormatMatrixCell({-std::numeric_limits<double>::max(), 0.0});
  EXPECT_EQ(largest.real.size(), 1 + 309 + 3u);
}

}  // namespace
