// Shape texts holding a number that is not finite ("nan", "inf") or that is past
// the range of a double ("1e520") are refused where they are read, naming the
// line of the number, and an import of them stores nothing; finite amplitudes
// whose sum is past that range still give a pulse of finite numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "jcampdx/ShapedPulse.h"
#include "library/ImportOffer.h"
#include "library/ObjectLibrary.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/ScopedLogLevel.h"
#include "support/TempDir.h"

namespace {

const char kNonFiniteHead[] = "##TITLE= s\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##ORIGIN= o\n##OWNER= w\n";

std::string jcampShape(const std::string& records) { return kNonFiniteHead + records + "##END=\n"; }

struct NonFiniteCase {
  std::string text;
  std::string error;
};

// Every number a shape read takes: Varian RF phase, amplitude and count, its
// width and integral parameters; JCAMP-DX points in AFFN and ASDF tables, the
// factors that scale them and the $SHAPE_ numbers. Lines are counted as an
// editor counts them, blank ones too.
std::vector<NonFiniteCase> nonFiniteCases() {
  return {
      {"0\t1e520\n0 1\n0 1\n", "Line:1 error: number out of range: '1e520'"},
      {"0 1023 1\nnan 1023 1\n", "Line:2 error: number not finite: 'nan'"},
      {"0 1023\r\n\r\n0 -inf 2\n", "Line:3 error: number not finite: '-inf'"},
      {"# INTEGRAL 0.4\n\n\n\n0 100 1\n0 nan 1\n", "Line:6 error: number not finite: 'nan'"},
      {"0 1023 INF\n", "Line:1 error: number not finite: 'INF'"},
      {"# EXCITEWIDTH 1e999\n0 1023\n", "Line:1 error: number out of range: '1e999'"},
      {"# TYPE selective\n# INTEGRAL=nan\n0 1023\n", "Line:2 error: number not finite: 'nan'"},
      {jcampShape("##XYPOINTS=(XY..XY)\n100, 0\n1e400, 0\n"),
       "Line:8:0^102 error: cp='1'(49) number out of range: '1e400'"},
      {jcampShape("##XYPOINTS=(XY..XY)\n100, 0\n100, nan\n"), "Line:8:5^107 error: cp='n'(110) incomplete ldr parse"},
      {jcampShape("##$SHAPE_TOTROT= 1e400\n##XYPOINTS=(XY..XY)\n100, 0\n"),
       "Line:6:17^92 error: cp='1'(49) number out of range: '1e400'"},
      {jcampShape("##$SHAPE_BWFAC= nan\n##XYPOINTS=(XY..XY)\n100, 0\n"),
       "Line:6:16^91 error: cp='n'(110) number not finite: 'nan'"},
      {jcampShape("##$SHAPE_INTEGFAC= <-Infinity>\n##XYPOINTS=(XY..XY)\n100, 0\n"),
       "Line:6:19^94 error: cp='<'(60) number not finite: '-Infinity'"},
      {jcampShape("##$SHAPE_INTEGFAC= abc\n##XYPOINTS=(XY..XY)\n100, 0\n"),
       "Line:6 error: $SHAPE_INTEGFAC is not a finite number"},
      {jcampShape("##XYPOINTS=(XY..XY)\n100, 0\n\n##$SHAPE_BWFAC= wide\n"),
       "Line:9 error: $SHAPE_BWFAC is not a finite number"},
      {jcampShape("##$SHAPE_EXMODE= Excitation\r\n##$SHAPE TOTROT= ninety\r\n##XYPOINTS=(XY..XY)\n100, 0\n"),
       "Line:7 error: $SHAPE_TOTROT is not a finite number"},
      {jcampShape("##YFACTOR= 1E+300\n##XYDATA=(X++(Y..Y))\n0 1E+10\n"),
       "Line:8:2^116 error: cp='1'(49) value times YFACTOR out of range: '1E+10' times 1e+300"},
      {jcampShape("##XFACTOR= 1E+300\n##XYDATA=(XY..XY)\n1E+10, 0\n"),
       "Line:8:0^111 error: cp='1'(49) value times XFACTOR out of range: '1E+10' times 1e+300"},
      {jcampShape("##YFACTOR= 1E+300\n##XYDATA=(X++(Y..Y))\n0 1.7E+8J0000000\n"),
       "Line:8:8^122 error: cp='J'(74) value times YFACTOR out of range: '180000000' times 1e+300"},
      {jcampShape("##YFACTOR= 1E+300\n##XYDATA=(X++(Y..Y))\n0 1.78E+8J000000T\n"),
       "Line:8:16^130 error: cp='T'(84) value times YFACTOR out of range: '180000000' times 1e+300"},
      {jcampShape("##XYDATA=(X++(Y..Y))\n0 1.7E+308J" + std::string(308, '0') + "\n"),
       "Line:7:10^106 error: cp='J'(74) number out of range: '1" + std::string(63, '0') + "...'"},
  };
}

// Amplitudes each within range whose plain sum is not: an RF row repeated 1100
// times, and 110 JCAMP-DX points, both without an integral factor to take.
std::vector<std::string> overflowingSums() {
  std::string jcamp = "##TITLE= s\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##XYPOINTS=(XY..XY)\n";
  for (int point = 0; point < 110; ++point) jcamp += "1.7e308, 0\n";
  return {"# INTEGRAL 0\n0 1.7e308 1100\n", jcamp + "##END=\n"};
}

// A library whose user part lives in its own file, as a first start leaves it.
class NonFiniteShapeNumbersTest : public ::testing::Test {
 protected:
  NonFiniteShapeNumbersTest() {
    testsupport::WriteAll(user, kUserLibrary);
    library.RegisterPulseClass<ShapedPulse>();
    const testsupport::LogCapture quiet;
    library.AddLibraryFile(user, "User", true);
  }

