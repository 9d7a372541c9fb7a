#include <gtest/gtest.h>

#include <vector>

#include "app/main/MessagePlacement.h"

namespace {

struct Case {
  const char* what;
  tb::TBRect bounds;
  std::vector<tb::TBRect> sizes;
  std::vector<tb::TBRect> expected;
};

TEST(MessagePlacement, ColumnThenRowThenLeftAlone) {
  const std::vector<Case> cases = {
      {"a column, centred",
       {0, 0, 800, 600},
       {{0, 0, 400, 100}, {0, 0, 200, 80}},
       {{200, 206, 400, 100}, {300, 314, 200, 80}}},
      {"too tall for a column: a row",
       {0, 0, 800, 200},
       {{0, 0, 300, 150}, {0, 0, 200, 150}},
       {{146, 25, 300, 150}, {454, 25, 200, 150}}},
      {"fits neither", {0, 0, 300, 200}, {{0, 0, 250, 150}, {0, 0, 250, 150}}, {}},
      {"nothing to place", {0, 0, 800, 600}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<tb::TBRect> placed = PlaceApart(c.sizes, c.bounds, 8);
    ASSERT_EQ(placed.size(), c.expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].x, c.expected[i].x) << i;
      EXPECT_EQ(placed[i].y, c.expected[i].y) << i;
      EXPECT_EQ(placed[i].w, c.expected[i].w) << i;
      EXPECT_EQ(placed[i].h, c.expected[i].h) << i;
    }
  }
}

}  // namespace
