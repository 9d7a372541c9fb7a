// Integers from outside JSON: in range they convert, out of range they are a
// named error instead of undefined behaviour.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "foundation/JsonIntegers.h"

namespace {

using nlohmann::json;

TEST(JsonIntegersTest, NumbersInRangeConvert) {
  EXPECT_EQ(jsonInteger<int>(json(7), "n"), 7);
  EXPECT_EQ(jsonInteger<int>(json(-7), "n"), -7);
  EXPECT_EQ(jsonInteger<int>(json(2.9), "n"), 2);
  EXPECT_EQ(jsonInteger<int>(json(-2.9), "n"), -2);
  EXPECT_EQ(jsonInteger<int>(json(std::numeric_limits<int>::min()), "n"), std::numeric_limits<int>::min());
  EXPECT_EQ(jsonInteger<uint64_t>(json(std::numeric_limits<uint64_t>::max()), "n"),
            std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(jsonInteger<uint64_t>(json(1e19), "n"), 10000000000000000000ULL);
  EXPECT_EQ(jsonInteger<uint64_t>(json(-0.5), "n"), 0u);
}

TEST(JsonIntegersTest, NumbersOutOfRangeAreNamedErrors) {
  const json tooLargeForInt[] = {json(1e30),
                                 json(-1e30),
                                 json(2147483648.0),
                                 json(int64_t{1} << 40),
                                 json(std::numeric_limits<uint64_t>::max()),
                                 json(std::nan("")),
                                 json(std::numeric_limits<double>::infinity())};
  for (const json& value : tooLargeForInt) EXPECT_THROW(jsonInteger<int>(value, "n"), std::out_of_range) << value;
  const json notATick[] = {json(-1), json(-1.5), json(1e30), json(18446744073709551616.0)};
  for (const json& value : notATick) EXPECT_THROW(jsonInteger<uint64_t>(value, "n"), std::out_of_range) << value;
  try {
    jsonInteger<int>(json(1e30), "\"Channels\" entry");
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_EQ(std::string(e.what()), "\"Channels\" entry 1e+30 is not an integer from -2147483648 to 2147483647.");
  }
}

TEST(JsonIntegersTest, NonNumbersAreTypeErrors) {
  EXPECT_THROW(jsonInteger<int>(json("3"), "n"), json::type_error);
  EXPECT_THROW(jsonInteger<int>(json::array(), "n"), json::type_error);
}

}  // namespace
