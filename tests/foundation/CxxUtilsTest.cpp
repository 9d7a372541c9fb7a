#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

namespace {

TEST(CxxUtilsTest, FmtFormatsWholeResults) {
  const std::string long_text(5000, 'x');
  EXPECT_EQ(fmt("%s|%d", long_text.c_str(), 7), long_text + "|7");
  EXPECT_EQ(fmt("%s", ""), "");
  EXPECT_EQ(fmt("plain"), "plain");
  EXPECT_EQ(fmt("a%cb", '\0'), "a");
  EXPECT_EQ(fmt("%g", 0.1f), fmt("%g", static_cast<double>(0.1f)));
  EXPECT_EQ(fmt("%d:%u", ERROR, 3u), "1:3");
  EXPECT_EQ(fmt("%02x%02x%02x", (unsigned char)255, (unsigned char)1, (unsigned char)16), "ff0110");
}

TEST(CxxUtilsTest, ComplexStringForms) {
  struct Case {
    std::complex<double> z;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0}, "0"},
      {{1e-15, -2e-15}, "0"},
      {{2.5, 3e-15}, "2.5"},
      {{0, 1}, "i"},
      {{0, 1 + std::ldexp(1.0, -52)}, "(1*i)"},
      {{0, -1}, "(-1*i)"},
      {{1, -2}, "(1 - 2*i)"},
      {{1, 2}, "(1 + 2*i)"},
      {{0.5, 1}, "(0.5 + 1*i)"},
  };
  for (const auto& c : cases) EXPECT_EQ(complex_string(c.z), c.text) << c.z;
}

TEST(CxxUtilsTest, IsApproxIsAbsoluteAndStrict) {
  EXPECT_TRUE(isApprox(0, 4.4e-15));
  EXPECT_FALSE(isApprox(0, 4.440892098500626e-15));
  EXPECT_FALSE(isApprox(1e20, 1e20 + 1e5));
  EXPECT_FALSE(isApprox(std::nan(""), std::nan("")));
}

TEST(CxxUtilsTest, XStodTakesLeadingNumberOrReportsAndRethrows) {
  EXPECT_EQ(x_stod(" 2.5e3xyz"), 2500.0);
  testing::internal::CaptureStderr();
  EXPECT_THROW(x_stod("abc"), std::invalid_argument);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("x_stod, ex:", 0), 0u);
  testing::internal::CaptureStderr();
  EXPECT_THROW(x_stod("1e999"), std::out_of_range);
  testing::internal::GetCapturedStderr();
}

}  // namespace
