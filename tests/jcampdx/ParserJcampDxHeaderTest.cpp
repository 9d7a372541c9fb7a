// What real headers hold: words in user-defined records, banner lines without
// "=", labels of other programs. Each is read or warned at its line; only faults
// that touch the data refuse a file.
#include <gtest/gtest.h>

#include "JcampTestUtil.h"

using jcamptest::Loaded;
using jcamptest::loaded;

namespace {

using Strings = std::vector<std::string>;

const char kCore[] = "##JCAMP-DX= 5.01\n##DATA TYPE= NMR SPECTRUM\n##ORIGIN= o\n##OWNER= w\n";

}  // namespace

TEST(JcampTextRecordTest, WordsStartingWithEKeepTheirText) {
  struct Case {
    const char* record;
    const char* label;
    const char* text;
  };
  const Case cases[] = {
      {"##.IONIZATION MODE= EI+\n", ".IONIZATIONMODE", "EI+"},
      {"##$SHAPE_COMMENT= Eburp shape\n", "SHAPECOMMENT", "Eburp shape"},
      {"##.SOLVENT REFERENCE= eretic\n", ".SOLVENTREFERENCE", "eretic"},
      {"##$NOTE= e\n", "NOTE", "e"},
      {"##$NOTE= -e5 x\n", "NOTE", "-e5 x"},
      // A user-defined record may hold a word that begins like a number.
      {"##$PROBE= 5eretic\n", "PROBE", "5eretic"},
  };
  for (const Case& c : cases) {
    const Loaded r = loaded(std::string("##TITLE= t\n") + kCore + c.record + "##END=\n");
    EXPECT_TRUE(r.ok) << c.record;
    EXPECT_TRUE(r.errors.empty()) << c.record << r.errors.front();
    EXPECT_EQ(r.set.getString(c.label, 0), c.text) << c.record;
  }
  // Numbers stay numbers, exponents included.
  const Loaded numbers = loaded(std::string("##TITLE= t\n") + kCore + "##$P= 1e3 2.5E-1 EI\n##END=\n");
  EXPECT_EQ(numbers.set.getDouble("P", 0), 1000);
  EXPECT_EQ(numbers.set.getDouble("P", 1), 0.25);
  EXPECT_EQ(numbers.set.getString("P", 2), "EI");
  EXPECT_TRUE(numbers.errors.empty());
}

TEST(JcampTextRecordTest, NumericRecordsStillRefuseBrokenNumbers) {
  const Loaded firstx = loaded("##TITLE= t\n##FIRSTX= 1e\n##END=\n");
  EXPECT_EQ(firstx.errors, Strings{"Line:2:12^23 error: cp='\n'(10) malformed exponent"});
  const Loaded table = loaded("##TITLE= t\n##XYPOINTS=(XY..XY)\n1e, 2\n##END=\n");
  EXPECT_TRUE(table.hasError("malformed exponent"));
  EXPECT_TRUE(table.hasWarning("bad char in affn"));
}

TEST(JcampHeaderDefectTest, LabelLinesWithoutEqualsAreWarnedAndPassed) {
  const std::string text = std::string("##------------Pulse PARAMETERS -----------\n##TITLE= t\n") + kCore +
                           "##Regions: All: -125.00-125.00(200) \n$$ note\n\n##Carrier  = 0.00 ppm\n"
                           "##XYPOINTS=(XY..XY)\n100, 0\n##END=\n";
  const Loaded r = loaded(text);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_EQ(r.warnings, (Strings{"Line:1:42^42 warn: cp='\n'(10) expecting '=' after label",
                                 "Line:7:36^156 warn: cp='\n'(10) expecting '=' after label"}));
  EXPECT_EQ(r.set.getString("TITLE", 0), "t");
  EXPECT_EQ(r.set.getString("CARRIER", 0), "0.00 ppm");
  EXPECT_EQ(r.set.getXYdata().size(), 1u);
}