  static constexpr const char* kUserLibrary = R"([{"name":"Mine","type":3,"ppg":["go"]}])";
  const testsupport::TempDir folder;
  const std::string user = folder / "sequences.json";
  ObjectLibrary library;
  const testsupport::ScopedLogLevel level{WARN};
};

bool allFinite(const json& numbers) {
  if (numbers.is_array()) {
    for (const json& number : numbers)
      if (!allFinite(number)) return false;
    return true;
  }
  return numbers.is_number() && std::isfinite(numbers.get<double>());
}

}  // namespace

TEST_F(NonFiniteShapeNumbersTest, AreRefusedNamingTheirLine) {
  for (const NonFiniteCase& c : nonFiniteCases()) {
    SCOPED_TRACE(c.text.substr(0, 200));
    ShapedPulse pulse;
    testsupport::LogCapture log;
    const bool read = pulse.readString(c.text, "shape");
    log.Text();
    EXPECT_FALSE(read);
    EXPECT_EQ(pulse.readError(), c.error);
  }
}

// The same texts opened or dropped for import: refused with the reader's reason,
// and the user's library holds no pulse afterwards.
TEST_F(NonFiniteShapeNumbersTest, AnImportOfThemStoresNothing) {
  for (const NonFiniteCase& c : nonFiniteCases()) {
    SCOPED_TRACE(c.text.substr(0, 200));
    std::string name = "User/shape";
    testsupport::LogCapture log;
    const int result = library.ImportObject(c.text, name);
    EXPECT_TRUE(log.Contains("Pulse import failed for 'User/shape': " + c.error)) << log.Text();
    EXPECT_EQ(result, -3);
    EXPECT_EQ(library.GetObjectType("User/shape"), 0);
    EXPECT_TRUE(library.GetOwnerPulses("User").empty());
  }
  EXPECT_EQ(testsupport::ReadAll(user), kUserLibrary);
}

// The mean amplitude that estimates the integral must not overflow: the import
// offers and stores only finite numbers, and the stored pulse reads back with
// its integral and amplitudes scaled to full range.
TEST_F(NonFiniteShapeNumbersTest, AmplitudesWhoseSumOverflowsGiveFiniteNumbers) {
  for (const std::string& text : overflowingSums()) {
    SCOPED_TRACE(text.substr(0, 100));
    std::string name = "User/big";
    std::string refused;
    int stored = -1;
    {
      const testsupport::LogCapture quiet;
      try {
        stored = library.ImportObject(offerImportText(library, text, "big", "").record, name);
      } catch (const ImportRefused& e) {
        refused = e.what();
      }
    }
    ASSERT_EQ(refused, "");
    ASSERT_EQ(stored, 0);
    const json& record = library.GetObjectJson(name).at("pulse");
    for (const char* key : {"timebw", "rotdeg", "integral", "amp", "phs"})
      EXPECT_TRUE(allFinite(record.at(key))) << key << ": " << record.at(key).dump().substr(0, 100);

    ShapedPulse pulse;
    pulse.from_json(json::parse(library.GetObjectJson(name).dump()));
    EXPECT_NEAR(1.0 / pulse.getRelHz(), 1.0, 1e-12);
    for (Eigen::Index i = 0; i < pulse.data().size(); ++i) ASSERT_DOUBLE_EQ(pulse.data()[i].real(), 1.0);
    EXPECT_NE(library.GetPulse(name), nullptr);
    library.DeleteObject(name);
  }
}
