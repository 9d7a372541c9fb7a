#include "support/TempDir.h"
#include "jcampdx/ShapedPulse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/debugx.h"
#include "support/LogCapture.h"

namespace {

using Point = std::complex<double>;

ShapedPulse pulseWith(std::initializer_list<Point> points, ShapedPulse::shape_format format, double integral = 1.0) {
  ShapedPulse pulse;
  json record = {{"name", "p"},
                 {"pulse",
                  {{"format", static_cast<int>(format)},
                   {"data type", ""},
                   {"exmode", ""},
                   {"timebw", 1.0},
                   {"rotdeg", 90.0},
                   {"integral", integral},
                   {"amp", json::array()},
                   {"phs", json::array()}}}};
  for (const Point& p : points) {
    record["pulse"]["amp"].push_back(p.real());
    record["pulse"]["phs"].push_back(p.imag());
  }
  pulse.from_json(record);
  return pulse;
}

// Captures what the log writes to standard output while `call` runs.
template <typename F>
std::string logOf(F&& call) {
  testing::internal::CaptureStdout();
  call();
  return testing::internal::GetCapturedStdout();
}

double integralOf(const ShapedPulse& pulse) {
  json j;
  pulse.to_json(j);
  return j["pulse"]["integral"].get<double>();
}

const char kJcampShape[] =
    "##TITLE= test shape\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##ORIGIN= here\n##OWNER= me\n"
    "##$SHAPE_EXMODE= Excitation\n##$SHAPE_TOTROT= 45\n##$SHAPE_BWFAC= 2.5\n##$SHAPE_INTEGFAC= 0.75\n"
    "##NPOINTS= 2\n##XYPOINTS= (XY..XY)\n100, 0\n50, 90\n##END=\n";

}  // namespace

TEST(ShapedPulseTest, NewPulse) {
  ShapedPulse pulse;
  EXPECT_EQ(pulse.fullname(), "ShapedPulse");
  EXPECT_EQ(pulse.data().size(), 0);
  EXPECT_EQ(pulse.exmode(), "");
  EXPECT_EQ(pulse.getTimeBw(), 1.0);
  EXPECT_EQ(pulse.flip(), 90.0);
  EXPECT_EQ(pulse.getRelHz(), 1.0);
  EXPECT_EQ(pulse.type(), ObjectLibraryThing::OBJ_PULSE);
  EXPECT_EQ(pulse.type_name(), std::string("ObjectLibraryThing"));
}

TEST(ShapedPulseTest, ValidateWithoutPointsChangesNothing) {
  ShapedPulse pulse = pulseWith({}, ShapedPulse::SHAPE_AMP_PHASE_DEG, 0.0);
  std::string log = logOf([&] { EXPECT_FALSE(pulse.validate()); });
  EXPECT_EQ(log, "");
}

TEST(ShapedPulseTest, ValidateEstimatesMissingIntegral) {
  ShapedPulse half;
  const std::string log = logOf([&] { EXPECT_TRUE(half.readStringVarian("# INTEGRAL 0\n0 511.5 2\n", "")); });
  EXPECT_NE(log.find("missing valid $SHAPE_INTEGFAC, using estimate."), std::string::npos) << log;
  EXPECT_NE(log.find("only uses 50 % of range"), std::string::npos) << log;
  EXPECT_EQ(log.find("scaling down"), std::string::npos) << log;
  EXPECT_NEAR(integralOf(half), 0.51, 1e-12);
  EXPECT_NEAR(half.data()[0].real(), 0.5, 1e-12);

  // A stored integral of 0 reads as 1.
  json record;
  half.to_json(record);
  record["pulse"]["integral"] = 0.0;
  ShapedPulse zero;
  zero.from_json(record);
  EXPECT_EQ(integralOf(zero), 1.0);
}

