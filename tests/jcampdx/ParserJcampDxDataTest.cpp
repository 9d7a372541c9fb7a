// AFFN values, NTUPLES numbers and ASDF tables.
#include <gtest/gtest.h>

#include "JcampTestUtil.h"

using jcampdx::Ldr;
using jcamptest::block;
using jcamptest::Loaded;
using jcamptest::messageOf;

namespace {

std::vector<double> ydata(const std::string& records) {
  Loaded r;
  jcamptest::load(r, block(records));
  return r.set.getYdata();
}

}  // namespace

TEST(JcampAffnTest, RecordValuesStringsAndGroups) {
  Loaded r;
  jcamptest::load(r, block("##$X= 1 2 <ab> (3 4) 5\n##$Y= (1 (2 3)\n##$Z= 1 abc 2\n"));
  const Ldr& x = r.set.getLdr("X");
  ASSERT_EQ(x.size(), 5u);
  EXPECT_EQ(x.num(0), 1);
  EXPECT_EQ(x.num(1), 2);
  EXPECT_EQ(x.type(2), jcampdx::REC_ANGLE_STRING);
  EXPECT_EQ(x.str(2), "ab");
  ASSERT_EQ(x.type(3), jcampdx::REC_GROUP);
  EXPECT_EQ(x.value(3).group().num(1), 4);
  EXPECT_EQ(x.num(4), 5);

  const Ldr& y = r.set.getLdr("Y");
  ASSERT_EQ(y.size(), 1u);
  const Ldr& group = y.value(0).group();
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group.num(0), 1);
  EXPECT_EQ(group.value(1).group().num(1), 3);

  const Ldr& z = r.set.getLdr("Z");
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z.str(1), "abc 2");
}

TEST(JcampAffnTest, IndexRangeBecomesShape) {
  Loaded r;
  jcamptest::load(r, block("##$P= (0..3)\n1 2 3 4\n"));
  const Ldr& p = r.set.getLdr("P");
  EXPECT_EQ(p.size(), 4u);
  EXPECT_EQ(p.shapeDims(), std::vector<int32_t>{4});
  EXPECT_TRUE(r.errors.empty());
}

TEST(JcampAffnTest, DataPointsWithoutFactors) {
  Loaded pairs;
  jcamptest::load(pairs, block("##XFACTOR= 2\n##XYPOINTS=(XY..XY)\n0, 100\n1.5,\n-2\n"));
  ASSERT_EQ(pairs.set.getXYdata().size(), 1u);
  EXPECT_EQ(pairs.set.getXYdata()[0], std::complex<double>(0, 100));  // odd value dropped at the newline

  Loaded plain;
  jcamptest::load(plain, block("##XYPOINTS= 5\n1 2\n"));
  EXPECT_EQ(plain.set.getYdata(), std::vector<double>{5});
  ASSERT_EQ(plain.set.getXYdata().size(), 1u);
  EXPECT_EQ(plain.set.getXYdata()[0], std::complex<double>(1, 2));

  Loaded three;
  jcamptest::load(three, block("##XYPOINTS= 1 2 3\n"));
  EXPECT_TRUE(three.hasError("unparseable data"));
  EXPECT_EQ(three.set.npoints(), 0u);
}

TEST(JcampAffnTest, DataPointFailures) {
  Loaded paren;
  jcamptest::load(paren, block("##PEAKDATA=(XYW..XYW)\n1 2 3\n"));
  EXPECT_TRUE(paren.hasError("invalid data"));
  Loaded bad;
  jcamptest::load(bad, block("##XYPOINTS=(XY..XY)\n1, ?\n"));
  EXPECT_TRUE(bad.hasWarning("bad char in affn"));
  EXPECT_TRUE(bad.hasError("incomplete ldr parse"));
  Loaded eof;
  jcamptest::load(eof, "##TITLE= t\n##XYPOINTS=(XY..XY)\n1, 2\n3, 4");
  EXPECT_TRUE(eof.hasWarning("EOF in data."));
  EXPECT_EQ(eof.set.getXYdata().size(), 2u);
}

