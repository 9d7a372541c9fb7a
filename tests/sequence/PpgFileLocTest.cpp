#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "sequence/FileLoc.h"

namespace {

FileLoc make(int fl, int fc, int ll, int lc, const std::string& text) {
  FileLoc loc;
  loc.first_line = fl;
  loc.first_column = fc;
  loc.last_line = ll;
  loc.last_column = lc;
  loc.text = text;
  return loc;
}

TEST(PpgFileLocTest, PrintedFormsOmitFileAndWidth) {
  const FileLoc fresh;
  EXPECT_EQ(fresh.file, "?");
  EXPECT_EQ(fresh.str(), "Line 1:0-0 '*'");
  struct Case {
    FileLoc loc;
    const char* printed;
  } cases[] = {
      {make(3, 4, 3, 9, "p1"), "Line 3:4-9 'p1'"},
      {make(3, 4, 5, 2, "p1"), "Line 3:4-5:2 'p1'"},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    os << c.loc;
    EXPECT_EQ(os.str(), c.printed);
    EXPECT_EQ(c.loc.str(), c.printed);
  }
  FileLoc named = make(2, 0, 2, 1, "x");
  named.file = "/some/where.ppg";
  EXPECT_EQ(named.str().find("where"), std::string::npos);
}

TEST(PpgFileLocTest, LocatedErrorMessages) {
  const ppg::Loc_Error plain(make(3, 4, 5, 2, "p1"), "unexpected value");
  EXPECT_STREQ(plain.what(), "Line 3:4-5:2 'p1' unexpected value");
  EXPECT_EQ(plain.loc().last_line, 5);

  const ppg::Loc_Error empty(FileLoc(), "");
  EXPECT_STREQ(empty.what(), "Line 1:0-0 '*' ");

  std::ostringstream chained;
  chained << ppg::Loc_Error(make(3, 4, 3, 9, "p1"), "bad");
  EXPECT_EQ(chained.str(), "Line 3:4-9 'p1' bad\n from Line 3:4-9 'p1'");
}

// A place a line marker names: the printed form stays the physical one, the
// error adds the file and line of the marker.
TEST(PpgFileLocTest, MarkedPlacesNameTheirFileAndLineInErrors) {
  FileLoc marked = make(53, 4, 53, 9, "pl9");
  marked.file = "/pp/zgpr";
  marked.file_line = 31;
  EXPECT_EQ(marked.str(), "Line 53:4-9 'pl9'");
  EXPECT_STREQ(ppg::Loc_Error(marked, "bad").what(), "Line 53:4-9 'pl9' (/pp/zgpr line 31) bad");
  EXPECT_EQ(std::string(ppg::Loc_Error(marked, std::out_of_range("no such label")).what()),
            "no such label (Line 53:4-9 'pl9' (/pp/zgpr line 31))");
}

TEST(PpgFileLocTest, WrappingKeepsInnerTextFirstAndOuterLocation) {
  const ppg::Loc_Error inner(make(2, 1, 2, 3, "d1"), "Divide by zero");
  const ppg::Loc_Error outer(make(7, 0, 7, 5, "go=2"), inner);
  EXPECT_EQ(std::string(outer.what()).rfind("Line 2:1-3 'd1' Divide by zero", 0), 0u);
  EXPECT_EQ(outer.loc().first_line, 7);

  const ppg::Loc_Error fromStd(make(1, 0, 1, 1, "x"), std::out_of_range("no such label"));
  EXPECT_EQ(std::string(fromStd.what()).rfind("no such label (", 0), 0u);

  ppg::Loc_Error copy = outer;
  copy = inner;
  EXPECT_STREQ(copy.what(), inner.what());
}

// Memory that runs out is no fault of a line: the compile's caller must see it as
// itself to give back what the compile took.
TEST(PpgFileLocTest, RunningOutOfMemoryIsNotWrapped) {
  EXPECT_THROW(ppg::Loc_Error(make(3, 0, 3, 2, "p1"), std::bad_alloc()), std::bad_alloc);
}

}  // namespace