// Amplitudes within range whose plain sum is not still give the mean the integral
// is estimated from, and scale to full range, every number finite.
TEST(ShapedPulseTest, ValidateEstimatesTheIntegralOfAmplitudesWhoseSumOverflows) {
  const struct {
    const char* rows;
    double integral;
    double first;
  } cases[] = {
      {"0 1.7e308 1100\n", 1.0, 1.0},
      {"0 1.7976931348623157e308 5000\n", 1.0, 1.0},
      {"0 1.7e308 1000\n0 0 1000\n", 0.5, 1.0},
      {"0 -1.7e308 1000\n90 1.7e308 1\n", 1.0, -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    ShapedPulse pulse;
    logOf([&] { ASSERT_TRUE(pulse.readStringVarian(std::string("# INTEGRAL 0\n") + c.rows, "")); });
    EXPECT_NEAR(integralOf(pulse), c.integral, 1e-12);
    EXPECT_NEAR(pulse.data()[0].real(), c.first, 1e-12);
    EXPECT_TRUE(pulse.data().allFinite());
  }
}

TEST(ShapedPulseTest, ValidateMessagesAndRescaling) {
  const DebugLevel saved = g_debug_level;
  g_debug_level = WARN;
  {
    ShapedPulse pulse;
    std::string log = logOf([&] { ASSERT_TRUE(pulse.readStringVarian("# INTEGRAL 0.6\n0 1023\n0 2046\n", "")); });
    EXPECT_EQ(log.find("Odd Integral="), std::string::npos) << log;
    EXPECT_NE(log.find("only uses 200 % of range"), std::string::npos) << log;
    EXPECT_NE(log.find("amplitude values > 100%, scaling down."), std::string::npos) << log;
    EXPECT_NEAR(pulse.data()[0].real(), 0.5, 1e-12);
    EXPECT_NEAR(pulse.data()[1].real(), 1.0, 1e-12);
    EXPECT_NEAR(integralOf(pulse), 0.3, 1e-12);
  }
  {
    ShapedPulse pulse;
    std::string log = logOf([&] { ASSERT_TRUE(pulse.readStringVarian("# INTEGRAL 0.9\n0 511.5 4\n", "")); });
    EXPECT_NE(log.find("Odd Integral=0.9 Est Bound= 0.51"), std::string::npos) << log;
    EXPECT_NEAR(integralOf(pulse), 0.9, 1e-12);
  }
  struct Case {
    double peak;
    bool warns;
  };
  for (const Case& c : {Case{0.96, false}, Case{1.04, false}, Case{0.9, true}, Case{1.1, true}, Case{1.0, false}}) {
    ShapedPulse pulse;
    const std::string text = "0 " + std::to_string(c.peak * 1023.0) + "\n";
    std::string log = logOf([&] { pulse.readStringVarian(text, ""); });
    EXPECT_EQ(log.find("incorrectly scaled") != std::string::npos, c.warns) << c.peak;
  }
  {
    ShapedPulse pulse;
    std::string log = logOf([&] { pulse.readStringVarian("# EXCITEWIDTH 0\n0 1023\n", ""); });
    EXPECT_EQ(pulse.getTimeBw(), 1.0);
    EXPECT_NE(log.find("Time-Bandwidth not set"), std::string::npos);
    pulse.readStringVarian("# EXCITEWIDTH -2\n0 1023\n", "");
    EXPECT_EQ(pulse.getTimeBw(), -2.0);
  }
  g_debug_level = saved;
}

TEST(ShapedPulseTest, DataFormatConversions) {
  ShapedPulse same = pulseWith({{0.1, 0.2}}, ShapedPulse::SHAPE_COMPLEX);
  EXPECT_TRUE(same.setDataFormat(ShapedPulse::SHAPE_COMPLEX));
  EXPECT_EQ(same.data()[0], Point(0.1, 0.2));

  ShapedPulse rad = pulseWith({{3, 4}}, ShapedPulse::SHAPE_COMPLEX);
  rad.setDataFormat(ShapedPulse::SHAPE_AMP_PHASE_RAD);
  EXPECT_DOUBLE_EQ(rad.data()[0].real(), 5);
  EXPECT_DOUBLE_EQ(rad.data()[0].imag(), 0.9272952180016122);

  ShapedPulse deg = pulseWith({{3, 4}}, ShapedPulse::SHAPE_COMPLEX);
  deg.setDataFormat(ShapedPulse::SHAPE_AMP_PHASE_DEG);
  EXPECT_DOUBLE_EQ(deg.data()[0].imag(), 53.13010235415598);
  deg.setDataFormat(ShapedPulse::SHAPE_COMPLEX);
  EXPECT_NEAR(deg.data()[0].real(), 3, 1e-12);
  EXPECT_NEAR(deg.data()[0].imag(), -4, 1e-12);

  ShapedPulse quarter = pulseWith({{1, 90}}, ShapedPulse::SHAPE_AMP_PHASE_DEG);
  quarter.setDataFormat(ShapedPulse::SHAPE_COMPLEX);
  EXPECT_NEAR(quarter.data()[0].real(), 0, 1e-12);
  EXPECT_NEAR(quarter.data()[0].imag(), -1, 1e-12);
}

TEST(ShapedPulseTest, RelativeLength) {
  EXPECT_EQ(pulseWith({}, ShapedPulse::SHAPE_COMPLEX, 0.5).getRelHz(), 2.0);
  EXPECT_EQ(pulseWith({}, ShapedPulse::SHAPE_COMPLEX, -0.25).getRelHz(), 4.0);
}

TEST(ShapedPulseTest, JsonRecord) {
  ShapedPulse pulse = pulseWith({{0.5, 10}, {1, 20}}, ShapedPulse::SHAPE_AMP_PHASE_DEG, 0.7);
  json j;
  pulse.to_json(j);
  EXPECT_EQ(j["type"], 5);
  EXPECT_EQ(j["pulse"]["format"], 2);
  EXPECT_EQ(j["pulse"]["amp"], json::parse("[0.5, 1.0]"));
  EXPECT_EQ(j["pulse"]["phs"], json::parse("[10.0, 20.0]"));

  json no_phs = j;
  no_phs["pulse"].erase("phs");
  ShapedPulse real;
  real.from_json(no_phs);
  EXPECT_EQ(real.data()[1], Point(1, 0));

  json short_phs = j;
  short_phs["pulse"]["phs"] = json::parse("[1.0]");
  ShapedPulse failing;
  EXPECT_THROW(failing.from_json(short_phs), json::out_of_range);

  json odd_format = j;
  odd_format["pulse"]["format"] = 7;
  ShapedPulse seven;
  seven.from_json(odd_format);
  json written;
  seven.to_json(written);
  EXPECT_EQ(written["pulse"]["format"], 7);

  ShapedPulse empty;
  json empty_record;
  empty.to_json(empty_record);
  EXPECT_FALSE(empty_record["pulse"].contains("amp"));
  ShapedPulse back;
  EXPECT_THROW(back.from_json(empty_record), json::out_of_range);

  for (const char* key : {"format", "data type", "exmode", "timebw", "rotdeg", "integral", "amp"}) {
    json missing = j;
    missing["pulse"].erase(key);
    ShapedPulse p;
    EXPECT_THROW(p.from_json(missing), json::exception) << key;
  }
}

TEST(ShapedPulseTest, WritingIntoAnExistingRecordKeepsItsOtherKeys) {
  // The library sets groups and a menu path in the stored record and then saves the pulse.
  json record = json::parse(R"({"name":"old","groups":["g1"],"menu_path":["Shapes","p"],
                                "pulse":{"amp":[9,9,9,9],"phs":[9,9,9,9]}})");
  ShapedPulse pulse = pulseWith({{0.5, 0}}, ShapedPulse::SHAPE_AMP_PHASE_DEG);
  pulse.set_name("User/p");
  pulse.to_json(record);
  EXPECT_EQ(record["name"], "p");
  EXPECT_EQ(record["groups"], json::parse(R"(["g1"])"));
  EXPECT_EQ(record["menu_path"], json::parse(R"(["Shapes","p"])"));
  EXPECT_EQ(record["pulse"]["amp"], json::parse("[0.5]"));

  // Groups and menu path read from a record are written back with the pulse.
  ShapedPulse grouped;
  grouped.from_json(json::parse(R"({"name":"q","groups":["a"],"menu_path":["M"],
                                    "pulse":{"format":0,"data type":"","exmode":"","timebw":1,
                                             "rotdeg":90,"integral":1,"amp":[1]}})"));
  json saved;
  grouped.to_json(saved);
  EXPECT_EQ(saved["groups"], json::parse(R"(["a"])"));
  EXPECT_EQ(saved["menu_path"], json::parse(R"(["M"])"));
  std::ostringstream text;
  grouped.serialize(text);
  EXPECT_NE(text.str().find("\"menu_path\""), std::string::npos);
}