TEST(JcampAffnTest, DeepGroupsAreRefused) {
  Loaded r;
  jcamptest::load(r, block("##$G= " + std::string(500, '(') + "1\n"));
  EXPECT_TRUE(r.hasError("groups nested deeper than 32 levels"));
  EXPECT_TRUE(r.ok);
}

TEST(JcampNtuplesTest, PlainNumbers) {
  Loaded r;
  jcamptest::load(r, block("##NTUPLES= 1, 2 3\n"));
  const Ldr& n = r.set.getLdr("NTUPLES");
  ASSERT_EQ(n.size(), 3u);
  EXPECT_EQ(n.num(2), 3);

  Loaded named;
  jcamptest::load(named, block("##NTUPLES= NMR SPECTRUM\n"));
  EXPECT_TRUE(named.hasError("incomplete ldr parse"));
  Loaded sign;
  jcamptest::load(sign, block("##NTUPLES= 1 - 2\n"));
  EXPECT_TRUE(sign.hasError("invalid float:-"));
}

TEST(JcampAsdfTest, PlainAndCheckedLines) {
  Loaded r;
  jcamptest::load(r, block("##FIRSTX= 0\n##LASTX= 9\n##NPOINTS= 10\n##XYDATA=(X++(Y..Y))\n0 0 1 2 3 4\n5 5 6 7 8 9\n"));
  EXPECT_EQ(r.set.getYdata(), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(r.warnings.empty() || !r.hasWarning("x-mismatch"));

  Loaded shifted;
  jcamptest::load(shifted,
                  block("##FIRSTX= 0\n##LASTX= 9\n##NPOINTS= 10\n##XYDATA=(X++(Y..Y))\n0 0 1 2 3 4\n7 5 6 7 8 9\n"));
  EXPECT_TRUE(shifted.hasWarning("x-yy data, x-mismatch: 5.000000 != 7.000000"));
  EXPECT_EQ(shifted.set.npoints(), 10u);
}

TEST(JcampAsdfTest, DifferenceFormDropsYCheck) {
  const std::string header = "##FIRSTX= 0\n##LASTX= 6\n##NPOINTS= 7\n##XYDATA=(X++(Y..Y))\n";
  Loaded dif;
  jcamptest::load(dif, block(header + "0@JJJ\n3CJJJ\n6F\n"));
  EXPECT_EQ(dif.set.getYdata(), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(dif.hasWarning("x-mismatch"));
  EXPECT_EQ(ydata(header + "0 0 1 2 3\n4 4 5 6\n"), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(JcampAsdfTest, PseudoDigits) {
  struct Case {
    const char* line;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"0 1T", {1, 1}},           {"0 A23S2", std::vector<double>(12, 123)},
      {"0 @JT", {0, 1, 2}},       {"0 5S", {5}},
      {"0 A23 a23", {123, -123}}, {"0 7J5", {7, 22}},
      {"0 @.5", {0.5}},           {"0 1.5E3", {1.5, 53}},
      {"0 +5-3%", {5, -3, -3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ydata(std::string("##FIRSTX= 0\n##DELTAX= 1\n##NPOINTS= 99\n##XYDATA=(X++(Y..Y))\n") + c.line + "\n"),
              c.values)
        << c.line;
  }
}

TEST(JcampAsdfTest, EncodingErrors) {
  const std::string header = "##FIRSTX= 0\n##DELTAX= 1\n##NPOINTS= 9\n##XYDATA=(X++(Y..Y))\n";
  Loaded tab;
  jcamptest::load(tab, block(header + "0 1\t2\n"));
  EXPECT_TRUE(tab.hasError("invalid ASDF encoding '\t'"));
  Loaded open;
  jcamptest::load(open, "##TITLE= t\n" + header + "0 1 2");
  EXPECT_TRUE(open.hasError("invalid ASDF encoding ''"));
  Loaded lone_sign;
  jcamptest::load(lone_sign, block(header + "0 + 1\n"));
  EXPECT_TRUE(lone_sign.hasError("invalid conversion: '+' : stod"));
  Loaded empty;
  jcamptest::load(empty, block(header));
  EXPECT_FALSE(empty.hasError("invalid ASDF"));
  EXPECT_EQ(empty.set.npoints(), 0u);
}

TEST(JcampAsdfTest, VariableListsAndFactors) {
  Loaded unknown;
  jcamptest::load(unknown, block("##XFACTOR= 2\n##YFACTOR= 3\n##XYDATA=1 2\n"));
  EXPECT_TRUE(unknown.hasError("unknown var list:1"));
  ASSERT_EQ(unknown.set.getXYdata().size(), 1u);
  EXPECT_EQ(unknown.set.getXYdata()[0], std::complex<double>(2, 6));

  Loaded pairs;
  jcamptest::load(pairs, block("##XYDATA=(XY..XY)\n1,2 3,\n4\n"));
  ASSERT_EQ(pairs.set.getXYdata().size(), 2u);
  EXPECT_EQ(pairs.set.getXYdata()[1], std::complex<double>(3, 4));

  Loaded rr;
  jcamptest::load(rr, block("##XYDATA=(X++(R.R))\n1 2\n"));
  EXPECT_TRUE(rr.hasError("unknown vlt"));
  EXPECT_EQ(rr.set.npoints(), 0u);

  Loaded comma;
  jcamptest::load(comma, block("##XYDATA=(XY..XY),1,2\n"));
  EXPECT_TRUE(comma.hasWarning("unhandled var list type: '(XY..XY)'"));
  EXPECT_EQ(comma.set.getXYdata().size(), 1u);
}

TEST(JcampAsdfTest, AbscissaParameters) {
  Loaded none;
  jcamptest::load(none, block("##XYDATA=(X++(Y..Y))\n0 1 2\n2 3\n"));
  EXPECT_TRUE(none.hasWarning("FIRSTX/NPOINTS/{LASTX|DELTAX} not set before ASDF data"));
  EXPECT_FALSE(none.hasWarning("x-mismatch"));
  EXPECT_EQ(none.set.getYdata(), (std::vector<double>{1, 2, 3}));

  Loaded no_range;
  jcamptest::load(no_range, block("##FIRSTX= 0\n##NPOINTS= 3\n##XYDATA=(X++(Y..Y))\n0 1 2 3\n"));
  EXPECT_TRUE(no_range.hasError("unable to find X range"));

  // LASTX wins over DELTAX: a step of 10 puts the second line at 20.
  Loaded both;
  jcamptest::load(both,
                  block("##FIRSTX= 0\n##LASTX= 30\n##DELTAX= 1\n##NPOINTS= 4\n##XYDATA=(X++(Y..Y))\n0 1 2\n20 3 4\n"));
  EXPECT_FALSE(both.hasWarning("x-mismatch"));

  // Without NPOINTS the spacing still comes from DELTAX.
  Loaded deltax;
  jcamptest::load(deltax, block("##FIRSTX= 10\n##DELTAX= -2\n##XYDATA=(X++(Y..Y))\n10 1 2\n6 3\n"));
  EXPECT_FALSE(deltax.hasWarning("x-mismatch"));
}

TEST(JcampAsdfTest, HugeRepeatCountsAreRefused) {
  Loaded r;
  jcamptest::load(r, block("##FIRSTX= 0\n##DELTAX= 1\n##NPOINTS= 9\n##XYDATA=(X++(Y..Y))\n0 1S999999999999\n"));
  EXPECT_TRUE(r.hasError("ASDF repeat count"));
  EXPECT_EQ(r.set.npoints(), 0u);
}

TEST(JcampAsdfTest, OnePointBudgetForAllBlocks) {
  std::string text;
  for (int i = 0; i < 3; ++i)
    text += "##TITLE= b\n##FIRSTX= 0\n##DELTAX= 1\n##NPOINTS= 9\n##XYDATA=(X++(Y..Y))\n0 1V00000\n##END=\n";
  Loaded r;
  jcamptest::load(r, text);
  EXPECT_TRUE(r.hasError("ASDF repeat count 400000 exceeds"));
  uint64_t total = r.set.npoints();
  for (uint64_t i = 0; i < r.set.getBlockCount(); ++i) total += r.set.getBlock(static_cast<int32_t>(i))->npoints();
  EXPECT_EQ(total, 800000u);
}
