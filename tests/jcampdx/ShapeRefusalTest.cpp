// Shape and RF texts that must not become pulses: faulted tables, merge-conflict
// markers, negative amplitudes; each refusal names the line that holds the fault.
#include <gtest/gtest.h>

#include "jcampdx/ConflictMarkers.h"
#include "jcampdx/ShapedPulse.h"

namespace {

const char kShapeHead[] = "##TITLE= s\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##ORIGIN= o\n##OWNER= w\n";

// A pulse read from a good text, so that a refused read can be seen to leave it.
ShapedPulse goodPulse() {
  ShapedPulse pulse;
  EXPECT_TRUE(pulse.readString(std::string(kShapeHead) + "##XYPOINTS=(XY..XY)\n100, 0\n100, 0\n##END=\n", "good"));
  EXPECT_EQ(pulse.readError(), "");
  return pulse;
}

}  // namespace

TEST(ShapeRefusalTest, FaultedJcampTablesAreRefused) {
  struct Case {
    const char* table;
    const char* error;
  };
  const Case cases[] = {
      {"##FIRSTX= 0\n##LASTX= 6\n##NPOINTS= 7\n##XYDATA=(X++(Y..Y))\n0@JKJ\n3CJJJ\n6F\n",
       "Line:10:0^132 error: cp='0'(48) DIF Y-check failed: this line ends at 4, the next line checks 3"},
      {"##XYPOINTS=(XY..XY)\n100, 0\n50\n", "Line:8:0^102 error: cp='5'(53) unpaired value in (XY..XY) table: 50"},
      {"##XYPOINTS=(XY..XY)\n100, 0\n100, ?\n", "Line:8:5^107 error: cp='?'(63) incomplete ldr parse"},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse = goodPulse();
    EXPECT_FALSE(pulse.readString(std::string(kShapeHead) + c.table + "##END=\n", "bad")) << c.table;
    EXPECT_EQ(pulse.readError(), c.error);
    EXPECT_EQ(pulse.fullname(), "good");
    EXPECT_EQ(pulse.data().size(), 2);
  }
}

TEST(ShapeRefusalTest, ConflictMarkersRefuseEveryKind) {
  const std::string jcamp =
      std::string(kShapeHead) + "##XYPOINTS=(XY..XY)\n<<<<<<< HEAD\n100, 0\n=======\n50, 0\n>>>>>>> other\n##END=\n";
  const std::string rf = "# TYPE selective\r\n<<<<<<< ours\r\n0 1023 2\r\n=======\r\n0 512 2\r\n>>>>>>> theirs\r\n";
  const std::string record_in_title = "##TITLE= s\n>>>>>>>\n##XYPOINTS=(XY..XY)\n100, 0\n##END=\n";
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {jcamp, "Line:7 error: merge-conflict marker '<<<<<<< HEAD'"},
      {rf, "Line:2 error: merge-conflict marker '<<<<<<< ours'"},
      {record_in_title, "Line:2 error: merge-conflict marker '>>>>>>>'"},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse = goodPulse();
    EXPECT_FALSE(pulse.readString(c.text, "bad")) << c.text;
    EXPECT_EQ(pulse.readError(), c.error);
    EXPECT_EQ(pulse.data().size(), 2);
  }
}

TEST(ShapeRefusalTest, ConflictMarkersNeedTheirFullForm) {
  struct Case {
    const char* text;
    int line;  // 0: none
  };
  const Case cases[] = {
      {"a\n<<<<<<< x\n", 2}, {"a\r\rb\r>>>>>>>\r", 4}, {"<<<<<<<<\n", 0}, {"<<<<<<x\n", 0},
      {"a <<<<<<< b\n", 0},  {"=======\n", 0},         {"", 0},
  };
  for (const Case& c : cases) {
    const auto marker = jcampdx::findConflictMarker(c.text);
    EXPECT_EQ(marker ? marker->line : 0, c.line) << c.text;
  }
}

TEST(ShapeRefusalTest, NegativeAmplitudeIsNoRfFile) {
  ShapedPulse pulse;
  EXPECT_FALSE(pulse.readStringVarian("# TYPE selective\n0 1023 1\n\n180 -512 1\n", ""));
  EXPECT_EQ(pulse.readError(),
            "Line:4 error: negative amplitude in '180 -512 1': not the phase, amplitude and count form");
  EXPECT_TRUE(pulse.readStringVarian("180 0 1\n0 512 1\n", ""));  // a zero amplitude is fine
  EXPECT_EQ(pulse.readError(), "");
}