TEST(ShapedPulseReaderTest, JcampShapeText) {
  ShapedPulse pulse;
  ASSERT_TRUE(pulse.readString(kJcampShape, "Shape,1"));
  EXPECT_EQ(pulse.fullname(), "Shape,1");
  EXPECT_EQ(pulse.desc(), "test shape");
  EXPECT_EQ(pulse.exmode(), "Excitation");
  EXPECT_EQ(pulse.flip(), 45);
  EXPECT_EQ(pulse.getTimeBw(), 2.5);
  EXPECT_DOUBLE_EQ(pulse.getRelHz(), 1 / 0.75);
  ASSERT_EQ(pulse.data().size(), 2);
  EXPECT_EQ(pulse.data()[0], Point(1.0, 0));
  EXPECT_EQ(pulse.data()[1], Point(0.5, 90));

  std::string y_only = kJcampShape;
  y_only.replace(y_only.find("##XYPOINTS"), std::string::npos,
                 "##FIRSTX= 0\n##LASTX= 1\n##XYDATA= (X++(Y..Y))\n0 100 50\n##END=\n");
  ShapedPulse y;
  ASSERT_TRUE(y.readString(y_only, "y"));
  EXPECT_EQ(y.data()[1], Point(0.5, 0));
}

TEST(ShapedPulseReaderTest, JcampDefaultsAndDataType) {
  const std::string bare = "##TITLE= bare\n##DATA TYPE= shape data\n##XYPOINTS= (XY..XY)\n50, 0\n50, 0\n##END=\n";
  ShapedPulse pulse;
  std::string log = logOf([&] { ASSERT_TRUE(pulse.readString(bare, "b")); });
  EXPECT_NE(log.find("Pulse DATA TYPE not 'Shape Data'"), std::string::npos);
  EXPECT_NE(log.find("missing valid $SHAPE_INTEGFAC"), std::string::npos);
  EXPECT_NEAR(pulse.getRelHz(), 1 / 0.51, 1e-12);
  EXPECT_EQ(pulse.getTimeBw(), 1.0);
  EXPECT_EQ(pulse.flip(), 90.0);

  // No DATA TYPE, but records of a shape: read with a warning instead of throwing out of the reader.
  const std::string no_type = "##TITLE= t\n##$SHAPE_TOTROT= 90\n##XYPOINTS= (XY..XY)\n100, 0\n##END=\n";
  ShapedPulse untyped;
  log = logOf([&] { EXPECT_TRUE(untyped.readString(no_type, "n")); });
  EXPECT_NE(log.find("Pulse has no DATA TYPE"), std::string::npos);
  EXPECT_EQ(untyped.data().size(), 1);

  const std::string no_table = "##TITLE= t\n##END=\n";
  ShapedPulse tableless;
  log = logOf([&] { EXPECT_FALSE(tableless.readString(no_table, "n")); });
  EXPECT_NE(log.find("jcamp data type/dim: / 0"), std::string::npos);
}