TEST(JcampHeaderDefectTest, LabelWithoutEqualsAboveDataIsAnError) {
  // The lines under it may be its table: reading on would lose them unsaid.
  const Loaded r = loaded("##TITLE= t\n##XYPOINTS (XY..XY)\n100, 0\n##END=\n");
  EXPECT_EQ(r.errors, Strings{"Line:2:19^30 error: cp='\n'(10) expecting '=' after label"});
  EXPECT_EQ(r.set.npoints(), 0u);
}

TEST(JcampPeakTableTest, SemicolonsSeparateGroups) {
  struct Case {
    const char* records;
    std::vector<std::complex<double>> points;
    Strings errors;
  };
  const Case cases[] = {
      {"##PEAK TABLE=(XY..XY)\n1,2; 3,4;5,6\n7,8;\n", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {}},
      {"##XYPOINTS=(XY..XY)\n100,0; 50,90\n", {{100, 0}, {50, 90}}, {}},
      {"##PEAKTABLE=(XY..XY)\n1,2;3;4,5\n",
       {{1, 2}, {4, 5}},
       {"Line:3:4^36 error: cp='3'(51) unpaired value in (XY..XY) table: 3"}},
      {"##XYPOINTS=(XY..XY)\n1;2,3\n", {{2, 3}}, {"Line:3:0^31 error: cp='1'(49) unpaired value in (XY..XY) table: 1"}},
  };
  for (const Case& c : cases) {
    const Loaded r = loaded(std::string("##TITLE= t\n") + c.records + "##END=\n");
    EXPECT_EQ(r.set.getXYdata(), c.points) << c.records;
    EXPECT_EQ(r.errors, c.errors) << c.records;
  }
  // In an (X++(Y..Y)) table a ";" has no place.
  const Loaded xyy = loaded("##TITLE= t\n##FIRSTX= 0\n##LASTX= 1\n##NPOINTS= 2\n##XYDATA=(X++(Y..Y))\n0 1;2\n##END=\n");
  EXPECT_TRUE(xyy.hasError("invalid ASDF encoding ';'"));
}

// The table loops read straight from the text; their messages name the same
// line and column as the scanner, across CR LF ends, comments and tabs.
TEST(JcampTablePositionTest, MessagesKeepLineAndColumnAcrossLineEnds) {
  struct Case {
    std::string text;
    Strings errors;
    Strings warnings;
  };
  const std::string head = "##TITLE= t\r\n##FIRSTX= 0\r\n##LASTX= 5\r\n##NPOINTS= 6\r\n##XYDATA=(X++(Y..Y))\r\n";
  const Case cases[] = {
      {head + "0 1 2\r\n5 3 4 5 $$ c\r\n7\t6\r\n##END=\r\n",
       {"Line:8:1^95 error: cp='\t'(9) invalid ASDF encoding '\t'"},
       {"Line:7:0^80 warn: cp='5'(53) x-yy data, x-mismatch: 2.000000 != 5.000000"}},
      {head + "0 1 2\r3 3 4 5\r\r6 +\r##END=\r", {"Line:9:2^90 error: cp='+'(43) invalid conversion: '+' : stod"}, {}},
      {"##TITLE= t\r\n##XYPOINTS=(XY..XY)\r\n1, 2 $$ c\r\n3, 4\r\n5,\t?\r\n##END=\r\n",
       {"Line:5:3^53 error: cp='?'(63) incomplete ldr parse"},
       {"Line:5:3^53 warn: cp='?'(63) bad char in affn"}},
  };
  for (const Case& c : cases) {
    const Loaded r = loaded(c.text);
    EXPECT_EQ(r.errors, c.errors) << c.text;
    Strings warnings;
    for (const std::string& w : r.warnings)
      if (w.find("missing required core label") == std::string::npos && w.find("NPOINTS is") == std::string::npos)
        warnings.push_back(w);
    EXPECT_EQ(warnings, c.warnings) << c.text;
  }
}