// An RF file is a table of numeric rows under "#" comments; program text is not,
// whatever numbers a line of it may start with.
TEST(ShapeRefusalTest, TextThatIsNoTableOfRowsIsNoRfFile) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {";zg\n#include <Avance.incl>\n1 ze\n2 30m\n",
       "Line:1 error: not a row of numbers (phase, amplitude, count): ';zg'"},
      {"# TYPE selective\n\n2 30m\n", "Line:3 error: not a row of numbers (phase, amplitude, count): '2 30m'"},
      {"0 1023 1\n0;1023;1\n", "Line:2 error: not a row of numbers (phase, amplitude, count): '0;1023;1'"},
      {"0 1023 1\n512\n", "Line:2 error: a row needs a phase and an amplitude: '512'"},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse = goodPulse();
    EXPECT_FALSE(pulse.readString(c.text, "bad")) << c.text;
    EXPECT_EQ(pulse.readError(), c.error);
  }
  // Comments of any form, rows of stars, a gate column and a trailing comment are all an RF file may hold.
  ShapedPulse rf;
  EXPECT_TRUE(rf.readString("# VERSION 1\n#\n****\n  90.0 1023.0 2.0\t1 # on\n", "rf"));
  EXPECT_EQ(rf.data().size(), 2);
}

TEST(ShapeRefusalTest, SpectrumIsNoPulseShape) {
  struct Case {
    std::string text;
    const char* error;
  };
  const char spectrum[] = "##TITLE= 107-07-3\n##FIRSTX= 0\n##LASTX= 1\n##XYDATA=(X++(Y..Y))\n0 -10247 1201\n##END=\n";
  const Case cases[] = {
      {spectrum,
       "Line:4 error: a JCAMP-DX spectrum, not a pulse shape: it has neither DATA TYPE 'Shape Data' nor $SHAPE_ "
       "records"},
      {"##TITLE= s\r\n##JCAMP-DX= 5.01\r\n##DATA TYPE= NMR SPECTRUM\r\n##XYPOINTS=(XY..XY)\r\n1, 2\r\n##END=\r\n",
       "Line:3 error: a JCAMP-DX spectrum (DATA TYPE 'NMR SPECTRUM'), not a pulse shape: it has neither DATA TYPE "
       "'Shape Data' nor $SHAPE_ records"},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse = goodPulse();
    EXPECT_FALSE(pulse.readString(c.text, "bad")) << c.text;
    EXPECT_EQ(pulse.readError(), c.error);
    EXPECT_EQ(pulse.fullname(), "good");
  }
}

TEST(ShapeRefusalTest, SemicolonSeparatedShapeKeepsEveryPoint) {
  ShapedPulse pulse;
  ASSERT_TRUE(pulse.readString(std::string(kShapeHead) + "##XYPOINTS=(XY..XY)\n100, 0; 50, 90\n25, 180;\n##END=\n",
                               "semicolons"));
  ASSERT_EQ(pulse.data().size(), 3);
  EXPECT_EQ(pulse.data()[0], std::complex<double>(1.0, 0.0));
  EXPECT_EQ(pulse.data()[1], std::complex<double>(0.5, 90.0));
  EXPECT_EQ(pulse.data()[2], std::complex<double>(0.25, 180.0));
}

// Header lines a generator writes without "=", and labels of its own, do not
// touch the table: the shape loads and the log names each line.
TEST(ShapeRefusalTest, HeaderDefectsAreWarningsInTheLog) {
  const std::string text =
      "##TITLE=auto\n##------------Pulse PARAMETERS -----------\n##Carrier  = 0.00 ppm\n"
      "##$SHAPE_COMMENT= Eburp shape\n##$SHAPE_TOTROT= 18.000000E01\n##XYPOINTS= (XY..XY)\n1.0e+02, 0\n##END=\n";
  ShapedPulse pulse;
  testing::internal::CaptureStdout();
  const bool read = pulse.readString(text, "auto");
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << pulse.readError();
  EXPECT_EQ(pulse.flip(), 180);
  EXPECT_EQ(pulse.data().size(), 1);
  EXPECT_NE(log.find("jcamp pulse 'auto': Line:2:42^55 warn: cp='\n'(10) expecting '=' after label"), std::string::npos)
      << log;
  EXPECT_NE(log.find("unknown label: 'Carrier  '"), std::string::npos) << log;
}