TEST(ShapedPulseReaderTest, RefusedJcampLeavesPulseUnchanged) {
  ShapedPulse pulse;
  ASSERT_TRUE(pulse.readString(kJcampShape, "first"));
  std::string log =
      logOf([&] { EXPECT_FALSE(pulse.readString("##TITLE\n##XYPOINTS=(XY..XY)\n1, ?\n##END=", "second")); });
  EXPECT_NE(log.find("jcamp pulse data invalid:"), std::string::npos);
  EXPECT_NE(log.find("incomplete ldr parse"), std::string::npos);
  EXPECT_EQ(pulse.fullname(), "first");
  EXPECT_EQ(pulse.data().size(), 2);
}

TEST(ShapedPulseReaderTest, DispatchOnText) {
  ShapedPulse from_record;
  from_record.set_desc("old");
  const std::string record =
      R"({"name":"rec","desc":"d","pulse":{"format":0,"data type":"","exmode":"x","timebw":1,"rotdeg":30,"integral":1,"amp":[1,0.5]}})";
  ASSERT_TRUE(from_record.readString(record, "ignored"));
  EXPECT_EQ(from_record.fullname(), "rec");
  EXPECT_EQ(from_record.desc(), "d");
  EXPECT_EQ(from_record.flip(), 30);

  for (const std::string& text : {std::string(" ") + kJcampShape, std::string("##title= t\n"),
                                  std::string(R"({"pulse":{}})"), std::string("not json")}) {
    ShapedPulse pulse;
    EXPECT_FALSE(pulse.readString(text, "n")) << text;  // no Varian data lines either
    EXPECT_EQ(pulse.fullname(), "ShapedPulse");
  }
  ShapedPulse varian;
  EXPECT_TRUE(varian.readString("# TYPE selective\n0 1023 2\n", "v"));
  EXPECT_EQ(varian.data().size(), 2);
  EXPECT_EQ(varian.fullname(), "ShapedPulse");
}

