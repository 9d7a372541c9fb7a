#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sequence/SharedText.h"

TEST(SharedText, ReadsAsItsTextAndCopiesShareOneBlock) {
  const SharedText none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none, "");
  SharedText name("p1");
  const SharedText copy = name;
  EXPECT_EQ(copy.c_str(), name.c_str());  // one block, not two
  EXPECT_EQ("<" + copy + ">", "<p1>");
  std::ostringstream printed;
  printed << copy;
  EXPECT_EQ(printed.str(), "p1");
  name = "d1";
  EXPECT_EQ(copy, "p1");  // assigning gives the name a new block; the copy keeps the old
  name.clear();
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(copy.size(), 2u);
}

TEST(SharedText, APoolKeepsOneCopyOfEachShortTextThatOutlivesIt) {
  const std::string long_text(TextPool::kLongestInterned + 1, 'x');
  SharedText first;
  SharedText kept_long;
  {
    TextPool pool;
    first = pool.intern("p1");
    EXPECT_EQ(pool.intern(std::string("p") + "1").c_str(), first.c_str());
    EXPECT_NE(pool.intern("p2").c_str(), first.c_str());
    EXPECT_TRUE(pool.intern("").empty());
    kept_long = pool.intern(long_text);
    EXPECT_NE(pool.intern(long_text).c_str(), kept_long.c_str());  // long texts are not kept
    pool.clear();
    EXPECT_NE(pool.intern("p1").c_str(), first.c_str());
  }
  EXPECT_EQ(first, "p1");
  EXPECT_EQ(kept_long, long_text);
}
