#include <gtest/gtest.h>

#include <string>

#include "foundation/JsonDepth.h"

namespace {

using nlohmann::json;

std::string Nested(int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); }

TEST(JsonDepth, TextsBeyondTheLimitAreRefusedWhereTheyPassIt) {
  struct Case {
    std::string text;
    int limit;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {Nested(3), 3, nullptr},
      {Nested(4), 3, "JSON nested deeper than 3 levels at line 1, column 4"},
      {R"({"a":[{"b":[]}]})", 4, nullptr},
      {R"({"a":[{"b":[[]]}]})", 4, "JSON nested deeper than 4 levels at line 1, column 13"},
      {R"(["[[[[", "\"[[[[", "\\"])", 1, nullptr},  // brackets in strings do not count
      {"[\n [\n  [1]]]", 2, "JSON nested deeper than 2 levels at line 3, column 3"},
      {"", 0, nullptr},
  };
  for (const Case& c : cases) {
    if (c.refusal) {
      try {
        json_depth::checkNesting(c.text, c.limit);
        ADD_FAILURE() << c.text << " was accepted";
      } catch (const json_depth::TooDeep& e) {
        EXPECT_STREQ(e.what(), c.refusal) << c.text;
      }
    } else {
      EXPECT_NO_THROW(json_depth::checkNesting(c.text, c.limit)) << c.text;
    }
  }
  EXPECT_EQ(json_depth::parse(Nested(64), json_depth::kMaxValueDepth).size(), 1u);
  EXPECT_THROW(json_depth::parse(Nested(65), json_depth::kMaxValueDepth), json_depth::TooDeep);
  EXPECT_THROW(json_depth::parse("[1,", 5), json::parse_error);
}

TEST(JsonDepth, DepthOfAnyValueIsMeasuredWithoutRecursion) {
  EXPECT_EQ(json_depth::depthOf(json(5)), 0);
  EXPECT_EQ(json_depth::depthOf(json::array()), 1);
  EXPECT_EQ(json_depth::depthOf(json::parse(R"({"a":1,"b":[[2],{"c":[[]]}]})")), 5);
  json deep = 1;
  for (int level = 0; level < 100000; ++level) deep = json::array({std::move(deep)});
  EXPECT_EQ(json_depth::depthOf(deep), 100000);
}

}  // namespace