TEST(ShapedPulseReaderTest, ReadFile) {
  ShapedPulse pulse;
  EXPECT_FALSE(pulse.readFile("/nonexistent/shape"));
  EXPECT_EQ(pulse.fullname(), "ShapedPulse");

  const testsupport::TempDir dir;
  const std::string path = dir / "jcamp_shape,1.jdx";
  std::ofstream(path) << kJcampShape;
  ASSERT_TRUE(pulse.readFile(path));
  EXPECT_EQ(pulse.desc(), path);
  EXPECT_EQ(pulse.fullname(), "jcamp_shape,1.jdx");

  // Directories and devices are refused before anything is read.
  ShapedPulse other;
  EXPECT_FALSE(other.readFile(dir.path()));
  EXPECT_FALSE(other.readFile("/dev/zero"));
  EXPECT_EQ(other.fullname(), "ShapedPulse");
}

TEST(ShapedPulseListTest, WritesCommaSeparated) {
  std::ostringstream out;
  out << std::list<std::string>{"a", "b", "c"} << "|" << std::list<std::string>{"x"} << "|" << std::list<std::string>{};
  EXPECT_EQ(out.str(), "a,b,c|x|");
}

TEST(VarianReaderTest, ParametersAndPoints) {
  ShapedPulse pulse;
  ASSERT_TRUE(pulse.readStringVarian("# TYPE selective\n# EXCITEWIDTH 2.5\n0 1023 3\n", ""));
  EXPECT_EQ(pulse.getTimeBw(), 2.5);
  EXPECT_EQ(pulse.exmode(), "selective");
  ASSERT_EQ(pulse.data().size(), 3);
  EXPECT_EQ(pulse.data()[2], Point(1, 0));

  ShapedPulse joined;
  ASSERT_TRUE(joined.readStringVarian("#EXCITEWIDTH=2.5\n90 511.5\n", ""));
  EXPECT_EQ(joined.getTimeBw(), 2.5);
  EXPECT_EQ(joined.data()[0], Point(0.5, 90));
  ShapedPulse joined_blank;
  ASSERT_TRUE(joined_blank.readStringVarian("# R=  4\n90 1023\n", ""));
  EXPECT_EQ(joined_blank.getTimeBw(), 4);

  struct Case {
    const char* line;
    Eigen::Index points;
  };
  for (const Case& c : {Case{"0 1023 0\n", 0}, Case{"0 1023 -3\n", 0}, Case{"0 1023 2.9\n", 2}}) {
    ShapedPulse p;
    p.readStringVarian(std::string("0 1023\n") + c.line, "");
    EXPECT_EQ(p.data().size(), 1 + c.points) << c.line;
  }
}

TEST(VarianReaderTest, VersionAppendsToDescription) {
  ShapedPulse pulse;
  pulse.set_desc("D");
  ASSERT_TRUE(pulse.readStringVarian("# VERSION 3.1\n# VERSION 3.1\n0 1023\n", ""));
  EXPECT_EQ(pulse.desc(), "D# VERSION 3.1# VERSION 3.1");
}

