// Real third-party files: every one loads or is refused with positioned errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <regex>

#include "CorpusDir.h"
#include "JcampTestUtil.h"
#include "foundation/cxx_utils.h"
#include "jcampdx/ShapedPulse.h"
#include "support/LogCapture.h"

namespace {

std::string corpus(const std::string& relative) { return std::string(QV_CORPUS_DIR) + "/" + relative; }

struct CorpusFile {
  const char* path;
  uint32_t points;
  uint64_t nested_blocks;
};

std::vector<double> loadY(const std::string& relative) {
  jcampdx::Ldrset set;
  jcampdx::ParserJcampDx parser;
  EXPECT_TRUE(parser.loadFile(set, corpus(relative))) << relative;
  return set.getYdata();
}

// FNV-1a over the bits of every number a read pulse stores: its format, the
// time-bandwidth product, rotation, integral and every point.
uint64_t pulseBits(ShapedPulse& pulse) {
  json record;
  pulse.to_json(record);
  const json& payload = record["pulse"];
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) hash = (hash ^ ((bits >> shift) & 0xff)) * 1099511628211ull;
  };
  for (const char* key : {"format", "timebw", "rotdeg", "integral"}) mix(payload[key].get<double>());
  for (const char* key : {"amp", "phs"})
    for (const json& value : payload[key]) mix(value.get<double>());
  return hash;
}

}  // namespace

TEST(JcampCorpusTest, SpectraAndShapesLoad) {
  QV_SKIP_WITHOUT_CORPUS();
  const CorpusFile files[] = {
      {"jcampdx/sqzdupd1.jdx", 18669, 0},
      {"jcampdx/dupdec1.jdx", 3951, 0},
      {"jcampdx/dupinc1.jdx", 440, 0},
      {"jcampdx/pacdec1.jdx", 3301, 0},
      {"jcampdx/fixinc4.jdx", 81, 0},
      {"jcampdx/compound.jdx", 0, 5},
      {"jcampdx/blckpac1.jdx", 0, 5},
      {"shapes/Crp60,1,20.1", 1000, 0},
      {"shapes/Rect100.1", 1, 0},
      {"shapes/rect100.10", 10, 0},
      {"shapes/OPERA-20", 710, 0},
      {"shapes/wumix.wv", 500, 0},
      {"shapes/TanhTan_AHP1", 500, 0},
      {"shapes/bibop_20kHz_10pc_pulse235_prosol.bruker", 235, 0},
      {"shapes/seedlessUR180x_44kHzBW_12.5kHzRF_600us.bruk", 1200, 0},
  };
  const std::regex position("^Line:[0-9]+:[0-9]+\\^[0-9]+ (error|warn): cp='.*'\\(-?[0-9]+\\) .*",
                            std::regex::extended);
  for (const CorpusFile& f : files) {
    jcampdx::Ldrset set;
    jcampdx::ParserJcampDx parser;
    EXPECT_TRUE(parser.loadFile(set, corpus(f.path))) << f.path;
    EXPECT_EQ(set.npoints(), f.points) << f.path;
    EXPECT_EQ(set.getChildBlockCount(), f.nested_blocks) << f.path;
    EXPECT_FALSE(jcamptest::Loaded::contains(parser.get_warnings().strings(), "x-mismatch")) << f.path;
    for (const std::string& message : parser.get_errors().strings())
      EXPECT_TRUE(std::regex_search(message, position)) << message;
  }
}

TEST(JcampCorpusTest, SpectrumValuesAreScaled) {
  QV_SKIP_WITHOUT_CORPUS();
  jcampdx::Ldrset set;
  jcampdx::ParserJcampDx parser;
  ASSERT_TRUE(parser.loadFile(set, corpus("jcampdx/fixinc4.jdx")));
  EXPECT_EQ(set.getFirstX(), -2);
  EXPECT_EQ(set.getLastX(), 2);
  EXPECT_TRUE(parser.get_errors().empty());

  jcampdx::Ldrset compound;
  ASSERT_TRUE(parser.loadFile(compound, corpus("jcampdx/compound.jdx")));
  const auto first = compound.getChildBlock(0);
  EXPECT_EQ(first->getString("TITLE", 0), "block 1");
  EXPECT_EQ(first->npoints(), 1976u);
  // YFACTOR applied: the first ordinate is the block's FIRSTY.
  EXPECT_NEAR(first->getYdata().front(), first->getDouble("FIRSTY", 0), 1e-12);
}

