// Shape and RF texts that must not become pulses (faulted tables, merge-conflict
// markers), each refusal naming the line that holds the fault; and odd lines
// that are read or skipped with a warning that names them.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <vector>

#include "CorpusDir.h"
#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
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
      // The refusal names the table's fault, not the header's that comes first.
      {"##NTUPLES= NMR\n##XYPOINTS=(XY..XY)\n100, 0\n50\n",
       "Line:9:0^117 error: cp='5'(53) unpaired value in (XY..XY) table: 50"},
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

// An RF text is refused only for a long line or when no point was read; every
// other odd line is skipped or read in part, and a warning names its line.
TEST(ShapeRefusalTest, OddRfLinesAreReadOrSkippedWithLocatedWarnings) {
  struct Case {
    const char* text;
    int points;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"# TYPE selective\n0.0 1023.0 1.0\n0.0 1023.0 1.0 end\n",
       2,
       {"Line:3 warn: text after the numbers ignored: '0.0 1023.0 1.0 end'"}},
      {"0 1023 1\n512\nphase amplitude count\n\n0 511.5 2\n",
       3,
       {"Line:2 warn: not a row of phase, amplitude and count, skipped: '512'",
        "Line:3 warn: not a row of phase, amplitude and count, skipped: 'phase amplitude count'"}},
      // A negative amplitude is a point like any other; the gate column and a "#" tail say nothing.
      {"# VERSION 1\n#\n****\n  90.0 1023.0 2.0\t1 # on\n180 -512 1\n", 3, {}},
      // Only phase, amplitude and count are read: what follows them is never a number of the pulse.
      {"0 1023 1\n0 1023 1 inf\n", 2, {"Line:2 warn: text after the numbers ignored: '0 1023 1 inf'"}},
      {"0 1023 1 nan 1e999\n90 1023\t2\t-inf\n",
       3,
       {"Line:1 warn: text after the numbers ignored: '0 1023 1 nan 1e999'",
        "Line:2 warn: text after the numbers ignored: '90 1023\t2\t-inf'"}},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse;
    ASSERT_TRUE(pulse.readStringVarian(c.text, "odd")) << c.text << pulse.readError();
    EXPECT_EQ(pulse.data().size(), c.points) << c.text;
    EXPECT_EQ(pulse.readWarnings(), c.warnings) << c.text;
  }
  ShapedPulse negative;
  ASSERT_TRUE(negative.readStringVarian("180 -511.5 1\n", ""));
  EXPECT_EQ(negative.data()[0].imag(), 180.0);
  // Nothing but odd lines: no point, so no pulse.
  ShapedPulse none;
  EXPECT_FALSE(none.readStringVarian(";zg\n1 ze\nwords only\n", ""));
  EXPECT_EQ(none.readError(), "no data points");
}

// The corpus's hard.RF with a line of words after its numbers still reads, and
// the warning names that line.
TEST(ShapeRefusalTest, HardRfWithTrailingWordsReads) {
  QV_SKIP_WITHOUT_CORPUS();
  std::string text;
  ASSERT_TRUE(readFileString(corpus_test::corpusDir() + "/rf/hard.RF", text));
  ShapedPulse pulse;
  ASSERT_TRUE(pulse.readString(text + "0.0 1023.0 1.0 end\n", "hard.RF")) << pulse.readError();
  EXPECT_EQ(pulse.data().size(), 9);
  EXPECT_EQ(pulse.readWarnings(),
            std::vector<std::string>{"Line:21 warn: text after the numbers ignored: '0.0 1023.0 1.0 end'"});
}

// A wrong DATA TYPE does not refuse a JCAMP-DX text: the reader warns and reads
// its table (whether a file is a shape at all is the import's question).
TEST(ShapeRefusalTest, WrongDataTypeIsReadWithAWarning) {
  const char text[] =
      "##TITLE= s\r\n##JCAMP-DX= 5.01\r\n##DATA TYPE= NMR SPECTRUM\r\n##XYPOINTS=(XY..XY)\r\n100, 2\r\n##END=\r\n";
  ShapedPulse pulse;
  testing::internal::CaptureStdout();
  const bool read = pulse.readString(text, "spectrum");
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << pulse.readError();
  EXPECT_EQ(pulse.data().size(), 1);
  EXPECT_NE(log.find("Pulse DATA TYPE not 'Shape Data'"), std::string::npos) << log;
}