TEST(VarianReaderTest, IgnoredAndUnrecognisedLines) {
  const DebugLevel saved = g_debug_level;
  g_debug_level = INFO2;
  ShapedPulse pulse;
  const std::string log =
      logOf([&] { ASSERT_TRUE(pulse.readStringVarian("# TYPE 5\n# INTEGRAL word\n# type sel\n****\n0 1023\n", "")); });
  g_debug_level = saved;
  EXPECT_NE(log.find("Ignoring Varian line: # TYPE 5"), std::string::npos);
  EXPECT_NE(log.find("Ignoring Varian line: # INTEGRAL word"), std::string::npos);
  EXPECT_NE(log.find("Ignoring Varian line: # type sel"), std::string::npos);
  EXPECT_NE(log.find("Unrecognized Varian RF line: ****"), std::string::npos);
  EXPECT_EQ(pulse.exmode(), "");
  EXPECT_EQ(pulse.getRelHz(), 1.0);
}

TEST(VarianReaderTest, LineLengthLimit) {
  const std::string ok_line = "0 1023 1" + std::string(72, ' ');
  ASSERT_EQ(ok_line.size(), 80u);
  ShapedPulse pulse;
  EXPECT_TRUE(pulse.readStringVarian(ok_line + "\n", ""));
  const std::string log =
      logOf([&] { EXPECT_FALSE(pulse.readStringVarian("0 1023\r\n\r\n\n" + ok_line + " \n", "")); });
  EXPECT_NE(log.find("Varian pulse file has too long lines (81,2), parse fail."), std::string::npos) << log;
  EXPECT_EQ(pulse.readError(), "Line:4 error: line longer than 80 bytes (81)");
}

// The log line for a too-long line counts a run of line breaks (CR LF, blank
// lines) as one line end, so it does not count blank lines; a text that begins
// with a break has an empty first line. Every message of the program's own names
// the line an editor shows: CR LF, a lone CR and a lone LF each end one line.
TEST(VarianReaderTest, MessagesNameEditorLinesTheTooLongLogCountsRuns) {
  const std::string too_long = "0 1023 1" + std::string(73, ' ');
  const struct {
    std::string text;
    int logged;
    int line;
  } refused[] = {
      {"0 1023\r\n\r\n" + too_long + "\r\n", 2, 3},
      {"0 1023\n\n\n\n" + too_long, 2, 5},
      {"0 1023\r\r\n\r" + too_long, 2, 4},
      {"\r\n\r\n0 1023\r\n" + too_long, 3, 4},
      {"# TYPE sel\r\n\r\n# R 2\r\n\r\n\r\n0 1023\r\n" + too_long, 4, 7},
  };
  for (const auto& c : refused) {
    ShapedPulse pulse;
    const std::string log = logOf([&] { EXPECT_FALSE(pulse.readStringVarian(c.text, "")); });
    const std::string at = "(81," + std::to_string(c.logged) + "), parse fail.";
    EXPECT_NE(log.find(at), std::string::npos) << testing::PrintToString(c.text) << log;
    EXPECT_EQ(pulse.readError(), "Line:" + std::to_string(c.line) + " error: line longer than 80 bytes (81)");
  }
  const struct {
    const char* text;
    const char* warning;
  } warned[] = {
      {"0 1023\r\n\r\nwords here\r\n0 511.5\r\n",
       "Line:3 warn: not a row of phase, amplitude and count, skipped: 'words here'"},
      {"\n0 1023\n\n\n0 1023 1 end\n", "Line:5 warn: text after the numbers ignored: '0 1023 1 end'"},
      {"0 1023\r\r0 1023 1 end\r", "Line:3 warn: text after the numbers ignored: '0 1023 1 end'"},
  };
  for (const auto& c : warned) {
    ShapedPulse pulse;
    ASSERT_TRUE(pulse.readStringVarian(c.text, "")) << testing::PrintToString(c.text);
    EXPECT_EQ(pulse.readWarnings(), std::vector<std::string>{c.warning}) << testing::PrintToString(c.text);
  }
}