TEST(JcampCorpusTest, FourEncodingsDecodeToTheSameOrdinates) {
  QV_SKIP_WITHOUT_CORPUS();
  const std::vector<double> fix = loadY("jcampdx/jcamp-fix.dx");
  const std::vector<double> packed = loadY("jcampdx/jcamp-packed.dx");
  const std::vector<double> squeezed = loadY("jcampdx/jcamp-squeezed.dx");
  const std::vector<double> difdup = loadY("jcampdx/jcamp-difdup.dx");
  ASSERT_EQ(fix.size(), 8u);
  EXPECT_EQ(fix, (std::vector<double>{-10247, 1201, -5196, 7245, -5777, 5015, -8583, -3100}));
  // The excerpts are of different lengths: they agree on what they share.
  for (const auto* other : {&packed, &squeezed, &difdup}) {
    ASSERT_GE(other->size(), fix.size());
    EXPECT_TRUE(std::equal(fix.begin(), fix.end(), other->begin()));
  }
  const size_t shared = std::min({packed.size(), squeezed.size(), difdup.size()});
  EXPECT_GE(shared, 30u);
  EXPECT_TRUE(std::equal(packed.begin(), packed.begin() + static_cast<long>(shared), squeezed.begin()));
  EXPECT_TRUE(std::equal(packed.begin(), packed.begin() + static_cast<long>(shared), difdup.begin()));
}

TEST(JcampCorpusTest, ShapeFilesReadAsPulses) {
  QV_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* path;
    Eigen::Index points;
    double rotation;
    const char* exmode;
  };
  const Case cases[] = {
      {"shapes/Crp60,1,20.1", 1000, 180, "Adiabatic"},
      {"shapes/Rect100.1", 1, 90, "Excitation"},
      {"shapes/rect100.10", 10, 90, "Excitation"},
      {"shapes/OPERA-20", 710, 20, "Excitation"},
      {"shapes/wumix.wv", 500, 180, "Adiabatic"},
      {"shapes/TanhTan_AHP1", 500, 180, "Adiabatic"},
      {"shapes/bibop_20kHz_10pc_pulse235_prosol.bruker", 235, 180, "Inversion"},
      {"shapes/seedlessUR180x_44kHzBW_12.5kHzRF_600us.bruk", 1200, 180, "Excitation"},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse;
    ASSERT_TRUE(pulse.readFile(corpus(c.path))) << c.path;
    EXPECT_EQ(pulse.data().size(), c.points) << c.path;
    EXPECT_DOUBLE_EQ(pulse.flip(), c.rotation) << c.path;
    EXPECT_EQ(pulse.exmode(), c.exmode) << c.path;
    EXPECT_EQ(pulse.desc(), corpus(c.path));
    EXPECT_EQ(pulse.fullname(), cxx_basename(corpus(c.path)));
    double peak = 0;
    for (Eigen::Index i = 0; i < pulse.data().size(); ++i) peak = std::max(peak, pulse.data()[i].real());
    EXPECT_LE(peak, 1.0 + 1e-12) << c.path;
  }
}

// Its header lines without "=" and labels of its generator are warned at their
// lines; the 1200 points and their checks are sound, so the shape loads.
TEST(JcampCorpusTest, ShapeWithBannerLinesLoads) {
  QV_SKIP_WITHOUT_CORPUS();
  ShapedPulse pulse;
  testing::internal::CaptureStdout();
  const bool read = pulse.readFile(corpus("shapes/seedlessUR180x_44kHzBW_12.5kHzRF_600us.bruk"));
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << pulse.readError();
  EXPECT_EQ(pulse.data().size(), 1200);
  EXPECT_DOUBLE_EQ(pulse.flip(), 180);
  EXPECT_EQ(pulse.exmode(), "Excitation");
  EXPECT_NE(log.find("\"Line:2:42^55 warn: cp='\\n'(10) expecting '=' after label\""), std::string::npos) << log;
}

