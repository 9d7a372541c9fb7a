// Data integrity of JCAMP-DX tables: DIF Y-checks, exponent notation, unpaired
// (XY..XY) values, NPOINTS, and messages located on the line that holds the fault.
#include <gtest/gtest.h>

#include "JcampTestUtil.h"

using jcamptest::block;
using jcamptest::Loaded;
using jcamptest::loaded;

namespace {

using Strings = std::vector<std::string>;

// Lines 2 to 5 of every DIF fixture; its table starts on line 6 at byte 68.
const char kDifHeader[] = "##FIRSTX= 0\n##LASTX= 6\n##NPOINTS= 7\n##XYDATA=(X++(Y..Y))\n";

// The warnings of a text, without those about core labels that small fixtures leave out.
Strings warningsOf(const std::string& text) {
  Strings warnings;
  for (const std::string& w : loaded(text).warnings)
    if (w.find("missing required core label") == std::string::npos) warnings.push_back(w);
  return warnings;
}

}  // namespace

TEST(JcampYCheckTest, IntactDifTablePassesEveryCheck) {
  jcampdx::Ldrset set;
  jcampdx::ParserJcampDx parser;
  ASSERT_TRUE(parser.loadString(set, block(std::string(kDifHeader) + "0@JJJ\n3CJJJ\n6F\n"), "t"));
  EXPECT_TRUE(parser.get_errors().empty());
  EXPECT_EQ(parser.ychecks_compared(), 2u);
  EXPECT_EQ(set.getYdata(), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(JcampYCheckTest, CorruptedDigitIsReportedOnItsLine) {
  struct Case {
    const char* table;
    Strings errors;
    std::vector<double> values;  // kept as read
  };
  const Case cases[] = {
      // K (+2) where J (+1) was written: line 6 ends one too high.
      {"0@JKJ\n3CJJJ\n6F\n",
       {"Line:6:0^68 error: cp='0'(48) DIF Y-check failed: this line ends at 4, the next line checks 3"},
       {0, 1, 3, 4, 4, 5, 6}},
      // The fault on line 7 is found by the check value on line 8.
      {"0@JJJ\n3CJJR\n6F\n",
       {"Line:7:0^74 error: cp='3'(51) DIF Y-check failed: this line ends at 14, the next line checks 6"},
       {0, 1, 2, 3, 4, 5, 14}},
      // A blank line between two table lines keeps the check with the line before it.
      {"0@JJJ\n\n3DJJJ\n7F\n",
       {"Line:6:0^68 error: cp='0'(48) DIF Y-check failed: this line ends at 3, the next line checks 4",
        "Line:8:0^75 error: cp='3'(51) DIF Y-check failed: this line ends at 7, the next line checks 6"},
       {0, 1, 2, 3, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    const Loaded r = loaded(block(std::string(kDifHeader) + c.table));
    EXPECT_TRUE(r.ok) << c.table;
    EXPECT_EQ(r.errors, c.errors) << c.table;
    EXPECT_EQ(r.set.getYdata(), c.values) << c.table;
  }
}

TEST(JcampYCheckTest, LinesEndingInPlainFormCarryNoCheck) {
  jcampdx::Ldrset set;
  jcampdx::ParserJcampDx parser;
  ASSERT_TRUE(parser.loadString(set, block(std::string(kDifHeader) + "0 0 1 2 3\n4 4 5 6\n"), "t"));
  EXPECT_TRUE(parser.get_errors().empty());
  EXPECT_EQ(parser.ychecks_compared(), 0u);
}

TEST(JcampExponentTest, FreeFormatNumbersKeepTheirValues) {
  struct Case {
    const char* line;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"1 4.6e-05 3.01749e+006", {4.6e-05, 3.01749e+006}},
      {"1 -2.5E+02 7.E-1", {-250, 0.7}},
      {"1 +1e+0 2", {1, 2}},
      // Squeezed forms stay as they are: E without a sign, and e behind an SQZ value.
      {"1 1.5E3", {1.5, 53}},
      {"1 A5e-3", {15, -5, -3}},
  };
  for (const Case& c : cases) {
    const Loaded r = loaded(block(std::string("##FIRSTX= 1\n##DELTAX= 1\n##XYDATA=(X++(Y..Y))\n") + c.line + "\n"));
    EXPECT_TRUE(r.errors.empty()) << c.line;
    EXPECT_EQ(r.set.getYdata(), c.values) << c.line;
  }
}

TEST(JcampExponentTest, PeakTableKeepsEveryPair) {
  std::string table;
  for (int i = 0; i < 301; ++i) table += std::to_string(i) + ".5e+001, 3.01749e+006\n";
  const Loaded r = loaded(block("##NPOINTS= 301\n##PEAKTABLE=(XY..XY)\n" + table));
  EXPECT_TRUE(r.errors.empty());
  EXPECT_FALSE(r.hasWarning("NPOINTS is"));
  ASSERT_EQ(r.set.getXYdata().size(), 301u);
  EXPECT_EQ(r.set.getXYdata()[300], std::complex<double>(300.5e+001, 3.01749e+006));
}

TEST(JcampUnpairedValueTest, OddValueIsLocatedAndReadingGoesOn) {
  struct Case {
    const char* records;
    Strings errors;
    size_t pairs;
  };
  const Case cases[] = {
      {"##PEAKTABLE=(XY..XY)\n1,2 3,4\n5\n##$NEXT= 1\n",
       {"Line:4:0^40 error: cp='5'(53) unpaired value in (XY..XY) table: 5"},
       2},
      // A pair split over two lines is still a pair.
      {"##PEAKTABLE=(XY..XY)\n1,2 3,\n4\n##$NEXT= 1\n", {}, 2},
      // Values glued by SQZ digits pair up in order.
      {"##PEAKTABLE=(XY..XY)\n1A2B3C4\n##$NEXT= 1\n", {}, 2},
      {"##XYPOINTS=(XY..XY)\n0, 100\n1.5,\n-2\n##$NEXT= 1\n",
       {"Line:4:0^38 error: cp='1'(49) unpaired value in (XY..XY) table: 1.5",
        "Line:5:0^43 error: cp='-'(45) unpaired value in (XY..XY) table: -2"},
       1},
      {"##XYPOINTS=(XY..XY)\n1-2-3-4\n##$NEXT= 1\n", {}, 2},
  };
  for (const Case& c : cases) {
    const Loaded r = loaded(block(c.records));
    EXPECT_TRUE(r.ok) << c.records;
    EXPECT_EQ(r.errors, c.errors) << c.records;
    EXPECT_EQ(r.set.getXYdata().size(), c.pairs) << c.records;
    EXPECT_TRUE(r.set.labelExists("NEXT")) << c.records;
  }
}

TEST(JcampNpointsTest, CountDifferingFromTheTableIsWarnedAtTheTable) {
  const std::string fewer = block("##NPOINTS= 3\n##XYPOINTS=(XY..XY)\n1,2\n3,4\n");
  EXPECT_TRUE(loaded(fewer).errors.empty());
  EXPECT_EQ(warningsOf(fewer), Strings{"Line:3:0^24 warn: cp='#'(35) NPOINTS is 3 but the table holds 2 points"});

  EXPECT_EQ(warningsOf(block(std::string(kDifHeader) + "0@JJJ\n3CJJ\n")),
            Strings{"Line:5:0^47 warn: cp='#'(35) NPOINTS is 7 but the table holds 6 points"});

  EXPECT_TRUE(warningsOf(block(std::string(kDifHeader) + "0@JJJ\n3CJJJ\n")).empty());
  EXPECT_TRUE(warningsOf(block("##XYPOINTS=(XY..XY)\n1,2\n")).empty());  // nothing to compare with
}

TEST(JcampErrorPositionTest, MessagesNameTheLineThatHoldsTheFault) {
  struct Case {
    const char* text;
    Strings errors;
    Strings warnings;
  };
  const Case cases[] = {
      {"##TITLE= t\n##NTUPLES= 1 spectrum\n##END=\n", {"Line:2:13^24 error: cp='s'(115) incomplete ldr parse"}, {}},
      {"##TITLE= t\n##ORIGIN\n##END=\n", {}, {"Line:2:8^19 warn: cp='\n'(10) expecting '=' after label"}},
      {"##TITLE= t\n##ORIGIN\nx\n##END=\n", {"Line:2:8^19 error: cp='\n'(10) expecting '=' after label"}, {}},
      {"##TITLE= t\n##XUNITS= a\n##XUnits= b\n##END=\n",
       {},
       {"Line:3:0^23 warn: cp='#'(35) duplicate record: 'XUnits'\n"}},
      {"##JCAMP-DX= 5\n##END=\n", {}, {"Line:1:0^0 warn: cp='#'(35) expected first record to be TITLE, got:JCAMP-DX"}},
      {"##TITLE= t\n##FIRSTX= 0\n##DELTAX= 1\n##NPOINTS= 4\n##XYDATA=(X++(Y..Y))\n0 1 2\n5 3 4\n##END=\n",
       {},
       {"Line:7:0^75 warn: cp='5'(53) x-yy data, x-mismatch: 2.000000 != 5.000000"}},
      {"##TITLE= t\n##FIRSTX= 0\n##DELTAX= 1\n##NPOINTS= 2\n##XYDATA=(X++(Y..Y))\n0 +\n##END=\n",
       {"Line:6:2^71 error: cp='+'(43) invalid conversion: '+' : stod"},
       {}},
      {"##TITLE= t\n##FIRSTX= 0\n##DELTAX= 1\n##NPOINTS= 2\n##XYDATA=(X++(Y..Y))\n0 1;2\n##END=\n",
       {"Line:6:3^72 error: cp=';'(59) invalid ASDF encoding ';'"},
       {}},
      {"##TITLE= t\n##XYPOINTS=\n1 2 3\n##END=\n", {"Line:3:0^23 error: cp='1'(49) unparseable data"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loaded(c.text).errors, c.errors) << c.text;
    EXPECT_EQ(warningsOf(c.text), c.warnings) << c.text;
  }
}