// Lines the reader skips are logged at INFO2 only: a read at the usual level WARN
// writes nothing for them.
TEST(VarianReaderTest, SkippedLinesAreLoggedAtInfo2) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"# FLIP 90", "Ignoring Varian line: # FLIP 90"},
      {"# TYPE 5", "Ignoring Varian line: # TYPE 5"},
      {"# INTEGRAL word", "Ignoring Varian line: # INTEGRAL word"},
      {"512", "Unrecognized Varian RF line: 512"},
      {"phase amplitude count", "Unrecognized Varian RF line: phase amplitude count"},
      {"#", "Unrecognized Varian RF line: #"},
      {"   ", "Unrecognized Varian RF line:    "},
  };
  const DebugLevel saved = g_debug_level;
  for (const auto& c : cases) {
    for (const DebugLevel level : {WARN, INFO2}) {
      g_debug_level = level;
      ShapedPulse pulse;
      const std::string log =
          logOf([&] { EXPECT_TRUE(pulse.readStringVarian(std::string(c.line) + "\n0 1023\n", "")); });
      if (level == WARN)
        EXPECT_EQ(log, "") << c.line;
      else
        EXPECT_NE(log.find(c.message), std::string::npos) << c.line << "\n" << log;
      EXPECT_EQ(log.find("WARN"), std::string::npos) << c.line << "\n" << log;
    }
  }
  g_debug_level = saved;
}

TEST(VarianReaderTest, NoPointsAndHugeCounts) {
  ShapedPulse pulse;
  EXPECT_FALSE(pulse.readStringVarian("", ""));
  EXPECT_FALSE(pulse.readStringVarian("# only a comment\n", ""));
  const std::string log = logOf([&] { EXPECT_FALSE(pulse.readStringVarian("0 1023 1e300\n", "")); });
  EXPECT_NE(log.find("points"), std::string::npos);
  EXPECT_FALSE(pulse.readStringVarian("0 1023 1000000\n0 1023 1000000\n", ""));
  EXPECT_LE(pulse.data().size(), ShapedPulse::kMaxVarianPoints);
  // A count that is not a number is refused with its line, as every number that is not finite.
  EXPECT_FALSE(pulse.readStringVarian("0 1023\n0 1023 nan\n", ""));
  EXPECT_EQ(pulse.readError(), "Line:2 error: number not finite: 'nan'");
}

// What a shape file says goes into the log escaped: a line break or a control byte in it
// cannot end a record and write one of its own.
TEST(ShapedPulseReaderTest, FileTextInLogLinesShowsEscapedOnOneLine) {
  struct Case {
    std::string text;
    bool varian;
    std::string level;
    std::string message;  // how the line begins
  };
  const Case cases[] = {
      {"##TITLE= t\n##DATA TYPE= Shape=\nERROR:src/forged.cpp:1 forged line\n##END=\n", false, "WARN",
       R"(jcamp data type/dim:"Shape=\nERROR:src/forged.cpp:1 forged line" / 0)"},
      {"# a comment\x0b"
       "ERROR:src/forged.cpp:1 forged line\n0 1023\n",
       true, "INFO2", R"(Ignoring Varian line: "# a comment\u000bERROR:src/forged.cpp:1 forged line")"},
      {"#\x1b[2K\n0 1023\n", true, "INFO2", R"(Unrecognized Varian RF line: "#\u001b[2K")"},
      {"****\x0c"
       "ERROR:src/forged.cpp:1 forged line\n0 1023\n",
       true, "INFO2", R"(Unrecognized Varian RF line: "****\fERROR:src/forged.cpp:1 forged line")"},
  };
  const DebugLevel saved = g_debug_level;
  g_debug_level = INFO2;
  for (const Case& c : cases) {
    ShapedPulse pulse;
    testsupport::LogCapture log;
    if (c.varian)
      pulse.readStringVarian(c.text, "");
    else
      pulse.readString(c.text, "n");
    log.Text();
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(log.Has(c.level, c.message)) << log.Text();
    EXPECT_TRUE(log.EveryMessageIsOneLine()) << log.Text();
  }
  g_debug_level = saved;
}