TEST(JcampCorpusTest, DifTablesPassTheirYChecks) {
  QV_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* path;
    uint64_t checks;
  };
  const Case cases[] = {{"jcampdx/dupdec1.jdx", 124},
                        {"jcampdx/dupinc1.jdx", 17},
                        {"jcampdx/compound.jdx", 362},
                        {"jcampdx/jcamp-difdup.dx", 1}};
  for (const Case& c : cases) {
    jcampdx::Ldrset set;
    jcampdx::ParserJcampDx parser;
    EXPECT_TRUE(parser.loadFile(set, corpus(c.path))) << c.path;
    EXPECT_TRUE(parser.get_errors().empty()) << c.path;
    EXPECT_EQ(parser.ychecks_compared(), c.checks) << c.path;
    EXPECT_FALSE(jcamptest::Loaded::contains(parser.get_warnings().strings(), "NPOINTS is")) << c.path;
  }
}

TEST(JcampCorpusTest, RectangularShapeMatchesHardPulse) {
  QV_SKIP_WITHOUT_CORPUS();
  ShapedPulse pulse;
  ASSERT_TRUE(pulse.readFile(corpus("shapes/rect100.10")));
  EXPECT_DOUBLE_EQ(pulse.getRelHz(), 1.0);
  pulse.setDataFormat(ShapedPulse::SHAPE_COMPLEX);
  for (Eigen::Index i = 0; i < pulse.data().size(); ++i) EXPECT_EQ(pulse.data()[i], std::complex<double>(1.0, -0.0));
}

TEST(JcampCorpusTest, VarianFilesReadAsPulses) {
  QV_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* path;
    Eigen::Index points;
    const char* exmode;
  };
  const Case cases[] = {
      {"rf/hard.RF", 8, "selective"},       {"rf/eburp1.RF", 256, ""},         {"rf/bip125us.RF", 250, ""},
      {"rf/wurstIR.RF", 1000, "selective"}, {"rf/gauss.RF", 250, "selective"}, {"rf/sinc.RF", 250, "selective"},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse;
    ASSERT_TRUE(pulse.readFile(corpus(c.path))) << c.path;
    EXPECT_EQ(pulse.data().size(), c.points) << c.path;
    EXPECT_EQ(pulse.exmode(), c.exmode) << c.path;
  }
  ShapedPulse hard;
  ASSERT_TRUE(hard.readFile(corpus("rf/hard.RF")));
  EXPECT_DOUBLE_EQ(hard.getTimeBw(), 0.8);  // INVERTWIDTH comes after EXCITEWIDTH
  EXPECT_EQ(hard.data()[0], std::complex<double>(1.0, 0.0));
  EXPECT_DOUBLE_EQ(hard.getRelHz(), 1.0);

  // 999 rows, one of them repeated twice.
  ShapedPulse wurst;
  ASSERT_TRUE(wurst.readFile(corpus("rf/wurstIR.RF")));
  EXPECT_DOUBLE_EQ(wurst.getRelHz(), 1.0);  // INTEGRAL -1
}

// The real shapes read to the same bits as they always did: the integral each
// estimates, the scaling and every point stay as the stored libraries hold them.
TEST(JcampCorpusTest, RealShapesReadToTheSameBits) {
  QV_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* path;
    uint64_t bits;
  };
  const Case cases[] = {
      {"shapes/Crp60,1,20.1", 6026419657555440466ull},
      {"shapes/Rect100.1", 14441978707045340883ull},
      {"shapes/rect100.10", 4516499538249340522ull},
      {"shapes/OPERA-20", 16859802402136529829ull},
      {"shapes/wumix.wv", 7150453305348898542ull},
      {"shapes/TanhTan_AHP1", 11830470791311495503ull},
      {"shapes/bibop_20kHz_10pc_pulse235_prosol.bruker", 17529086797633202327ull},
      {"shapes/seedlessUR180x_44kHzBW_12.5kHzRF_600us.bruk", 3893192492833179955ull},
      {"rf/hard.RF", 287266256960422699ull},
      {"rf/eburp1.RF", 7462980779381446132ull},
      {"rf/bip125us.RF", 8476014048219057815ull},
      {"rf/wurstIR.RF", 14399573572046300598ull},
      {"rf/gauss.RF", 14919758632987580432ull},
      {"rf/sinc.RF", 402498225490239490ull},
  };
  for (const Case& c : cases) {
    ShapedPulse pulse;
    testsupport::LogCapture log;
    const bool read = pulse.readFile(corpus(c.path));
    log.Text();
    ASSERT_TRUE(read) << c.path;
    EXPECT_EQ(pulseBits(pulse), c.bits) << c.path;
  }
}