// A generator's shape: no DATA TYPE, no $SHAPE_ records, header lines without
// "=". It loads all its points.
TEST(ShapeRefusalTest, ShapeWithoutShapeDataAndWithBareHeaderLinesLoads) {
  std::string text =
      "##TITLE=auto\n##------------Pulse PARAMETERS -----------\n##Carrier  = 0.00 ppm\n"
      "##Regions: All: -125.00-125.00(200) \n##XYPOINTS= (XY..XY)\n";
  for (int i = 0; i < 500; ++i) text += std::to_string(50 + i % 50) + ".0, " + std::to_string(i % 360) + ".0\n";
  text += "##END=\n";
  ShapedPulse pulse;
  testing::internal::CaptureStdout();
  const bool read = pulse.readString(text, "auto");
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << pulse.readError();
  EXPECT_EQ(pulse.data().size(), 500);
  EXPECT_EQ(pulse.fullname(), "auto");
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
// touch the table: the shape loads and the log names each line without "=" (a
// label of its own only under DEBUG).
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
  // The line break that the entry quotes shows escaped: the warning is one line.
  EXPECT_NE(log.find("jcamp pulse 'auto': \"Line:2:42^55 warn: cp='\\n'(10) expecting '=' after label\""),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("unknown label"), std::string::npos) << log;
}

// An error in a record the pulse takes nothing from (a spectrum's NTUPLES name)
// does not refuse a shape whose table reads whole: it is shown as a warning.
TEST(ShapeRefusalTest, AnErrorOutsideThePointTableIsShownAsAWarning) {
  const std::string text =
      std::string(kShapeHead) + "##NTUPLES= NMR SPECTRUM\n##XYPOINTS=(XY..XY)\n100, 0\n50, 90\n##END=\n";
  ShapedPulse pulse = goodPulse();
  testsupport::LogCapture log;
  const bool read = pulse.readString(text, "header");
  log.Text();
  ASSERT_TRUE(read) << pulse.readError();
  EXPECT_EQ(pulse.fullname(), "header");
  ASSERT_EQ(pulse.data().size(), 2);
  constexpr char kError[] = "Line:6:11^86 error: cp='N'(78) incomplete ldr parse";
  EXPECT_EQ(pulse.readWarnings(), std::vector<std::string>{kError});
  EXPECT_TRUE(log.HasMessage(std::string("jcamp pulse 'header': ") + kError)) << log.Text();
  EXPECT_FALSE(log.Contains("jcamp pulse data invalid")) << log.Text();
}

// A file or pulse name holding a control character shows escaped in the warning,
// so that it cannot split or colour the log line.
TEST(ShapeRefusalTest, NamesWithControlCharactersShowEscapedInTheWarnings) {
  const testsupport::TempDir dir;
  std::filesystem::create_directory(dir / "fold\ter");
  struct Case {
    std::string raw;
    std::function<void(ShapedPulse&)> read;
    std::string warning;  // how the line begins
  };
  const Case cases[] = {
      {dir / "fold\ter", [&](ShapedPulse& pulse) { pulse.readFile(dir / "fold\ter"); },
       "not a regular file: \"" + dir / "fold\\ter\""},
      {dir / "gone\x7f", [&](ShapedPulse& pulse) { pulse.readFile(dir / "gone\x7f"); },
       "unable to open \"" + dir / "gone\\u007f\""},
      {"bad\x1b[31m",
       [](ShapedPulse& pulse) {
         pulse.readString(std::string(kShapeHead) + "##$SHAPE_INTEGFAC= abc\n##XYPOINTS=(XY..XY)\n100, 0\n##END=\n",
                          "bad\x1b[31m");
       },
       "jcamp pulse \"bad\\u001b[31m\": Line:6 error: $SHAPE_INTEGFAC is not a finite number"},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse;
    testsupport::LogCapture log;
    c.read(pulse);
    log.Text();
    SCOPED_TRACE(c.warning);
    EXPECT_TRUE(log.Has("WARN", c.warning)) << log.Text();
    EXPECT_FALSE(log.Contains(c.raw)) << log.Text();
    EXPECT_FALSE(bounded_text::HasControlCharacter(pulse.readError())) << pulse.readError();
    for (const std::string& message : log.Messages())
      EXPECT_FALSE(bounded_text::HasControlCharacter(message)) << message;
  }
}
